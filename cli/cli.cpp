/*
 * Turns the program's arguments into one command run and an exit code. runProgram() sets up the Qt
 * application and the output streams, dispatch() answers the program-wide options or finds the
 * command, and the command's function does the work and returns its code. The table in commands()
 * feeds both the lookup and the help overview, so an entry there is enough to make a command
 * callable and listed. Commands write through the Output they are given, and the services are
 * ended only after its streams are flushed.
 */
#include "base/deployment_settings.h"
#include "base/record.h"
#include "base/service_registry.h"
#include "cli_support.h"
#include "printer_health/printer_ffi_interface.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillmark::cli {

namespace {

// Builds the program's help from the command table in two passes: the first finds the longest
// name, the second pads every name to that width. The longest is "health-native" with 13
// characters, so "jobs" gets 9 spaces of padding and the summaries line up. The exit codes below
// are written by hand and must be kept in step with the codes the commands return.
QString overview()
{
    QString text = QStringLiteral("Usage: %1 [--help] [--version] COMMAND [OPTIONS]\n\n"
                                  "Quillmark's printer checks and tools from the command line.\n\nCommands:\n")
                       .arg(kProgram);
    qsizetype width = 0;
    for (const Command &command : commands())
        width = std::max(width, command.name.size());
    // Both values go into one arg() call, which fills the places together, so a "%2" inside a name
    // would not be replaced in turn.
    for (const Command &command : commands())
        text += QStringLiteral("  %1  %2\n").arg(command.name.leftJustified(width), command.summary);
    text += QStringLiteral("\nRun '%1 COMMAND --help' for a command's options and exit codes.\n\n"
                           "Exit codes:\n"
                           "  0  all well\n"
                           "  1  issues found, or the command failed at what it does\n"
                           "  2  usage error\n"
                           "  3  could not check: no such printer, or the print system did not answer\n"
                           "  4  lost contact: the print system stopped answering while a job it had\n"
                           "     taken was followed; the job may still print\n")
                .arg(kProgram);
    return text;
}

// Shows each setting by its ini key, as JSON or as two columns. Both forms print displayValue()
// and not the stored value, which is what the help text's promise about secrets rests on; a new
// form of output must do the same.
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
        // QJsonObject keeps its keys sorted by name, so the JSON order can differ from the order
        // of the text form, which follows keys().
        for (const DeploymentSettings::Key &key : DeploymentSettings::keys())
            object.insert(QString::fromLatin1(key.iniKey), settings.displayValue(key.iniKey));
        // Indented JSON from Qt already ends with a line break, so none is added here.
        io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return Ok;
    }
    // Names are padded to 26 characters but never cut: a key of 20 gets 6 spaces, and one of 26 or
    // more gets none.
    for (const DeploymentSettings::Key &key : DeploymentSettings::keys())
        io.out << QString::fromLatin1(key.iniKey).leftJustified(26) << settings.displayValue(key.iniKey) << '\n';
    return Ok;
}

// Fetches the printer list and the default printer first and prints afterwards, so the output is
// never half a list followed by an error.
int runPrinters(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("List the installed printers and the default printer."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("printers"), arguments, 0, io); done >= 0)
        return done;

    QStringList printers;
    std::optional<QString> defaultPrinter;
    // Both questions sit in one try block: if the print system fails on either, the command
    // reports that it could not check, even if the list had arrived.
    try {
        printers = blockingWait(spooler().listPrinters());
        defaultPrinter = blockingWait(spooler().getDefaultPrinterName());
    } catch (const SpoolerUnavailable &error) {
        io.err << kProgram << " printers: " << terminalText(QString::fromStdString(error.what())) << '\n';
        return CouldNotCheck;
    }
    if (parser.isSet(json)) {
        // The default printer's key is there even when none is set, with a null value, so readers
        // need not test for a missing key.
        const Record result{
            {QStringLiteral("printers"), variantList(printers)},
            {QStringLiteral("default_printer"), defaultPrinter ? QVariant(*defaultPrinter) : nullValue()}};
        io.out << toJsonText(fromRecord(result)) << '\n';
        return Ok;
    }
    if (printers.isEmpty())
        io.out << "No printers are installed.\n";
    // An empty optional equals no name, so without a default printer no row gets the star. With
    // printers A and B and default B, the rows are "  A" and "* B".
    for (const QString &printer : printers)
        io.out << (defaultPrinter == printer ? "* " : "  ") << terminalText(printer) << '\n';
    // The default can name a queue that is not in the list, even when the list is empty, and it
    // then gets a line of its own because no row carries the star. With neither printers nor a
    // default, "No printers are installed." stands alone.
    if (defaultPrinter && !printers.contains(*defaultPrinter))
        io.out << "Default printer: " << terminalText(*defaultPrinter) << " (not among the installed printers)\n";
    else if (!printers.isEmpty())
        io.out << (defaultPrinter ? "(* default printer)\n" : "No default printer is set.\n");
    return Ok;
}

} // namespace

