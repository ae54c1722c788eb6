/*
 * Runs one coroutine loop per start(): it subscribes, renews the lease when due, then reads either
 * the queues' states or the new notifications, and sleeps for the time that step returned. The
 * backend calls go through m_worker; the results are handled here after each co_await.
 * m_subscription, m_sequence and m_statesToRead carry the state between rounds, so a lost
 * subscription or a gap only changes them and the next round acts on it. The object may be
 * destroyed while a call is pending, so the steps hold a QPointer and test it on resuming.
 */
#include "monitoring/printer_event_source.h"

#include "base/logging.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quillmark {

namespace {

QCoro::Task<> timerSleep(std::chrono::milliseconds duration)
{
    // The timer lives in the coroutine's frame, so it lasts as long as the wait does.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QString problemOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &thrown) {
        return QString::fromStdString(thrown.what());
    }
}

} // namespace

// The tracker gets m_clock, not the parameter, which has been moved from by then. This relies on
// m_clock being declared before m_tracker.
PrinterEventSource::PrinterEventSource(BackendFactory factory, EventSourceTimings timings, Clock clock, Sleeper sleeper,
                                       QObject *parent)
    : QObject(parent), m_timings(timings), m_clock(std::move(clock)),
      m_sleeper(sleeper ? std::move(sleeper) : Sleeper(timerSleep)), m_worker(std::move(factory), timings.closeWaitMs),
      m_tracker(m_clock)
{
    qRegisterMetaType<PrinterEvent>();
}

PrinterEventSource::~PrinterEventSource()
{
    // The subscription lapses with its lease; cancelling it here would make
    // closing wait on the print system.
    m_running = false;
}

void PrinterEventSource::start()
{
    if (m_running)
        return;
    m_running = true;
    // A loop from before a stop() may still be suspended in a wait. The new number makes it end
    // when it wakes, so two loops do not go on side by side.
    run(++m_generation);
}

void PrinterEventSource::stop()
{
    m_running = false;
    // The subscription and the last number read are kept, so a later start() can go on from there.
    ++m_generation;
    m_listening = false; // stopped on purpose: nothing to report
}

PrinterEventSource::Stats PrinterEventSource::stats() const
{
    Stats stats = m_stats;
    stats.trackedQueues = m_tracker.trackedQueues();
    return stats;
}

void PrinterEventSource::setListening(bool listening, const QString &problem)
{
    // While retries keep failing, only the first failure gets past this line. The very first
    // answer passes even when it is false, the value m_listening starts with.
    if (listening == m_listening && (m_saidListening || !m_running))
        return;
    m_listening = listening;
    m_saidListening = true;
    if (!listening && !problem.isEmpty())
        qCWarning(lcPrinting) << "printer events: not listening:" << problem;
    Q_EMIT listeningChanged(listening, problem);
}

std::chrono::milliseconds PrinterEventSource::nextRetry()
{
    ++m_stats.failures;
    auto delay = m_timings.firstRetry;
    // With the default timings the waits are 2, 4, 8, 16, 32 and then 60 s: the fifth doubling
    // gives 64, which std::min cuts back. Stopping at maxRetry also keeps a long row of failures
    // from overflowing the delay.
    for (int i = 0; i < m_failuresInRow && delay < m_timings.maxRetry; ++i)
        delay *= 2;
    ++m_failuresInRow;
    return std::min(delay, m_timings.maxRetry);
}

QCoro::Task<bool> PrinterEventSource::ensureSubscription()
{
    if (m_subscription)
        co_return true;
    const int lease = int(m_timings.lease.count());
    QPointer<PrinterEventSource> self(this);
    // (The future is named first: g++ 12 destroys a co_await expression's temporaries twice.)
    auto subscribing = m_worker.run([lease](events::SubscriptionBackend &backend) { return backend.subscribe(lease); });
    auto outcome = co_await subscribing;
    if (!self)
        co_return false;
    if (outcome.error) {
        setListening(false, problemOf(outcome.error));
        co_return false;
    }
    m_subscription = *outcome.value;
    // Counting starts afresh with the new subscription: a first notification numbered 1 gives 1 -
    // 0 - 1 = 0 missed.
    m_sequence = 0;
    // Whatever happened before this subscription was not told.
    m_statesToRead = m_tracker.knowsStates() ? StatesToRead::Report : StatesToRead::Learn;
    m_leaseEnds = m_clock() + m_timings.lease;
    ++m_stats.subscriptions;
    co_return true;
}

// True lets the round go on, also when the print system no longer knows the subscription; false
// asks for a retry wait.
QCoro::Task<bool> PrinterEventSource::renewIfDue()
{
    // With the default timings this is due from 3300 s after the lease was last set (3600 - 300).
    if (m_clock() < m_leaseEnds - m_timings.renewBefore)
        co_return true;
    // The id and the lease are copied into the lambda, so the worker thread does not read this
    // object's members.
    const int id = *m_subscription;
    const int lease = int(m_timings.lease.count());
    QPointer<PrinterEventSource> self(this);
    auto renewing =
        m_worker.run([id, lease](events::SubscriptionBackend &backend) { return backend.renew(id, lease); });
    auto outcome = co_await renewing;
    if (!self || outcome.error)
        co_return false;
    if (!*outcome.value) {
        m_subscription.reset(); // forgotten: the next round subscribes again
        co_return true;
    }
    m_leaseEnds = m_clock() + m_timings.lease;
    ++m_stats.renewals;
    co_return true;
}

