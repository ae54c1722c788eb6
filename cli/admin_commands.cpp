/*
 * Carries out the command line's changes to print queues: adding a network printer, resuming a
 * paused one, cancelling jobs and printing a test page. Each command parses its arguments, blocks
 * on the PrinterAdmin service and passes the AdminOutcome to report(), which prints it and picks
 * the exit code; a tracked test page goes to followJob() instead. The parsing helpers return -1
 * for "carry on" and an exit code for "stop here", so callers test for done >= 0. Adding by name
 * first runs a discovery scan in a nested event loop, and one stop source covers both the scan and
 * the set-up.
 */
#include "base/record.h"
#include "base/service_registry.h"
#include "cli_support.h"
#include "discovery/printer_discovery.h"
#include "interrupt_catcher.h"
#include "platform/bluetooth/ble_scanner.h"
#include "platform/dnssd/service_browser.h"
#include "platform/printing/printer_admin.h"
#include "windows_bluetooth.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <stop_token>

namespace quillmark::cli {

namespace {

constexpr int kMaxAnswer = 16; // characters read from a yes/no answer

PrinterAdmin &admin()
{
    return platform().get<PrinterAdmin>();
}

// Gives the status word for the JSON output. Done splits in two: a queue that was there already
// reads "existed", any other success "done". The switch has no default, so a compiler can warn
// when a new status is not handled.
QString statusWord(const AdminOutcome &outcome)
{
    switch (outcome.status) {
    case AdminOutcome::Status::Done:
        return outcome.existed ? QStringLiteral("existed") : QStringLiteral("done");
    case AdminOutcome::Status::NeedsRights:
        return QStringLiteral("needs_rights");
    case AdminOutcome::Status::NotDriverless:
        return QStringLiteral("not_driverless");
    case AdminOutcome::Status::Unfinished:
        return QStringLiteral("unfinished");
    case AdminOutcome::Status::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// Prints an outcome (text or JSON with `json`'s facts) and gives the exit code.
int report(const QString &command, const AdminOutcome &outcome, Record json, bool asJson, Output &io)
{
    // With JSON, failures go to standard output too, so a script reads one stream and tells the
    // cases apart by "status" and the exit code. In text form only a success goes there.
    if (asJson) {
        json.insert(QStringLiteral("queue"), outcome.queue.isEmpty() ? nullValue() : QVariant(outcome.queue));
        json.insert(QStringLiteral("status"), statusWord(outcome));
        json.insert(QStringLiteral("message"), outcome.message);
        io.out << toJsonText(fromRecord(json)) << '\n';
    } else if (outcome.ok()) {
        io.out << terminalText(outcome.message) << '\n';
    } else {
        io.err << kProgram << ' ' << command << ": " << terminalText(outcome.message) << '\n';
    }
    // Tested before ok(), so that an unfinished set-up keeps its own exit code whatever ok() says
    // about it.
    if (outcome.status == AdminOutcome::Status::Unfinished)
        return SetUpUnfinished;
    return outcome.ok() ? Ok : Failure;
}

// Ends the nested loop when the scan ends (a member-less coroutine: its
// arguments live in its frame).
QCoro::Task<> scanThenQuit(PrinterDiscovery *discovery, QPointer<QEventLoop> loop, bool *ended)
{
    // The flag is set as well as the loop being quit, because quit() has no effect on a loop that
    // has not started; the caller checks the flag before it enters the loop.
    co_await discovery->findPrinters();
    *ended = true;
    // The pointer turns null once the loop is destroyed, so a scan that ends late does not quit a
    // dead loop.
    if (loop)
        loop->quit();
}

// Matches the exact name and passes over entries without a service, so callers may dereference
// service. The result points into the list passed in and lasts no longer than that list.
const DiscoveredPrinter *namedPrinter(const QList<DiscoveredPrinter> &printers, const QString &name)
{
    for (const DiscoveredPrinter &printer : printers)
        if (printer.name == name && printer.service)
            return &printer;
    return nullptr;
}

// The set-up of a printer found on the network by its name (as discover lists
// it); the scan ends as soon as the name is seen with a driverless service.
struct Found {
    std::optional<PrinterSetup> setup;
    bool seen = false; // seen, but not driverless
};

// Reads --timeout into seconds and returns -1, or prints the usage error and returns its code.
// Fractions are accepted, and so is 3600 itself; zero and negative numbers are refused.
int parseSeconds(const QCommandLineParser &parser, const QCommandLineOption &option, const QString &command,
                 double &seconds, Output &io)
{
    bool ok = false;
    seconds = parser.value(option).toDouble(&ok);
    if (!ok || seconds <= 0 || seconds > 3600) {
        io.err << kProgram << ' ' << command << ": --timeout takes a number of seconds between 0 and 3600\n";
        return UsageError;
    }
    return -1;
}

// One queue name as the only argument; the usage error's code, or -1.
int queueArgument(QCommandLineParser &parser, const QCommandLineOption &json, const QString &command,
                  const QStringList &arguments, QString &queue, Output &io)
{
    parser.addPositionalArgument(QStringLiteral("PRINTER"), QStringLiteral("The installed printer (queue)."));
    // Parsing happens here, so a command must add its own options to the parser before it calls
    // this helper.
    if (const int done = parseWithJson(parser, json, command, arguments, 1, io); done >= 0)
        return done;
    if (parser.positionalArguments().isEmpty()) {
        io.err << kProgram << ' ' << command << ": give the printer\n";
        return UsageError;
    }
    queue = parser.positionalArguments().first();
    return -1;
}

// Asks on standard output and reads one line from standard input. Anything but "y" or "yes" means
// no, and so do an empty line, the end of input and an input that cannot be opened.
bool confirmed(const QString &question, Output &io)
{
    io.out << question << " [y/N] ";
    // The question ends without a line break, so it could stay in the stream's buffer while the
    // program waits for the answer.
    io.out.flush();
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return false;
    // Trimming drops the line break and lower-casing lets capitals through: "YES\n" becomes "yes".
    const QString answer = QString::fromLocal8Bit(input.readLine(kMaxAnswer)).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

} // namespace

// Builds a PrinterSetup either straight from an address or from a scan for the name, lets --queue
// override the queue name, and then waits for addPrinter().
int runAddPrinter(const QStringList &arguments, Output &io)
{
    const QString command = QStringLiteral("add-printer");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Set up a network printer as a driverless print queue: by its name as 'discover' lists it, or by its "
        "address (ipp://HOST[:PORT]/PATH, ipps://…, or a host name or IP address meaning ipp://HOST/ipp/print). A "
        "queue for it that has no driver gets the driverless set-up. Ctrl-C (or SIGTERM) stops it; a queue it made "
        "is removed again once the print system is done with it."));
    parser.addPositionalArgument(QStringLiteral("NAME|URI"), QStringLiteral("The printer's name or address."));
    const QCommandLineOption queueOption(QStringLiteral("queue"),
                                         QStringLiteral("The queue name (default: from the printer's name)."),
                                         QStringLiteral("Q"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("How long to look for a printer by name, in seconds (default 15)."),
                                     QStringLiteral("S"), QStringLiteral("15"));
    parser.addOption(queueOption);
    parser.addOption(timeout);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    if (const int done = parseWithJson(parser, json, command, arguments, 1, io); done >= 0)
        return done;
    if (parser.positionalArguments().isEmpty()) {
        io.err << kProgram << ' ' << command << ": give the printer's name or address\n";
        return UsageError;
    }
    double seconds = 0;
    if (const int done = parseSeconds(parser, timeout, command, seconds, io); done >= 0)
        return done;
    const QString target = parser.positionalArguments().first();
    const bool asJson = parser.isSet(json);
    // The name must come back from queueNameFrom() unchanged. A name that does not fit is refused
    // here, before any scan, instead of being altered without the user knowing.
    if (parser.isSet(queueOption) && queueNameFrom(parser.value(queueOption)) != parser.value(queueOption)) {
        io.err << kProgram << ' ' << command
               << ": a queue name holds only letters, digits, '_' and '-' (at most 127), and does not start with '-'\n";
        return UsageError;
    }

    // The scan's objects outlive the add: its last wait may end during it.
    ServiceRegistry &registry = platform();
    // The scan takes whole milliseconds: --timeout 2.5 gives 2500.
    const auto span = std::chrono::milliseconds(qRound64(seconds * 1000));
    WindowsBluetooth bluetooth(registry.get<BleScanner>(), std::chrono::milliseconds(0));
    PrinterDiscovery discovery(registry.get<ServiceBrowser>(), bluetooth,
                               DiscoveryTimings{span, std::chrono::milliseconds(0)});
    QEventLoop loop;
    bool scanEnded = false;
    // Ctrl-C or SIGTERM stops the scan or the set-up in good order: a queue
    // made so far is removed once the print system is done with it. A second
    // one ends the program at once.
    std::stop_source stopping;
    InterruptCatcher interrupts([&] {
        // Released first, so that the next signal is no longer caught and ends the program.
        interrupts.release();
        stopping.request_stop();
        // This ends the wait during a scan. During the set-up the loop is not running, and the
        // stop token is what reaches addPrinter().
        loop.quit();
        io.err << kProgram << ' ' << command
               << ": stopping; a queue made so far is removed once the print system is done with it (press "
                  "Ctrl-C again to end at once)\n";
        io.err.flush();
    });

    PrinterSetup setup;
    // A target with "://" in it is taken as an address and needs no scan. Any other target is
    // looked for as a printer name.
    if (target.contains(QLatin1String("://"))) {
        const std::optional<QString> uri = printerAddressUri(target);
        if (!uri) {
            io.err << kProgram << ' ' << command << ": not a printer address: '" << terminalText(target)
                   << "' (ipp://HOST/PATH or ipps://HOST/PATH)\n";
            return UsageError;
        }
        setup.deviceUri = *uri;
        // The host alone gives the default queue name; the path and port play no part in it.
        // --queue replaces it further down.
        setup.name = queueNameFrom(QUrl(*uri).host());
    } else {
        const DiscoveredPrinter *found = nullptr;
        // Runs on every change to the results and ends the wait early once the named printer has a
        // driverless service. A match without one does not end it, since such a service may still
        // turn up before the time is over.
        QObject::connect(&discovery, &PrinterDiscovery::changed, &loop, [&] {
            const DiscoveredPrinter *printer = namedPrinter(discovery.printers(), target);
            if (printer && isDriverless(*printer->service))
                loop.quit();
        });
        QCoro::Task<> scanning = scanThenQuit(&discovery, &loop, &scanEnded);
        // The coroutine runs at once up to its first suspension, so the scan may have ended
        // already. Its quit() would then be lost, and nothing would be left to end the loop.
        if (!scanEnded)
            loop.exec();
        // A match or an interrupt leaves the loop while the scan is still going, so discovery is
        // switched off before the results are read.
        discovery.setActive(false);
        // Comes before the lookup, so an interrupt wins even if the printer has been seen by then,
        // and nothing is set up.
        if (stopping.stop_requested()) {
            const AdminOutcome outcome{AdminOutcome::Status::Failed,
                                       QStringLiteral("Stopped while looking for the printer; nothing was set up.")};
            return report(command, outcome, Record{{QStringLiteral("printer"), target}}, asJson, io);
        }
        // Looked up again because the loop can also end by time-out, with the printer listed but
        // not driverless; setupFor() then decides.
        found = namedPrinter(discovery.printers(), target);
        if (!found) {
            // Keeps "the network could not be searched" apart from "no such printer". Both
            // messages are plain text on the error stream, even with --json.
            if (discovery.networkUnavailable()) {
                io.err << kProgram << ' ' << command << ": " << discovery.networkProblem() << '\n';
                return Failure;
            }
            io.err << kProgram << ' ' << command << ": no printer called '" << terminalText(target)
                   << "' was found on the network; give its address instead (ipp://HOST/ipp/print)\n";
            return Failure;
        }
        const std::optional<PrinterSetup> foundSetup = setupFor(*found);
        if (!foundSetup) {
            const AdminOutcome outcome{AdminOutcome::Status::NotDriverless,
                                       QStringLiteral("%1 does not announce driverless printing; set it up in the "
                                                      "system's printer settings with its maker's driver.")
                                           .arg(target)};
            return report(command, outcome, Record{{QStringLiteral("printer"), target}}, asJson, io);
        }
        setup = *foundSetup;
    }
    // exactName marks a name the user chose, as against one derived from the host or from the
    // discovered printer.
    if (parser.isSet(queueOption)) {
        setup.name = parser.value(queueOption);
        setup.exactName = true;
    }
    setup.stop = stopping.get_token();
    // Left out with --json, so that standard output holds nothing but the JSON.
    if (!asJson)
        io.out << "Setting up " << terminalText(target) << " (" << terminalText(setup.deviceUri) << ")...\n";
    const AdminOutcome outcome = blockingWait(admin().addPrinter(setup));
    // "added" is true only when this run made the queue: status "done" gives true, while "existed"
    // gives false although the command succeeded.
    return report(command, outcome,
                  Record{{QStringLiteral("printer"), target},
                         {QStringLiteral("device_uri"), setup.deviceUri},
                         {QStringLiteral("added"), outcome.ok() && !outcome.existed}},
                  asJson, io);
}

int runResume(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Let a paused printer accept jobs and print again."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    QString queue;
    if (const int done = queueArgument(parser, json, QStringLiteral("resume"), arguments, queue, io); done >= 0)
        return done;
    const AdminOutcome outcome = blockingWait(admin().resumePrinter(queue));
    return report(QStringLiteral("resume"), outcome, Record{}, parser.isSet(json), io);
}

int runCancelJobs(const QStringList &arguments, Output &io)
{
    const QString command = QStringLiteral("cancel-jobs");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cancel every unfinished job of a printer (asks first)."));
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Do not ask first."));
    parser.addOption(yes);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (needs --yes)."));
    QString queue;
    if (const int done = queueArgument(parser, json, command, arguments, queue, io); done >= 0)
        return done;
    const bool asJson = parser.isSet(json);
    // The question would go to standard output, into the middle of the JSON, so --json needs the
    // consent given beforehand.
    if (asJson && !parser.isSet(yes)) {
        io.err << kProgram << ' ' << command << ": --json cannot ask; add --yes\n";
        return UsageError;
    }
    // The jobs listed now are the ones cancelled: one that comes while the
    // user answers is not among those agreed to.
    const AdminOutcome pending = blockingWait(admin().pendingJobs(queue));
    if (!pending.ok())
        return report(command, pending, Record{}, asJson, io);
    // With --json an empty list carries on to cancelJobs(), so the caller gets the same JSON
    // fields as in any other run.
    if (pending.count == 0 && !asJson) {
        io.out << "No unfinished jobs on " << terminalText(queue) << ".\n";
        return Ok;
    }
    if (!parser.isSet(yes)) {
        // The queue name is filled in last, so a "%1" inside the name is not taken for a
        // placeholder.
        const QString question = pending.count == 1
            ? QStringLiteral("Cancel the 1 unfinished job on %1?").arg(terminalText(queue))
            : QStringLiteral("Cancel the %1 unfinished jobs on %2?").arg(pending.count).arg(terminalText(queue));
        // Saying no gives exit code 1, so a script can tell it from jobs that were cancelled.
        if (!confirmed(question, io)) {
            io.out << "Nothing was canceled.\n";
            return Failure;
        }
    }
    const AdminOutcome outcome = blockingWait(admin().cancelJobs(queue, pending.jobIds));
    return report(command, outcome, Record{{QStringLiteral("cancelled"), qint64(outcome.count)}}, asJson, io);
}

int runTestPage(const QStringList &arguments, Output &io)
{
    const QString command = QStringLiteral("test-page");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Print the print system's test page on a printer."));
    const QCommandLineOption trackJob(QStringLiteral("track"), QStringLiteral("Follow the job until it ends."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("With --track: stop following after S seconds (default 600)."),
                                     QStringLiteral("S"), QStringLiteral("600"));
    parser.addOption(trackJob);
    parser.addOption(timeout);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    QString queue;
    if (const int done = queueArgument(parser, json, command, arguments, queue, io); done >= 0)
        return done;
    double seconds = 0;
    // Checked even without --track, so a bad --timeout is a usage error before anything is
    // printed, although the value is used only for tracking.
    if (const int done = parseSeconds(parser, timeout, command, seconds, io); done >= 0)
        return done;
    if (parser.isSet(trackJob)) {
        // The stream is owned here and must stay alive until followJob() returns, as that call
        // only borrows it. The exit code is then followJob()'s, not report()'s.
        std::unique_ptr<PrintJobStream> stream = admin().printTestPageAndTrack(queue);
        return followJob(*stream, command, queue, Record{}, std::chrono::milliseconds(qRound64(seconds * 1000)),
                         parser.isSet(json), io);
    }
    const AdminOutcome outcome = blockingWait(admin().printTestPage(queue));
    return report(command, outcome, Record{{QStringLiteral("job_id"), qint64(outcome.jobId)}}, parser.isSet(json), io);
}

} // namespace quillmark::cli
