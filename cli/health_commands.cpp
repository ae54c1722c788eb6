/*
 * Checks printers in three ways: one printer through the view model with live progress, all
 * installed printers in parallel with a bound on each, and the spooler's own checks by themselves.
 * The first two draw their verdict from the view model's steps and summary through countVerdict,
 * and keep "not checked" apart from "checked and found bad". The third merges two spooler reports
 * and gives no verdict. Commands block on the asynchronous work with blockingWait, then write
 * either text or JSON; foreign text goes through terminalText on the text path.
 */
#include "base/bounded_lanes.h"
#include "base/record.h"
#include "base/service_registry.h"
#include "base/signal_gate.h"
#include "base/stall_monitor.h"
#include "cli_support.h"
#include "monitoring/queue_metrics.h"
#include "platform/probes/probe_toolkit.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_ffi_interface.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/record_keys.h"
#include "printer_health/report_processing.h"
#include "printer_health/supply_readings.h"

#include <QElapsedTimer>
#include <QPointer>

namespace quillmark::cli {

namespace {

// How many printers `health --all` checks at once, and how long one check may
// take before it counts as not checked (every probe is bounded well below).
constexpr int kParallelChecks = 3;
// The bound holds for one printer and not for the whole command: seven printers that all run into
// it, three at a time, need three rounds, about 270 seconds.
constexpr std::chrono::milliseconds kCheckBound{90000};

// Gives one line of text for any detail: a list is joined with commas, so it is tested first, and
// a null value becomes an empty string.
QString textValue(const Record &record, const char *key)
{
    const QVariant value = record.value(QString::fromLatin1(key));
    if (const auto list = listOf(value)) {
        QStringList texts;
        for (const QVariant &item : *list)
            texts << item.toString();
        return texts.join(QStringLiteral(", "));
    }
    return isNull(value) ? QString() : value.toString();
}

void printFriendlyDetails(const Record &details, QTextStream &out)
{
    // The order here is the order on the screen. A detail whose key has no row is not printed in
    // the text output, though JSON still carries it, so a new key needs a row to be seen.
    static const std::pair<const char *, const char *> rows[] = {
        {"friendly_label", "Status"},
        {"severity", "Severity"},
        {"suggestions", "What to do"},
        {"connectivity", "Connection"},
        {"supplies", "Supplies"},
        {"driver", "Driver"},
        {"port", "Device"},
        {"transport", "Transport"},
        {"ip_address", "Address"},
        {"name_resolution", "Resolved"},
        {"ipp_device", "Asked over IPP"},
        {"device_state_reasons", "Printer's reasons"},
        {"device_tls", "TLS"},
        {"webpage", "Web page"},
        {"location", "Location"},
        {"jobs", "Jobs"},
        {"manufacturer", "Maker"},
        {"model", "Model"},
        {"categories", "Categories"},
        {"installed_count", "Installed printers"},
        {"default_printer", "Default printer"},
    };
    for (const auto &[key, label] : rows) {
        // A missing key drops the whole row, while a key that is there with a null value keeps its
        // label with nothing after it.
        if (!details.contains(QString::fromLatin1(key)))
            continue;
        out << "  " << QString::fromLatin1(label).leftJustified(20) << terminalText(textValue(details, key)) << '\n';
    }
}

QVariantList stepRecords(const QList<DiagnosticStep> &steps)
{
    QVariantList list;
    for (const DiagnosticStep &step : steps)
        list << fromRecord(step.toRecord());
    return list;
}

// The printer named on the command line: a usage error when it is blank, and
// "could not check" when it is not installed (said before anything runs).
// Returns -1 to go on.
int checkNamedPrinter(const QString &command, const QString &name, Output &io)
{
    // Trimming serves this test only; the name is looked up and checked as it was typed.
    if (name.trimmed().isEmpty()) {
        io.err << kProgram << ' ' << command << ": the printer name is empty\n";
        return UsageError;
    }
    QStringList installed;
    try {
        installed = blockingWait(spooler().listPrinters());
    } catch (const SpoolerUnavailable &) {
        return -1; // the check itself says that the print system does not answer
    }
    // The comparison is exact, capitals included, so "office" does not find "Office".
    if (!installed.contains(name)) {
        io.err << kProgram << ' ' << command << ": printer '" << terminalText(name) << "' is not installed\n";
        return CouldNotCheck;
    }
    return -1;
}

// What a finished run means for the exit code.
int exitCodeOf(const PrinterHealthViewModel &model, const HealthVerdict &verdict)
{
    // Tested before the verdict, because a run that stopped or left no summary has nothing to
    // judge by. Any verdict other than Health then gives Failure.
    if (model.errorMessage() || !model.diagnosticsSummary())
        return CouldNotCheck;
    return verdict.verdict == Verdict::Health ? Ok : Failure;
}

// Prints each new phase and each step as it ends.
void followProgress(PrinterHealthViewModel &model, Output &io)
{
    // This function returns before the signals come, so what the slot remembers is shared with it
    // and lives as long as the connection. The model and `io` are held by reference and must
    // outlive the run; the connection ends with the model.
    auto lastMessage = std::make_shared<QString>();
    auto reported = std::make_shared<QHash<QString, QString>>();
    QObject::connect(&model, &PrinterHealthViewModel::changed, &model, [&model, &io, lastMessage, reported] {
        // The signal comes for any change in the model, so a phase is written only when its
        // message differs from the last one.
        if (model.progressMessage() != *lastMessage && !model.progressMessage().isEmpty()) {
            *lastMessage = model.progressMessage();
            // Progress is a fraction, and the number is padded to three places: 0.42 gives "[ 42%]
            // " and 1.0 gives "[100%] ", which keeps the messages in line.
            io.out << QStringLiteral("[%1%] ").arg(qRound(model.progress() * 100), 3) << *lastMessage << '\n';
        }
        for (const DiagnosticStep &step : model.diagnosticsSteps()) {
            const bool ended = step.status == StepStatus::done || step.status == StepStatus::failed;
            // Status and detail together are what was last reported for a step. The same pair is
            // not written twice, but a step whose detail changes after it ended is written again.
            const QString line = step.status + QLatin1Char(' ') + step.detail;
            // Steps still waiting or without a detail are passed over, and nothing is written once
            // the run is over, when the full list of steps follows anyway.
            if (ended && !step.detail.isEmpty() && reported->value(step.id) != line && model.isRunning()) {
                reported->insert(step.id, line);
                io.out << "       " << (step.status == StepStatus::done ? "ok    " : "FAILED") << ' ' << step.label
                       << ": " << terminalText(step.detail) << '\n';
            }
        }
        io.out.flush();
    });
}

// Writes the result from the top down: printer, verdict with its counts, steps, details, supplies
// and the run's totals. It also serves a run that stopped early, where the error line appears and
// the totals may be missing.
void printRunAsText(const PrinterHealthViewModel &model, const std::optional<QString> &target,
                    const HealthVerdict &verdict, Output &io)
{
    const Record details = model.friendlyDetails();
    io.out << '\n'
           << (target ? QStringLiteral("Printer: ") + terminalText(*target) : QStringLiteral("No printer to check"))
           << '\n';
    if (model.errorMessage())
        io.out << "The check stopped: " << terminalText(*model.errorMessage()) << '\n';
    io.out << "Verdict: " << verdict.text() << " - " << verdictMeaning(verdict.verdict) << "  (Total " << verdict.total
           << ", Passed " << verdict.passed << ", Warning " << verdict.warnings << ", Critical " << verdict.critical
           << ")\n";
    io.out << "Steps:\n";
    for (const DiagnosticStep &step : model.diagnosticsSteps())
        io.out << "  " << step.status.leftJustified(8) << step.label.leftJustified(32) << terminalText(step.detail)
               << '\n';
    io.out << "Details:\n";
    printFriendlyDetails(details, io.out);
    // Either list is enough for the block, since a device may give labels without levels or levels
    // without labels.
    if (details.contains(keys::supplyLabels) || details.contains(keys::supplyLevels)) {
        const QStringList labels = textListOf(details.value(keys::supplyLabels));
        const QVariantList levels = details.value(keys::supplyLevels).toList();
        io.out << "  Supplies (" << details.value(keys::supplySource).toString() << "):\n";
        // Labels and levels belong together by position. The loop goes to the end of the longer
        // list, and value() gives an empty entry past the end of the shorter one: three labels
        // with two levels make three lines.
        for (int i = 0; i < qMax(labels.size(), levels.size()); ++i)
            io.out << "    " << terminalText(supplyName(labels.value(i), QString(), i)).leftJustified(30)
                   << supplyReadout(levels.value(i)).text() << '\n';
    }
    // The duration is kept in milliseconds and shown in seconds with two decimals, so 12340 reads
    // as 12.34 s.
    if (const std::optional<Record> &summary = model.diagnosticsSummary())
        io.out << "Run: " << summary->value(QStringLiteral("done")).toInt() << " passed, "
               << summary->value(QStringLiteral("failed")).toInt() << " failed, in "
               << QString::number(summary->value(keys::durationMs).toDouble() / 1000.0, 'f', 2) << " s\n";
}

Record runAsJson(const PrinterHealthViewModel &model, const std::optional<QString> &target,
                 const HealthVerdict &verdict)
{
    // Summary and report can each be missing after a run that stopped. Their keys stay in the
    // object as null, and logs becomes an empty list, so a reader finds the same keys after every
    // run.
    const std::optional<Record> &summary = model.diagnosticsSummary();
    const PrinterReport *report = model.lastReport();
    return Record{{QStringLiteral("printer"), target ? QVariant(*target) : nullValue()},
                  {QStringLiteral("verdict"), verdict.text()},
                  {QStringLiteral("counts"),
                   fromRecord(Record{{QStringLiteral("total"), verdict.total},
                                     {QStringLiteral("passed"), verdict.passed},
                                     {QStringLiteral("warning"), verdict.warnings},
                                     {QStringLiteral("critical"), verdict.critical}})},
                  {QStringLiteral("steps"), stepRecords(model.diagnosticsSteps())},
                  {QStringLiteral("friendly_details"), fromRecord(model.friendlyDetails())},
                  {QStringLiteral("summary"), summary ? fromRecord(*summary) : nullValue()},
                  {QStringLiteral("report"), report ? fromRecord(report->toJson()) : nullValue()},
                  {QStringLiteral("logs"), report ? variantList(report->logs) : QVariantList{}},
                  {QStringLiteral("error"), model.errorMessage() ? QVariant(*model.errorMessage()) : nullValue()}};
}

// One printer of `health --all`, as one line or one object.
struct CheckResult {
    QString printer;
    std::optional<HealthVerdict> verdict; // none: not checked
    QVariantList failed;                  // {"id", "label", "detail"} of each failed step
    QString error;                        // why it was not checked
    // Filled in for a check that ran past its bound as well, where it is the time waited and not
    // the length of the run.
    qint64 durationMs = 0;
};

// Turns the end of a run into a gate that can be waited on with a time limit. Run and gate come by
// value, so this coroutine's own frame keeps them when the waiting side has given up and gone.
QCoro::Task<> finishThenOpen(QCoro::Task<> run, std::shared_ptr<SignalGate> gate)
{
    co_await run;
    gate->open();
}

// Checks one printer with a view model of its own, so parallel checks share no progress or
// results. The name comes by value because a reference could dangle once the coroutine is
// suspended.
QCoro::Task<CheckResult> checkBounded(QString printer)
{
    ServiceRegistry &registry = platform();
    // The result starts without a verdict, which means "not checked"; the two early returns below
    // only add the reason.
    CheckResult result{printer, std::nullopt, {}, {}, 0};
    QElapsedTimer clock;
    clock.start();
    // The view model goes with this frame; a run that outlives it (past the
    // bound) finishes into its own data and reports to nobody.
    PrinterHealthViewModel model(registry.get<Spooler>(), ProbeSeams::of(registry));
    auto finished = std::make_shared<SignalGate>();
    // The run starts here and is not awaited directly, because that could not be cut short.
    // Waiting on the gate instead can end at the bound while the run goes on.
    QCoro::Task<> following = finishThenOpen(model.runHealthCheck(printer), finished);
    const bool inTime = co_await finished->wait(kCheckBound);
    result.durationMs = clock.elapsed();
    if (!inTime) {
        result.error = QStringLiteral("no result within %1 s").arg(kCheckBound.count() / 1000);
        co_return result;
    }
    // The same test as in exitCodeOf. It also guards the lines below, which read the summary
    // without asking again whether it is there.
    if (model.errorMessage() || !model.diagnosticsSummary()) {
        result.error = model.errorMessage().value_or(QStringLiteral("the check did not finish"));
        co_return result;
    }
    result.verdict = countVerdict(model.diagnosticsSteps(), model.diagnosticsSummary());
    result.failed = model.diagnosticsSummary()->value(keys::failedList).toList();
    co_return result;
}

QCoro::Task<QList<CheckResult>> checkAll(QStringList printers)
{
    // Sized in full beforehand: each check writes to the slot of its own position, so the results
    // keep the order of `printers` whichever check ends first.
    QList<CheckResult> results(printers.size());
    QCoro::Task<> checking = forEachInLanes(int(printers.size()), kParallelChecks, [&](int position) -> QCoro::Task<> {
        QCoro::Task<CheckResult> check = checkBounded(printers[position]);
        results[position] = co_await check;
    });
    // The lambda refers to `printers` and `results` in this frame, so the lanes must have ended
    // before the function returns.
    co_await checking;
    co_return results;
}

QVariantList supplyRecords(const QList<SupplyLevel> &supplies)
{
    QVariantList list;
    for (const SupplyLevel &supply : supplies)
        list << fromRecord(Record{{QStringLiteral("name"), supply.name}, {QStringLiteral("level"), supply.level}});
    return list;
}

// Takes one snapshot of the queues, checks the printers named in it, and joins both by position
// into a line or an object for each. The state, jobs and supplies shown are therefore those from
// before the checks.
int runHealthOfAll(bool asJson, Output &io)
{
    // The queues as the Printer Health page's strip reads them, then each one checked in full.
    ServiceRegistry &registry = platform();
    const MetricsSnapshot snapshot =
        blockingWait(collectMetrics(spooler(), registry.get<NameResolver>(), registry.get<PrinterDevice>()));
    // Without the scheduler there is no list to go by, so the command ends with the reason on the
    // error stream and writes no JSON, even when it was asked for.
    if (!snapshot.schedulerUp) {
        io.err << kProgram << " health: " << terminalText(snapshot.schedulerError) << '\n';
        return CouldNotCheck;
    }
    // Built in the order of the snapshot, and checkAll keeps that order, so results[i] and
    // snapshot.queues[i] below are the same printer. Leaving out a queue here would shift the
    // pairs.
    QStringList printers;
    for (const QueueMetrics &queue : snapshot.queues)
        printers << queue.printer;
    const QList<CheckResult> results = blockingWait(checkAll(printers));
    int exitCode = Ok;
    QVariantList objects;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const CheckResult &result = results[i];
        const QueueMetrics &queue = snapshot.queues[i];
        // A printer that was not checked outranks one with issues, whatever their order: Failure
        // followed by an unchecked printer ends as 3, and a later Failure does not replace it
        // because it is set only over Ok.
        if (!result.verdict)
            exitCode = CouldNotCheck;
        else if (result.verdict->verdict != Verdict::Health && exitCode == Ok)
            exitCode = Failure;
        if (asJson) {
            // The counts are 0 for a printer that was not checked as well; the null verdict and
            // the error text tell it from a healthy one.
            objects << fromRecord(
                Record{{QStringLiteral("printer"), result.printer},
                       {QStringLiteral("verdict"), result.verdict ? QVariant(result.verdict->text()) : nullValue()},
                       {QStringLiteral("warning"), result.verdict ? result.verdict->warnings : 0},
                       {QStringLiteral("critical"), result.verdict ? result.verdict->critical : 0},
                       {QStringLiteral("failed"), result.failed},
                       {QStringLiteral("error"), result.error.isEmpty() ? nullValue() : QVariant(result.error)},
                       {QStringLiteral("duration_ms"), result.durationMs},
                       {QStringLiteral("state"), queueStateText(queue.state)},
                       {QStringLiteral("default"), queue.isDefault},
                       {QStringLiteral("location"), queue.location},
                       {QStringLiteral("jobs"), queue.jobsQueued},
                       {QStringLiteral("supplies"), supplyRecords(queue.supplies)}});
            continue;
        }
        // The name is escaped before it is padded, so the width counts what is shown. Padding does
        // not cut: a name longer than 28 characters pushes its own columns to the right.
        QString line = (terminalText(result.printer) + (queue.isDefault ? QStringLiteral(" (default)") : QString()))
                           .leftJustified(28)
            + QLatin1Char(' ') + queueStateText(queue.state).leftJustified(16);
        if (!result.verdict) {
            line += QStringLiteral("not checked: ") + terminalText(result.error);
        } else {
            line += result.verdict->text().leftJustified(9);
            QStringList problems;
            // An entry that is not a record is read as an empty one and does not stop the listing.
            for (const QVariant &entry : result.failed) {
                const Record failed = recordOf(entry).value_or(Record{});
                problems << failed.value(QStringLiteral("label")).toString() + QStringLiteral(": ")
                        + terminalText(failed.value(QStringLiteral("detail")).toString());
            }
            // The failed steps say more than the verdict's general meaning, which is used only
            // when there are none.
            line += problems.isEmpty() ? verdictMeaning(result.verdict->verdict) : problems.join(QStringLiteral("; "));
        }
        io.out << line << '\n';
    }
    // With --json the list is written even when it is empty, so the output can be parsed; the
    // sentence about no printers belongs to the text output.
    if (asJson)
        io.out << toJsonText(objects) << '\n';
    else if (results.isEmpty())
        io.out << "No printers are installed.\n";
    return exitCode;
}

} // namespace

