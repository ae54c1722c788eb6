/*
 * Sends PDF files to a printer, follows a job and lists a printer's queue. runPrint checks its
 * arguments into a PrintRequest, then either submits it and returns or has track open a stream for
 * followJob. runJobs listens to a stream of job lists instead. Both streams are used the same way:
 * connect the handlers, call listen, run a local event loop until a handler or a timer quits it,
 * then cancel. Helpers that check something return -1 to carry on, or the exit code to return.
 */
#include "base/record.h"
#include "base/service_registry.h"
#include "cli_support.h"
#include "platform/printing/pdf_pages.h"
#include "platform/printing/printing_service.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace quillmark::cli {

namespace {

// Bounds only a single listing, where a silent print system would otherwise keep the command
// waiting; watching has no such limit.
constexpr std::chrono::milliseconds kFirstListBound{30000};

PrintingService &printing()
{
    return platform().get<PrintingService>();
}

// The one JSON form of a job in a listing. It carries the raw status bits beside their text, and
// the paused queue as a field of its own.
QVariant jobJson(const PrintJob &job)
{
    return fromRecord(Record{{QStringLiteral("id"), qint64(job.id)},
                             {QStringLiteral("title"), job.title},
                             {QStringLiteral("status"), job.statusText()},
                             {QStringLiteral("status_bits"), qint64(job.rawStatus)},
                             {QStringLiteral("queue_paused"), job.queuePaused}});
}

// Whether `printer` is installed; says why not on `io.err` and gives the exit code.
int checkInstalled(const QString &command, const QString &printer, Output &io)
{
    // A printer that is missing and a print system that cannot be asked both end in CouldNotCheck;
    // only the message tells them apart.
    try {
        if (blockingWait(printing().isInstalled(printer)))
            return -1;
        io.err << kProgram << ' ' << command << ": the printer '" << terminalText(printer) << "' is not installed\n";
    } catch (const PrintingError &error) {
        io.err << kProgram << ' ' << command << ": " << terminalText(error.message()) << '\n';
    }
    return CouldNotCheck;
}

// Reads --copies, --pages and --option into `request`; a usage error's code, or -1.
int readPrintOptions(const QCommandLineParser &parser, const QCommandLineOption &copies,
                     const QCommandLineOption &pages, const QCommandLineOption &option, PrintRequest &request,
                     Output &io)
{
    // --option copies=N is held to the same rule: it has the last word.
    QStringList copiesAsked{parser.value(copies)};
    // The name is compared trimmed and without regard to case, so "Copies=3" adds "3" to the
    // values to check.
    for (const QString &pair : parser.values(option))
        if (pair.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("copies"), Qt::CaseInsensitive) == 0)
            copiesAsked << pair.mid(pair.indexOf(QLatin1Char('=')) + 1);
    try {
        // Every value is parsed, so a bad one is refused even if a later one would replace it. The
        // last wins: --copies 2 with --option copies=5 leaves request.copies at 5.
        for (const QString &asked : std::as_const(copiesAsked))
            request.copies = parseCopies(asked);
    } catch (const CopiesError &error) {
        io.err << kProgram << " print: " << terminalText(QString::fromUtf8(error.what())) << '\n';
        return UsageError;
    }
    // The page check opens request.filePath, so the caller must have set it before calling this
    // function.
    if (parser.isSet(pages)) {
        try {
            request.pageRange = parsePageRange(parser.value(pages));
            // A document that cannot be read as a PDF here is the print
            // system's to judge.
            if (const std::optional<int> count = pdfPageCount(request.filePath))
                checkPageRangeFits(*request.pageRange, *count);
        } catch (const PageRangeError &error) {
            io.err << kProgram << " print: " << terminalText(QString::fromUtf8(error.what())) << '\n';
            return UsageError;
        }
    }
    for (const QString &pair : parser.values(option)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Refuses a pair without '=' (-1) and one with an empty name (0). An empty value, as in
        // "sides=", is let through.
        if (equals <= 0) {
            io.err << kProgram << " print: --option takes NAME=VALUE, not '" << terminalText(pair) << "'\n";
            return UsageError;
        }
        // Only the first '=' splits, so "a=b=c" becomes the name "a" with the value "b=c". A
        // copies option is kept here too, besides setting request.copies.
        request.options.append(ExtraOption{pair.left(equals), pair.mid(equals + 1)});
    }
    return -1;
}

} // namespace