// The one table of commands, in the order the help shows them. An entry holds the name, the
// summary, the function to run and the meanings of its exit codes. The meanings are only text, so
// a function that starts to return another code needs its entry changed as well. One code may
// appear twice, as CouldNotCheck does for "health", when it has two causes.
const QList<Command> &commands()
{
    const ExitCodeMeaning usage{UsageError, QStringLiteral("usage error")};
    const ExitCodeMeaning failed{Failure,
                                 QStringLiteral("failed: refused for rights, or the printer or print system said no")};
    const ExitCodeMeaning notAnswering{CouldNotCheck, QStringLiteral("the print system did not answer")};
    const ExitCodeMeaning lostContact{
        LostContact, QStringLiteral("with --track: lost contact with the print system; the job may still print")};
    const ExitCodeMeaning notChecked{
        CouldNotCheck, QStringLiteral("could not check: no such printer, or the print system did not answer")};
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid between calls. The shared meanings above are copied into it.
    static const QList<Command> table = {
        {QStringLiteral("printers"),
         QStringLiteral("List the installed printers and the default printer."),
         runPrinters,
         {{Ok, QStringLiteral("listed")}, usage, notAnswering}},
        {QStringLiteral("health"),
         QStringLiteral("Run the full health check of a printer and explain the verdict."),
         runHealth,
         {{Ok, QStringLiteral("all healthy")},
          {Failure, QStringLiteral("issues found: a warning or a critical failure")},
          usage,
          notChecked,
          {CouldNotCheck, QStringLiteral("could not check: no printer is installed (none named)")}}},
        {QStringLiteral("health-native"),
         QStringLiteral("Run the spooler checks of a printer and show their reading."),
         runHealthNative,
         {{Ok, QStringLiteral("checked")}, usage, notChecked}},
        {QStringLiteral("print"),
         QStringLiteral("Print a PDF file with options, and follow the job if asked."),
         runPrint,
         {{Ok, QStringLiteral("the print system took the job (with --track: the job printed)")},
          {Failure, QStringLiteral("the job was refused, or (with --track) did not print")},
          usage,
          notChecked,
          lostContact}},
        {QStringLiteral("jobs"),
         QStringLiteral("List a printer's unfinished jobs, once or as they change."),
         runJobs,
         {{Ok, QStringLiteral("listed")}, usage, notChecked}},
        {QStringLiteral("discover"),
         QStringLiteral("Find printers on the network and over Bluetooth LE."),
         runDiscover,
         {{Ok, QStringLiteral("the scan ran (printers found or not)")},
          usage,
          {CouldNotCheck, QStringLiteral("could not look: the network discovery service is not running")}}},
        {QStringLiteral("add-printer"),
         QStringLiteral("Set up a network printer as a driverless queue."),
         runAddPrinter,
         {{Ok, QStringLiteral("added, or set up already")},
          failed,
          usage,
          {SetUpUnfinished, QStringLiteral("the queue is not set up yet: a new one refuses jobs until it is")}}},
        {QStringLiteral("resume"),
         QStringLiteral("Let a paused printer accept jobs and print again."),
         runResume,
         {{Ok, QStringLiteral("resumed")}, failed, usage}},
        {QStringLiteral("cancel-jobs"),
         QStringLiteral("Cancel every unfinished job of a printer."),
         runCancelJobs,
         {{Ok, QStringLiteral("canceled (or there were none)")}, failed, usage}},
        {QStringLiteral("test-page"),
         QStringLiteral("Print the print system's test page on a printer."),
         runTestPage,
         {{Ok, QStringLiteral("the test page was taken (with --track: it printed)")}, failed, usage, lostContact}},
        {QStringLiteral("hwinfo"),
         QStringLiteral("Show this computer's hardware, system and network facts."),
         runHwinfo,
         {{Ok, QStringLiteral("shown")},
          usage,
          {CouldNotCheck, QStringLiteral("no snapshot of this computer could be taken")}}},
        {QStringLiteral("watch"),
         QStringLiteral("Print printer and job events as they happen, until Ctrl-C."),
         runWatch,
         {{Ok, QStringLiteral("interrupted (Ctrl-C)")},
          {Failure, QStringLiteral("with --notify: another listener runs in this session")},
          usage}},
        {QStringLiteral("metrics"),
         QStringLiteral("Write every printer's health for monitoring (Prometheus)."),
         runMetrics,
         {{Ok, QStringLiteral("written")},
          {Failure, QStringLiteral("the output file could not be written")},
          usage,
          {CouldNotCheck, QStringLiteral("the print system did not answer (written with the scheduler down)")}}},
        {QStringLiteral("settings"),
         QStringLiteral("Show the deployment settings in effect."),
         runSettings,
         {{Ok, QStringLiteral("shown")}, usage}},
    };
    return table;
}

