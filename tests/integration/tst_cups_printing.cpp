// The printing service and its views against a real CUPS scheduler with a
// simulated IPP Everywhere printer (scripts/test-services). The test adds a
// queue of its own on that printer and removes it at the end, so the shared
// queues keep their jobs and states.

#include "Print/JobsList.h"
#include "Print/PrinterSelector.h"
#include "Print/PrintingQueuePage.h"
#include "Print/PrintingWidget.h"
#include "Print/job_list_model.h"
#include "Print/job_rows_view.h"
#include "Print/paused_queue_banner.h"
#include "Print/print_choices.h"
#include "Print/print_status_dialog.h"
#include "Print/printer_options_dialog.h"
#include "base/blocking_wait.h"
#include "pdf_files.h"
#include "platform/cups/cups_admin_backend.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/printing/native_printer_admin.h"
#include "platform/printing/native_printing_service.h"
#include "private_scheduler.h"
#include "simulated_printer.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/snack_bar.h"
#include "widget/error_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cups/cups.h>

using namespace quillmark;
using namespace quillmark::test;

namespace {

// Prints real jobs through NativePrintingService and compares what the service reports with the
// scheduler's own state, the simulated printer's record of the job and its pages, and the output
// of quillmark-cli. initTestCase makes the queue, a PDF of three pages and the service the tests
// share; init starts the queue again before each test, because some stop it. Tests that hold jobs
// also cancel them, since a job left behind would show up in later lists. Where other rules are
// needed, a private scheduler is started and CUPS_SERVER names it while the worker threads make
// their first call.
const QString kQueue = QStringLiteral("Quillmark_Print_Test");
// The poll interval for the streams and pages. It is short so that passing states such as
// Processing, which aTrackedJobGoesPendingProcessingCompleted expects, are seen before the job is
// done.
constexpr auto kPoll = std::chrono::milliseconds(50);

// The statuses a tracking stream sent, as the views show them.
QStringList statusTexts(const QSignalSpy &spy)
{
    // One entry for each signal, in the order sent, so a step that is repeated or missing shows up
    // in the comparison.
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.first().value<PrintJob>().shownStatus();
    return texts;
}

// Gives an empty string where no notice is shown, so a test can wait for a text as well as check
// that nothing was said.
QString noticeOn(QWidget *page)
{
    ui::SnackBar *notice = ui::SnackBar::current(page);
    return notice ? notice->message() : QString();
}

// `name`-light, -dark, -800x560-light and -800x560-dark of `page`.
void shoot(QWidget *page, const QString &name)
{
    // The size at the start decides the names: only a shot of another size gets the -800x560 part.
    // The caller's page should therefore have a different size, or the second round writes over
    // the first.
    const QSize size = page->size();
    for (const QSize shotSize : {size, QSize(800, 560)}) {
        page->resize(shotSize);
        for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
            ui::applyTheme(mode);
            QTest::qWait(20); // the layout at the new size, the rows at their widths
            const QString variant = (shotSize == size ? QString() : QStringLiteral("-800x560"))
                + (mode == ui::ThemeMode::Dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            test::saveScreenshot(page, name + variant);
        }
    }
    // applyTheme takes no widget, so the last theme would outlast this page; the light one is put
    // back for what follows, and the page gets the size its later checks and clicks started from.
    ui::applyTheme(ui::ThemeMode::Light);
    page->resize(size);
}

const QString kRefusingQueue = QStringLiteral("Refusing_Q");

// A scheduler of the test's own with one paused queue whose policy lets
// nobody here print on it, change its jobs or resume it (only a user that does
// not exist may: the scheduler wants a password), and job 1 waiting on it;
// with the printing service and the administration of this process on it.
struct RefusingScheduler {
    // Declared before the service and the administration and so destroyed after them: members go
    // in reverse order, and the two still have their scheduler while they shut down.
    test::PrivateScheduler scheduler;
    std::unique_ptr<NativePrintingService> service;
    std::unique_ptr<NativePrinterAdmin> admin;