// Runs the two spooler checks directly, without the view model, its verdict or its steps. With no
// name given it asks for the default printer, and goes on without a target if there is none.
int runHealthNative(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Run the spooler's health check and diagnostics for PRINTER (default: the default printer) and "
                       "print the merged report with its friendly reading."));
    parser.addPositionalArgument(QStringLiteral("PRINTER"), QStringLiteral("The printer to check."),
                                 QStringLiteral("[PRINTER]"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (no progress lines)."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("health-native"), arguments, 1, io); done >= 0)
        return done;
    const bool asJson = parser.isSet(json);

    std::optional<QString> target;
    if (!parser.positionalArguments().isEmpty()) {
        target = parser.positionalArguments().first();
        if (const int refused = checkNamedPrinter(QStringLiteral("health-native"), *target, io); refused >= 0)
            return refused;
    } else {
        // A silent print system ends the command here, as no target can be found. With a named
        // printer checkNamedPrinter lets the run go on, and the report then tells of it.
        try {
            target = blockingWait(spooler().getDefaultPrinterName());
        } catch (const SpoolerUnavailable &error) {
            io.err << kProgram << " health-native: " << terminalText(QString::fromStdString(error.what())) << '\n';
            return CouldNotCheck;
        }
    }

    // Makes the progress callback for one half of the work: `base` is where the half starts, and
    // each run's fraction counts for half. A fraction of 0.5 shows as 25% in the first run and 75%
    // in the second. The inner lambda copies `base`, since it outlives the call that made it.
    auto progress = [&io, asJson](double base) {
        return [&io, asJson, base](const PrinterProgress &notice) {
            if (!asJson)
                io.out << QStringLiteral("[%1%] ").arg(qRound((base + notice.fraction * 0.5) * 100), 3)
                       << notice.message << '\n';
            io.out.flush();
        };
    };
    // The runs follow each other, so the percentages only move from the first half to the second;
    // the merge needs both reports.
    const PrinterReport health = blockingWait(spooler().runHealthCheck(progress(0.0), target));
    const PrinterReport diagnostics = blockingWait(spooler().runDiagnostics(progress(0.5), target));
    const PrinterReport report = mergeReports(health, diagnostics, target);
    const Record details = processReport(report);

    if (asJson) {
        io.out << toJsonText(fromRecord(Record{{QStringLiteral("report"), fromRecord(report.toJson())},
                                               {QStringLiteral("friendly_details"), fromRecord(details)}}))
               << '\n';
    } else {
        io.out << '\n' << report.summary << '\n';
        io.out << (target ? QStringLiteral("Printer: ") + terminalText(*target) : QStringLiteral("No printer to check"))
               << '\n';
        printFriendlyDetails(details, io.out);
        io.out << "Log:\n";
        for (const QString &line : report.logs)
            io.out << "  " << terminalText(line) << '\n';
    }
    // The exit code tells whether the print system could be asked; what the checks found is in the
    // report and does not change it.
    return report.metrics.contains(keys::schedulerError) ? CouldNotCheck : Ok;
}

// With --all the work goes to runHealthOfAll; otherwise one view model runs the full check. The
// target is settled first, progress is connected next, and only then does the run start; verdict,
// output and exit code are all read from the finished model.
int runHealth(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Run the full health check of PRINTER (default: the default printer), or of every installed printer "
        "with --all: the spooler checks, the print service, ping, port 9100, the web page, SNMP supplies and "
        "alerts, driver and permissions.\n"
        "A printer name that starts with '-' goes after '--': health -- -name."));
    parser.addPositionalArgument(QStringLiteral("PRINTER"), QStringLiteral("The printer to check."),
                                 QStringLiteral("[PRINTER]"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (no progress lines)."));
    const QCommandLineOption all(QStringLiteral("all"),
                                 QStringLiteral("Check every installed printer, a few at a time; one line (or JSON "
                                                "object) per printer with its state and its verdict."));
    const QCommandLineOption stats(QStringLiteral("stats"),
                                   QStringLiteral("Also print the run's duration and the longest event-loop stall."));
    parser.addOption(all);
    parser.addOption(stats);
    if (const int done = parseWithJson(parser, json, QStringLiteral("health"), arguments, 1, io); done >= 0)
        return done;
    const bool asJson = parser.isSet(json);
    if (parser.isSet(all)) {
        // A name beside --all is refused and not ignored, so nobody takes the result for that of
        // one printer.
        if (!parser.positionalArguments().isEmpty()) {
            io.err << kProgram << " health: --all checks every printer; name none\n";
            return UsageError;
        }
        return runHealthOfAll(asJson, io);
    }

    ServiceRegistry &registry = platform();
    PrinterHealthViewModel model(registry.get<Spooler>(), ProbeSeams::of(registry));
    std::optional<QString> target;
    if (!parser.positionalArguments().isEmpty()) {
        target = parser.positionalArguments().first();
        if (const int refused = checkNamedPrinter(QStringLiteral("health"), *target, io); refused >= 0)
            return refused;
    } else {
        // The printers are loaded only when no name was given: this is what fills in the model's
        // selected printer, which becomes the target below.
        blockingWait(model.loadPrinters());
        // Nothing to check, and no verdict: said as the window says it.
        if (model.noPrinterInstalled()) {
            io.err << kProgram << " health: " << noPrinterInstalledText() << ". Set one up on Quillmark's Quick Setup "
                   << "page, or find it with '" << kProgram << " discover' and add it with '" << kProgram
                   << " add-printer'.\n";
            return CouldNotCheck;
        }
        target = model.selectedPrinter();
    }
    // Connected after the loading above and before the run, so that loading writes no progress
    // lines and the run's first phase is not missed. JSON output stays free of them.
    if (!asJson)
        followProgress(model, io);

    // The monitor and the clock enclose the run alone; looking up the printer and writing the
    // result are not counted. Both run without --stats too, which decides only whether their
    // figures are shown.
    StallMonitor stallMonitor;
    QElapsedTimer clock;
    stallMonitor.start();
    clock.start();
    // The time limit of --all does not apply here: this waits until the run has ended.
    blockingWait(model.runHealthCheck(target));
    const qint64 durationMs = clock.elapsed();
    stallMonitor.stop();

    // Counted once and used for the text, the JSON and the exit code, so the three cannot
    // disagree.
    const HealthVerdict verdict = countVerdict(model.diagnosticsSteps(), model.diagnosticsSummary());
    if (asJson) {
        Record result = runAsJson(model, target, verdict);
        // Added only on request, as an object of its own beside the run's usual keys.
        if (parser.isSet(stats))
            result.insert(QStringLiteral("stats"),
                          fromRecord(Record{{QStringLiteral("duration_ms"), durationMs},
                                            {QStringLiteral("longest_stall_ms"), stallMonitor.longestStallMs()}}));
        io.out << toJsonText(fromRecord(result)) << '\n';
    } else {
        printRunAsText(model, target, verdict, io);
        if (parser.isSet(stats))
            io.out << "Stats: run " << durationMs << " ms, longest event-loop stall " << stallMonitor.longestStallMs()
                   << " ms\n";
    }
    return exitCodeOf(model, verdict);
}

} // namespace quillmark::cli
