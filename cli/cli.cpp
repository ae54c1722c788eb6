#include "cli.h"

#include "core/deployment_settings.h"
#include "core/record.h"
#include "core/service_registry.h"
#include "platform/platform_plugins.h"
#include "platform/spooler/spooler.h"
#include "core/stall_monitor.h"
#include "discovery/printer_discovery.h"
#include "discovery/windows_bluetooth.h"
#include "platform/bluetooth/ble_scanner.h"
#include "platform/dnssd/service_browser.h"
#include "platform/probes/probe_toolkit.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/report_processing.h"

#include <QElapsedTimer>

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillmark::cli {

namespace {

const QString kProgram = QStringLiteral("quillmark-cli");

QString overview()
{
    QString text = QStringLiteral("Usage: %1 [--help] [--version] COMMAND [OPTIONS]\n\n"
                                  "Quillmark from the command line.\n\nCommands:\n")
                       .arg(kProgram);
    for (const Command &command : commands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(12), command.summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for a command's options.\n").arg(kProgram);
    return text;
}

// Parses a command's own options; prints help or a usage error as needed.
// Returns -1 when the command should go on, else the exit code.
int parseCommandLine(QCommandLineParser &parser, const QString &name, const QStringList &arguments,
                     Output &io)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(QStringList{kProgram + QLatin1Char(' ') + name} + arguments)) {
        io.err << kProgram << ' ' << name << ": " << parser.errorText() << '\n';
        return UsageError;
    }
    if (parser.isSet(help)) {
        io.out << parser.helpText();
        return Ok;
    }
    return -1;
}

int runSettings(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Show the deployment settings in effect (secrets show only whether they are set)."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    parser.addOption(json);
    if (const int done = parseCommandLine(parser, QStringLiteral("settings"), arguments, io); done >= 0)
        return done;
    if (!parser.positionalArguments().isEmpty()) {
        io.err << kProgram << " settings: unexpected argument '" << parser.positionalArguments().first()
               << "'\n";
        return UsageError;
    }
    const DeploymentSettings &settings = DeploymentSettings::current();
    if (parser.isSet(json)) {
        QJsonObject object;
        for (const DeploymentSettings::Key &key : DeploymentSettings::keys())
            object.insert(QString::fromLatin1(key.iniKey), settings.displayValue(key.iniKey));
        io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return Ok;
    }
    for (const DeploymentSettings::Key &key : DeploymentSettings::keys())
        io.out << QString::fromLatin1(key.iniKey).leftJustified(26) << settings.displayValue(key.iniKey) << '\n';
    return Ok;
}

ServiceRegistry &platform()
{
    ServiceRegistry &registry = ServiceRegistry::instance();
    if (!registry.isRegistered<Spooler>())
        registerPlatformPlugins(registry);
    return registry;
}

Spooler &spooler()
{
    return platform().get<Spooler>();
}

// Parses a command's arguments: its own options, `--json`, and at most
// `maxPositional` positional arguments. Returns -1 to go on, else the exit code.
int parseWithJson(QCommandLineParser &parser, const QCommandLineOption &json, const QString &name,
                  const QStringList &arguments, int maxPositional, Output &io)
{
    parser.addOption(json);
    if (const int done = parseCommandLine(parser, name, arguments, io); done >= 0)
        return done;
    if (parser.positionalArguments().size() > maxPositional) {
        io.err << kProgram << ' ' << name << ": unexpected argument '"
               << parser.positionalArguments().value(maxPositional) << "'\n";
        return UsageError;
    }
    return -1;
}

QVariantList variantList(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list << text;
    return list;
}

int runPrinters(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("List the installed printers and the default printer."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("printers"), arguments, 0, io); done >= 0)
        return done;

    const QStringList printers = QCoro::waitFor(spooler().listPrinters());
    const std::optional<QString> defaultPrinter = QCoro::waitFor(spooler().getDefaultPrinterName());
    if (parser.isSet(json)) {
        const Record result{{QStringLiteral("printers"), variantList(printers)},
                            {QStringLiteral("default_printer"), defaultPrinter ? QVariant(*defaultPrinter) : nullValue()}};
        io.out << toJsonText(fromRecord(result)) << '\n';
        return Ok;
    }
    if (printers.isEmpty())
        io.out << "No printers are installed.\n";
    for (const QString &printer : printers)
        io.out << (defaultPrinter == printer ? "* " : "  ") << printer << '\n';
    if (defaultPrinter && !printers.contains(*defaultPrinter))
        io.out << "Default printer: " << *defaultPrinter << " (not among the installed printers)\n";
    else if (!printers.isEmpty())
        io.out << (defaultPrinter ? "(* default printer)\n" : "No default printer is set.\n");
    return Ok;
}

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
        target = QCoro::waitFor(spooler().getDefaultPrinterName());

    auto progress = [&io, asJson](double base) {
        return [&io, asJson, base](const PrinterProgress &notice) {
            if (!asJson)
                io.out << QStringLiteral("[%1%] ").arg(qRound((base + notice.fraction * 0.5) * 100), 3)
                       << notice.message << '\n';
            io.out.flush();
        };
    };
    const PrinterReport health = QCoro::waitFor(spooler().runHealthCheck(progress(0.0), target));
    const PrinterReport diagnostics = QCoro::waitFor(spooler().runDiagnostics(progress(0.5), target));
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

QVariantList stepRecords(const QList<DiagnosticStep> &steps)
{
    QVariantList list;
    for (const DiagnosticStep &step : steps)
        list << fromRecord(step.toRecord());
    return list;
}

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
        QCoro::waitFor(model.loadPrinters());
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
    QCoro::waitFor(model.runHealthCheck(target));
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