    bool start(const QString &file)
    {
        // The first limit covers printing on the queue, changing its jobs and resuming it. The
        // second leaves everything else open, so the printers and jobs can still be listed and
        // only the changes are refused.
        scheduler.configure(QStringLiteral("<Policy refuse>\n"
                                           "  <Limit Print-Job Cancel-Job Hold-Job Release-Job Resume-Printer "
                                           "CUPS-Accept-Jobs>\n"
                                           "    AuthType Basic\n    Require user quillmark-nobody\n"
                                           "    Order deny,allow\n  </Limit>\n"
                                           "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                                           "</Policy>"));
        const QString lpadmin = QStringLiteral("lpadmin");
        // The order of these steps matters. `-E` after `-p` enables the queue, cupsdisable stops
        // it before `lp` so that the job stays waiting, and the policy comes last, because once it
        // applies no job from here is taken.
        if (!scheduler.start() || !scheduler.tool(lpadmin, {"-p", kRefusingQueue, "-E", "-v", "file:///dev/null"})
            || !scheduler.tool(QStringLiteral("cupsdisable"), {kRefusingQueue})
            || !scheduler.tool(QStringLiteral("lp"), {"-d", kRefusingQueue, "-t", "Refused report", file})
            || !scheduler.tool(lpadmin, {"-p", kRefusingQueue, "-o", "printer-op-policy=refuse"}))
            return false;
        // libcups reads CUPS_SERVER on a thread's first call, and keeps it:
        // each worker makes one while it is set (the test is over well before
        // an idle worker thread would end).
        const QByteArray shared = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", scheduler.server().toUtf8());
        const auto restore = qScopeGuard([&shared] { qputenv("CUPS_SERVER", shared); });
        service = std::make_unique<NativePrintingService>([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                                          PrintingTimings{kPoll, 2000});
        admin = std::make_unique<NativePrinterAdmin>([] { return std::make_unique<cups::CupsAdminBackend>(); });
        // Both calls block until a worker has answered, which ties each worker to this scheduler.
        // The guard puts CUPS_SERVER back only afterwards, since a return value is worked out
        // before the locals are destroyed. Finding exactly one printer also shows that the service
        // did not reach the shared scheduler, which has more.
        return blockingWait(service->listPrinters()).size() == 1 && blockingWait(admin->installedPrinters());
    }
    // Names the private scheduler explicitly; the calls of schedulerJobState without a server in
    // the tests below are about jobs on the shared one.
    int jobState(int jobId) const { return schedulerJobState(jobId, scheduler.server()); }
};

} // namespace

// Qt Test runs the slots in the order they are declared, all on one queue.
// propertiesKeepTheUsersChoiceAsTheirDefault leaves two-sided printing saved as the user's default
// until cleanupTestCase, so a test that counts printed sides belongs above it or has to set the
// sides itself.
class TestCupsPrinting : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;
    QString m_pdf;
    std::unique_ptr<NativePrintingService> m_service;

    // Builds a request for the three-page PDF on kQueue. The title becomes the job's name, by
    // which deviceJob finds the job again at the printer and by which the printer picks the jobs
    // it fails.
    PrintRequest request(const QString &title, QList<PrintOption> options = {}) const
    {
        PrintRequest r;
        r.printer = kQueue;
        r.filePath = m_pdf;
        r.documentName = title;
        r.options = std::move(options);
        return r;
    }

    // Runs a tracked job to its end and returns the statuses it went through.
    QStringList track(PrintRequest printRequest, const std::function<void(const PrintJob &)> &onFirst = {})
    {
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(std::move(printRequest));
        // The spies are connected before listen() starts the stream, so its first signals cannot
        // be missed.
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        QSignalSpy failed(stream.get(), &PrintJobStream::failed);
        stream->listen();
        // The callback runs once the stream has reported the job, so it has a job id to act on,
        // and whatever it does comes after the first status.
        if (onFirst) {
            // Trouble comes back as a text in brackets in place of the statuses, so the caller's
            // comparison fails and prints the reason. The QVERIFY macros leave a function with a
            // plain return and do not fit one that returns a list.
            if (!jobs.wait(10000))
                return {QStringLiteral("(nothing)")};
            onFirst(jobs.first().first().value<PrintJob>());
        }
        // wait() answers only for signals sent after it was called. The stream may have closed
        // while the callback ran, so the spy's own list is asked too before this counts as not
        // closed.
        if (!closed.wait(30000) && closed.isEmpty())
            return {QStringLiteral("(not closed)")};
        if (!failed.isEmpty())
            return {QStringLiteral("(failed) ") + failed.first().first().toString()};
        return statusTexts(jobs);
    }

    // An exit code of -1 means that the command did not finish, and cli() gives -2 for a crash;
    // neither equals any of the codes 0 to 3 the tests expect.
    struct CliRun {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static CliRun cli(const QStringList &arguments)
    {
        QProcess process;
        process.start(qEnvironmentVariable("QUILLMARK_CLI"), arguments);
        // A print with --track runs until its job has ended, so the limit leaves room for the
        // printing itself.
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Where libcups keeps the options a user has saved. initTestCase and cleanupTestCase delete
    // this file, so the tests have to run with a home directory that can afford to lose it.
    static QString lpoptionsFile() { return QDir::homePath() + QStringLiteral("/.cups/lpoptions"); }

private Q_SLOTS:
    void initTestCase()
    {
        // Without CUPS_SERVER libcups would pick a scheduler by its own rules, which may be the
        // machine's real one, and the queue would be made and deleted there.
        QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty(), "test services not started");
        QVERIFY(QDir().mkpath(QDir::homePath()));
        // Options saved by an earlier run would change the defaults, and the properties test
        // starts from one-sided printing.
        QFile::remove(lpoptionsFile());
        // The result is not checked, because on a fresh scheduler there is no such queue to
        // delete.
        run(QStringLiteral("lpadmin"), {"-x", kQueue}); // with any jobs a broken run left behind
        // With `-m everywhere` the queue's abilities are read from the printer itself, so the
        // simulated printer has to be running by now.
        QVERIFY(run(QStringLiteral("lpadmin"), {"-p", kQueue, "-E", "-v", device(), "-m", "everywhere"}));

        // Three pages, each with its number.
        m_pdf = m_files.filePath(QStringLiteral("three pages.pdf"));
        QVERIFY(writeNumberedPdf(m_pdf, 3));
        m_service = std::make_unique<NativePrintingService>([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                                            PrintingTimings{kPoll, 2000});
    }

    void cleanupTestCase()
    {
        // The service goes first, so it is gone before the queue it asks about is deleted.
        m_service.reset();
        run(QStringLiteral("lpadmin"), {"-x", kQueue});
        QFile::remove(lpoptionsFile());
    }

    // Runs before each test, because a test that stops the queue and then fails halfway would
    // leave it stopped for the next ones.
    void init() { run(QStringLiteral("cupsenable"), {kQueue}); }

    void listsThePrintersWithTheDefault()
    {
        const QList<Printer> printers = blockingWait(m_service->listPrinters());
        // Looks for two entries instead of comparing the whole list, because the scheduler also
        // holds shared queues that are not this test's business.
        QVERIFY(printers.contains(Printer{QStringLiteral("Office_HP_9015"), true}));
        QVERIFY(printers.contains(Printer{kQueue, false}));
    }

    void isInstalledMatchesTheListing_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("installed");
        QTest::newRow("a queue") << kQueue << true;
        QTest::newRow("the default") << QStringLiteral("Office_HP_9015") << true;
        // The scheduler would find it; the listing spells it otherwise.
        QTest::newRow("another case") << kQueue.toLower() << false;
        QTest::newRow("none") << QStringLiteral("No_Such_Queue") << false;
    }
    void isInstalledMatchesTheListing()
    {
        QFETCH(QString, printer);
        QFETCH(bool, installed);
        const QList<Printer> printers = blockingWait(m_service->listPrinters());
        // Asks the same question in both ways. `installed` fixes the expected answer, so the
        // listing and isInstalled cannot agree on a wrong one.
        QCOMPARE(std::any_of(printers.begin(), printers.end(), [&](const Printer &p) { return p.name == printer; }),
                 installed);
        QCOMPARE(blockingWait(m_service->isInstalled(printer)), installed);
    }

    void aPdfArrivesAtThePrinterWithItsOptions()
    {
        // The time in milliseconds makes the title unique, so deviceJob cannot find a job of an
        // earlier run in the printer's record.
        const QString title = QStringLiteral("options %1").arg(QDateTime::currentMSecsSinceEpoch());
        PrintRequest printRequest =
            request(title,
                    {PaperSizeOption{"iso_a5_148x210mm"}, PaperSourceOption{"photo"}, ColorMode::monochrome,
                     PrintQuality::high, DuplexMode::singleSided, CollateOption{false}});
        printRequest.copies = 2;
        printRequest.pageRange = parsePageRange(QStringLiteral("1-2"));
        QVERIFY(blockingWait(m_service->printPdf(printRequest)));

        QMap<QString, QString> job;
        // printPdf is done when the scheduler has taken the job, which is before the printer has
        // it, so the record is polled. The assignment inside the condition keeps the attributes of
        // the last try for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT(!(job = deviceJob(title)).isEmpty(), 30000);
        // IPP gives these sizes in hundredths of a millimetre: A5 is 148 x 210 mm, hence 14800 x
        // 21000.
        QVERIFY2(job.value("media-col").contains("media-size={x-dimension=14800 y-dimension=21000}"),
                 qPrintable(job.value("media-col")));
        QVERIFY2(job.value("media-col").contains("media-source=photo"), qPrintable(job.value("media-col")));
        QCOMPARE(job.value("print-color-mode"), QStringLiteral("monochrome"));
        QCOMPARE(job.value("print-quality"), QStringLiteral("high"));
        QCOMPARE(job.value("sides"), QStringLiteral("one-sided"));
        QCOMPARE(job.value("multiple-document-handling"), QStringLiteral("separate-documents-uncollated-copies"));

        // Pages 1 and 2, twice, on A5 in grey.
        const QList<RasterPage> pages = spooledPages(job.value("job-id").toInt());
        QCOMPARE(pages.size(), 4);
        const RasterPage &first = pages.first();
        QCOMPARE(first.bitsPerPixel, 8);
        // Turns pixels back into millimetres. At 600 dpi a width of 148 mm is about 3496 pixels,
        // and 3496 * 25.4 / 600 = 147.997, which rounds to 148; the rounding absorbs the part of a
        // pixel that is lost.
        QCOMPARE(qRound(first.width * 25.4 / first.dpi), 148);
        QCOMPARE(qRound(first.height * 25.4 / first.dpi), 210);
    }

    void duplexAndColourArriveToo()
    {
        const QString title = QStringLiteral("duplex %1").arg(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(blockingWait(m_service->printPdf(
            request(title, {PaperSizeOption{"iso_a4_210x297mm"}, ColorMode::color, DuplexMode::longEdge}))));
        QMap<QString, QString> job;
        QTRY_VERIFY_WITH_TIMEOUT(!(job = deviceJob(title)).isEmpty(), 30000);
        QCOMPARE(job.value("sides"), QStringLiteral("two-sided-long-edge"));
        QCOMPARE(job.value("print-color-mode"), QStringLiteral("color"));
        const QList<RasterPage> pages = spooledPages(job.value("job-id").toInt());
        QCOMPARE(pages.size(), 4); // three pages, the back of the last left blank
        // Eight bits for each of three colours, against the 8 bits in all of the grey page in the
        // test above.
        QCOMPARE(pages.first().bitsPerPixel, 24);
    }

    void aTrackedJobGoesPendingProcessingCompleted()
    {
        // While the queue is stopped the job waits; started, it prints.
        QVERIFY(run(QStringLiteral("cupsdisable"), {kQueue}));
        // The queue is started from the callback, after the first status has arrived, so seeing
        // the paused state does not depend on timing.
        QStringList statuses = track(request(QStringLiteral("tracked")),
                                     [](const PrintJob &) { run(QStringLiteral("cupsenable"), {kQueue}); });
        // Waiting on the queue, then (unless the scheduler started it before
        // the next poll) pending on the started queue.
        QCOMPARE(statuses.first(), QStringLiteral("Waiting: the printer is paused"));
        // With all four steps seen the list is paused, Pending, Processing, Completed, and
        // dropping entry 1 leaves the three compared below. The size is tested first, which also
        // keeps statuses[1] within the list.
        if (statuses.size() > 3 && statuses[1] == QLatin1String("Pending"))
            statuses.removeAt(1);
        QCOMPARE(statuses, (QStringList{"Waiting: the printer is paused", "Processing", "Completed"}));
    }

    void aHeldJobIsCancelled()
    {
        // Stays empty if the callback never runs, which the comparison below tells apart from a
        // refused cancel.
        std::optional<bool> accepted;
        const QStringList statuses = track(
            request(QStringLiteral("held"), {ExtraOption{"job-hold-until", "indefinite"}}), [&](const PrintJob &job) {
                // The id comes from the first status. The indefinite hold keeps the job from
                // printing before this cancel reaches the scheduler.
                accepted = blockingWait(m_service->actOnJob(kQueue, job.id, JobAction::cancel)).accepted;
            });
        QCOMPARE(accepted, std::optional<bool>(true));
        QCOMPARE(statuses, (QStringList{"Held", "Canceled"}));
    }

    void aJobThatFailsAtThePrinterEndsCanceled()
    {
        // The simulated printer fails jobs with this in their name; the
        // scheduler's IPP backend then ends the job as canceled at the printer.
        const QStringList statuses = track(request(QStringLiteral("fail-at-device")));
        // last() must not be called on an empty list, so this check has to come before the next
        // one.
        QVERIFY2(!statuses.isEmpty(), "no status");
        QVERIFY2(statuses.last() == QLatin1String("Canceled") || statuses.last() == QLatin1String("Error"),
                 qPrintable(statuses.join(", ")));
        QCOMPARE(run(QStringLiteral("lpstat"), {"-p", kQueue}), true); // the queue itself goes on
    }

    void refusalsAreErrorsWithTheSchedulersWords_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("notPdf");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such printer") << "No_Such_Queue" << false << "The printer or class does not exist.";
        QTest::newRow("not a PDF") << kQueue << true << "is not a PDF file.";
    }
    void refusalsAreErrorsWithTheSchedulersWords()
    {
        QFETCH(QString, printer);
        QFETCH(bool, notPdf);
        QFETCH(QString, message);
        PrintRequest printRequest = request(QStringLiteral("refused"));
        printRequest.printer = printer;
        // The text file goes to a queue that exists, so the file is the only thing wrong with the
        // request.
        if (notPdf) {
            printRequest.filePath = m_files.filePath(QStringLiteral("notes.txt"));
            QFile text(printRequest.filePath);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // The file is closed and its contents written out when `text` leaves this block,
            // before printPdf reads it.
            text.write("just text\n");
        }
        try {
            blockingWait(m_service->printPdf(printRequest));
            QFAIL("no error");
        } catch (const PrintingError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // A refused action is an ordinary result with accepted set to false, whereas a refused
        // print throws PrintingError. The job number is meant to be one the scheduler has never
        // given out.
        const JobActionOutcome unknownJob = blockingWait(m_service->actOnJob(kQueue, 999999, JobAction::cancel));
        QVERIFY(!unknownJob.accepted);
        QVERIFY2(unknownJob.message.startsWith(QStringLiteral("The print system did not cancel job 999999: ")),
                 qPrintable(unknownJob.message));
    }

    void capabilitiesListTheDevicesSizesSourcesAndTypes()
    {
        const std::optional<PrinterCapabilities> capabilities = blockingWait(m_service->printerCapabilities(kQueue));
        // A printer that is not there gives no value instead of an error, as the last check of
        // this test shows, so the value has to be confirmed before it is used.
        QVERIFY(capabilities);
        // Gives an empty PaperSize for an id that is not listed, so a missing size fails on its
        // measures below.
        auto size = [&](const QString &id) {
            for (const PaperSize &paper : capabilities->paperSizes)
                if (paper.id == id)
                    return paper;
            return PaperSize{};
        };
        QCOMPARE(size("iso_a4_210x297mm").widthMm, 210.0);
        QCOMPARE(size("iso_a4_210x297mm").heightMm, 297.0);
        // Sizes named in inches come in millimetres too: 8.5 * 25.4 = 215.9. QCOMPARE allows
        // doubles a tiny relative difference, so the conversion need not be exact to the last bit.
        QCOMPARE(size("na_letter_8.5x11in").widthMm, 215.9);
        QVERIFY(!size("iso_a4_210x297mm").name.isEmpty());
        QStringList sources;
        for (const MediaChoice &source : capabilities->paperSources)
            sources << source.id;
        QCOMPARE(sources, (QStringList{"auto", "main", "photo"}));
        QStringList types;
        for (const MediaChoice &type : capabilities->mediaTypes)
            types << type.id;
        QVERIFY(types.contains("stationery") && types.contains("photographic-glossy"));
        QCOMPARE(capabilities->resolutions, (QList<PrintResolution>{{600, 600}}));

        QCOMPARE(blockingWait(m_service->printerCapabilities(QStringLiteral("No_Such_Queue"))), std::nullopt);
    }

    void theQueuePageFollowsAJobAppearingAndLeaving()
    {
        PrintingQueuePage page(*m_service);
        page.resize(900, 640);
        page.show();
        // The page first subscribes to the default printer's jobs by itself. Waiting for that
        // makes the choice of kQueue the later one.
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{kQueue, false});
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.jobs().isEmpty());
        QVERIFY(page.jobsList()->emptyCard()->isVisible());

        QVERIFY(blockingWait(m_service->printPdf(
            request(QStringLiteral("Held in the queue"), {ExtraOption{"job-hold-until", "indefinite"}}))));
        // The page was not told about this job. It finds it by polling, hence the waiting check;
        // the hold keeps the job in the list until the test cancels it.
        QTRY_COMPARE(page.jobs().size(), 1);
        QCOMPARE(page.jobs().first().title, QStringLiteral("Held in the queue"));
        QCOMPARE(page.jobs().first().statusText(), QStringLiteral("Held"));
        QTRY_COMPARE(page.jobsList()->rows()->rowCount(), 1);
        test::saveScreenshot(&page, QStringLiteral("print-queue-live"));

        QVERIFY(blockingWait(m_service->actOnJob(kQueue, page.jobs().first().id, JobAction::cancel)).accepted);
        // The list holds unfinished jobs only, so the cancelled one drops out with a later poll.
        QTRY_VERIFY(page.jobs().isEmpty());
        QVERIFY(page.jobsList()->emptyCard()->isVisible());
    }

    // A scheduler that runs and has no queue at all: the page shows the
    // empty queue under a choice that names no printer (its hint), and no
    // failure, neither on the page nor as a notice.
    void theQueuePageOverASchedulerWithoutPrinters()
    {
        // Declared before the service and the page, so it is destroyed after both.
        test::PrivateScheduler empty;
        QVERIFY(empty.start());
        // libcups reads CUPS_SERVER on a thread's first call: the service's
        // worker makes it while it names this scheduler.
        const QByteArray shared = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", empty.server().toUtf8());
        const auto restore = qScopeGuard([&shared] { qputenv("CUPS_SERVER", shared); });
        NativePrintingService service([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                      PrintingTimings{kPoll, 2000});
        // This is the service's first call and is made while CUPS_SERVER names the private
        // scheduler. The empty answer also proves that the shared one, which has queues, was not
        // asked.
        QVERIFY(blockingWait(service.listPrinters()).isEmpty());

        PrintingQueuePage page(service);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.printers().isEmpty());
        QVERIFY(!page.selectedPrinter());
        NeuSelect *select = page.printerSelector()->select();
        // With no entries there is no current index either, and the hint is what the user reads in
        // the select.
        QCOMPARE(select->count(), 0);
        QCOMPARE(select->currentIndex(), -1);
        QCOMPARE(select->hint(), QStringLiteral("Select a printer"));
        QVERIFY(page.jobsList()->emptyCard()->isVisible());
        QVERIFY(!page.listingError());
        QVERIFY(!page.listingFailure()->isVisible());
        QCOMPARE(noticeOn(&page), QString());
        shoot(&page, QStringLiteral("print-queue-no-printers-live"));
    }

    // A queue longer than the list (its limit made small): the newest jobs
    // are listed, newest first, with how many the queue holds, on the
    // command line and the page; a job arriving then is at the top.
    void aQueueLongerThanTheListShowsItsNewestJobs()
    {
        constexpr int kHeld = 30;
        // With 30 jobs and room for 20 the list runs from `held 30` down to `held 11`, as 30 - 20
        // + 1 = 11; `held 10` and the older ones are left out.
        constexpr int kLimit = 20;
        auto hold = [this](int number) {
            return run(
                QStringLiteral("lp"),
                {"-d", kQueue, "-o", "job-hold-until=indefinite", "-t", QStringLiteral("held %1").arg(number), m_pdf});
        };
        // Runs however the test ends: a failed QVERIFY returns from the function, and the held
        // jobs would otherwise stay in the queue for the tests that follow.
        const auto cancelAll = qScopeGuard([] { run(QStringLiteral("cancel"), {"-a", kQueue}); });
        // The jobs are submitted one after the other, so a higher number in the title means a
        // newer job, and newest first means falling numbers.
        for (int number = 1; number <= kHeld; ++number)
            QVERIFY(hold(number));

        const CliRun table = cli({"jobs", kQueue, "--limit", QString::number(kLimit)});
        QCOMPARE(table.exitCode, 0);
        const QStringList lines = table.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + kLimit + 1); // the heading, the rows, how many there are
        // Entry 0 is the heading, so row n is lines[n]: lines[1] is the newest job and lines[20]
        // the last one shown.
        QVERIFY2(lines[1].endsWith(QLatin1String("held 30")), qPrintable(table.out));
        QVERIFY2(lines[kLimit].endsWith(QLatin1String("held 11")), qPrintable(table.out));
        QCOMPARE(lines.last(), QStringLiteral("Showing 20 of 30 jobs, newest first."));
        const CliRun json = cli({"jobs", kQueue, "--limit", QString::number(kLimit), "--json"});
        const QJsonObject listing = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(listing.value(QStringLiteral("jobs")).toArray().size(), kLimit);
        QCOMPARE(listing.value(QStringLiteral("jobs")).toArray().first().toObject().value("title").toString(),
                 QStringLiteral("held 30"));
        QCOMPARE(listing.value(QStringLiteral("total_jobs")).toInt(), kHeld);
        // A limit of 0 is a usage error; it does not stand for a list without a limit.
        QCOMPARE(cli({"jobs", kQueue, "--limit", "0"}).exitCode, 2);

        PrintingQueuePage page(*m_service, nullptr, nullptr, kLimit);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{kQueue, false});
        // totalJobs counts what the queue holds and not the rows: 30 here, while jobs() has 20.
        QTRY_COMPARE(page.totalJobs(), qsizetype(kHeld));
        QCOMPARE(page.jobs().size(), kLimit);
        QCOMPARE(page.jobsList()->shownTitle(0), QStringLiteral("held 30"));
        QCOMPARE(page.jobsList()->shownNote()->text(), QStringLiteral("Showing 20 of 30 jobs, newest first"));
        // The list is already full, so the new job has to push out the oldest row: 31 jobs in the
        // queue, still 20 rows, with the new one on top.
        QVERIFY(hold(kHeld + 1));
        QTRY_COMPARE(page.totalJobs(), qsizetype(kHeld + 1));
        QCOMPARE(page.jobsList()->shownTitle(0), QStringLiteral("held 31"));
        QCOMPARE(page.jobsList()->rows()->rowCount(), kLimit);
        test::saveScreenshot(&page, QStringLiteral("print-queue-long-live"));
    }

