#include "cli_support.h"

#include "core/record.h"
#include "core/service_registry.h"
#include "core/stall_monitor.h"
#include "platform/probes/probe_toolkit.h"
#include "platform/spooler/spooler.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/report_processing.h"

#include <QElapsedTimer>

namespace quillmark::cli {

namespace {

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
    static const std::pair<const char *, const char *> rows[] = {
        {"friendly_label", "Status"},   {"severity", "Severity"},      {"suggestions", "What to do"},
        {"connectivity", "Connection"}, {"supplies", "Supplies"},      {"driver", "Driver"},
        {"port", "Device"},             {"transport", "Transport"},    {"ip_address", "Address"},
        {"webpage", "Web page"},        {"location", "Location"},      {"jobs", "Jobs"},
        {"manufacturer", "Maker"},      {"model", "Model"},            {"categories", "Categories"},
        {"installed_count", "Installed printers"}, {"default_printer", "Default printer"},
    };
    for (const auto &[key, label] : rows) {
        if (!details.contains(QString::fromLatin1(key)))
            continue;
        out << "  " << QString::fromLatin1(label).leftJustified(20) << textValue(details, key) << '\n';
    }
}

} // namespace

int runHealthNative(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Run the spooler's health check and diagnostics for PRINTER (default: the default printer) and "
        "print the merged report with its friendly reading."));
    parser.addPositionalArgument(QStringLiteral("PRINTER"), QStringLiteral("The printer to check."), QStringLiteral("[PRINTER]"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (no progress lines)."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("health-native"), arguments, 1, io); done >= 0)
        return done;
    const bool asJson = parser.isSet(json);

    std::optional<QString> target;
    if (!parser.positionalArguments().isEmpty())
        target = parser.positionalArguments().first();
    else
        target = blockingWait(spooler().getDefaultPrinterName());

    auto progress = [&io, asJson](double base) {
        return [&io, asJson, base](const PrinterProgress &notice) {
            if (!asJson)
                io.out << QStringLiteral("[%1%] ").arg(qRound((base + notice.fraction * 0.5) * 100), 3)
                       << notice.message << '\n';
            io.out.flush();
        };
    };
    const PrinterReport health = blockingWait(spooler().runHealthCheck(progress(0.0), target));
    const PrinterReport diagnostics = blockingWait(spooler().runDiagnostics(progress(0.5), target));
    const PrinterReport report = mergeReports(health, diagnostics, target);
    const Record details = processReport(report);

    const QStringList installed = textListOf(report.metrics.value(QStringLiteral("installed_printers")));
    const bool missing = target && !installed.contains(*target);
    if (asJson) {
        io.out << toJsonText(fromRecord(Record{{QStringLiteral("report"), fromRecord(report.toJson())},
                                               {QStringLiteral("friendly_details"), fromRecord(details)}}))
               << '\n';
    } else {
        io.out << '\n' << report.summary << '\n';
        io.out << (target ? QStringLiteral("Printer: ") + *target : QStringLiteral("No printer to check")) << '\n';
        printFriendlyDetails(details, io.out);
        io.out << "Log:\n";
        for (const QString &line : report.logs)
            io.out << "  " << line << '\n';
    }
    if (missing) {
        io.err << kProgram << " health-native: printer '" << *target << "' is not installed\n";
        return Failure;
    }
    return Ok;
}

namespace {

QVariantList stepRecords(const QList<DiagnosticStep> &steps)
{
    QVariantList list;
    for (const DiagnosticStep &step : steps)
        list << fromRecord(step.toRecord());
    return list;
}

} // namespace

int runHealth(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Run the full health check of PRINTER (default: the default printer): the spooler checks, the print "
        "service, ping, port 9100, the web page, SNMP supplies and alerts, driver and permissions.\n"
        "Exit code: 0 when all checks passed, 1 when issues were found, 2 on a usage error."));
    parser.addPositionalArgument(QStringLiteral("PRINTER"), QStringLiteral("The printer to check."), QStringLiteral("[PRINTER]"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (no progress lines)."));
    const QCommandLineOption stats(QStringLiteral("stats"),
                                   QStringLiteral("Also print the run's duration and the longest event-loop stall."));
    parser.addOption(stats);
    if (const int done = parseWithJson(parser, json, QStringLiteral("health"), arguments, 1, io); done >= 0)
        return done;
    const bool asJson = parser.isSet(json);

    ServiceRegistry &registry = platform();
    PrinterHealthViewModel model(registry.get<Spooler>(), registry.get<ProbeToolkit>());
    std::optional<QString> target;
    if (!parser.positionalArguments().isEmpty()) {
        target = parser.positionalArguments().first();
    } else {
        blockingWait(model.loadPrinters());
        target = model.selectedPrinter();
    }

    // Progress lines: each new phase, and each step as it ends.
    QString lastMessage;
    QHash<QString, QString> reported;
    QObject::connect(&model, &PrinterHealthViewModel::changed, &model, [&] {
        if (asJson)
            return;
        if (model.progressMessage() != lastMessage && !model.progressMessage().isEmpty()) {
            lastMessage = model.progressMessage();
            io.out << QStringLiteral("[%1%] ").arg(qRound(model.progress() * 100), 3) << lastMessage << '\n';
        }
        for (const DiagnosticStep &step : model.diagnosticsSteps()) {
            const bool ended = step.status == StepStatus::done || step.status == StepStatus::failed;
            const QString line = step.status + QLatin1Char(' ') + step.detail;
            if (ended && !step.detail.isEmpty() && reported.value(step.id) != line && model.isRunning()) {
                reported.insert(step.id, line);
                io.out << "       " << (step.status == StepStatus::done ? "ok    " : "FAILED") << ' ' << step.label
                       << ": " << step.detail << '\n';
            }
        }
        io.out.flush();
    });

    StallMonitor stallMonitor;
    QElapsedTimer clock;
    stallMonitor.start();
    clock.start();
    blockingWait(model.runHealthCheck(target));
    const qint64 durationMs = clock.elapsed();
    stallMonitor.stop();

    const QList<DiagnosticStep> steps = model.diagnosticsSteps();
    const HealthVerdict verdict = countVerdict(steps, model.diagnosticsSummary());
    const Record details = model.friendlyDetails();
    const std::optional<Record> summary = model.diagnosticsSummary();
    const bool passed = summary && summary->value(QStringLiteral("overall")).toString() == QLatin1String("All checks passed");

    if (asJson) {
        Record result{{QStringLiteral("printer"), target ? QVariant(*target) : nullValue()},
                      {QStringLiteral("verdict"), verdict.verdict},
                      {QStringLiteral("steps"), stepRecords(steps)},
                      {QStringLiteral("friendly_details"), fromRecord(details)},
                      {QStringLiteral("summary"), summary ? fromRecord(*summary) : nullValue()},
                      {QStringLiteral("logs"), model.lastReport() ? variantList(model.lastReport()->logs) : QVariantList{}},
                      {QStringLiteral("error"), model.errorMessage() ? QVariant(*model.errorMessage()) : nullValue()}};
        if (parser.isSet(stats))
            result.insert(QStringLiteral("stats"),
                          fromRecord(Record{{QStringLiteral("duration_ms"), durationMs},
                                            {QStringLiteral("longest_stall_ms"), stallMonitor.longestStallMs()}}));
        io.out << toJsonText(fromRecord(result)) << '\n';
    } else {
        io.out << '\n' << (target ? QStringLiteral("Printer: ") + *target : QStringLiteral("No printer to check")) << '\n';
        if (model.errorMessage())
            io.out << "The check stopped: " << *model.errorMessage() << '\n';
        io.out << "Verdict: " << verdict.verdict << "  (Total " << verdict.total << ", Passed " << verdict.passed
               << ", Warning " << verdict.warnings << ", Critical " << verdict.critical << ")\n";
        io.out << "Steps:\n";
        for (const DiagnosticStep &step : steps)
            io.out << "  " << step.status.leftJustified(8) << step.label.leftJustified(32) << step.detail << '\n';
        io.out << "Details:\n";
        printFriendlyDetails(details, io.out);
        if (details.contains(QStringLiteral("supply_labels"))) {
            const QStringList labels = textListOf(details.value(QStringLiteral("supply_labels")));
            const QVariantList levels = details.value(QStringLiteral("supply_levels")).toList();
            io.out << "  Supplies (" << details.value(QStringLiteral("supply_source")).toString() << "):\n";
            for (int i = 0; i < labels.size(); ++i)
                io.out << "    " << labels[i].leftJustified(30)
                       << (i < levels.size() ? levels[i].toString() + QLatin1Char('%') : QStringLiteral("?")) << '\n';
        }
        if (summary)
            io.out << "Summary: " << summary->value(QStringLiteral("overall")).toString() << " - "
                   << summary->value(QStringLiteral("done")).toInt() << " passed, "
                   << summary->value(QStringLiteral("failed")).toInt() << " failed, in "
                   << QString::number(summary->value(QStringLiteral("duration_ms")).toDouble() / 1000.0, 'f', 2)
                   << " s\n";
        if (parser.isSet(stats))
            io.out << "Stats: run " << durationMs << " ms, longest event-loop stall " << stallMonitor.longestStallMs()
                   << " ms\n";
    }
    const QStringList installed = model.lastReport()
                                      ? textListOf(model.lastReport()->metrics.value(QStringLiteral("installed_printers")))
                                      : QStringList{};
    if (target && model.lastReport() && !installed.isEmpty() && !installed.contains(*target))
        io.err << kProgram << " health: printer '" << *target << "' is not installed\n";
    return passed ? Ok : Failure;
}

} // namespace quillmark::cli