// Follows one job until its stream closes or `limit` runs out, then reports the outcome and
// returns the exit code. The stream must not be listening yet, because the handlers are connected
// here first. `json` arrives with the caller's own fields and is completed with the outcome; it is
// used only when `asJson` is set.
int followJob(PrintJobStream &stream, const QString &command, const QString &printer, Record json,
              std::chrono::milliseconds limit, bool asJson, Output &io)
{
    // The loop is also the context object of every connection below. When this function returns,
    // the connections end with it, so no handler can later touch the locals it captured by
    // reference.
    QEventLoop loop;
    std::optional<PrintJob> last;
    QVariantList statuses;
    QString error;
    std::optional<QString> noAnswer; // why the print system does not answer, while it does not
    bool closed = false;
    // Silent in JSON mode, where standard output carries one object, written at the end.
    auto note = [&](const QString &line) {
        if (!asJson) {
            io.out << "  (" << line << ")\n";
            io.out.flush();
        }
    };
    QObject::connect(&stream, &PrintJobStream::jobChanged, &loop, [&](const PrintJob &job) {
        // A change of the queue alone (paused, resumed) is news only where it
        // changes what the job shows.
        const bool newBits = !last || last->rawStatus != job.rawStatus;
        // If the queue is paused while the status bits stay the same, a line is printed only if
        // shownStatus() changes.
        if (!asJson && (newBits || last->shownStatus() != job.shownStatus())) {
            if (!last)
                io.out << "Job " << job.id << " on " << terminalText(printer) << '\n';
            io.out << "  " << job.shownStatus() << '\n';
            io.out.flush();
        }
        // The list for JSON follows the bits alone, so pausing and resuming the queue adds no
        // entry to it.
        if (newBits)
            statuses << job.statusText();
        last = job;
    });
    // Losing contact does not end the wait. The reason is kept until contact returns, and it
    // decides the outcome only if the limit runs out first.
    QObject::connect(&stream, &PrintJobStream::contactLost, &loop, [&](const QString &reason) {
        noAnswer = reason;
        note(QStringLiteral("no answer from the print system: %1; asking again").arg(terminalText(reason)));
    });
    QObject::connect(&stream, &PrintJobStream::contactRestored, &loop, [&] {
        noAnswer.reset();
        note(QStringLiteral("the print system answers again"));
    });
    // The message is only stored here; the loop runs on until the stream closes or the limit
    // passes.
    QObject::connect(&stream, &PrintJobStream::failed, &loop, [&](const QString &message) { error = message; });
    QObject::connect(&stream, &PrintJobStream::closed, &loop, [&] {
        closed = true;
        loop.quit();
    });
    // Whichever comes first, this timer or the closed signal, ends the loop; `closed` tells
    // afterwards which it was.
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    stream.listen();
    loop.exec();
    stream.cancel();

    // Success needs a stream that closed without an error and a last status of completed or
    // printed. A job that closed in another state counts as a failure.
    const bool printed = closed && error.isEmpty() && last
        && (last->status() == PrintJobStatus::completed || last->status() == PrintJobStatus::printed);
    // A stream that closed cleanly without ever reporting a job counts as success too, since
    // nothing went wrong that could be reported.
    const bool success = printed || (closed && error.isEmpty() && !last);
    // Still in the queue when the print system stopped answering: it may yet print.
    const bool lostContact = !closed && noAnswer.has_value();
    // In JSON mode the outcome goes wholly into the object, errors included, and nothing is
    // written to `io.err`. Fields without a value are present as null, so a reader finds the same
    // keys each time.
    if (asJson) {
        json.insert(QStringLiteral("printer"), printer);
        json.insert(QStringLiteral("job_id"), last ? QVariant(qint64(last->id)) : nullValue());
        json.insert(QStringLiteral("statuses"), statuses);
        json.insert(QStringLiteral("final_status"), last ? QVariant(last->statusText()) : nullValue());
        json.insert(QStringLiteral("finished"), closed);
        json.insert(QStringLiteral("error"), error.isEmpty() ? nullValue() : QVariant(error));
        json.insert(QStringLiteral("lost_contact"), lostContact ? QVariant(*noAnswer) : nullValue());
        io.out << toJsonText(fromRecord(json)) << '\n';
    } else if (!error.isEmpty()) {
        // A reported error takes precedence over lost contact, and lost contact over the plain
        // time limit, so one message at most is printed.
        io.err << kProgram << ' ' << command << ": " << terminalText(error) << '\n';
    } else if (lostContact) {
        io.err << kProgram << ' ' << command << ": lost contact with the print system (" << terminalText(*noAnswer)
               << "); "
               << (last ? QStringLiteral("job %1, last seen %2,").arg(last->id).arg(last->statusText())
                        : QStringLiteral("the job"))
               << " may still print: see '" << kProgram << " jobs " << terminalText(printer) << "'\n";
    } else if (!closed) {
        // Integer division drops the fraction: a limit of 90500 ms is shown as 90 s.
        io.out << "Still " << (last ? last->statusText() : QStringLiteral("not submitted")) << " after "
               << limit.count() / 1000 << " s; no longer following it.\n";
    }
    if (success)
        return Ok;
    // The separate code lets a script tell a job that may still print from one that failed or
    // outlasted the limit.
    return lostContact ? LostContact : Failure;
}