    void aStreamErrorIsANoticeAndPollingGoesOn()
    {
        PrintingQueuePage page(*m_service);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{QStringLiteral("No_Such_Queue"), false});
        // The subscription is fetched after the choice, so the spy watches the stream for the
        // missing queue and not the default printer's.
        QSignalSpy failures(page.jobsSubscription(), &JobListStream::failed);
        QTRY_VERIFY(failures.size() >= 2); // it polls on after a failure
        QVERIFY(!page.isLoading());
        ui::SnackBar *notice = ui::SnackBar::current(&page);
        QVERIFY(notice);
        // The stream delivers the scheduler's words and the page puts its own beginning before
        // them, so both parts are checked together.
        QCOMPARE(notice->message(), QStringLiteral("Error fetching jobs: ") + failures.first().first().toString());
        QVERIFY2(notice->message().contains("does not exist"), qPrintable(notice->message()));
    }

    void aTrackedJobInTheStatusDialogEndsAsCompleted()
    {
        // Declared before the dialog, whose callback holds a reference to this list for as long as
        // the dialog lives.
        QStringList notices;
        PrintStatusDialog dialog(
            m_service->printPdfAndTrack(request(QStringLiteral("dialog"))), kQueue,
            [&](const QString &message, bool) { notices << message; }, *m_service, nullptr, nullptr,
            PrintStatusTimings{0});
        dialog.show();
        // The dialog was given the stream and starts listening by itself; the long limit covers
        // the printing of all three pages.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 30000);
        QVERIFY(dialog.isSuccess());
        QCOMPARE(dialog.mainText(), QStringLiteral("Job Completed"));
        QVERIFY(dialog.titleText().startsWith(QStringLiteral("Tracking Job #")));
        QCOMPARE(dialog.button()->text(), QStringLiteral("Close"));
        test::saveScreenshot(&dialog, QStringLiteral("print-status-completed-live"));
        QVERIFY(notices.isEmpty());
    }

    void theCommandLinePrintsFollowsAndLists()
    {
        const CliRun tracked = cli({"print", m_pdf, "--printer", kQueue, "--pages", "2", "--track"});
        QCOMPARE(tracked.exitCode, 0);
        QVERIFY2(tracked.out.trimmed().endsWith(QLatin1String("Completed")), qPrintable(tracked.out));
        QVERIFY(tracked.out.startsWith(QStringLiteral("Job ")));

        // The job is held so that the `jobs` command after it is sure to find it; one that prints
        // could be finished by then.
        const CliRun held =
            cli({"print", m_pdf, "--printer", kQueue, "--option", "job-hold-until=indefinite", "--json"});
        QCOMPARE(held.exitCode, 0);
        QVERIFY(held.out.contains(QLatin1String("\"accepted\": true")));
        const CliRun listed = cli({"jobs", kQueue, "--json"});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.out.contains(QLatin1String("\"status\": \"Held\"")), qPrintable(listed.out));
        QVERIFY(listed.out.contains(QLatin1String("\"title\": \"three pages.pdf\"")));
        // Empties the queue, which the message about no unfinished jobs in the next check depends
        // on.
        QVERIFY(run(QStringLiteral("cancel"), {"-a", kQueue}));
        QCOMPARE(cli({"jobs", kQueue}).out, QStringLiteral("No unfinished jobs on %1.\n").arg(kQueue));

        // The exit codes tell the cases apart: 2 for arguments the command turns down, 3 for a
        // printer that does not exist, and 1 for a job that failed at the printer (the last check
        // here) or was refused by the scheduler (noPasswordIsAskedForOnTheTerminal).
        QCOMPARE(cli({"print", m_pdf, "--printer", "No_Such_Queue"}).exitCode, 3);
        QCOMPARE(cli({"jobs", "No_Such_Queue"}).exitCode, 3);
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--pages", "1-"}).exitCode, 2);
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--pages", "3-1"}).exitCode, 2);
        // Past the document's end the print system would print nothing and call it done.
        const int jobsBefore = int(cli({"jobs", kQueue, "--json"}).out.count("\"id\""));
        // Page 2 exists, but one part past the end turns down the whole request, so page 2 is not
        // printed alone.
        const CliRun pastTheEnd = cli({"print", m_pdf, "--printer", kQueue, "--pages", "2,7-9"});
        QCOMPARE(pastTheEnd.exitCode, 2);
        QVERIFY2(pastTheEnd.err.contains(QLatin1String("The document has 3 pages: \"7-9\" is past its end.")),
                 qPrintable(pastTheEnd.err));
        QCOMPARE(int(cli({"jobs", kQueue, "--json"}).out.count("\"id\"")), jobsBefore);
        // The last page lies within the document, so the bound includes 3 of 3. The job is held
        // and then cancelled, so nothing is printed for it.
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--pages", "3", "--option", "job-hold-until=indefinite"})
                     .exitCode,
                 0);
        QVERIFY(run(QStringLiteral("cancel"), {"-a", kQueue}));
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--copies", "0"}).exitCode, 2);
        // An option of the print system's own is held to the same bound.
        const CliRun tooMany = cli({"print", m_pdf, "--printer", kQueue, "--option", "Copies=5000"});
        QCOMPARE(tooMany.exitCode, 2);
        QVERIFY2(tooMany.err.contains(QLatin1String("Copies must be a whole number from 1 to 999, not \"5000\".")),
                 qPrintable(tooMany.err));
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--option", "=x"}).exitCode, 2);
        // `job-name` given as an option sets the job's title, and with this title the simulated
        // printer fails the job. The command must pass that failure on although the scheduler had
        // accepted the print.
        const CliRun failing =
            cli({"print", m_pdf, "--printer", kQueue, "--track", "--option", "job-name=fail-at-device"});
        QCOMPARE(failing.exitCode, 1);
    }

    void propertiesKeepTheUsersChoiceAsTheirDefault()
    {
        QList<PrinterOption> options = blockingWait(m_service->printerOptions(kQueue));
        // Captures `options` by reference, so after each reload below the same lambda reads the
        // new values. An unknown name gives an empty option, which then fails the comparison.
        auto option = [&](const QString &name) {
            for (const PrinterOption &each : options)
                if (each.name == name)
                    return each;
            return PrinterOption{};
        };
        QCOMPARE(option("sides").current, QStringLiteral("one-sided"));
        // The sides read as the Print Paper page's Duplex Mode names them.
        QStringList duplexNames;
        for (const Choice<DuplexMode> &choice : duplexChoices())
            duplexNames << choice.label;
        const QList<MediaChoice> sidesOffered = option("sides").choices;
        // Without this check an empty list would pass the loop below unnoticed, and first()
        // further down needs an entry.
        QVERIFY(sidesOffered.size() >= 2);
        for (const MediaChoice &choice : sidesOffered)
            QVERIFY2(duplexNames.contains(choice.name),
                     qPrintable(choice.id + QStringLiteral(" reads ") + choice.name));
        QCOMPARE(sidesOffered.first().id, QStringLiteral("one-sided"));
        QCOMPARE(sidesOffered.first().name, duplexNames.first());
        const QList<MediaChoice> sizes = option("media").choices;
        QVERIFY(std::any_of(sizes.begin(), sizes.end(),
                            [](const MediaChoice &choice) { return choice.id == QLatin1String("iso_a5_148x210mm"); }));

        // Through the dialog: choose two-sided printing and save.
        QPointer<PrinterOptionsDialog> shown;
        // openPrinterProperties hands out no pointer to its dialog, so the dialog is looked for
        // among the top-level windows. Hidden ones are skipped, so the second search cannot return
        // the first dialog after it has closed.
        auto findDialog = [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<PrinterOptionsDialog *>(widget); dialog && dialog->isVisible())
                    return dialog;
            return static_cast<PrinterOptionsDialog *>(nullptr);
        };
        QWidget parent;
        parent.show();
        // The task is only started here and waited for after the click: the dialog needs the
        // test's answer, so waiting at this point would not end.
        QCoro::Task<PropertiesResult> opening = openPrinterProperties(*m_service, kQueue, &parent);
        QTRY_VERIFY((shown = findDialog()) != nullptr);
        NeuSelect *sides = shown->select(QStringLiteral("sides"));
        QVERIFY(sides);
        sides->setValue(QStringLiteral("two-sided-long-edge"));
        shown->saveButton()->click();
        QCOMPARE(blockingWait(std::move(opening)), PropertiesResult::changed);

        // Loaded again through the service, so this shows what was saved and not what the dialog
        // held.
        options = blockingWait(m_service->printerOptions(kQueue));
        QCOMPARE(option("sides").current, QStringLiteral("two-sided-long-edge"));
        QFile saved(lpoptionsFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray lpoptions = saved.readAll();
        QVERIFY2(lpoptions.contains("Dest " + kQueue.toUtf8() + " sides=two-sided-long-edge"),
                 "the choice is not in the user's lpoptions");
        // Saving options pins no default printer of the user's.
        QVERIFY2(!lpoptions.contains("Default "), lpoptions.constData());

        // Cancelled, nothing changes.
        QCoro::Task<PropertiesResult> cancelling = openPrinterProperties(*m_service, kQueue, &parent);
        QTRY_VERIFY((shown = findDialog()) != nullptr);
        // Another value is chosen before Cancel, so a dialog that saved anyway would be noticed by
        // the check below.
        shown->select(QStringLiteral("sides"))->setValue(QStringLiteral("one-sided"));
        shown->cancelButton()->click();
        QCOMPARE(blockingWait(std::move(cancelling)), PropertiesResult::cancelled);
        options = blockingWait(m_service->printerOptions(kQueue));
        QCOMPARE(option("sides").current, QStringLiteral("two-sided-long-edge"));

        // Nobody answers a dialog here, so for a printer that does not exist the task has to end
        // by itself.
        QCOMPARE(blockingWait(openPrinterProperties(*m_service, QStringLiteral("No_Such_Queue"), &parent)),
                 PropertiesResult::failed);
    }

    // The scheduler's own policy refuses these jobs' changes to everyone: a
    // password would be needed, and none is ever asked for. The refusal reads
    // as the user's lack of rights, and the connection goes on answering.
    void aChangeTheSchedulerWantsAPasswordForIsRefused_data()
    {
        QTest::addColumn<JobAction>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("hold")
            << JobAction::hold
            << "You may not hold job 1: only its owner or a printer administrator may (Unauthorized).";
        QTest::newRow("cancel") << JobAction::cancel
                                << "You may not cancel job 1: only its owner or a printer administrator may "
                                   "(Unauthorized).";
    }
    void aChangeTheSchedulerWantsAPasswordForIsRefused()
    {
        QFETCH(JobAction, action);
        QFETCH(QString, message);
        // Each row gets a scheduler of its own, so the waiting job has the number 1 both times and
        // one row cannot affect the other.
        RefusingScheduler refusing;
        QVERIFY(refusing.start(m_pdf));
        const JobActionOutcome outcome = blockingWait(refusing.service->actOnJob(kRefusingQueue, 1, action));
        QCOMPARE(outcome, (JobActionOutcome{false, message}));
        QCOMPARE(blockingWait(refusing.service->listPrinters()), (QList<Printer>{{kRefusingQueue, false}}));
        // Read from the scheduler itself: the job is still pending, so neither the hold nor the
        // cancel had any effect behind the refusal.
        QCOMPARE(refusing.jobState(1), int(IPP_JSTATE_PENDING));
    }

    // Run from a terminal, the command line is refused as well, rather than
    // asking for a password there and waiting for one.
    void noPasswordIsAskedForOnTheTerminal()
    {
        RefusingScheduler refusing;
        QVERIFY(refusing.start(m_pdf));
        // `script -c` takes one command line and gives it to a shell, so paths are put in single
        // quotes; the name `three pages.pdf` would fall into two arguments without them. This
        // works for paths that have no single quote themselves.
        auto quoted = [](const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); };
        QProcess terminal; // `script` runs the command with a terminal of its own
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), refusing.scheduler.server());
        terminal.setProcessEnvironment(env);
        // `-q` drops the messages of `script` itself, `-e` makes it end with the command's exit
        // code, which is checked below, and the typescript file goes to /dev/null because the
        // output is read from the process.
        terminal.start(QStringLiteral("script"),
                       {"-qec",
                        QStringList{quoted(qEnvironmentVariable("QUILLMARK_CLI")), "print", quoted(m_pdf), "--printer",
                                    kRefusingQueue}
                            .join(QLatin1Char(' ')),
                        "/dev/null"});
        QVERIFY2(terminal.waitForFinished(30000), "the command waits (for a password?)");
        const QString said = QString::fromUtf8(terminal.readAllStandardOutput());
        QCOMPARE(terminal.exitCode(), 1);
        QVERIFY2(said.contains(QLatin1String("The print scheduler did not take the job: Unauthorized")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QLatin1String("Password")), qPrintable(said));
    }

    // From the Print Queue page, as a user does it: a job on the paused queue
    // waits and says why; held from its row with the pointer it is held at
    // the scheduler, released from the keyboard it waits again, and "Resume
    // printer" lets the queue print it; a held job is cancelled with Delete.
    void theQueuePageActsOnJobsAtTheScheduler()
    {
        const auto cancelAll = qScopeGuard([] { run(QStringLiteral("cancel"), {"-a", kQueue}); });
        NativePrinterAdmin admin([] { return std::make_unique<cups::CupsAdminBackend>(); });
        QVERIFY(run(QStringLiteral("cupsdisable"), {kQueue}));
        const std::optional<int> job = submit(kQueue, QStringLiteral("Quarterly report.pdf"), m_pdf);
        // The job was submitted without the service or the page, so the page has to discover it by
        // polling the scheduler.
        QVERIFY(job);
        PrintingQueuePage page(*m_service, &admin);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr); // the default printer's, at first
        page._onPrinterSelected(Printer{kQueue, false});
        JobsList *list = page.jobsList();
        QTRY_COMPARE(list->rows()->rowCount(), 1);
        // This index is used only while the row stays as it is. After the job's state changes,
        // index(0) is asked for anew, because the list may have replaced its rows.
        const QModelIndex row = list->rows()->index(0);
        QCOMPARE(row.data(JobListModel::StatusTextRole).toString(), QStringLiteral("Waiting: the printer is paused"));
        QVERIFY(page.pausedBanner()->isVisible());
        QCOMPARE(page.pausedBanner()->line()->text(),
                 QStringLiteral("%1 is paused: its jobs wait until it is resumed.").arg(kQueue));

        // Hold, with the pointer.
        QTRY_VERIFY(list->list()->actionRect(row, JobAction::hold).isValid());
        // A view gets its mouse events through its viewport, so the click is sent there. The
        // rectangle is valid only once the row is laid out, which the line above waits for.
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->list()->actionRect(row, JobAction::hold).center());
        // Checked at the scheduler first and then on the page, which learns of the change with a
        // later poll, so each gets a wait of its own.
        QTRY_COMPARE(schedulerJobState(*job), int(IPP_JSTATE_HELD));
        QTRY_COMPARE(list->rows()->index(0).data(JobListModel::StatusTextRole).toString(), QStringLiteral("Held"));
        // A held job waits for its release and not for the printer, so the banner goes although
        // the queue is still stopped; it comes back after the release below.
        QVERIFY(!page.pausedBanner()->isVisible());
        QCOMPARE(list->rows()->actionsAt(0), (QList<JobAction>{JobAction::release, JobAction::cancel}));
        list->list()->setFocus();
        QTest::qWait(20); // the rows settle at their widths
        shoot(&page, QStringLiteral("print-queue-held-actions"));

        // Release, from the keyboard: the focus on its button, then Enter.
        list->list()->setFocus();
        list->list()->setCurrentIndex(list->rows()->index(0));
        QTest::keyClick(list->list(), Qt::Key_Right);
        QTest::keyClick(list->list(), Qt::Key_Left);
        // Action 0 of a held job is the release, as the list of actions checked above shows, so
        // Return must trigger that and not the cancel.
        QCOMPARE(list->list()->focusedAction(), 0);
        QTest::keyClick(list->list(), Qt::Key_Return);
        QTRY_COMPARE(schedulerJobState(*job), int(IPP_JSTATE_PENDING));
        QTRY_VERIFY(page.pausedBanner()->isVisible());
        QCOMPARE(list->rows()->index(0).data(JobListModel::StatusTextRole).toString(),
                 QStringLiteral("Waiting: the printer is paused"));
        shoot(&page, QStringLiteral("print-queue-paused-printer"));

        // Resume: the queue prints the job, and it leaves the list.
        page.pausedBanner()->resumeButton()->click();
        // Asks the scheduler and not the page, so this proves that the queue itself was started.
        QTRY_VERIFY(!queueIsStopped(kQueue));
        QTRY_COMPARE(noticeOn(&page), QStringLiteral("%1 is accepting jobs and printing again.").arg(kQueue));
        // Printing takes longer than a change of state, hence 30 seconds in place of the 5 that
        // QTRY_COMPARE waits by default.
        QTRY_COMPARE_WITH_TIMEOUT(schedulerJobState(*job), int(IPP_JSTATE_COMPLETED), 30000);
        QTRY_VERIFY(page.jobs().isEmpty());

        // Cancel a held job with Delete.
        const std::optional<int> held = submit(kQueue, QStringLiteral("Held report"), m_pdf, true);
        // The last argument of submit has the job held from the start. The queue is running again
        // by now and would otherwise print it before Delete is pressed.
        QVERIFY(held);
        QTRY_COMPARE(list->rows()->rowCount(), 1);
        list->list()->setCurrentIndex(list->rows()->index(0));
        QTest::keyClick(list->list(), Qt::Key_Delete);
        QTRY_COMPARE(schedulerJobState(*held), int(IPP_JSTATE_CANCELED));
        QTRY_VERIFY(page.jobs().isEmpty());
    }

    // What the scheduler refuses is a notice in its words: a release of a job
    // someone else released meanwhile, and, where its policy wants a password
    // nobody here has, a hold and a resume.
    void theQueuePageSaysWhatTheSchedulerRefused()
    {
        const auto cancelAll = qScopeGuard([] { run(QStringLiteral("cancel"), {"-a", kQueue}); });
        // Polled seldom, the page still shows the job held after lp released it.
        NativePrintingService seldom([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                     PrintingTimings{std::chrono::minutes(10), 2000});
        const std::optional<int> held = submit(kQueue, QStringLiteral("Released elsewhere"), m_pdf, true);
        QVERIFY(held);
        PrintingQueuePage page(seldom);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{kQueue, false});
        QTRY_COMPARE(page.jobsList()->rows()->actionsAt(0), (QList<JobAction>{JobAction::release, JobAction::cancel}));
        // Released behind the page's back. With ten minutes between polls the page goes on
        // believing that the job is held.
        QVERIFY(run(QStringLiteral("lp"), {"-i", QString::number(*held), "-H", "resume"}));
        // Sends the list's signal directly instead of clicking, because this test is about what
        // the page does with the refusal; the buttons are tried out in
        // theQueuePageActsOnJobsAtTheScheduler.
        Q_EMIT page.jobsList()->list()->actionTriggered(page.jobs().first(), JobAction::release);
        QTRY_COMPARE(noticeOn(&page),
                     QStringLiteral("The print system did not release job %1: Job #%1 is not held.").arg(*held));

        RefusingScheduler refusing;
        QVERIFY(refusing.start(m_pdf));
        // The page uses the service and the administration owned by `refusing`, which is declared
        // first and therefore outlives the page.
        PrintingQueuePage refused(*refusing.service, refusing.admin.get());
        refused.resize(900, 640);
        refused.show();
        QTRY_VERIFY(refused.jobsSubscription() != nullptr);
        refused._onPrinterSelected(Printer{kRefusingQueue, false});
        QTRY_VERIFY(refused.pausedBanner()->isVisible());
        QTRY_VERIFY(
            refused.jobsList()->list()->actionRect(refused.jobsList()->rows()->index(0), JobAction::hold).isValid());
        QTest::mouseClick(
            refused.jobsList()->list()->viewport(), Qt::LeftButton, {},
            refused.jobsList()->list()->actionRect(refused.jobsList()->rows()->index(0), JobAction::hold).center());
        QTRY_COMPARE(noticeOn(&refused),
                     QStringLiteral("You may not hold job 1: only its owner or a printer administrator may "
                                    "(Unauthorized)."));
        // The notice alone would not prove that the job was left as it was, so the scheduler is
        // asked too.
        QCOMPARE(refusing.jobState(1), int(IPP_JSTATE_PENDING));
        refused.pausedBanner()->resumeButton()->click();
        // Only the beginning is compared, so whatever detail follows the common text about missing
        // rights may change.
        QTRY_VERIFY2(noticeOn(&refused).startsWith(adminRightsText()), qPrintable(noticeOn(&refused)));
        // The refused resume must not hide the banner or change the job's status: the queue is
        // still stopped.
        QVERIFY(refused.pausedBanner()->isVisible());
        QCOMPARE(refused.jobsList()->rows()->index(0).data(JobListModel::StatusTextRole).toString(),
                 QStringLiteral("Waiting: the printer is paused"));
        test::saveScreenshot(&refused, QStringLiteral("print-queue-refused"));
    }

    // The scheduler's test page on a paused queue is followed as waiting on
    // it; once the queue is resumed it prints.
    void aTestPageOnAPausedQueueWaitsOnIt()
    {
        NativePrinterAdmin admin([] { return std::make_unique<cups::CupsAdminBackend>(); }, 2000, kPoll);
        QVERIFY(run(QStringLiteral("cupsdisable"), {kQueue}));
        std::unique_ptr<PrintJobStream> stream = admin.printTestPageAndTrack(kQueue);
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        stream->listen();
        QTRY_VERIFY_WITH_TIMEOUT(!jobs.isEmpty(), 10000);
        QVERIFY(jobs.first().first().value<PrintJob>().waitsOnPausedQueue());
        // Resumed only after the waiting state has been checked; started sooner, the page could be
        // printed before the first poll saw it waiting.
        QVERIFY(blockingWait(admin.resumePrinter(kQueue)).ok());
        QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), 30000);
        // Only the first and the last status are fixed, because it depends on the timing of the
        // polls which steps between them are seen.
        QCOMPARE(statusTexts(jobs).first(), QStringLiteral("Waiting: the printer is paused"));
        QCOMPARE(statusTexts(jobs).last(), QStringLiteral("Completed"));
    }
};

// The pages and dialogs are widgets and need a QApplication, so the guiless main that tst_cli uses
// would not do here.
QUILLMARK_TEST_MAIN(TestCupsPrinting)
#include "tst_cups_printing.moc"
