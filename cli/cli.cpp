#include "cli_support.h"

#include "core/deployment_settings.h"
#include "core/record.h"
#include "platform/spooler/spooler.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillmark::cli {

namespace {

QString overview()
{
    QString text = QStringLiteral("Usage: %1 [--help] [--version] COMMAND [OPTIONS]\n\n"
                                  "Quillmark from the command line.\n\nCommands:\n")
                       .arg(kProgram);
    for (const Command &command : commands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(12), command.summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for a command's options.\n\n"
                           "Exit codes: 0 all well, 1 issues found (or the command failed), 2 usage error,\n"
                           "3 could not check (the print system did not answer, the printer is not installed).\n")
                .arg(kProgram);
    return text;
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
        io.err << kProgram << " settings: unexpected argument '" << terminalText(parser.positionalArguments().first())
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

int runPrinters(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("List the installed printers and the default printer."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("printers"), arguments, 0, io); done >= 0)
        return done;

    QStringList printers;
    std::optional<QString> defaultPrinter;
    try {
        printers = blockingWait(spooler().listPrinters());
        defaultPrinter = blockingWait(spooler().getDefaultPrinterName());
    } catch (const SpoolerUnavailable &error) {
        io.err << kProgram << " printers: " << terminalText(QString::fromStdString(error.what())) << '\n';
        return CouldNotCheck;
    }
    if (parser.isSet(json)) {
        const Record result{{QStringLiteral("printers"), variantList(printers)},
                            {QStringLiteral("default_printer"), defaultPrinter ? QVariant(*defaultPrinter) : nullValue()}};
        io.out << toJsonText(fromRecord(result)) << '\n';
        return Ok;
    }
    if (printers.isEmpty())
        io.out << "No printers are installed.\n";
    for (const QString &printer : printers)
        io.out << (defaultPrinter == printer ? "* " : "  ") << terminalText(printer) << '\n';
    if (defaultPrinter && !printers.contains(*defaultPrinter))
        io.out << "Default printer: " << terminalText(*defaultPrinter) << " (not among the installed printers)\n";
    else if (!printers.isEmpty())
        io.out << (defaultPrinter ? "(* default printer)\n" : "No default printer is set.\n");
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
        {QStringLiteral("hwinfo"), QStringLiteral("Show this computer's hardware, system and network facts."), runHwinfo},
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
    io.err << kProgram << ": unknown command '" << terminalText(first) << "'. Run '" << kProgram
           << " --help' for the list of commands.\n";
    return UsageError;
}

} // namespace quillmark::cli