namespace {

// Follows a tracked job to its end (or `limit`), printing each status.
int track(PrintRequest request, std::chrono::milliseconds limit, bool asJson, Output &io)
{
    // The stream is owned here and must outlive followJob, which only borrows it.
    std::unique_ptr<PrintJobStream> stream = printing().printPdfAndTrack(request);
    return followJob(*stream, QStringLiteral("print"), request.printer,
                     Record{{QStringLiteral("file"), request.filePath}}, limit, asJson, io);
}

// JSON is one line per list while watching, so each change is one line to read.
void printJobs(const QString &printer, const ListedJobs &jobs, bool asJson, bool oneLine, Output &io)
{
    if (asJson) {
        QVariantList list;
        for (const PrintJob &job : jobs.newest)
            list << jobJson(job);
        io.out << toJsonText(fromRecord(Record{{QStringLiteral("printer"), printer},
                                               {QStringLiteral("jobs"), list},
                                               {QStringLiteral("total_jobs"), qint64(jobs.total)}}),
                             oneLine ? 0 : 2)
               << '\n';
    } else if (jobs.newest.isEmpty()) {
        io.out << "No unfinished jobs on " << terminalText(printer) << ".\n";
    } else {
        // As wide as the longest status shown, "Waiting: the printer is paused" among them.
        qsizetype statusWidth = 19;
        // The extra 1 keeps a space before the title: a status of 30 characters makes the column
        // 31 wide.
        for (const PrintJob &job : jobs.newest)
            statusWidth = qMax(statusWidth, job.shownStatus().size() + 1);
        io.out << QStringLiteral("ID").leftJustified(8) << QStringLiteral("STATUS").leftJustified(statusWidth)
               << "TITLE\n";
        for (const PrintJob &job : jobs.newest)
            io.out << QString::number(job.id).leftJustified(8) << job.shownStatus().leftJustified(statusWidth)
                   << terminalText(job.title) << '\n';
        if (const QString shown = jobsShownText(jobs.newest.size(), jobs.total); !shown.isEmpty())
            io.out << shown << ".\n";
    }
    // Without this, a reader on a pipe would get the lists of a watch late and in blocks.
    io.out.flush();
}

} // namespace

// Every check comes before the submission, so a usage error or a missing printer leaves nothing in
// the queue. The arguments are judged first and the print system is asked last.
int runPrint(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print a PDF file on an installed printer, as it is, with options."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The PDF file."));
    const QCommandLineOption printer(QStringLiteral("printer"), QStringLiteral("The printer (required)."),
                                     QStringLiteral("P"));
    const QCommandLineOption copies(QStringLiteral("copies"), QStringLiteral("Number of copies (default 1)."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Pages to print, like 1-3,5 (default all)."),
                                   QStringLiteral("R"));
    const QCommandLineOption option(
        QStringLiteral("option"),
        QStringLiteral("A print system option, NAME=VALUE (repeatable), e.g. sides=two-sided-long-edge."),
        QStringLiteral("NAME=VALUE"));
    const QCommandLineOption trackJob(QStringLiteral("track"),
                                      QStringLiteral("Follow the job until it ends, printing each status."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("With --track: stop following after S seconds (default 600)."),
                                     QStringLiteral("S"), QStringLiteral("600"));
    // `json` is not added here because it is handed to parseWithJson.
    for (const QCommandLineOption &each : {printer, copies, pages, option, trackJob, timeout})
        parser.addOption(each);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("print"), arguments, 1, io); done >= 0)
        return done;
    // QCommandLineParser has no notion of a required option, so a missing --printer has to be
    // caught by hand.
    if (parser.positionalArguments().isEmpty() || !parser.isSet(printer)) {
        io.err << kProgram << " print: give the PDF file and --printer\n";
        return UsageError;
    }
    const QFileInfo file(parser.positionalArguments().first());
    if (!file.isFile() || !file.isReadable()) {
        io.err << kProgram << " print: cannot read '" << terminalText(file.filePath()) << "'\n";
        return UsageError;
    }
    bool ok = false;
    const double seconds = parser.value(timeout).toDouble(&ok);
    // Zero is refused and 86400, one day, is still accepted. The value is checked even without
    // --track.
    if (!ok || seconds <= 0 || seconds > 86400) {
        io.err << kProgram << " print: --timeout takes a number of seconds between 0 and 86400\n";
        return UsageError;
    }
    PrintRequest request;
    request.printer = parser.value(printer);
    // The absolute path keeps its meaning whatever the working directory of the code that opens
    // it.
    request.filePath = file.absoluteFilePath();
    request.documentName = file.fileName();
    if (const int done = readPrintOptions(parser, copies, pages, option, request, io); done >= 0)
        return done;
    if (const int done = checkInstalled(QStringLiteral("print"), request.printer, io); done >= 0)
        return done;

    // Fractions of a second count: a timeout of 1.5 becomes 1500 ms. From here the exit code is
    // the one followJob chooses.
    if (parser.isSet(trackJob))
        return track(request, std::chrono::milliseconds(qRound64(seconds * 1000)), parser.isSet(json), io);
    // Without tracking, success means only that printPdf raised no error; "accepted" in the JSON
    // says no more than that about the paper.
    try {
        blockingWait(printing().printPdf(request));
    } catch (const PrintingError &error) {
        io.err << kProgram << " print: " << terminalText(error.message()) << '\n';
        return Failure;
    }
    if (parser.isSet(json))
        io.out << toJsonText(fromRecord(Record{{QStringLiteral("printer"), request.printer},
                                               {QStringLiteral("file"), request.filePath},
                                               {QStringLiteral("accepted"), true}}))
               << '\n';
    else
        io.out << "Sent " << terminalText(file.fileName()) << " to " << terminalText(request.printer) << ".\n";
    return Ok;
}

