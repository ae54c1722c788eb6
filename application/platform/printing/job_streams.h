#pragma once

#include "base/poll_timer.h"
#include "base/serial_worker.h"
#include "platform/printing/printing_service.h"

#include <chrono>
#include <functional>

namespace quillmark {

// The tracking stream over a print system's submit and job calls, polled at
// an interval. Each call is a future from a worker; only one is out at a time.
// A failed poll is asked again at the same interval (printing_service.h); one
// not back after `lateAfter` counts as no answer at once, while it is still
// awaited, so a follower's deadline never takes a stalled print system for a
// job that waits.
class PolledJobStream : public PrintJobStream {
    Q_OBJECT
public:
    using Submit = std::function<QFuture<Outcome<int>>()>;
    using Poll = std::function<QFuture<Outcome<std::optional<PrintJob>>>(int jobId)>;

    PolledJobStream(Submit submit, Poll poll, std::chrono::milliseconds interval, std::chrono::milliseconds lateAfter,
                    const PollTimers &timers = realPollTimers(), QObject *parent = nullptr);
    void listen() override;
    void cancel() override;

private:
    QCoro::Task<> submitJob();
    QCoro::Task<> pollJob();
    void loseContact(const QString &reason);
    // `afterOutage`: the polls before this answer had failed.
    void follow(const std::optional<PrintJob> &job, bool afterOutage);
    // Sends `job` and reports whether the stream still runs (a receiver may
    // have cancelled or deleted it).
    bool send(const PrintJob &job);
    void fail(const QString &message);
    void close();
    void stop();

    Submit m_submit;
    Poll m_poll;
    std::chrono::milliseconds m_interval;
    std::chrono::milliseconds m_lateAfter;
    std::unique_ptr<PollTimer> m_pause;
    std::unique_ptr<PollTimer> m_late; // while a poll is out
    bool m_listening = false;
    bool m_stopped = false;
    bool m_outOfContact = false; // the last poll failed or is late
    int m_jobId = 0;
    std::optional<PrintJob> m_lastSent;
};

// The job listing stream over a print system's job list call, polled at an
// interval; a failed poll is reported and the next one comes as usual.
class PolledJobList : public JobListStream {
    Q_OBJECT
public:
    using Fetch = std::function<QFuture<Outcome<ListedJobs>>()>;

    PolledJobList(Fetch fetch, std::chrono::milliseconds interval, const PollTimers &timers = realPollTimers(),
                  QObject *parent = nullptr);
    void listen() override;
    void pause() override;
    void resume() override;
    void refresh() override;
    void cancel() override;

private:
    QCoro::Task<> fetchJobs();

    Fetch m_fetch;
    std::chrono::milliseconds m_interval;
    std::unique_ptr<PollTimer> m_pause;
    bool m_listening = false;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_fetching = false;
    bool m_refreshAfterFetch = false; // a refresh came while a poll was out
};

} // namespace quillmark