// Compares the whole name, with case, and takes no abbreviations: "job" does not find "jobs".
// Gives null for an unknown name; otherwise the pointer leads into the static table and needs no
// freeing.
const Command *findCommand(const QString &name)
{
    for (const Command &command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

int runProgram(int argc, char *argv[])
{
    // Must exist before dispatch(), since the commands run event loops and wait on services that
    // need the application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmark-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Only refers to the two streams, as a QTextStream cannot be copied, so both must live until
    // the last command output is written.
    Output io{out, err};
    const int code = dispatch(QCoreApplication::arguments(), io);
    // Flushed before the services are ended, so the answer is out whatever happens while they shut
    // down.
    out.flush();
    err.flush();
    // The services' threads (the DNS-SD client, Bluetooth, the print
    // system's workers) end while `app` lives: one still dispatching an event
    // as it goes crashes the program after its answer. A scan can also leave
    // its Bluetooth thread inside a call to a stalled BlueZ; it must not run
    // on while the libraries' globals are torn down.
    endServices(ServiceRegistry::instance(), code);
    return code;
}

// Looks only at the first argument to choose what to do. "--help" in first place gives the
// overview, while in "print --help" it is passed on to the print command.
int dispatch(const QStringList &arguments, Output &io)
{
    // Drops the program's own name; mid() on an empty list gives an empty list, so no arguments at
    // all is handled as well.
    const QStringList rest = arguments.mid(1);
    if (rest.isEmpty()) {
        // The same text as for --help, but on the error stream and with the usage error's code,
        // because no command was given.
        io.err << overview();
        return UsageError;
    }
    const QString &first = rest.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        io.out << overview();
        return Ok;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        io.out << kProgram << ' ' << QStringLiteral(QUILLMARK_VERSION) << '\n';
        return Ok;
    }
    // The command gets what follows its name: "metrics --json" runs with just "--json". Its return
    // value becomes the program's exit code unchanged.
    if (const Command *command = findCommand(first))
        return command->run(rest.mid(1), io);
    io.err << kProgram << ": unknown command '" << terminalText(first) << "'. Run '" << kProgram
           << " --help' for the list of commands.\n";
    return UsageError;
}

} // namespace quillmark::cli
