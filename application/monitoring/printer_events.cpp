/*
 * Turns notifications and queue states into events by comparing each queue with what was last
 * recorded for it. take() handles one notification and takeStates() a whole reading; both pass
 * printer states to moveTo(), while the end of a job becomes an event without touching the queue's
 * record. readReason() decides which keywords count, and mayReport() holds back repeats, so a
 * change can be recorded without giving an event.
 */
#include "monitoring/printer_events.h"

#include "base/utf8_text.h"
#include "platform/cups/cups_state_mapping.h"
#include "platform/printing/print_records.h"
#include "printer_health/printer_decoding.h"
#include "printer_health/report_processing.h"

namespace quillmark {

namespace {

// These are IPP's numbers for printer-state and job-state, so they must stay as they are.
constexpr int kStoppedState = 5;
constexpr int kJobCanceled = 7;
constexpr int kJobAborted = 8;
constexpr int kJobCompleted = 9;

PrinterEvent printerEvent(PrinterEvent::Kind kind, const QString &printer, QString reason, QString text)
{
    // The values follow the order of PrinterEvent's fields. The last three are the job's id, its
    // name and the time, which stay empty here.
    return PrinterEvent{kind, printer, std::move(reason), std::move(text), 0, {}, {}};
}

std::optional<PrinterEvent> jobEvent(const events::Notification &notification)
{
    PrinterEvent event{PrinterEvent::Kind::JobCompleted,
                       fromUtf8(notification.printer),
                       {},
                       {},
                       notification.jobId,
                       fromUtf8(notification.jobName),
                       {}};
    // The event starts out as a completed job, and the other ends overwrite its kind. Only an
    // aborted job adds the notification's own text, after a colon and only if something is left
    // once it is trimmed.
    switch (notification.jobState) {
    case kJobCompleted:
        event.text = jobStatusText(PrintJobStatus::completed);
        return event;
    case kJobCanceled:
        event.kind = PrinterEvent::Kind::JobCanceled;
        event.text = jobStatusText(PrintJobStatus::canceled);
        return event;
    case kJobAborted: {
        event.kind = PrinterEvent::Kind::JobAborted;
        event.text = jobStatusText(PrintJobStatus::aborted);
        const QString why = fromUtf8(notification.text).trimmed();
        if (!why.isEmpty())
            event.text += QStringLiteral(": ") + why;
        return event;
    }
    default:
        return std::nullopt; // not an end
    }
}

} // namespace

QString PrinterEvent::kindName() const
{
    switch (kind) {
    case Kind::Stopped:
        return QStringLiteral("printer-stopped");
    case Kind::Problem:
        return QStringLiteral("printer-error");
    case Kind::Warning:
        return QStringLiteral("printer-warning");
    case Kind::Normal:
        return QStringLiteral("printer-normal");
    case Kind::JobCompleted:
        return QStringLiteral("job-completed");
    case Kind::JobCanceled:
        return QStringLiteral("job-canceled");
    case Kind::JobAborted:
        return QStringLiteral("job-aborted");
    }
    return {};
}

QString PrinterEvent::line() const
{
    // The longest kind names have 15 characters, so a width of 16 keeps the printers' names in one
    // column.
    QString text =
        at.toString(Qt::ISODate) + QLatin1Char(' ') + kindName().leftJustified(16) + QLatin1Char(' ') + printer;
    // The job's name is filled in last, so a "%1" inside it is not taken for a placeholder.
    if (isJob())
        text += QStringLiteral(" job %1 \"%2\"").arg(jobId).arg(jobName);
    return text + QStringLiteral(": ") + this->text;
}

// Every key is present for every kind; what does not apply is a null value, so a reader need not
// test for missing keys.
Record PrinterEvent::toRecord() const
{
    return Record{{QStringLiteral("kind"), kindName()},
                  {QStringLiteral("printer"), printer},
                  {QStringLiteral("reason"), reason.isEmpty() ? nullValue() : QVariant(reason)},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("job_id"), isJob() ? QVariant(jobId) : nullValue()},
                  {QStringLiteral("job_name"), isJob() ? QVariant(jobName) : nullValue()},
                  {QStringLiteral("at"), at.toString(Qt::ISODateWithMs)}};
}

std::optional<ReasonReading> readReason(const QString &reason)
{
    const std::string keyword = reason.toStdString();
    const std::string base = cups::baseReason(keyword);
    // A stopped queue is its own event; reports only inform, except that the
    // device cannot be reached.
    if (base == "paused" || base == "moving-to-paused" || base == "none")
        return std::nullopt;
    if (reason.endsWith(QLatin1String("-report")) && base != "offline")
        return std::nullopt;
    cups::CupsPrinterFacts facts;
    // An offline reason is looked up by its base, so its suffix plays no part; other reasons keep
    // their whole keyword.
    facts.reasons = {base == "offline" ? base : keyword};
    const std::uint32_t bits = cups::cupsStatusBits(facts);
    if (bits == 0)
        return std::nullopt; // nothing the health check has words for
    const FriendlyStatus friendly = mapStatusToFriendly(qint64(bits), decodePrinterStatus(bits));
    // Either sign is enough for a problem: the keyword's own "-error" suffix or the health check's
    // severity. Anything else with words is a warning.
    const bool problem = reason.endsWith(QLatin1String("-error")) || friendly.severity == QLatin1String("error");
    return ReasonReading{problem, friendly.label};
}

