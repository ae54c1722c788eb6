// The printing service's pure logic: page ranges, job statuses and their
// texts and colours, and the IPP attributes a print request becomes.

#include "Print/JobsList.h"
#include "platform/cups/cups_job_mapping.h"
#include "platform/printing/paper_names.h"
#include "platform/printing/print_options.h"
#include "platform/printing/print_records.h"
#include "platform/spooler/spooler_bits.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillmark;

using Spans = QList<PageSpan>;
using Attributes = QList<JobAttribute>;
using NamedValues = std::vector<printing::Attribute>;
// QTest keeps table cells as metatypes, so this declaration lets jobAttributes_data carry a whole
// PrintRequest in a column.
Q_DECLARE_METATYPE(PrintRequest)

namespace {

// Builds a request for a fixed printer and file, so that a row names just what it tests. The
// defaults are one copy, no page range and a default-constructed scaling, which the "fit page" row
// below expects to become print-scaling=fit.
PrintRequest request(QList<PrintOption> options, PrintScaling scaling = {}, int copies = 1,
                     std::optional<PageRange> pages = std::nullopt)
{
    PrintRequest r;
    r.printer = QStringLiteral("Office");
    r.filePath = QStringLiteral("/tmp/a.pdf");
    r.copies = copies;
    r.options = std::move(options);
    r.scaling = scaling;
    // An empty optional here means that no range was asked for. The row "no page range: absent"
    // relies on that to expect no page-ranges attribute.
    r.pageRange = std::move(pages);
    return r;
}

// The value of `name` in the attributes, the last one winning.
QString valueOf(const Attributes &attributes, const QString &name)
{
    // A name that is not found leaves this null string, which compares equal to the "" that the
    // table uses for an absent attribute.
    QString value;
    // The loop runs to the end instead of stopping at the first match, so a later entry replaces
    // an earlier one. The rows where an extra option overrides a colour mode or a scaling read the
    // final value this way.
    for (const auto &[key, text] : attributes)
        if (key == name)
            value = text;
    return value;
}

} // namespace

