#pragma once

// The listener on the print system's events: it holds one subscription, reads
// it at the interval the print system suggests, renews it before its lease
// ends, makes a new one when the print system has forgotten it (a restart),
// and hands on each change as one PrinterEvent. The print system keeps only
// its latest events: when their numbers show a gap (a burst came faster than
// the reads), and after a new subscription, it reads every queue's state and
// hands on what changed meanwhile. The print system's calls run
// on a worker thread of their own, each bounded; waits between them are
// timers (or whatever a test hands in), so the UI thread never blocks.

#include "base/serial_worker.h"
#include "monitoring/printer_events.h"
#include "platform/events/subscription_backend.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmark {

struct EventSourceTimings {
    std::chrono::seconds lease{3600};
    std::chrono::seconds renewBefore{300};            // renew when less than this is left
    std::chrono::milliseconds defaultInterval{30000}; // when the print system suggests none
    std::chrono::milliseconds minInterval{1000};
    std::chrono::milliseconds maxInterval{120000};
    std::chrono::milliseconds firstRetry{2000}; // after a failure; doubles up to maxRetry
    std::chrono::milliseconds maxRetry{60000};
    int closeWaitMs = 2000;
};

class PrinterEventSource : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<events::SubscriptionBackend>()>;
    using Clock = PrinterEventTracker::Clock;
    // Waits the given time. The default is a single-shot timer.
    using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    struct Stats {
        int subscriptions = 0;
        int renewals = 0;
        int fetches = 0;
        int failures = 0;
        int events = 0;
        int missed = 0;  // notifications the print system no longer had when read
        int rereads = 0; // readings of every queue's state
        qsizetype trackedQueues = 0;
    };

    explicit PrinterEventSource(BackendFactory factory, EventSourceTimings timings = {},
                                Clock clock = std::chrono::steady_clock::now, Sleeper sleeper = {},
                                QObject *parent = nullptr);
    ~PrinterEventSource() override;

    void start();
    void stop();
    bool isListening() const { return m_listening; }
    Stats stats() const;

Q_SIGNALS:
    void eventArrived(const quillmark::PrinterEvent &event);
    // Listening (subscribed and reading), or not with the reason.
    void listeningChanged(bool listening, const QString &problem);
    // `count` notifications were gone before they were read (a job's end among
    // them is not told); the queues' states are read again.
    void eventsMissed(int count);

private:
    // The loop of one start(); it ends when stop() (or a later start()) moves
    // the generation on, or when the source is gone.
    QCoro::Task<> run(int generation);
    bool current(int generation) const { return m_running && generation == m_generation; }
    QCoro::Task<bool> ensureSubscription();
    QCoro::Task<bool> renewIfDue();
    QCoro::Task<std::optional<std::chrono::milliseconds>> fetchOnce();
    QCoro::Task<std::optional<std::chrono::milliseconds>> readStates();
    // Hands the events on; false when a receiver closed the source.
    bool handOn(QList<PrinterEvent> events);
    std::chrono::milliseconds nextRetry();
    void setListening(bool listening, const QString &problem = {});

    EventSourceTimings m_timings;
    Clock m_clock;
    Sleeper m_sleeper;
    SerialWorker<events::SubscriptionBackend> m_worker;
    PrinterEventTracker m_tracker;
    bool m_running = false;
    int m_generation = 0;
    bool m_listening = false;
    bool m_saidListening = false; // the first answer is said either way
    // Every queue's state is to be read: to learn where they start, or to
    // report what changed while the notifications did not tell.
    enum class StatesToRead { None, Learn, Report };
    StatesToRead m_statesToRead = StatesToRead::None;
    std::optional<int> m_subscription;
    int m_sequence = 0;
    std::chrono::steady_clock::time_point m_leaseEnds;
    int m_failuresInRow = 0;
    Stats m_stats;
};

} // namespace quillmark
