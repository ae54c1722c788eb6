#include "platform/printing/job_streams.h"

#include "base/errors.h"
#include "base/logging.h"
#include "platform/spooler/spooler_bits.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

#include <utility>

namespace quillmark {

PolledJobStream::PolledJobStream(Submit submit, Poll poll, std::chrono::milliseconds interval,
                                 std::chrono::milliseconds lateAfter, const PollTimers &timers, QObject *parent)
    : PrintJobStream(parent), m_submit(std::move(submit)), m_poll(std::move(poll)), m_interval(interval),
      m_lateAfter(lateAfter), m_pause(timers()), m_late(timers())
{
    connect(m_pause.get(), &PollTimer::timeout, this, [this] { pollJob(); });
    connect(m_late.get(), &PollTimer::timeout, this, [this] {
        loseContact(QStringLiteral("The print system has not answered for %1 s")
                        .arg(QString::number(double(m_lateAfter.count()) / 1000)));
    });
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
    stop();
}

void PolledJobStream::stop()
{
    m_stopped = true;
    m_pause->stop();
    m_late->stop();
}

bool PolledJobStream::send(const PrintJob &job)
{
    QPointer<PolledJobStream> self(this);
    // Stored before the signal, because a receiver may delete the stream while it is being
    // emitted.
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
    stop();
    Q_EMIT closed();
}

// Submitting ends in the first poll, or (when anything throws, the worker's
// error included) in failed() and the end: a job that was not taken has
// nothing to follow.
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
        m_late->start(m_lateAfter);
        Outcome<std::optional<PrintJob>> answer = co_await m_poll(m_jobId);
        if (!self || m_stopped)
            co_return;
        m_late->stop();
        if (answer.error) {
            // The job is still in the queue as far as anyone knows: ask again.
            loseContact(errorText(answer.error));
            if (self && !m_stopped)
                m_pause->start(m_interval);
            co_return;
        }
        const bool afterOutage = m_outOfContact;
        if (afterOutage) {
            m_outOfContact = false;
            qCInfo(lcPrinting) << "job" << m_jobId << "gets answers from the print system again";
            Q_EMIT contactRestored();
            if (!self || m_stopped)
                co_return;
        }
        follow(*answer.value, afterOutage);
    } catch (...) {
        if (self && !m_stopped)
            fail(errorText(std::current_exception()));
    }
}

void PolledJobStream::loseContact(const QString &reason)
{
    if (std::exchange(m_outOfContact, true))
        return;
    qCInfo(lcPrinting) << "job" << m_jobId << "gets no answer from the print system:" << reason;
    Q_EMIT contactLost(reason);
}

void PolledJobStream::follow(const std::optional<PrintJob> &job, bool afterOutage)
{
    if (!job) {
        // Gone while nobody could see how it ended: a scheduler that lost its
        // jobs (CUPS keeps finished ones), not one that printed it.
        if (afterOutage) {
            fail(QStringLiteral("Job %1 is gone from the print system, which had stopped answering: it may not "
                                "have printed.")
                     .arg(m_jobId));
            return;
        }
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
    const bool changed =
        !m_lastSent || m_lastSent->rawStatus != job->rawStatus || m_lastSent->queuePaused != job->queuePaused;
    if (changed && !send(*job))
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
    // When paused before listening, the first fetch is left to resume().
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

void PolledJobList::refresh()
{
    if (!m_listening || m_stopped || m_paused)
        return;
    // A poll under way lists after the change, or the one after it will.
    if (m_fetching) {
        m_refreshAfterFetch = true;
        return;
    }
    m_pause->stop();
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
    if (!self || m_stopped)
        co_return;
    // Still fetching while the list goes out: a refresh asked for by a
    // receiver comes after this poll, not beside it.
    if (jobs)
        Q_EMIT jobsListed(jobs->newest, jobs->total);
    else
        Q_EMIT failed(error);
    if (!self)
        co_return;
    m_fetching = false;
    if (m_stopped || m_paused)
        co_return;
    if (std::exchange(m_refreshAfterFetch, false))
        fetchJobs();
    else
        m_pause->start(m_interval);
}

} // namespace quillmark