PrinterEventTracker::PrinterEventTracker(Clock clock) : m_clock(std::move(clock))
{
}

// Notes the time whenever it answers true, so call it only when the event will be reported. A
// refusal leaves the old time alone: a reason told at 0 s is held back at 59 s and told again at
// 60 s, however often it came in between.
bool PrinterEventTracker::mayReport(const QString &printer, const QString &key)
{
    const QString slot = printer + QLatin1Char('\n') + key;
    const auto now = m_clock();
    const auto last = m_lastReported.constFind(slot);
    if (last != m_lastReported.constEnd() && now - *last < kFlapQuiet)
        return false;
    // Reasons are the device's words: forget the quiet ones before keeping more.
    if (m_lastReported.size() >= kMaxRemembered)
        m_lastReported.removeIf([now](QHash<QString, std::chrono::steady_clock::time_point>::iterator entry) {
            // Only entries past their quiet time go, and those would be let through anyway, so
            // forgetting them changes no answer. When none is that old, the map grows past
            // kMaxRemembered.
            return now - entry.value() >= kFlapQuiet;
        });
    m_lastReported.insert(slot, now);
    return true;
}

QList<PrinterEvent> PrinterEventTracker::take(const events::Notification &notification)
{
    QList<PrinterEvent> found;
    if (notification.printer.empty())
        return found;
    const QString printer = fromUtf8(notification.printer);
    if (notification.event == "job-completed") {
        if (std::optional<PrinterEvent> event = jobEvent(notification))
            found << *event;
        return found;
    }
    if (notification.printerState == 0)
        return found; // no printer state in this notification
    return moveTo(printer, notification.printerState, notification.printerReasons, true);
}

QList<PrinterEvent> PrinterEventTracker::takeStates(const std::vector<events::QueueState> &states, bool report)
{
    QList<PrinterEvent> found;
    QSet<QString> listed;
    for (const events::QueueState &queue : states) {
        // A queue without a state is not added to listed either, so its record is dropped below.
        if (queue.printer.empty() || queue.printerState == 0)
            continue;
        const QString printer = fromUtf8(queue.printer);
        listed.insert(printer);
        found << moveTo(printer, queue.printerState, queue.printerReasons, report);
    }
    // A queue that is gone has no state to compare with any more.
    m_queues.removeIf([&listed](QHash<QString, QueueState>::iterator queue) { return !listed.contains(queue.key()); });
    m_knowsStates = true;
    return found;
}

QList<PrinterEvent> PrinterEventTracker::moveTo(const QString &printer, int printerState,
                                                const std::vector<std::string> &keywords, bool report)
{
    QList<PrinterEvent> found;
    // A queue seen for the first time gets an empty record, which counts as running without
    // trouble, so what is wrong with it now is new.
    QueueState &state = m_queues[printer];
    // Taken before the record is overwritten, since the check for Normal at the end needs the old
    // state.
    const bool hadTrouble = state.stopped || !state.reasons.isEmpty();
    const bool stopped = printerState == kStoppedState;
    // mayReport() stands last because it notes the time: asked about a queue that was already
    // stopped, it would start a quiet time with no event behind it.
    if (report && stopped && !state.stopped && mayReport(printer, QStringLiteral("paused")))
        found << printerEvent(PrinterEvent::Kind::Stopped, printer, QStringLiteral("paused"),
                              decodePrinterStatus(PrinterStatus::Paused).join(QStringLiteral(", ")));
    // Recorded even when nothing was reported, so that the next call compares with the queue's
    // real state.
    state.stopped = stopped;

    QSet<QString> reasons;
    for (const std::string &keyword : keywords) {
        const QString reason = fromUtf8(keyword);
        const std::optional<ReasonReading> reading = readReason(reason);
        if (!reading)
            continue;
        const QString base = QString::fromStdString(cups::baseReason(keyword));
        reasons.insert(base);
        // The comparison is with the previous reasons, not the set being built. Two keywords with
        // the same base in one list still give one event, because mayReport() has just noted the
        // first.
        if (report && !state.reasons.contains(base) && mayReport(printer, base))
            found << printerEvent(reading->problem ? PrinterEvent::Kind::Problem : PrinterEvent::Kind::Warning, printer,
                                  base, reading->text);
    }
    state.reasons = reasons;

    // Normal needs the trouble to be wholly gone. A stopped queue with "media-empty" that only
    // resumes gives no event; once that reason goes too, it gives Normal. Keywords that
    // readReason() passes over do not stand in the way.
    if (report && hadTrouble && !state.stopped && state.reasons.isEmpty()
        && mayReport(printer, QStringLiteral("normal")))
        found << printerEvent(PrinterEvent::Kind::Normal, printer, {},
                              mapStatusToFriendly(0, decodePrinterStatus(0)).label);
    return found;
}

} // namespace quillmark