// Checks pure functions, mostly from tables. QTest pairs a slot X with X_data by name, runs the
// test once for each row and hands it the columns that QFETCH names, so a column's name and type
// must agree in both places. No print system is needed: the scheduler's side is represented by
// plain strings, state numbers and attribute pairs.
class TestPrintingRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theDefaultPrinterElseTheFirstIsPreferred()
    {
        // The default printer stands second on purpose: if position decided, the first comparison
        // would give Office instead of Lab.
        const Printer office{QStringLiteral("Office"), false}, lab{QStringLiteral("Lab"), true};
        QCOMPARE(preferredPrinter({office, lab}), std::optional<Printer>(lab));
        // With no default among them the first in the list is chosen, so the caller's order
        // matters here. An empty list gives no printer rather than a blank one.
        QCOMPARE(preferredPrinter({office, Printer{QStringLiteral("Hall"), false}}), std::optional<Printer>(office));
        QCOMPARE(preferredPrinter({}), std::nullopt);
    }

    void pageRanges_data()
    {
        // The three columns are the typed text, the spans it parses to (first and last page, both
        // included) and the text that the range writes back.
        QTest::addColumn<QString>("text");
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("one page") << "5" << Spans{{5, 5}} << "5";
        // Blanks next to a comma are accepted and dropped when the range is written again: "1-3,
        // 5" becomes "1-3,5".
        QTest::newRow("blanks around commas") << "1-3, 5" << Spans{{1, 3}, {5, 5}} << "1-3,5";
        QTest::newRow("padded") << "  1-3,5,7-9  " << Spans{{1, 3}, {5, 5}, {7, 9}} << "1-3,5,7-9";
        // A span whose ends are equal is the same as a single page, so "4-4" is kept as {4, 4} and
        // written as "4".
        QTest::newRow("one-page span") << "4-4" << Spans{{4, 4}} << "4";
    }
    void pageRanges()
    {
        QFETCH(QString, text);
        QFETCH(Spans, spans);
        QFETCH(QString, normalised);
        // One parse is checked twice, as spans and as text, because both are used: the spans are
        // compared with the document's length, and the text form is what the page-ranges attribute
        // is expected to hold.
        const PageRange range = parsePageRange(text);
        QCOMPARE(range.spans, spans);
        QCOMPARE(range.text(), normalised);
    }

    void pageRangeErrors_data()
    {
        // The test that reads this table stands further down, after copies(). QTest matches the
        // two by name, so their distance makes no difference.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Shared by two rows, since blanks are trimmed before the check for emptiness: "   " gets
        // the same message as "".
        const QString empty = QStringLiteral("Page range string cannot be empty.");
        QTest::newRow("empty") << "" << empty;
        QTest::newRow("blanks") << "   " << empty;
        QTest::newRow("letters") << "abc"
                                 << "Invalid page range format: \"abc\". Use a format like \"1-3,5,7-9\".";
        // The message quotes the text without its outer blanks. The semicolon is no separator, so
        // the whole text is refused rather than read as far as "1-3".
        QTest::newRow("trimmed in the message")
            << " 1-3;5 "
            << "Invalid page range format: \"1-3;5\". Use a format like \"1-3,5,7-9\".";
        // Blanks are allowed around commas but not around the dash, so "1 - 3" is a format error
        // although "1-3, 5" is accepted.
        QTest::newRow("blank inside a span")
            << "1 - 3"
            << "Invalid page range format: \"1 - 3\". Use a format like \"1-3,5,7-9\".";
        QTest::newRow("open span") << "3-"
                                   << "Invalid page range format: \"3-\". Use a format like \"1-3,5,7-9\".";
        // Eleven digits do not fit a 32-bit int. The number has to be refused as badly formed, not
        // wrapped round to some other page.
        QTest::newRow("too large to count")
            << "99999999999"
            << "Invalid page range format: \"99999999999\". Use a format like \"1-3,5,7-9\".";
        // The scheduler would refuse these only after the job was sent.
        QTest::newRow("page 0") << "0"
                                << "Page numbers start at 1: \"0\".";
        // The form is valid here and one span is wrong, so the message quotes that span alone:
        // "0-0", not the whole "2, 0-0". The backwards row below does the same with "3-1".
        QTest::newRow("span of page 0") << "2, 0-0"
                                        << "Page numbers start at 1: \"0-0\".";
        QTest::newRow("backwards") << "1, 3-1"
                                   << "\"3-1\" runs backwards. Write the lower page first, like \"1-3\".";
    }

    // Paper sizes read as their names; what the print system names already
    // stays, its bare dimensions give way to the size's own name.
    void paperSizeNames_data()
    {
        // The id is a self-describing media name: a family, a name, then the dimensions with their
        // unit. "given" is the label supplied by the print system; the last two columns are the
        // expected name and dimensions.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dimensions");
        QTest::newRow("A4") << "iso_a4_210x297mm"
                            << "210 x 297 mm"
                            << "A4"
                            << "210 x 297 mm";
        // A label made of numbers and an inch mark still counts as bare dimensions, so it gives
        // way to "Letter". The dimensions are written with "in", whatever mark the label used.
        QTest::newRow("Letter, inch mark") << "na_letter_8.5x11in"
                                           << "8.5 x 11 \""
                                           << "Letter"
                                           << "8.5 x 11 in";
        // Inches are shown with at most two decimals and no trailing zeros: 4.125 reads 4.13,
        // while 9.5 stays 9.5.
        QTest::newRow("envelope") << "na_number-10_4.125x9.5in"
                                  << "4.125 x 9.5 in"
                                  << "Envelope #10"
                                  << "4.13 x 9.5 in";
        // "(Borderless)" after the numbers does not turn the label into a real name. The note is
        // carried over to the size's own name but left out of the dimensions.
        QTest::newRow("index card, borderless") << "na_index-3x5_3x5in_borderless"
                                                << "3 x 5\" (Borderless)"
                                                << "Index Card 3 x 5 (Borderless)"
                                                << "3 x 5 in";
        QTest::newRow("C5 envelope") << "iso_c5_162x229mm"
                                     << "162 x 229 mm"
                                     << "C5 Envelope"
                                     << "162 x 229 mm";
        // The label has no blanks around its x and is still recognised as dimensions, so the name
        // comes from the id.
        QTest::newRow("JIS B5") << "jis_b5_182x257mm"
                                << "182x257mm"
                                << "JIS B5"
                                << "182 x 257 mm";
        // The label holds a word of its own, so it is kept as it is, even though the id alone
        // would have given "A4".
        QTest::newRow("a name stays") << "iso_a4_210x297mm"
                                      << "A4 (Plain)"
                                      << "A4 (Plain)"
                                      << "210 x 297 mm";
        // With an empty label the name is made from the id's middle part: "small-photo" becomes
        // "Small Photo".
        QTest::newRow("no name given") << "om_small-photo_100x150mm"
                                       << ""
                                       << "Small Photo"
                                       << "100 x 150 mm";
        // The id is in inches but the expected text is in millimetres: 8.5 x 25.4 = 215.9 and 14 x
        // 25.4 = 355.6. The unit shown therefore does not simply follow the id's suffix.
        QTest::newRow("unknown family") << "custom_max_8.5x14in"
                                        << "8.5 x 14 in"
                                        << "Max"
                                        << "215.9 x 355.6 mm";
    }
    void paperSizeNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, given);
        QFETCH(QString, name);
        QFETCH(QString, dimensions);
        QCOMPARE(paperSizeName(id, given), name);
        // Takes the dimensions from the id itself, so the table need not repeat them. The
        // underscore must be followed directly by a digit, which skips numbers inside the name: in
        // "na_index-3x5_3x5in_borderless" the match starts at "_3x5in", not at "index-3x5".
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("_([\\d.]+)x([\\d.]+)(mm|in)")).match(id);
        QVERIFY(size.hasMatch());
        // paperSizeDimensions is given millimetres, so inch sizes are converted first. For Letter
        // it gets 215.9 and 279.4 and has to come back to "8.5 x 11 in".
        const double unit = size.captured(3) == QLatin1String("in") ? 25.4 : 1.0;
        QCOMPARE(paperSizeDimensions(id, size.captured(1).toDouble() * unit, size.captured(2).toDouble() * unit),
                 dimensions);
    }

    // A range is held to the document's pages: a span past the end would
    // print nothing of it.
    void rangesWithinTheDocument_data()
    {
        // The message column also carries the verdict: an empty one means that the range fits. The
        // count is written in the singular for one page and in the plural for three.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("message"); // empty: it fits
        QTest::newRow("all there") << "1-3" << 3 << "";
        QTest::newRow("the last page") << "3" << 3 << "";
        QTest::newRow("wholly past the end") << "7-9" << 3 << "The document has 3 pages: \"7-9\" is past its end.";
        // Page 1 is there, but the span 2-4 ends at 4 in a document of 3 pages. The whole range is
        // refused, not cut to 2-3, and the message quotes just that span.
        QTest::newRow("running over the end") << "1, 2-4" << 3 << "The document has 3 pages: \"2-4\" is past its end.";
        QTest::newRow("a one-page document") << "2" << 1 << "The document has 1 page: \"2\" is past its end.";
    }
    void rangesWithinTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(int, pages);
        QFETCH(QString, message);
        // Stays empty when nothing is thrown, so the single comparison at the end covers both
        // outcomes. A text that did not parse would be caught too, as both calls report a
        // PageRangeError, and its message would not match.
        QString refused;
        try {
            checkPageRangeFits(parsePageRange(text), pages);
        } catch (const PageRangeError &error) {
            refused = QString::fromUtf8(error.what());
        }
        QCOMPARE(refused, message);
    }

    // One rule for the page's field, --copies and an option "copies=".
    void copies_data()
    {
        QTest::addColumn<QString>("text");
        // Zero can stand for a refusal because the accepted numbers run from 1 to 999.
        QTest::addColumn<int>("copies"); // 0: refused
        QTest::newRow("number") << "3" << 3;
        QTest::newRow("blanks around") << " 2 " << 2;
        QTest::newRow("the most") << "999" << 999;
        // The limits are inclusive: 999 passes and 1000 is refused, not lowered to 999.
        QTest::newRow("one past the most") << "1000" << 0;
        QTest::newRow("word") << "ten" << 0;
        QTest::newRow("decimal") << "2.5" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-4" << 0;
        // One more than the largest 32-bit int. It must be refused like other bad input instead of
        // turning negative or wrapping into the accepted range.
        QTest::newRow("past what an int holds") << "2147483648" << 0;
    }
    void copies()
    {
        QFETCH(QString, text);
        QFETCH(int, copies);
        try {
            // parseCopies runs inside the comparison, so a refusal leaves it by exception and is
            // judged in the catch block.
            QCOMPARE(parseCopies(text), copies);
        } catch (const CopiesError &error) {
            // An exception is right only in rows that expect 0. In the others this check fails and
            // prints the error's text as the reason.
            QVERIFY2(copies == 0, error.what());
            // All refusals share one message, whether the text was a word, a decimal or out of
            // range. It quotes the text without its outer blanks.
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Copies must be a whole number from 1 to 999, not \"%1\".").arg(text.trimmed()));
        }
    }
    void pageRangeErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            parsePageRange(text);
            // Reached only when the text was accepted, which in this table is itself the failure.
            QFAIL("no error");
        } catch (const PageRangeError &error) {
            QCOMPARE(QString::fromStdString(error.what()), message);
        }
    }

    void statusFromBits_data()
    {
        // QTest checks the type of each cell against its column, hence the casts to quint32 in the
        // rows. Several rows set two bits at once to pin down which one decides the status.
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("none: pending") << quint32(0) << "Pending" << false;
        QTest::newRow("paused by the user: held") << quint32(JobStatus::Paused) << "Held" << false;
        QTest::newRow("printing") << quint32(JobStatus::Printing) << "Processing" << false;
        QTest::newRow("spooling") << quint32(JobStatus::Spooling) << "Spooling" << false;
        // A job may be printing while the rest of it still arrives. Printing is the further stage,
        // so it decides the text.
        QTest::newRow("printing wins over spooling")
            << quint32(JobStatus::Printing | JobStatus::Spooling) << "Processing" << false;
        // Deleting hides Printing but is not an end state: the job still has to leave, and the
        // terminal flag stays false until it is Deleted.
        QTest::newRow("deleting while printing")
            << quint32(JobStatus::Deleting | JobStatus::Printing) << "Deleting" << false;
        QTest::newRow("blocked") << quint32(JobStatus::BlockedDevq) << "Blocked" << false;
        // The cause of a halt is shown in place of the printing it interrupts, and the job still
        // counts as alive.
        QTest::newRow("paper out") << quint32(JobStatus::PaperOut | JobStatus::Printing) << "Paper Out" << false;
        QTest::newRow("offline") << quint32(JobStatus::Offline) << "Offline" << false;
        QTest::newRow("user intervention") << quint32(JobStatus::UserIntervention) << "User Intervention" << false;
        QTest::newRow("restarting") << quint32(JobStatus::Restart) << "Restarting" << false;
        QTest::newRow("retained") << quint32(JobStatus::Retained) << "Retained" << false;
        QTest::newRow("complete before printed")
            << quint32(JobStatus::Complete | JobStatus::Printed) << "Completed" << true;
        QTest::newRow("printed") << quint32(JobStatus::Printed) << "Printed" << true;
        QTest::newRow("deleted: canceled") << quint32(JobStatus::Deleted) << "Canceled" << true;
        // Error is looked at before Complete, so a job that carries both is never shown as
        // completed. It is terminal as well.
        QTest::newRow("error first of all") << quint32(JobStatus::Error | JobStatus::Complete) << "Error" << true;
        // A bit without a meaning here gives Unknown, not Pending, which is kept for no bits at
        // all. It is not terminal, so such a job is not taken for finished.
        QTest::newRow("bits we do not know") << quint32(0x40000) << "Unknown" << false;
    }
    void statusFromBits()
    {
        QFETCH(quint32, bits);
        QFETCH(QString, text);
        QFETCH(bool, terminal);
        const PrintJob job{7, QStringLiteral("Report"), bits};
        QCOMPARE(job.statusText(), text);
        QCOMPARE(isTerminalJobStatus(job.status()), terminal);
    }

    void displayTextsOfEveryStatus()
    {
        // The order is that of PrintJobStatus, since the loop uses the enumerator's number as the
        // index. A status added to the enum needs its text at the same position here.
        const QStringList texts{"Pending",    "Held",      "Error",    "Deleting", "Spooling", "Processing",
                                "Offline",    "Paper Out", "Printed",  "Canceled", "Blocked",  "User Intervention",
                                "Restarting", "Completed", "Retained", "Aborted",  "Unknown"};
        // Runs up to and including unknown, which therefore has to stay the last enumerator; with
        // 17 texts its number is 16.
        for (int i = 0; i <= int(PrintJobStatus::unknown); ++i)
            QCOMPARE(jobStatusText(PrintJobStatus(i)), texts[i]);
        // Checked on its own because no row of the bits table yields Aborted.
        QVERIFY(isTerminalJobStatus(PrintJobStatus::aborted));
    }

    // What a job shows and offers, by its status and whether its queue is
    // paused: the paused queue is named only where nothing else keeps the job
    // waiting; hold for a job not yet printing, release for a held one,
    // cancel until it is finished or going.
    void shownStatusAndActions_data()
    {
        using Actions = QList<JobAction>;
        const QString waiting = QStringLiteral("Waiting: the printer is paused");
        // The lists are compared in order, so jobActionsFor must put hold or release before
        // cancel.
        const Actions holdOrCancel{JobAction::hold, JobAction::cancel};
        const Actions cancelOnly{JobAction::cancel};
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<bool>("queuePaused");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Actions>("actions");
        QTest::newRow("pending") << quint32(0) << false << "Pending" << holdOrCancel;
        QTest::newRow("pending, queue paused") << quint32(0) << true << waiting << holdOrCancel;
        QTest::newRow("arriving, queue paused") << quint32(JobStatus::Spooling) << true << waiting << holdOrCancel;
        // The same bit as in the next row, but here the paused queue explains the halt. The job
        // then counts as waiting and may still be held; with the queue going it is "Blocked" and
        // can just be cancelled.
        QTest::newRow("stopped with its queue") << quint32(JobStatus::BlockedDevq) << true << waiting << holdOrCancel;
        QTest::newRow("blocked, queue going") << quint32(JobStatus::BlockedDevq) << false << "Blocked" << cancelOnly;
        QTest::newRow("held") << quint32(JobStatus::Paused) << false << "Held"
                              << Actions{JobAction::release, JobAction::cancel};
        // The job's own hold is named before the paused queue, since resuming the queue alone
        // would not let this job print.
        QTest::newRow("held, queue paused")
            << quint32(JobStatus::Paused) << true << "Held" << Actions{JobAction::release, JobAction::cancel};
        QTest::newRow("printing") << quint32(JobStatus::Printing) << false << "Processing" << cancelOnly;
        QTest::newRow("printing, queue paused") << quint32(JobStatus::Printing) << true << "Processing" << cancelOnly;
        QTest::newRow("paper out") << quint32(JobStatus::PaperOut | JobStatus::Printing) << false << "Paper Out"
                                   << cancelOnly;
        // A cancellation under way offers no actions, not even a second cancel.
        QTest::newRow("being cancelled") << quint32(JobStatus::Deleting | JobStatus::Printing) << true << "Deleting"
                                         << Actions{};
        QTest::newRow("completed") << quint32(JobStatus::Complete | JobStatus::Printed) << true << "Completed"
                                   << Actions{};
        QTest::newRow("canceled") << quint32(JobStatus::Deleted) << false << "Canceled" << Actions{};
    }
    void shownStatusAndActions()
    {
        using Actions = QList<JobAction>;
        QFETCH(quint32, bits);
        QFETCH(bool, queuePaused);
        QFETCH(QString, shown);
        QFETCH(Actions, actions);
        const PrintJob job{7, QStringLiteral("Report"), bits, queuePaused};
        QCOMPARE(job.shownStatus(), shown);
        // Needs no column of its own: in this table the shown text begins with "Waiting" exactly
        // where the paused queue is what the job waits for.
        QCOMPARE(job.waitsOnPausedQueue(), shown.startsWith(QLatin1String("Waiting")));
        QCOMPARE(jobActionsFor(job), actions);
    }

    void cupsJobStates_data()
    {
        // The numbers are the IPP job-state values from 3 (pending) to 9 (completed), and the
        // reasons are job-state-reasons keywords, which can refine a state.
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("text");
        QTest::newRow("pending") << 3 << QStringList{"none"} << "Pending";
        QTest::newRow("pending, still arriving") << 3 << QStringList{"job-incoming"} << "Spooling";
        QTest::newRow("held") << 4 << QStringList{"job-hold-until-specified"} << "Held";
        QTest::newRow("processing") << 5 << QStringList{"job-printing"} << "Processing";
        // The reason turns processing into Deleting. The canceled and completed rows carry the
        // same reason, yet keep their own texts: once a job has ended, its state outweighs the
        // reason.
        QTest::newRow("processing, being cancelled") << 5 << QStringList{"processing-to-stop-point"} << "Deleting";
        QTest::newRow("processing, printer stopped") << 5 << QStringList{"printer-stopped"} << "Blocked";
        QTest::newRow("stopped") << 6 << QStringList{} << "Blocked";
        QTest::newRow("canceled") << 7 << QStringList{"processing-to-stop-point"} << "Canceled";
        // An aborted job is reported through the error status, so it reads "Error" and not
        // "Aborted".
        QTest::newRow("aborted: error") << 8 << QStringList{"aborted-by-system"} << "Error";
        QTest::newRow("completed") << 9 << QStringList{"processing-to-stop-point"} << "Completed";
    }
    void cupsJobStates()
    {
        QFETCH(int, state);
        QFETCH(QStringList, reasons);
        QFETCH(QString, text);
        std::vector<std::string> reasonList;
        for (const QString &reason : reasons)
            reasonList.push_back(reason.toStdString());
        // Goes the whole way from state and reasons to bits, from bits to a status and on to its
        // text. The bits in between are not compared, so the mapping may change them as long as
        // the user reads the same.
        QCOMPARE(jobStatusText(jobStatusFromBits(cups::jobStatusBits(state, reasonList))), text);
    }

    void statusColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        // The values are alpha, red, green and blue, two hex digits each, so the leading FF makes
        // the colours opaque.
        const QColor grey = QColor::fromRgba(0xFFA7A9A8);
        const QColor greyBlue = QColor::fromRgba(0xFFA8B0B8);
        const QColor green = QColor::fromRgba(0xFF118B50);
        const QColor accent = QColor::fromRgba(0xFF1A3C6B);
        const QColor amber = QColor::fromRgba(0xFFD8B500);
        QTest::newRow("Error") << "Error" << grey;
        QTest::newRow("Aborted") << "Aborted" << grey;
        QTest::newRow("Canceled") << "Canceled" << greyBlue;
        QTest::newRow("Printed") << "Printed" << green;
        QTest::newRow("Completed") << "Completed" << green;
        // Colours are found from words inside the text, in any letter case, so they also work for
        // texts that are not among the job statuses.
        QTest::newRow("done, any case") << "All DONE" << green;
        QTest::newRow("printing") << "Printing" << accent;
        QTest::newRow("queued") << "queued" << accent;
        QTest::newRow("Spooling") << "Spooling" << accent;
        // Both "printed" and "error" occur in this text. Error has to be tested first, or a failed
        // job would show green.
        QTest::newRow("error wins over printed") << "printed with error" << grey;
        QTest::newRow("Paper Out") << "Paper Out" << amber;
        QTest::newRow("Processing") << "Processing" << amber;
        QTest::newRow("Pending") << "Pending" << amber;
        QTest::newRow("Held") << "Held" << amber;
        QTest::newRow("waiting on the printer") << "Waiting: the printer is paused" << amber;
        // Amber is also the answer for no text at all, so a missing status still gets a colour.
        QTest::newRow("absent") << QString() << amber;
    }
    void statusColour()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        // Called through the class, without an object, so this guiless test never has to build the
        // widget.
        QCOMPARE(JobsList::_statusColor(text), colour);
    }

    void jobAttributes_data()
    {
        QTest::addColumn<PrintRequest>("printRequest");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value"); // "" : absent
        // Sets one option of each kind at the same time. The first rows each read a single
        // attribute from this one request, which also shows that the options do not displace one
        // another.
        const QList<PrintOption> screen{PaperSizeOption{"iso_a5_148x210mm"},
                                        PaperSourceOption{"photo"},
                                        PrintAlignment::topLeft,
                                        PageOrientation::landscape,
                                        ColorMode::monochrome,
                                        PrintQuality::high,
                                        DuplexMode::longEdge,
                                        PdfRotation::automatic,
                                        CollateOption{false}};
        const PrintRequest full = request(screen, {}, 3, parsePageRange("1-3, 5"));
        QTest::newRow("copies") << full << "copies"
                                << "3";
        QTest::newRow("page range") << full << "page-ranges"
                                    << "1-3,5";
        QTest::newRow("paper size") << full << "media"
                                    << "iso_a5_148x210mm";
        QTest::newRow("paper source") << full << "media-source"
                                      << "photo";
        QTest::newRow("alignment") << full << "position"
                                   << "top-left";
        QTest::newRow("landscape") << full << "orientation-requested"
                                   << "4";
        QTest::newRow("colour") << full << "print-color-mode"
                                << "monochrome";
        QTest::newRow("quality high") << full << "print-quality"
                                      << "5";
        QTest::newRow("duplex") << full << "sides"
                                << "two-sided-long-edge";
        QTest::newRow("uncollated") << full << "multiple-document-handling"
                                    << "separate-documents-uncollated-copies";
        // No scaling was given to this request, so "fit" is what the default scaling sends.
        QTest::newRow("fit page") << full << "print-scaling"
                                  << "fit";
        QTest::newRow("no page range: absent") << request(screen) << "page-ranges"
                                               << "";
        QTest::newRow("low quality is draft") << request({PrintQuality::low}) << "print-quality"
                                              << "3";
        QTest::newRow("normal quality") << request({PrintQuality::normal}) << "print-quality"
                                        << "4";
        QTest::newRow("portrait") << request({PageOrientation::portrait}) << "orientation-requested"
                                  << "3";
        // Orientation and rotation go out as one number: 3 is upright, 4 a quarter turn, 6 a half
        // turn. Portrait turned by 180 degrees is therefore 6.
        QTest::newRow("portrait turned 180")
            << request({PageOrientation::portrait, PdfRotation::rotate180}) << "orientation-requested"
            << "6";
        // Landscape counts as a quarter turn, so 90 + 270 = 360 degrees brings the page back
        // upright, and 3 is sent.
        QTest::newRow("landscape turned 270")
            << request({PageOrientation::landscape, PdfRotation::rotate270}) << "orientation-requested"
            << "3";
        QTest::newRow("rotation alone") << request({PdfRotation::rotate90}) << "orientation-requested"
                                        << "4";
        QTest::newRow("no rotation: no auto-rotate") << request({PdfRotation::none}) << "pdftopdfAutoRotate"
                                                     << "false";
        QTest::newRow("short edge") << request({DuplexMode::shortEdge}) << "sides"
                                    << "two-sided-short-edge";
        QTest::newRow("one-sided") << request({DuplexMode::singleSided}) << "sides"
                                   << "one-sided";
        QTest::newRow("collated") << request({CollateOption{true}}) << "multiple-document-handling"
                                  << "separate-documents-collated-copies";
        QTest::newRow("actual size") << request({}, {PrintScaling::Kind::actualSize}) << "print-scaling"
                                     << "none";
        QTest::newRow("shrink") << request({}, {PrintScaling::Kind::shrinkToFit}) << "print-scaling"
                                << "auto-fit";
        // This kind travels in fit-to-page instead of print-scaling, which is why its row looks up
        // another name.
        QTest::newRow("fit to paper") << request({}, {PrintScaling::Kind::fitToPaper}) << "fit-to-page"
                                      << "true";
        // The factor is sent as a percentage: 0.75 becomes "75".
        QTest::newRow("custom factor") << request({}, PrintScaling::custom(0.75)) << "scaling"
                                       << "75";
        // A custom factor sends two attributes. Turning print-scaling off keeps the default "fit"
        // from being asked for beside the 75 percent.
        QTest::newRow("custom factor, no other scaling") << request({}, PrintScaling::custom(0.75)) << "print-scaling"
                                                         << "none";
        QTest::newRow("extra option") << request({ExtraOption{"job-priority", "80"}}) << "job-priority"
                                      << "80";
        // The typed option and the extra one write the same attribute, and the extra one must
        // prevail: color is asked for first, and monochrome is what counts.
        QTest::newRow("extra option has the last word")
            << request({ColorMode::color, ExtraOption{"print-color-mode", "monochrome"}}) << "print-color-mode"
            << "monochrome";
        QTest::newRow("extra option over scaling") << request({ExtraOption{"print-scaling", "fill"}}) << "print-scaling"
                                                   << "fill";
    }
    void jobAttributes()
    {
        QFETCH(PrintRequest, printRequest);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The namespace has to be written out: inside this class the plain name jobAttributes
        // finds the test slot itself.
        QCOMPARE(valueOf(quillmark::jobAttributes(printRequest), name), value);
    }

    void schedulerAttributes_data()
    {
        // Both columns are ordered lists and are compared whole, so the rows also fix where an
        // attribute ends up.
        QTest::addColumn<NamedValues>("given");
        QTest::addColumn<NamedValues>("sent");
        // With neither a source nor a type there is nothing to combine, so media stays an
        // attribute of its own.
        QTest::newRow("plain media stays") << NamedValues{{"media", "iso_a4_210x297mm"}, {"copies", "2"}}
                                           << NamedValues{{"media", "iso_a4_210x297mm"}, {"copies", "2"}};
        QTest::newRow("a later one wins") << NamedValues{{"sides", "one-sided"}, {"sides", "two-sided-long-edge"}}
                                          << NamedValues{{"sides", "two-sided-long-edge"}};
        // Size and source merge into one media-col, which is added at the end, and their own
        // entries disappear. The dimensions are in hundredths of a millimetre: 148 mm becomes
        // 14800 and 210 mm becomes 21000.
        QTest::newRow("source folds size in")
            << NamedValues{{"media", "iso_a5_148x210mm"}, {"media-source", "photo"}, {"copies", "1"}}
            << NamedValues{{"copies", "1"},
                           {"media-col",
                            "{media-size={x-dimension=14800 y-dimension=21000} "
                            "media-source=\"photo\"}"}};
        // Without a size the collection simply lacks media-size. The source is written before the
        // type, although the type was given first.
        QTest::newRow("type and source, no size")
            << NamedValues{{"media-type", "photographic-glossy"}, {"media-source", "main"}}
            << NamedValues{{"media-col", "{media-source=\"main\" media-type=\"photographic-glossy\"}"}};
        // The borderless ending is expressed as four margins of 0, and the size is still read from
        // the part before it: 105 mm becomes 10500.
        QTest::newRow("borderless has no margins")
            << NamedValues{{"media", "iso_a6_105x148mm_borderless"}, {"media-source", "auto"}}
            << NamedValues{{"media-col",
                            "{media-size={x-dimension=10500 y-dimension=14800} media-bottom-margin=0 "
                            "media-left-margin=0 media-right-margin=0 media-top-margin=0 "
                            "media-source=\"auto\"}"}};
        // An old-style name without dimensions is resolved as well: 8.5 in is 215.9 mm, so 21590,
        // and 11 in is 279.4 mm, so 27940.
        QTest::newRow("letter by its legacy name") << NamedValues{{"media", "Letter"}, {"media-source", "main"}}
                                                   << NamedValues{{"media-col",
                                                                   "{media-size={x-dimension=21590 "
                                                                   "y-dimension=27940} media-source=\"main\"}"}};
        // No dimensions can be found for this name, so no media-col is built and both attributes
        // go out plain. The media then follows the source, the reverse of the order given.
        QTest::newRow("unknown size stays plain") << NamedValues{{"media", "custom_thing"}, {"media-source", "main"}}
                                                  << NamedValues{{"media-source", "main"}, {"media", "custom_thing"}};
        // The value is quoted inside the collection, so its own quotes need a backslash; otherwise
        // the first of them would end the value early.
        QTest::newRow("quotes inside a value") << NamedValues{{"media-source", "tray \"2\""}}
                                               << NamedValues{{"media-col", "{media-source=\"tray \\\"2\\\"\"}"}};
    }
    void schedulerAttributes()
    {
        QFETCH(NamedValues, given);
        QFETCH(NamedValues, sent);
        QCOMPARE(cups::schedulerAttributes(given), sent);
    }

    void readableKeywords()
    {
        // Hyphens and underscores both become blanks and each word gets a capital, while a digit
        // stays as it is.
        QCOMPARE(cups::readableKeyword("photographic-glossy"), std::string("Photographic Glossy"));
        QCOMPARE(cups::readableKeyword("main"), std::string("Main"));
        QCOMPARE(cups::readableKeyword("tray_2"), std::string("Tray 2"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestPrintingRecords)
#include "tst_printing_records.moc"