// One Get-Notifications; the wait before the next, or none after a failure.
QCoro::Task<std::optional<std::chrono::milliseconds>> PrinterEventSource::fetchOnce()
{
    const int id = *m_subscription;
    const int after = m_sequence;
    QPointer<PrinterEventSource> self(this);
    auto fetching =
        m_worker.run([id, after](events::SubscriptionBackend &backend) { return backend.fetch(id, after); });
    auto outcome = co_await fetching;
    if (!self)
        co_return std::nullopt;
    ++m_stats.fetches;
    if (outcome.error) {
        setListening(false, problemOf(outcome.error));
        co_return std::nullopt;
    }
    const events::Fetched fetched = outcome.take();
    if (fetched.subscriptionGone) {
        qCInfo(lcPrinting) << "printer events: the print system forgot the subscription; subscribing again";
        m_subscription.reset();
        co_return std::chrono::milliseconds(0);
    }
    // Only a fetch that finds its subscription resets the count. Subscribing alone does not, so
    // the waits keep growing when each fetch after it fails.
    m_failuresInRow = 0;
    setListening(true);
    int missed = 0;
    for (const events::Notification &notification : fetched.notifications) {
        // After number 7, number 10 adds 10 - 7 - 1 = 2 missed. A number already read would give a
        // negative count, which std::max turns into 0.
        missed += std::max(0, notification.sequence - m_sequence - 1);
        m_sequence = std::max(m_sequence, notification.sequence);
        if (!handOn(m_tracker.take(notification)))
            co_return std::nullopt;
    }
    if (missed > 0) {
        m_stats.missed += missed;
        qCInfo(lcPrinting) << "printer events:" << missed
                           << "events were gone before they were read; reading the queues' states again";
        // Together with the wait of 0 below, this makes the next round read the states at once
        // instead of fetching.
        m_statesToRead = StatesToRead::Report;
        Q_EMIT eventsMissed(missed);
        if (!self)
            co_return std::nullopt;
        co_return std::chrono::milliseconds(0);
    }
    const auto suggested = fetched.intervalSeconds > 0 ? std::chrono::milliseconds(fetched.intervalSeconds * 1000)
                                                       : m_timings.defaultInterval;
    // No suggestion gives the default 30 s, and one of 300 s is cut to 120 s. The lower bound also
    // keeps a suggestion from becoming 0, which run() takes as no wait at all.
    co_return std::clamp(suggested, m_timings.minInterval, m_timings.maxInterval);
}

// One reading of every queue's state; 0 to go on at once, or none after a failure.
QCoro::Task<std::optional<std::chrono::milliseconds>> PrinterEventSource::readStates()
{
    QPointer<PrinterEventSource> self(this);
    auto reading = m_worker.run([](events::SubscriptionBackend &backend) { return backend.queueStates(); });
    auto outcome = co_await reading;
    if (!self)
        co_return std::nullopt;
    if (outcome.error) {
        setListening(false, problemOf(outcome.error));
        co_return std::nullopt;
    }
    const bool report = m_statesToRead == StatesToRead::Report;
    // Cleared only after a reading that worked, so a failed one is tried again after the retry
    // wait.
    m_statesToRead = StatesToRead::None;
    ++m_stats.rereads;
    if (!handOn(m_tracker.takeStates(outcome.take(), report)))
        co_return std::nullopt;
    co_return std::chrono::milliseconds(0);
}

bool PrinterEventSource::handOn(QList<PrinterEvent> events)
{
    QPointer<PrinterEventSource> self(this);
    for (PrinterEvent &event : events) {
        // The tracker leaves the time empty; this is when the event was handed on, not when the
        // printer changed.
        event.at = QDateTime::currentDateTime();
        ++m_stats.events;
        Q_EMIT eventArrived(event);
        if (!self) // a receiver may close the listener
            return false;
    }
    return true;
}

QCoro::Task<> PrinterEventSource::run(int generation)
{
    QPointer<PrinterEventSource> self(this);
    // self is tested first, because current() reads members that are gone once the source is
    // destroyed.
    const auto live = [&] { return self && current(generation); };
    try {
        while (live()) {
            std::chrono::milliseconds wait{0};
            const bool subscribed = co_await ensureSubscription();
            if (!live())
                break;
            if (!subscribed) {
                wait = nextRetry();
            } else {
                const bool renewed = co_await renewIfDue();
                if (!live())
                    break;
                if (!renewed) {
                    wait = nextRetry();
                } else if (m_subscription) {
                    // A pending reading of the states goes before the next fetch, so later
                    // notifications are compared with fresh states. If the renewal found the
                    // subscription forgotten, neither runs: wait stays 0 and the next round
                    // subscribes.
                    auto step = m_statesToRead != StatesToRead::None ? readStates() : fetchOnce();
                    const std::optional<std::chrono::milliseconds> next = co_await step;
                    if (!live())
                        break;
                    wait = next ? *next : nextRetry();
                }
            }
            if (wait.count() > 0)
                co_await m_sleeper(wait);
        }
    } catch (const std::exception &error) {
        qCWarning(lcPrinting) << "printer events: the listener stopped:" << error.what();
    }
}

} // namespace quillmark
