/*
 * Runs the watch command: options are parsed first, then a PrinterEventSource reports through Qt
 * signals while the event loop runs, until an interrupt quits it. Event lines go to io.out;
 * listening state, gaps and errors go to io.err, so a reader of the events can keep them apart.
 * With --notify the same events also reach a PrinterNotifier, whose actions start Quillmark as a
 * separate process.
 */
#include "base/record.h"
#include "cli_support.h"
#include "interrupt_catcher.h"
#include "monitoring/listener_session.h"
#include "monitoring/printer_event_source.h"
#include "monitoring/printer_notifier.h"
#include "platform_plugins.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace quillmark::cli {

namespace {

// The program the notifications' actions open: beside this one (installed, or
// in the build tree), else on the PATH.
QString quillmarkProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
    // Given explicit directories, findExecutable looks only in those, in this order, so a copy
    // beside this program wins over the build tree's; the PATH needs the second call below.
    const QString found =
        QStandardPaths::findExecutable(QStringLiteral("Quillmark"), {here, here + QStringLiteral("/../host")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("Quillmark")) : found;
}

void openQuillmark(const QString &action, const QString &printer, Output &io)
{
    const QString program = quillmarkProgram();
    // Every action other than kOpenQueue opens the health check. For a printer named Office the
    // single argument becomes --open-queue=Office or --check-printer=Office.
    const QString option =
        action == PrinterNotifier::kOpenQueue ? QStringLiteral("--open-queue") : QStringLiteral("--check-printer");
    // The printer's name is the option's own value, in the same argument: never
    // read by a shell, and never taken for an option of its own ("-reverse").
    if (program.isEmpty() || !QProcess::startDetached(program, {option + QLatin1Char('=') + printer})) {
        io.err << kProgram << " watch: cannot start Quillmark\n";
        io.err.flush();
    }
}

} // namespace

int runWatch(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Print each printer event as it happens until interrupted (Ctrl-C): a queue stopped, paper, jam, door, "
        "offline and toner or ink, back to normal, and each job completed, canceled or failed."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object per line."));
    const QCommandLineOption notify(
        QStringLiteral("notify"),
        QStringLiteral("Also show each event as a desktop notification, with an action that opens Quillmark on it "
                       "(one such listener per session)."));
    const QCommandLineOption printer(QStringLiteral("printer"), QStringLiteral("Only the events of printer P."),
                                     QStringLiteral("P"));
    const QCommandLineOption interval(
        QStringLiteral("interval"),
        QStringLiteral("Ask the print system at least every S seconds (default: as often as it suggests)."),
        QStringLiteral("S"));
    parser.addOption(notify);
    parser.addOption(printer);
    parser.addOption(interval);
    // A negative result means carry on; zero or above is the exit code to return at once.
    if (const int done = parseWithJson(parser, json, QStringLiteral("watch"), arguments, 0, io); done >= 0)
        return done;
    const bool asJson = parser.isSet(json);
    // An absent option and an empty value differ: without --printer every event passes, while an
    // empty name matches only events whose printer is empty.
    const std::optional<QString> only = parser.isSet(printer) ? std::optional(parser.value(printer)) : std::nullopt;

    EventSourceTimings timings;
    if (parser.isSet(interval)) {
        bool ok = false;
        const int seconds = parser.value(interval).toInt(&ok);
        if (!ok || seconds < 1 || seconds > 3600) {
            io.err << kProgram << " watch: --interval takes whole seconds from 1 to 3600\n";
            return UsageError;
        }
        timings.maxInterval = std::chrono::seconds(seconds);
        // Keeps the minimum from exceeding the maximum: were the default minimum 5 s, --interval 2
        // would bring both to 2 s.
        timings.minInterval = std::min(timings.minInterval, timings.maxInterval);
    }

    // Both live until the function returns. Locals are destroyed in reverse order, so the lock is
    // released only after the event source and the notifier are gone.
    std::unique_ptr<QLockFile> sessionLock;
    std::unique_ptr<PrinterNotifier> notifier;
    if (parser.isSet(notify)) {
        // Only --notify takes the lock; plain watches can run side by side.
        sessionLock = takeListenerLock();
        if (!sessionLock) {
            io.err << kProgram << " watch: another listener already shows printer notifications in this session\n";
            return Failure;
        }
        notifier = makeDesktopNotifier();
        QObject::connect(notifier.get(), &PrinterNotifier::actionInvoked,
                         [&io](const QString &action, const QString &name) { openQuillmark(action, name, io); });
    }

    // Ctrl-C ends the listening, and the program with it, in good order.
    const InterruptCatcher interrupts([] { QCoreApplication::quit(); });
    PrinterEventSource source(makeSubscriptionBackend, timings);
    // The handlers capture locals by reference, which holds because source is declared after them
    // and destroyed first. They are connected before start(), so no early signal is lost.
    QObject::connect(&source, &PrinterEventSource::eventArrived, [&](const PrinterEvent &event) {
        // The filter comes before both outputs, so it limits notifications as well as printed
        // lines.
        if (only && event.printer != *only)
            return;
        if (notifier)
            notifier->notify(event);
        io.out << (asJson ? toJsonText(fromRecord(event.toRecord()), 0) : terminalText(event.line())) << '\n';
        // Flushed per event, so a program reading through a pipe sees each line as it happens.
        io.out.flush();
    });
    QObject::connect(&source, &PrinterEventSource::listeningChanged, [&](bool listening, const QString &problem) {
        if (listening)
            io.err << kProgram << " watch: listening for printer events\n";
        else
            io.err << kProgram << " watch: not listening (" << terminalText(problem) << "); trying again\n";
        io.err.flush();
    });
    // The count is reported whatever --printer says.
    QObject::connect(&source, &PrinterEventSource::eventsMissed, [&](int count) {
        io.err << kProgram << " watch: " << count
               << " events were gone before they were read (the print system keeps only its latest); printer states "
                  "were read again, but job ends among them are not shown\n";
        io.err.flush();
    });
    source.start();
    // Blocks here until quit() is called; the source is then stopped while everything its handlers
    // use still exists.
    QCoreApplication::exec();
    source.stop();
    return Ok;
}

} // namespace quillmark::cli
