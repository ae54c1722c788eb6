/*
 * Reads the state and supplies of the installed queues and writes them as Prometheus text.
 * collectMetrics lists the queues and runs readQueue for several at once; each run fetches the
 * queue's record, then its supplies, and hands both to queueMetricsOf, which does no waiting and
 * derives the verdict and the state. The results land in one snapshot, in list order.
 * metricsExposition later turns a finished snapshot into text without asking anything again.
 */
#include "monitoring/queue_metrics.h"

#include "base/bounded_lanes.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/device_reading.h"
#include "printer_health/diagnostic_probes.h"
#include "printer_health/health_verdict.h"
#include "printer_health/record_keys.h"
#include "printer_health/report_processing.h"
#include "printer_health/supply_readings.h"
#include "printer_health/target_resolution.h"

namespace quillmark {

namespace queue_metrics {

QString labelValue(const QString &text)
{
    QString escaped;
    // The cut comes before the escaping, so the bound counts characters of the source and no
    // escape is split: 256 double quotes come out as 512 characters.
    const QString bounded = text.left(kMaxLabelLength);
    escaped.reserve(bounded.size() + 8);
    for (const QChar c : bounded) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('"'))
            escaped += QLatin1String("\\\"");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else
            escaped += c;
    }
    // A surrogate half cut off at the bound would not be valid UTF-8.
    if (!escaped.isEmpty() && escaped.back().isHighSurrogate())
        escaped.chop(1);
    return escaped;
}

} // namespace queue_metrics

using namespace queue_metrics;

