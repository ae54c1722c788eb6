// The Print Queue page over a scripted printing service: the printer choice,
// the job list following the stream, notices, and how rows look.

#include "Print/JobsList.h"
#include "Print/PrinterSelector.h"
#include "Print/PrintingQueuePage.h"
#include "Print/PrintingWidget.h"
#include "platform/spooler/spooler_bits.h"
#include "printing_fakes.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/snack_bar.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

using namespace quillmark;

namespace {

const Printer kOffice{QStringLiteral("Office"), false};
const Printer kLab{QStringLiteral("Lab"), true};

QString noticeOn(QWidget *page)
{
    ui::SnackBar *notice = ui::SnackBar::current(page);
    return notice ? notice->message() : QString();
}

QStringList texts(QWidget *row, const QString &name)
{
    QStringList found;
    for (QLabel *label : row->findChildren<QLabel *>(name))
        found << label->text();
    return found;
}

} // namespace

class TestPrintingQueuePage : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        test::FakePrintingService service;
        std::unique_ptr<PrintingQueuePage> page;
        explicit Fixture(QList<Printer> printers)
        {
            service.printers = std::move(printers);
            page = std::make_unique<PrintingQueuePage>(service);
            page->resize(900, 640);
        }
        void start()
        {
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        }
    };

private Q_SLOTS:
    void initTestCase() { ui::applyTheme(ThemeMode::Light); }

    void startsWithTheDefaultPrinterAndAnEmptyQueue()
    {
        Fixture f({kOffice, kLab});
        QVERIFY(f.service.listings.isEmpty()); // nothing before start
        f.start();
        QTRY_COMPARE(f.service.listings.size(), 1);
        QCOMPARE(f.page->selectedPrinter(), std::optional<Printer>(kLab));
        QCOMPARE(f.service.lastListing()->printer, QStringLiteral("Lab"));
        QVERIFY(f.service.lastListing()->listened);
        QCOMPARE(f.page->printerSelector()->select()->currentText(), QStringLiteral("Lab"));
        // Until the first list arrives the queue reads as empty.
        QVERIFY(!f.page->isLoading());
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
        QVERIFY(!f.page->jobsList()->spinner()->isVisible());
        f.page->start();
        QCOMPARE(f.service.listings.size(), 1); // only once
    }

    void withoutADefaultTheFirstPrinterIsChosen()
    {
        Fixture f({kOffice, Printer{QStringLiteral("Back"), false}});
        f.start();
        QTRY_COMPARE(f.page->selectedPrinter(), std::optional<Printer>(kOffice));
    }

    void listsTheJobsTheStreamSends()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        f.service.lastListing()->send({{12, QStringLiteral("Quarterly report.pdf"), JobStatus::Printing},
                                       {13, QStringLiteral("Invoice"), 0},
                                       {14, QStringLiteral("Photo"), JobStatus::PaperOut}});
        QCOMPARE(f.page->jobs().size(), 3);
        const QList<QWidget *> rows = f.page->jobsList()->rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(texts(rows[0], QStringLiteral("jobTitle")), QStringList{"Quarterly report.pdf"});
        QCOMPARE(texts(rows[0], QStringLiteral("jobId")), QStringList{"ID: 12"});
        QCOMPARE(rows[1]->findChild<QWidget *>(QStringLiteral("statusChip"))->accessibleName(),
                 QStringLiteral("Pending"));
        QCOMPARE(rows[2]->findChild<QWidget *>(QStringLiteral("statusChip"))->accessibleName(),
                 QStringLiteral("Paper Out"));
        QVERIFY(f.page->jobsList()->list()->isVisible());
        QVERIFY(!f.page->jobsList()->emptyCard()->isVisible());
        QVERIFY(rows[0]->isVisible() && rows[0]->height() > 40);
        QTest::qWait(20); // the rows settle at their widths
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-jobs"));

        // The same list again keeps the rows; a shorter one shows what is left;
        // an empty one shows the empty card.
        f.service.lastListing()->send(f.page->jobs());
        QCOMPARE(f.page->jobsList()->rows(), rows);
        f.service.lastListing()->send({{13, QStringLiteral("Invoice"), 0}});
        QTest::qWait(20);
        QCOMPARE(f.page->jobsList()->rows().size(), 1);
        QVERIFY(f.page->jobsList()->list()->height() >= f.page->jobsList()->rows().first()->height());
        QVERIFY(f.page->jobsList()->rows().first()->isVisible());
        f.service.lastListing()->send({});
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
        QVERIFY(f.page->jobsList()->rows().isEmpty());
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-empty"));
    }

    void choosingAnotherPrinterFollowsItsJobs()
    {
        Fixture f({kOffice, kLab});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        QPointer<test::ScriptedJobList> first = f.service.lastListing();
        first->send({{5, QStringLiteral("Old"), 0}});
        Q_EMIT f.page->printerSelector()->printerSelected(kOffice);
        QVERIFY(!first); // the old stream is stopped and gone
        QCOMPARE(f.service.listings.size(), 2);
        QCOMPARE(f.service.lastListing()->printer, QStringLiteral("Office"));
        QVERIFY(f.page->jobs().isEmpty());
        QVERIFY(f.page->isLoading());
        QVERIFY(f.page->jobsList()->spinner()->isVisible());
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-loading"));
        f.service.lastListing()->send({});
        QVERIFY(!f.page->isLoading());
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
        f.page->_onPrinterSelected(std::nullopt); // ignored
        QCOMPARE(f.page->selectedPrinter(), std::optional<Printer>(kOffice));
    }

    void aStreamErrorIsANoticeAndTheStreamGoesOn()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        test::ScriptedJobList *stream = f.service.lastListing();
        stream->fail(QStringLiteral("The printer or class does not exist."));
        QCOMPARE(noticeOn(f.page.get()), QStringLiteral("Error fetching jobs: The printer or class does not exist."));
        QVERIFY(!f.page->isLoading());
        QVERIFY(!stream->cancelled);
        QCOMPARE(f.page->jobsSubscription(), stream);
        stream->send({{3, QStringLiteral("Later"), 0}});
        QCOMPARE(f.page->jobs().size(), 1);
    }

    void aFailedListingIsANoticeAndLeavesNoChoice()
    {
        Fixture f({kOffice});
        f.service.listingError = QStringLiteral("Cannot connect to the print scheduler at localhost:631");
        f.start();
        QTRY_COMPARE(noticeOn(f.page.get()),
                     QStringLiteral("Failed to get printers: Cannot connect to the print scheduler at localhost:631"));
        QVERIFY(f.service.listings.isEmpty());
        QVERIFY(!f.page->isLoading());
        QCOMPARE(f.page->printerSelector()->select()->currentIndex(), -1);
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
    }

    void withoutPrintersTheSelectorShowsItsHint()
    {
        Fixture f({});
        f.start();
        QTRY_VERIFY(!f.page->isLoading());
        NeuSelect *select = f.page->printerSelector()->select();
        QCOMPARE(select->count(), 0);
        QCOMPARE(select->hint(), QStringLiteral("Select a printer"));
        QCOMPARE(select->currentIndex(), -1);
        QCOMPARE(f.page->printerSelector()->label()->text(), QStringLiteral("Printer:"));
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
        QVERIFY(f.service.listings.isEmpty());
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-no-printers"));
    }

    void whileTheListingRunsThePageLoads()
    {
        Fixture f({kOffice});
        f.service.holdListing = true;
        f.start();
        QVERIFY(f.page->isLoading());
        QVERIFY(f.page->jobsList()->spinner()->isVisible());
        f.service.listingGate.open();
        QTRY_VERIFY(!f.page->isLoading());
    }

    void titlesAreCutToTwoLinesAndKeptPlain()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        const QString longTitle =
            QStringLiteral("<b>Annual</b> report\x1b[31m ") + QString(QStringLiteral("word ")).repeated(80);
        f.service.lastListing()->send({{1, longTitle, 0}});
        QWidget *row = f.page->jobsList()->rows().first();
        auto *title = row->findChild<QLabel *>(QStringLiteral("jobTitle"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QTRY_VERIFY(title->text().endsWith(QChar(0x2026)));
        QCOMPARE(title->text().count(QLatin1Char('\n')), 1);
        QVERIFY(title->text().startsWith(QStringLiteral("<b>Annual</b> report")));
        QVERIFY(!title->text().contains(QChar(0x1b)));
    }

    void theListIsAtMostHalfTheWindowTall()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        QList<PrintJob> many;
        for (int id = 1; id <= 30; ++id)
            many.append({id, QStringLiteral("Job %1").arg(id), 0});
        f.service.lastListing()->send(many);
        QTRY_VERIFY(f.page->jobsList()->list()->height() > 100);
        QVERIFY(f.page->jobsList()->list()->height() <= f.page->height() / 2);
    }

    void goingAwayStopsTheStream()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        QPointer<test::ScriptedJobList> stream = f.service.lastListing();
        f.page.reset();
        QVERIFY(!stream); // owned by the page, cancelled and gone with it
    }
};

QUILLMARK_TEST_MAIN(TestPrintingQueuePage)
#include "tst_printing_queue_page.moc"
