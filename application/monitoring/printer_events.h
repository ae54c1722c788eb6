#pragma once

// What the listener tells the user: a queue stopped, a problem or a warning
// appeared, the printer is back to normal, a job ended. The tracker turns the
// print system's notifications (one per poll, many per change) into one event
// per change, and reports a reason that comes and goes at most once a minute.
// When notifications went missing, the queues' states read afresh bring it up
// to date, with an event for each difference. Pure logic: the clock is handed in.

#include "base/record.h"
#include "platform/events/subscription_backend.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmark {

struct PrinterEvent {
    enum class Kind { Stopped, Problem, Warning, Normal, JobCompleted, JobCanceled, JobAborted };
    Kind kind = Kind::Normal;
    QString printer;
    QString reason; // the print system's keyword ("media-empty", "paused"), empty for jobs and normal
    QString text;   // friendly words, as the health check and the queue show them
    int jobId = 0;
    QString jobName;
    QDateTime at;

    bool isJob() const { return kind >= Kind::JobCompleted; }
    // "printer-stopped", "printer-error", "printer-warning", "printer-normal",
    // "job-completed", "job-canceled", "job-aborted".
    QString kindName() const;
    // One line for a terminal (outside texts not yet made terminal-safe).
    QString line() const;
    // "kind", "printer", "reason", "text", "job_id", "job_name", "at".
    Record toRecord() const;
    bool operator==(const PrinterEvent &) const = default;
};

// The friendly text of one printer-state-reason keyword, or none when the
// listener does not report it (reports, the print system's own bookkeeping).
struct ReasonReading {
    bool problem = false; // an error; else a warning
    QString text;
};
std::optional<ReasonReading> readReason(const QString &reason);

class PrinterEventTracker {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // How long a reported reason stays quiet when it comes again.
    static constexpr std::chrono::seconds kFlapQuiet{60};
    // How many reported reasons it remembers before forgetting the quiet ones.
    static constexpr qsizetype kMaxRemembered = 1024;

    explicit PrinterEventTracker(Clock clock = std::chrono::steady_clock::now);

    // The events one notification brings (often none).
    QList<PrinterEvent> take(const events::Notification &notification);
    // Every queue's state as read now: the events of each difference from the
    // last known state, or none when not `report` (the first reading, which
    // only tells where the queues start). Queues not listed are forgotten.
    QList<PrinterEvent> takeStates(const std::vector<events::QueueState> &states, bool report);
    // Whether a reading of every queue's state has been taken.
    bool knowsStates() const { return m_knowsStates; }
    // How many queues it keeps a state for (bounded by the installed queues).
    qsizetype trackedQueues() const { return m_queues.size(); }

private:
    struct QueueState {
        bool stopped = false;
        QSet<QString> reasons; // reported reasons in effect
    };
    // The events of a queue moving to this state (none when not `report`).
    QList<PrinterEvent> moveTo(const QString &printer, int printerState, const std::vector<std::string> &keywords,
                               bool report);
    // Whether an event under `key` may be reported now (and notes it if so).
    bool mayReport(const QString &printer, const QString &key);

    Clock m_clock;
    QHash<QString, QueueState> m_queues;
    QHash<QString, std::chrono::steady_clock::time_point> m_lastReported; // printer + '\n' + key
    bool m_knowsStates = false;
};

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::PrinterEvent)