namespace {

// metricsExposition writes one sample for each verdict in this list. A verdict left out would have
// no series, and a queue holding it would show 0 on every line.
constexpr Verdict kVerdicts[] = {Verdict::Health, Verdict::Good, Verdict::Critical};

// What keeps a queue from printing at all.
constexpr std::uint32_t kDownBits = PrinterStatus::Paused | PrinterStatus::Offline | PrinterStatus::NotAvailable;

// Builds a label set such as {printer="Lab",supply="Black"}. The values are escaped here, so
// callers pass them raw; the names are written as they are and must already be valid label names.
QString labels(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    QStringList parts;
    for (const auto &[name, value] : pairs)
        parts << QLatin1String(name) + QLatin1String("=\"") + labelValue(value) + QLatin1Char('"');
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Starts a metric family and has to come once, ahead of its samples. The one name fills both %1
// places, and since both arguments go in with a single arg() call, a percent sign in the help text
// is not taken for a place to fill.
void family(QString &text, const char *name, const char *help)
{
    text += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n").arg(QLatin1String(name), QLatin1String(help));
}

// With empty label text the line is just name and value, as in "quillmark_scheduler_up 1".
void sample(QString &text, const char *name, const QString &labelText, qint64 value)
{
    text += QLatin1String(name) + labelText + QLatin1Char(' ') + QString::number(value) + QLatin1Char('\n');
}

} // namespace

QString queueStateText(QueueState state)
{
    switch (state) {
    case QueueState::Ready:
        return QStringLiteral("Ready");
    case QueueState::Printing:
        return QStringLiteral("Printing");
    case QueueState::Paused:
        return QStringLiteral("Paused");
    case QueueState::Offline:
        return QStringLiteral("Offline");
    case QueueState::NeedsAttention:
        return QStringLiteral("Needs attention");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new state is not handled.
    return {};
}

namespace {

// What a printer at work says of itself: no problem of its own.
constexpr std::uint32_t kAtWorkBits = PrinterStatus::Printing | PrinterStatus::Processing | PrinterStatus::Busy
    | PrinterStatus::IoActive | PrinterStatus::Waiting | PrinterStatus::WarmingUp | PrinterStatus::Initializing;

// The health check weighs "printing" as a warning (a run then waits on the
// printer); at a glance a printer at work with nothing else wrong is printing.
QueueState stateOf(std::uint32_t status, Verdict verdict, bool suppliesLow)
{
    // The order decides when several bits are set: a queue both paused and offline reads Paused,
    // and a paused one still marked as printing does not read Printing.
    if (status & PrinterStatus::Paused)
        return QueueState::Paused;
    if (status & (PrinterStatus::Offline | PrinterStatus::NotAvailable))
        return QueueState::Offline;
    // Fewer bits than kAtWorkBits on purpose of the test below: warming up alone is not work and
    // falls through to the verdict, while warming up together with printing still reads Printing.
    const bool atWork = (status & (PrinterStatus::Printing | PrinterStatus::Processing | PrinterStatus::Busy)) != 0;
    // The verdict cannot serve here, as printing itself lowers it, so low supplies come in as
    // their own flag. One bit outside kAtWorkBits is enough to leave this branch.
    if (atWork && (status & ~kAtWorkBits) == 0)
        return suppliesLow ? QueueState::NeedsAttention : QueueState::Printing;
    return verdict == Verdict::Health ? QueueState::Ready : QueueState::NeedsAttention;
}

} // namespace

QueueMetrics queueMetricsOf(const QString &printer, const std::optional<Record> &record,
                            const QList<SupplyLevel> &supplies)
{
    QueueMetrics queue;
    queue.printer = printer;
    // Supplies passed without a record are ignored, and the defaults keep read and up false.
    if (!record)
        return queue;
    queue.read = true;
    // A record without a status counts as 0: no down bit is set, so the queue is up.
    const std::uint32_t status = std::uint32_t(integerOf(record->value(QStringLiteral("status"))).value_or(0));
    const std::uint32_t attributes = std::uint32_t(integerOf(record->value(QStringLiteral("attributes"))).value_or(0));
    queue.up = (status & kDownBits) == 0;
    queue.isDefault = (attributes & PrinterAttribute::Default) != 0;
    queue.location = textOf(record->value(QStringLiteral("location"))).value_or(QString());
    // A negative count becomes 0, so the gauge never drops below it.
    queue.jobsQueued = std::max<qint64>(0, integerOf(record->value(QStringLiteral("jobs"))).value_or(0));
    // The same reading the health check makes of the printer's own status.
    const Record friendly = processReport(PrinterReport({}, Record{{keys::targetInfo, fromRecord(*record)}}, {}));
    // The verdict is counted from the status step and, when the supplies give one, the supplies
    // step, so supplies can change the verdict of a printer whose own status is fine.
    QList<DiagnosticStep> steps{printerStatusStep(friendly)};
    const std::optional<DiagnosticStep> supplied = suppliesStep(supplyGaugesOf(supplies));
    if (supplied)
        steps << *supplied;
    queue.verdict = countVerdict(steps, std::nullopt).verdict;
    // Only a failed supplies step marks a working printer as needing attention; any other outcome
    // acts through the verdict alone.
    queue.state = stateOf(status, queue.verdict, supplied && supplied->status == StepStatus::failed);
    queue.status = textOf(friendly.value(keys::friendlyLabel)).value_or(QString());
    // Read as the health check reads them: a supply the device leaves unnamed
    // keeps its place under the name the health page gives it.
    for (int i = 0; i < supplies.size() && queue.supplies.size() < kMaxSupplies; ++i) {
        // The position passed to supplyName is the one in the full list, so skipped supplies still
        // count: if the first has no percentage, the second is named with position 1, not 0. The
        // kMaxSupplies bound counts the kept ones.
        const SupplyLevel &supply = supplies[i];
        if (const std::optional<int> percent = supplyReadout(supply.level).percent())
            queue.supplies << SupplyLevel{supplyName(supply.name, supply.colour, i), *percent, supply.colour,
                                          supply.lowLevel};
    }
    return queue;
}

namespace {

// The supplies the queue's printer gives over IPP; none when it prints
// otherwise or does not answer.
QCoro::Task<QList<SupplyLevel>> deviceSuppliesOf(NameResolver &resolver, PrinterDevice &device, Record record)
{
    // The record is a by-value parameter, so the coroutine holds its own copy across the waits
    // below. It goes through processReport because the probe target is taken from the processed
    // form.
    const Record friendly = processReport(PrinterReport({}, Record{{keys::targetInfo, fromRecord(record)}}, {}));
    QCoro::Task<ResolvedTarget> resolving = resolveTarget(NameLookup{resolver}, ProbeTarget::of(friendly));
    const ResolvedTarget resolved = co_await resolving;
    QList<SupplyLevel> supplies;
    // An empty list is also how readQueue learns that it should turn to the print system.
    if (!resolved.ipp)
        co_return supplies;
    QCoro::Task<device::PrinterAttributes> asking = device.printerAttributes(deviceRequest(*resolved.ipp, {}));
    const device::PrinterAttributes answer = co_await asking;
    const DeviceReading reading = readDeviceAnswer(answer);
    // No lowLevel is given here, so it keeps its default for supplies read from the device.
    for (const DeviceSupply &supply : reading.supplies)
        supplies.append({supply.label, supply.level, supply.colour});
    co_return supplies;
}

// One queue: its record, then its printer's supplies, else the print
// system's copy of them. (Named steps: g++ 12 mishandles a co_await inside a
// conditional expression.)
QCoro::Task<QueueMetrics> readQueue(Spooler &spooler, NameResolver &resolver, PrinterDevice &device, QString printer)
{
    const std::optional<Record> record = co_await spooler.printerRecord(printer);
    QList<SupplyLevel> supplies;
    if (record)
        supplies = co_await deviceSuppliesOf(resolver, device, *record);
    // The two sources are not merged: one supply from the device is enough to leave the print
    // system's copy unasked.
    if (record && supplies.isEmpty())
        supplies = co_await spooler.printerSupplies(printer);
    co_return queueMetricsOf(printer, record, supplies);
}

} // namespace

QCoro::Task<MetricsSnapshot> collectMetrics(Spooler &spooler, NameResolver &resolver, PrinterDevice &device,
                                            std::function<void(int, const QueueMetrics &)> onQueue)
{
    MetricsSnapshot snapshot;
    QStringList printers;
    try {
        // Only the listing is guarded. If it fails, the snapshot carries the reason and
        // schedulerUp stays false.
        printers = co_await spooler.listPrinters();
    } catch (const SpoolerUnavailable &error) {
        snapshot.schedulerError = QString::fromStdString(error.what());
        co_return snapshot;
    }
    snapshot.schedulerUp = true;
    const QStringList bounded = printers.mid(0, kMaxQueues);
    // Sized before the reading starts, so each lane writes to its own place: queue 3 may finish
    // before queue 0 and the list order still holds.
    snapshot.queues.resize(bounded.size());
    // Side by side: a printer that never answers costs its own limit, not
    // one more limit for every queue after it.
    QCoro::Task<> reading = forEachInLanes(int(bounded.size()), kQueuesAtOnce, [&](int position) -> QCoro::Task<> {
        QCoro::Task<QueueMetrics> queue = readQueue(spooler, resolver, device, bounded[position]);
        // The slot is filled before onQueue runs, so the callback sees the complete reading.
        snapshot.queues[position] = co_await queue;
        if (onQueue)
            onQueue(position, snapshot.queues[position]);
    });
    // The lambda refers to this coroutine's parameters and locals, so the lanes must end before
    // the snapshot is returned.
    co_await reading;
    co_return snapshot;
}

QString metricsExposition(const MetricsSnapshot &snapshot)
{
    // The format wants the samples of a family together under its header, hence one loop over the
    // queues per family instead of one per queue.
    QString text;
    family(text, "quillmark_scheduler_up", "Whether the print system answered (1) or not (0).");
    sample(text, "quillmark_scheduler_up", {}, snapshot.schedulerUp ? 1 : 0);

    family(text, "quillmark_printer_up",
           "Whether the queue can print now (1): read, not paused, not offline, accepting jobs.");
    // Queues that could not be read are included with 0; the verdict, status and job families
    // leave them out.
    for (const QueueMetrics &queue : snapshot.queues)
        sample(text, "quillmark_printer_up", labels({{"printer", queue.printer}}), queue.up ? 1 : 0);

    family(text, "quillmark_printer_verdict",
           "The health verdict of the printer's status: 1 for the verdict it has, 0 for the others.");
    for (const QueueMetrics &queue : snapshot.queues) {
        if (!queue.read)
            continue;
        // A queue gets three lines, one of them 1 when its verdict is in kVerdicts, so a change
        // moves the 1 and no series disappears.
        for (const Verdict verdict : kVerdicts)
            sample(text, "quillmark_printer_verdict",
                   labels({{"printer", queue.printer}, {"verdict", verdictText(verdict)}}),
                   verdict == queue.verdict ? 1 : 0);
    }

    // The text sits in a label and the value is a constant 1, since a sample can hold only a
    // number.
    family(text, "quillmark_printer_status_info", "The printer's status in the health check's friendly words.");
    for (const QueueMetrics &queue : snapshot.queues)
        if (queue.read)
            sample(text, "quillmark_printer_status_info",
                   labels({{"printer", queue.printer}, {"status", queue.status}}), 1);

    family(text, "quillmark_supply_level_percent", "A supply's level as the printer reports it, in percent.");
    for (const QueueMetrics &queue : snapshot.queues) {
        QStringList seen; // two supplies of one name would be one series twice
        for (const SupplyLevel &supply : queue.supplies) {
            // Cut as labelValue would cut it, before the comparison: two names that differ only
            // after character 256 would otherwise pass as distinct and be written as the same
            // series. The first one is kept.
            const QString name = supply.name.left(kMaxLabelLength);
            if (seen.contains(name))
                continue;
            seen << name;
            sample(text, "quillmark_supply_level_percent", labels({{"printer", queue.printer}, {"supply", name}}),
                   supply.level);
        }
    }

    // An unread queue has no sample here, so it cannot be mistaken for one with 0 jobs.
    family(text, "quillmark_jobs_queued", "Jobs waiting or printing in the queue.");
    for (const QueueMetrics &queue : snapshot.queues)
        if (queue.read)
            sample(text, "quillmark_jobs_queued", labels({{"printer", queue.printer}}), queue.jobsQueued);
    return text;
}

} // namespace quillmark
