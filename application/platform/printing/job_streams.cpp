#include "platform/printing/job_streams.h"

#include "base/errors.h"
#include "base/logging.h"
#include "platform/spooler/spooler_bits.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

namespace quillmark {

PolledJobStream::PolledJobStream(Submit submit, Poll poll, std::chrono::milliseconds interval, const PollTimers &timers,
                                 QObject *parent)
    : PrintJobStream(parent), m_submit(std::move(submit)), m_poll(std::move(poll)), m_interval(interval),
      m_pause(timers())
{
    connect(m_pause.get(), &PollTimer::timeout, this, [this] { pollJob(); });
}

void PolledJobStream::listen()
{
    if (m_listening || m_stopped)
        return;
    m_listening = true;
    submitJob();
}

void PolledJobStream::cancel()
{
    m_stopped = true;
    m_pause->stop();
}

bool PolledJobStream::send(const PrintJob &job)
{
    QPointer<PolledJobStream> self(this);
    m_lastSent = job;
    Q_EMIT jobChanged(job);
    return self && !m_stopped;
}

void PolledJobStream::fail(const QString &message)
{
    QPointer<PolledJobStream> self(this);
    Q_EMIT failed(message);
    if (self && !m_stopped)
        close();
}

void PolledJobStream::close()
{
    m_stopped = true;
    Q_EMIT closed();
}

// The stream's steps end in one of three ways: the next step, a signal, or
// (when anything throws, the worker's error included) failed() and the end.
QCoro::Task<> PolledJobStream::submitJob()
{
    QPointer<PolledJobStream> self(this);
    try {
        const int jobId = (co_await m_submit()).take();
        if (!self || m_stopped)
            co_return;
        m_jobId = jobId;
        qCInfo(lcPrinting) << "job" << jobId << "submitted; following it";
        pollJob();
    } catch (...) {
        if (self && !m_stopped)
            fail(errorText(std::current_exception()));
    }
}

QCoro::Task<> PolledJobStream::pollJob()
{
    QPointer<PolledJobStream> self(this);
    try {
        const std::optional<PrintJob> job = (co_await m_poll(m_jobId)).take();
        if (self && !m_stopped)
            follow(job);
    } catch (...) {
        if (self && !m_stopped)
            fail(errorText(std::current_exception()));
    }
}

void PolledJobStream::follow(const std::optional<PrintJob> &job)
{
    if (!job) {
        // Gone from the queue: it ended, and as far as anyone can tell it printed.
        if (m_lastSent && !isTerminalJobStatus(m_lastSent->status())) {
            PrintJob printed = *m_lastSent;
            printed.rawStatus = JobStatus::Printed;
            if (!send(printed))
                return;
        }
        close();
        return;
    }
    if ((!m_lastSent || m_lastSent->rawStatus != job->rawStatus) && !send(*job))
        return;
    if (isTerminalJobStatus(job->status()))
        close();
    else
        m_pause->start(m_interval);
}

PolledJobList::PolledJobList(Fetch fetch, std::chrono::milliseconds interval, const PollTimers &timers, QObject *parent)
    : JobListStream(parent), m_fetch(std::move(fetch)), m_interval(interval), m_pause(timers())
{
    connect(m_pause.get(), &PollTimer::timeout, this, [this] { fetchJobs(); });
}

void PolledJobList::listen()
{
    if (m_listening || m_stopped)
        return;
    m_listening = true;
    if (!m_paused)
        fetchJobs();
}

void PolledJobList::pause()
{
    m_paused = true;
    m_pause->stop();
}

void PolledJobList::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    // A poll still out schedules the next one when it comes back.
    if (m_listening && !m_stopped && !m_fetching)
        fetchJobs();
}

void PolledJobList::cancel()
{
    m_stopped = true;
    m_pause->stop();
}

QCoro::Task<> PolledJobList::fetchJobs()
{
    QPointer<PolledJobList> self(this);
    m_fetching = true;
    std::optional<ListedJobs> jobs;
    QString error;
    try {
        jobs = (co_await m_fetch()).take();
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_fetching = false;
    if (m_stopped)
        co_return;
    if (jobs)
        Q_EMIT jobsListed(jobs->newest, jobs->total);
    else
        Q_EMIT failed(error);
    if (self && !m_stopped && !m_paused)
        m_pause->start(m_interval);
}

} // namespace quillmark