// Lists the queue once, or again at each change with --watch. The exit code is Ok as soon as one
// list was received, and CouldNotCheck if none ever was.
int runJobs(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("List a printer's unfinished jobs, the newest first."));
    parser.addPositionalArgument(QStringLiteral("PRINTER"), QStringLiteral("The printer."));
    const QCommandLineOption watch(
        QStringLiteral("watch"),
        QStringLiteral("Keep listing: again whenever the jobs change (every 2 s), until interrupted."));
    const QCommandLineOption limit(
        QStringLiteral("limit"),
        QStringLiteral("List the newest N jobs at most (1 to %1, the default); a longer queue says how many it holds.")
            .arg(kMaxListedJobs),
        QStringLiteral("N"), QString::number(kMaxListedJobs));
    parser.addOption(watch);
    parser.addOption(limit);
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print JSON (with --watch: one line per change)."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("jobs"), arguments, 1, io); done >= 0)
        return done;
    if (parser.positionalArguments().isEmpty()) {
        io.err << kProgram << " jobs: give the printer\n";
        return UsageError;
    }
    bool limitOk = false;
    const int listed = parser.value(limit).toInt(&limitOk);
    if (!limitOk || listed < 1 || listed > kMaxListedJobs) {
        io.err << kProgram << " jobs: --limit takes a number of jobs from 1 to " << kMaxListedJobs << '\n';
        return UsageError;
    }
    const QString printer = parser.positionalArguments().first();
    const bool asJson = parser.isSet(json);

    std::unique_ptr<JobListStream> stream = printing().jobListing(printer, listed);
    QEventLoop loop;
    // The last list received, for comparison. It starts out unset rather than empty, so that a
    // first list without jobs is still printed.
    std::optional<ListedJobs> shown;
    QString error;
    QObject::connect(stream.get(), &JobListStream::jobsListed, &loop,
                     [&](const QList<PrintJob> &newest, qsizetype total) {
                         const ListedJobs jobs{newest, total};
                         if (!shown || *shown != jobs)
                             printJobs(printer, jobs, asJson, parser.isSet(watch), io);
                         shown = jobs;
                         // An answer ends the earlier trouble, so the same message is printed
                         // again if it comes back later.
                         error.clear();
                         if (!parser.isSet(watch))
                             loop.quit();
                     });
    QObject::connect(stream.get(), &JobListStream::failed, &loop, [&](const QString &message) {
        // While watching, a failure that repeats with the same text is reported once, not at every
        // attempt.
        if (message != error)
            io.err << kProgram << " jobs: " << terminalText(message) << '\n';
        error = message;
        if (!parser.isSet(watch))
            loop.quit();
    });
    // With --watch neither the handlers nor a timer quit the loop, so it runs until the program is
    // interrupted.
    if (!parser.isSet(watch))
        QTimer::singleShot(kFirstListBound, &loop, &QEventLoop::quit);
    stream->listen();
    loop.exec();
    stream->cancel();
    // Reached with both unset when the time limit passed in silence; a failure has already been
    // printed by its handler.
    if (!shown && error.isEmpty())
        io.err << kProgram << " jobs: the print system did not answer\n";
    return shown ? Ok : CouldNotCheck;
}

} // namespace quillmark::cli
