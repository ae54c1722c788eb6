// The printing service and its views against a real CUPS scheduler with a
// simulated IPP Everywhere printer (scripts/test-services). The test adds a
// queue of its own on that printer and removes it at the end, so the shared
// queues keep their jobs and states.

#include "Print/JobsList.h"
#include "Print/PrintingQueuePage.h"
#include "Print/job_list_model.h"
#include "Print/print_choices.h"
#include "Print/print_status_dialog.h"
#include "Print/printer_options_dialog.h"
#include "base/blocking_wait.h"
#include "pdf_files.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/printing/native_printing_service.h"
#include "simulated_printer.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/snack_bar.h"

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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cups/cups.h>

using namespace quillmark;
using namespace quillmark::test;

namespace {

const QString kQueue = QStringLiteral("Quillmark_Print_Test");
constexpr auto kPoll = std::chrono::milliseconds(50);

QStringList statusTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.first().value<PrintJob>().statusText();
    return texts;
}

} // namespace

class TestCupsPrinting : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;
    QString m_pdf;
    std::unique_ptr<NativePrintingService> m_service;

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
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        QSignalSpy failed(stream.get(), &PrintJobStream::failed);
        stream->listen();
        if (onFirst) {
            if (!jobs.wait(10000))
                return {QStringLiteral("(nothing)")};
            onFirst(jobs.first().first().value<PrintJob>());
        }
        if (!closed.wait(30000) && closed.isEmpty())
            return {QStringLiteral("(not closed)")};
        if (!failed.isEmpty())
            return {QStringLiteral("(failed) ") + failed.first().first().toString()};
        return statusTexts(jobs);
    }

    struct CliRun {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static CliRun cli(const QStringList &arguments)
    {
        QProcess process;
        process.start(qEnvironmentVariable("QUILLMARK_CLI"), arguments);
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    static QString lpoptionsFile() { return QDir::homePath() + QStringLiteral("/.cups/lpoptions"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty(), "test services not started");
        QVERIFY(QDir().mkpath(QDir::homePath()));
        QFile::remove(lpoptionsFile());
        run(QStringLiteral("lpadmin"), {"-x", kQueue}); // with any jobs a broken run left behind
        QVERIFY(run(QStringLiteral("lpadmin"), {"-p", kQueue, "-E", "-v", device(), "-m", "everywhere"}));

        // Three pages, each with its number.
        m_pdf = m_files.filePath(QStringLiteral("three pages.pdf"));
        QVERIFY(writeNumberedPdf(m_pdf, 3));
        m_service = std::make_unique<NativePrintingService>([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                                            PrintingTimings{kPoll, 2000});
    }

    void cleanupTestCase()
    {
        m_service.reset();
        run(QStringLiteral("lpadmin"), {"-x", kQueue});
        QFile::remove(lpoptionsFile());
    }

    void init() { run(QStringLiteral("cupsenable"), {kQueue}); }

    void listsThePrintersWithTheDefault()
    {
        const QList<Printer> printers = blockingWait(m_service->listPrinters());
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
        QCOMPARE(std::any_of(printers.begin(), printers.end(), [&](const Printer &p) { return p.name == printer; }),
                 installed);
        QCOMPARE(blockingWait(m_service->isInstalled(printer)), installed);
    }

    void aPdfArrivesAtThePrinterWithItsOptions()
    {
        const QString title = QStringLiteral("options %1").arg(QDateTime::currentMSecsSinceEpoch());
        PrintRequest printRequest =
            request(title,
                    {PaperSizeOption{"iso_a5_148x210mm"}, PaperSourceOption{"photo"}, ColorMode::monochrome,
                     PrintQuality::high, DuplexMode::singleSided, CollateOption{false}});
        printRequest.copies = 2;
        printRequest.pageRange = parsePageRange(QStringLiteral("1-2"));
        QVERIFY(blockingWait(m_service->printPdf(printRequest)));

        QMap<QString, QString> job;
        QTRY_VERIFY_WITH_TIMEOUT(!(job = deviceJob(title)).isEmpty(), 30000);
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
        QCOMPARE(pages.first().bitsPerPixel, 24);
    }

    void aTrackedJobGoesPendingProcessingCompleted()
    {
        // While the queue is stopped the job waits; started, it prints.
        QVERIFY(run(QStringLiteral("cupsdisable"), {kQueue}));
        const QStringList statuses = track(request(QStringLiteral("tracked")),
                                           [](const PrintJob &) { run(QStringLiteral("cupsenable"), {kQueue}); });
        QCOMPARE(statuses, (QStringList{"Pending", "Processing", "Completed"}));
    }

    void aHeldJobIsCancelled()
    {
        std::optional<bool> accepted;
        const QStringList statuses =
            track(request(QStringLiteral("held"), {ExtraOption{"job-hold-until", "indefinite"}}),
                  [&](const PrintJob &job) { accepted = blockingWait(m_service->cancelJob(kQueue, job.id)); });
        QCOMPARE(accepted, std::optional<bool>(true));
        QCOMPARE(statuses, (QStringList{"Paused", "Canceled"}));
    }

    void aJobThatFailsAtThePrinterEndsCanceled()
    {
        // The simulated printer fails jobs with this in their name; the
        // scheduler's IPP backend then ends the job as canceled at the printer.
        const QStringList statuses = track(request(QStringLiteral("fail-at-device")));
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
        if (notPdf) {
            printRequest.filePath = m_files.filePath(QStringLiteral("notes.txt"));
            QFile text(printRequest.filePath);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("just text\n");
        }
        try {
            blockingWait(m_service->printPdf(printRequest));
            QFAIL("no error");
        } catch (const PrintingError &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(blockingWait(m_service->cancelJob(kQueue, 999999)), false);
    }

    void capabilitiesListTheDevicesSizesSourcesAndTypes()
    {
        const std::optional<PrinterCapabilities> capabilities = blockingWait(m_service->printerCapabilities(kQueue));
        QVERIFY(capabilities);
        auto size = [&](const QString &id) {
            for (const PaperSize &paper : capabilities->paperSizes)
                if (paper.id == id)
                    return paper;
            return PaperSize{};
        };
        QCOMPARE(size("iso_a4_210x297mm").widthMm, 210.0);
        QCOMPARE(size("iso_a4_210x297mm").heightMm, 297.0);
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
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{kQueue, false});
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.jobs().isEmpty());
        QVERIFY(page.jobsList()->emptyCard()->isVisible());

        QVERIFY(blockingWait(m_service->printPdf(
            request(QStringLiteral("Held in the queue"), {ExtraOption{"job-hold-until", "indefinite"}}))));
        QTRY_COMPARE(page.jobs().size(), 1);
        QCOMPARE(page.jobs().first().title, QStringLiteral("Held in the queue"));
        QCOMPARE(page.jobs().first().statusText(), QStringLiteral("Paused"));
        QTRY_COMPARE(page.jobsList()->rows()->rowCount(), 1);
        test::saveScreenshot(&page, QStringLiteral("print-queue-live"));

        QVERIFY(blockingWait(m_service->cancelJob(kQueue, page.jobs().first().id)));
        QTRY_VERIFY(page.jobs().isEmpty());
        QVERIFY(page.jobsList()->emptyCard()->isVisible());
    }

    // A queue longer than the list (its limit made small): the newest jobs
    // are listed, newest first, with how many the queue holds, on the
    // command line and the page; a job arriving then is at the top.
    void aQueueLongerThanTheListShowsItsNewestJobs()
    {
        constexpr int kHeld = 30;
        constexpr int kLimit = 20;
        auto hold = [this](int number) {
            return run(
                QStringLiteral("lp"),
                {"-d", kQueue, "-o", "job-hold-until=indefinite", "-t", QStringLiteral("held %1").arg(number), m_pdf});
        };
        const auto cancelAll = qScopeGuard([] { run(QStringLiteral("cancel"), {"-a", kQueue}); });
        for (int number = 1; number <= kHeld; ++number)
            QVERIFY(hold(number));

        const CliRun table = cli({"jobs", kQueue, "--limit", QString::number(kLimit)});
        QCOMPARE(table.exitCode, 0);
        const QStringList lines = table.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + kLimit + 1); // the heading, the rows, how many there are
        QVERIFY2(lines[1].endsWith(QLatin1String("held 30")), qPrintable(table.out));
        QVERIFY2(lines[kLimit].endsWith(QLatin1String("held 11")), qPrintable(table.out));
        QCOMPARE(lines.last(), QStringLiteral("Showing 20 of 30 jobs, newest first."));
        const CliRun json = cli({"jobs", kQueue, "--limit", QString::number(kLimit), "--json"});
        const QJsonObject listing = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(listing.value(QStringLiteral("jobs")).toArray().size(), kLimit);
        QCOMPARE(listing.value(QStringLiteral("jobs")).toArray().first().toObject().value("title").toString(),
                 QStringLiteral("held 30"));
        QCOMPARE(listing.value(QStringLiteral("total_jobs")).toInt(), kHeld);
        QCOMPARE(cli({"jobs", kQueue, "--limit", "0"}).exitCode, 2);

        PrintingQueuePage page(*m_service, nullptr, kLimit);
        page.resize(900, 640);
        page.show();
        QTRY_VERIFY(page.jobsSubscription() != nullptr);
        page._onPrinterSelected(Printer{kQueue, false});
        QTRY_COMPARE(page.totalJobs(), qsizetype(kHeld));
        QCOMPARE(page.jobs().size(), kLimit);
        QCOMPARE(page.jobsList()->shownTitle(0), QStringLiteral("held 30"));
        QCOMPARE(page.jobsList()->shownNote()->text(), QStringLiteral("Showing 20 of 30 jobs, newest first"));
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
        QSignalSpy failures(page.jobsSubscription(), &JobListStream::failed);
        QTRY_VERIFY(failures.size() >= 2); // it polls on after a failure
        QVERIFY(!page.isLoading());
        ui::SnackBar *notice = ui::SnackBar::current(&page);
        QVERIFY(notice);
        QCOMPARE(notice->message(), QStringLiteral("Error fetching jobs: ") + failures.first().first().toString());
        QVERIFY2(notice->message().contains("does not exist"), qPrintable(notice->message()));
    }

    void aTrackedJobInTheStatusDialogEndsAsCompleted()
    {
        QStringList notices;
        PrintStatusDialog dialog(
            m_service->printPdfAndTrack(request(QStringLiteral("dialog"))), kQueue,
            [&](const QString &message, bool) { notices << message; }, *m_service, nullptr, PrintStatusTimings{0});
        dialog.show();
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

        const CliRun held =
            cli({"print", m_pdf, "--printer", kQueue, "--option", "job-hold-until=indefinite", "--json"});
        QCOMPARE(held.exitCode, 0);
        QVERIFY(held.out.contains(QLatin1String("\"accepted\": true")));
        const CliRun listed = cli({"jobs", kQueue, "--json"});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.out.contains(QLatin1String("\"status\": \"Paused\"")), qPrintable(listed.out));
        QVERIFY(listed.out.contains(QLatin1String("\"title\": \"three pages.pdf\"")));
        QVERIFY(run(QStringLiteral("cancel"), {"-a", kQueue}));
        QCOMPARE(cli({"jobs", kQueue}).out, QStringLiteral("No unfinished jobs on %1.\n").arg(kQueue));

        QCOMPARE(cli({"print", m_pdf, "--printer", "No_Such_Queue"}).exitCode, 3);
        QCOMPARE(cli({"jobs", "No_Such_Queue"}).exitCode, 3);
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--pages", "1-"}).exitCode, 2);
        QCOMPARE(cli({"print", m_pdf, "--printer", kQueue, "--pages", "3-1"}).exitCode, 2);
        // Past the document's end the print system would print nothing and call it done.
        const int jobsBefore = int(cli({"jobs", kQueue, "--json"}).out.count("\"id\""));
        const CliRun pastTheEnd = cli({"print", m_pdf, "--printer", kQueue, "--pages", "2,7-9"});
        QCOMPARE(pastTheEnd.exitCode, 2);
        QVERIFY2(pastTheEnd.err.contains(QLatin1String("The document has 3 pages: \"7-9\" is past its end.")),
                 qPrintable(pastTheEnd.err));
        QCOMPARE(int(cli({"jobs", kQueue, "--json"}).out.count("\"id\"")), jobsBefore);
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
        const CliRun failing =
            cli({"print", m_pdf, "--printer", kQueue, "--track", "--option", "job-name=fail-at-device"});
        QCOMPARE(failing.exitCode, 1);
    }

    void propertiesKeepTheUsersChoiceAsTheirDefault()
    {
        QList<PrinterOption> options = blockingWait(m_service->printerOptions(kQueue));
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
        auto findDialog = [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<PrinterOptionsDialog *>(widget); dialog && dialog->isVisible())
                    return dialog;
            return static_cast<PrinterOptionsDialog *>(nullptr);
        };
        QWidget parent;
        parent.show();
        QCoro::Task<PropertiesResult> opening = openPrinterProperties(*m_service, kQueue, &parent);
        QTRY_VERIFY((shown = findDialog()) != nullptr);
        NeuSelect *sides = shown->select(QStringLiteral("sides"));
        QVERIFY(sides);
        sides->setValue(QStringLiteral("two-sided-long-edge"));
        shown->saveButton()->click();
        QCOMPARE(blockingWait(std::move(opening)), PropertiesResult::changed);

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
        shown->select(QStringLiteral("sides"))->setValue(QStringLiteral("one-sided"));
        shown->cancelButton()->click();
        QCOMPARE(blockingWait(std::move(cancelling)), PropertiesResult::cancelled);
        options = blockingWait(m_service->printerOptions(kQueue));
        QCOMPARE(option("sides").current, QStringLiteral("two-sided-long-edge"));

        QCOMPARE(blockingWait(openPrinterProperties(*m_service, QStringLiteral("No_Such_Queue"), &parent)),
                 PropertiesResult::failed);
    }
};

QUILLMARK_TEST_MAIN(TestCupsPrinting)
#include "tst_cups_printing.moc"