Record printerJson(const DiscoveredPrinter &printer)
{
    Record record{{QStringLiteral("name"), printer.name},
                  {QStringLiteral("model"), printer.model},
                  {QStringLiteral("connections"), variantList(printer.connections)},
                  {QStringLiteral("ip"), printer.ip ? QVariant(*printer.ip) : nullValue()}};
    if (!printer.address.isEmpty()) {
        record.insert(QStringLiteral("address"), printer.address);
        record.insert(QStringLiteral("port"), qint64(printer.port));
    }
    return record;
}

int runDiscover(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Find printers on the network (DNS-SD: _ipp._tcp, _pdl-datastream._tcp) and nearby over Bluetooth LE."));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("How long to look, in seconds (default 15)."),
                                     QStringLiteral("S"), QStringLiteral("15"));
    parser.addOption(timeout);
    const QCommandLineOption stats(QStringLiteral("stats"),
                                   QStringLiteral("Also print how long after the scan's start the first printer came."));
    parser.addOption(stats);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (no progress lines)."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("discover"), arguments, 0, io); done >= 0)
        return done;
    bool ok = false;
    const double seconds = parser.value(timeout).toDouble(&ok);
    if (!ok || seconds <= 0 || seconds > 3600) {
        io.err << kProgram << " discover: --timeout takes a number of seconds between 0 and 3600\n";
        return UsageError;
    }
    const bool asJson = parser.isSet(json);
    const auto span = std::chrono::milliseconds(qRound64(seconds * 1000));

    ServiceRegistry &registry = platform();
    WindowsBluetooth bluetooth(registry.get<BleScanner>(), span);
    PrinterDiscovery discovery(registry.get<ServiceBrowser>(), bluetooth, DiscoveryTimings{span, std::chrono::milliseconds(0)});
    int printed = 0;
    QString lastBluetoothStatus;
    QElapsedTimer sinceStart;
    qint64 firstPrinterMs = -1;
    QObject::connect(&discovery, &PrinterDiscovery::changed, &discovery, [&] {
        if (firstPrinterMs < 0 && !discovery.printers().isEmpty())
            firstPrinterMs = sinceStart.elapsed();
        if (asJson)
            return;
        if (discovery.bluetoothStatus() != lastBluetoothStatus && !discovery.bluetoothStatus().isEmpty()) {
            lastBluetoothStatus = discovery.bluetoothStatus();
            io.out << "  (" << lastBluetoothStatus << ")\n";
        }
        const QList<DiscoveredPrinter> &printers = discovery.printers();
        for (; printed < printers.size(); ++printed) {
            const DiscoveredPrinter &printer = printers[printed];
            io.out << "+ " << printer.name << "  [" << printer.model << "]  " << printer.connections.join(QStringLiteral(", "));
            if (printer.ip)
                io.out << "  " << *printer.ip;
            if (!printer.address.isEmpty())
                io.out << "  " << printer.address << ':' << printer.port;
            io.out << '\n';
        }
        io.out.flush();
    });
    if (!asJson)
        io.out << "Scanning for network and Bluetooth printers...\n";
    sinceStart.start();
    QCoro::waitFor(discovery.findPrinters());

    if (asJson) {
        QVariantList printers;
        for (const DiscoveredPrinter &printer : discovery.printers())
            printers << fromRecord(printerJson(printer));
        Record result{{QStringLiteral("printers"), printers}, {QStringLiteral("summary"), discovery.statusMessage()}};
        if (parser.isSet(stats))
            result.insert(QStringLiteral("first_printer_ms"), firstPrinterMs >= 0 ? QVariant(firstPrinterMs) : nullValue());
        io.out << toJsonText(fromRecord(result)) << '\n';
    } else {
        io.out << discovery.statusMessage() << '\n';
        if (parser.isSet(stats))
            io.out << "Stats: first printer " << (firstPrinterMs >= 0 ? QString::number(firstPrinterMs) + QStringLiteral(" ms")
                                                                       : QStringLiteral("none"))
                   << " after the scan started\n";
    }
    return Ok;
}

} // namespace

const QList<Command> &commands()
{
    static const QList<Command> table = {
        {QStringLiteral("printers"), QStringLiteral("List the installed printers and the default printer."),
         runPrinters},
        {QStringLiteral("health"),
         QStringLiteral("Run the full health check of a printer and explain the verdict."), runHealth},
        {QStringLiteral("health-native"),
         QStringLiteral("Run the spooler checks for a printer and show the friendly reading."), runHealthNative},
        {QStringLiteral("discover"), QStringLiteral("Find printers on the network and over Bluetooth LE."), runDiscover},
        {QStringLiteral("settings"), QStringLiteral("Show the deployment settings in effect."), runSettings},
    };
    return table;
}

int dispatch(const QStringList &arguments, Output &io)
{
    const QStringList rest = arguments.mid(1);
    if (rest.isEmpty()) {
        io.err << overview();
        return UsageError;
    }
    const QString first = rest.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        io.out << overview();
        return Ok;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        io.out << kProgram << ' ' << QStringLiteral(QUILLMARK_VERSION) << '\n';
        return Ok;
    }
    for (const Command &command : commands()) {
        if (command.name == first)
            return command.run(rest.mid(1), io);
    }
    io.err << kProgram << ": unknown command '" << first << "'. Run '" << kProgram
           << " --help' for the list of commands.\n";
    return UsageError;
}

} // namespace quillmark::cli
