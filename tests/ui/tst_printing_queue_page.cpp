// The Print Queue page over a scripted printing service, on a private X
// server: the printer choice, the job list following the stream (its rows
// updated in place, and only while shown), notices, and how rows look.

#include "Print/JobsList.h"
#include "Print/PrinterSelector.h"
#include "Print/PrintingQueuePage.h"
#include "Print/PrintingWidget.h"
#include "Print/job_list_model.h"
#include "platform/spooler/spooler_bits.h"
#include "printing_fakes.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/snack_bar.h"
#include "xvfb_server.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStackedWidget>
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

QVariant shown(JobsList *list, int row, int role)
{
    return list->rows()->index(row).data(role);
}

// Whether row `row` is laid out and at least partly in the list's viewport.
bool rowOnScreen(JobsList *list, int row)
{
    const QRect rect = list->list()->visualRect(list->rows()->index(row));
    return list->list()->isVisible() && rect.isValid() && rect.intersects(list->list()->viewport()->rect());
}

// Every change a model tells its views about.
struct RowChanges {
    explicit RowChanges(JobListModel *model)
        : inserted(model, &JobListModel::rowsInserted), removed(model, &JobListModel::rowsRemoved),
          changed(model, &JobListModel::dataChanged), reset(model, &JobListModel::modelReset),
          moved(model, &JobListModel::rowsMoved), relaid(model, &JobListModel::layoutChanged)
    {
    }
    QSignalSpy inserted, removed, changed, reset, moved, relaid;
    qsizetype total() const
    {
        return inserted.size() + removed.size() + changed.size() + reset.size() + moved.size() + relaid.size();
    }
};

// A queue of `count` jobs, newest first.
QList<PrintJob> queueOf(int count)
{
    QList<PrintJob> jobs;
    for (int id = count; id >= 1; --id)
        jobs.append({id, QStringLiteral("Job %1").arg(id), 0});
    return jobs;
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
        JobsList *list = f.page->jobsList();
        QCOMPARE(list->rows()->rowCount(), 3);
        QCOMPARE(list->shownTitle(0), QStringLiteral("Quarterly report.pdf"));
        QCOMPARE(shown(list, 0, JobListModel::IdTextRole).toString(), QStringLiteral("ID: 12"));
        QCOMPARE(shown(list, 1, JobListModel::StatusTextRole).toString(), QStringLiteral("Pending"));
        QCOMPARE(shown(list, 2, JobListModel::StatusTextRole).toString(), QStringLiteral("Paper Out"));
        QVERIFY(list->list()->isVisible());
        QVERIFY(!list->emptyCard()->isVisible());
        QVERIFY(!list->shownNote()->isVisible()); // the whole queue is listed
        QTRY_VERIFY(rowOnScreen(list, 0));
        QVERIFY(list->list()->visualRect(list->rows()->index(0)).height() > 40);
        QTest::qWait(20); // the rows settle at their widths
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-jobs"));

        // The same list again changes no row; a shorter one shows what is
        // left; an empty one shows the empty card.
        {
            RowChanges changes(list->rows());
            f.service.lastListing()->send(f.page->jobs());
            QCOMPARE(changes.total(), 0);
        }
        f.service.lastListing()->send({{13, QStringLiteral("Invoice"), 0}});
        QTest::qWait(20);
        QCOMPARE(list->rows()->rowCount(), 1);
        QVERIFY(list->list()->height() >= list->list()->visualRect(list->rows()->index(0)).height());
        QVERIFY(rowOnScreen(list, 0));
        f.service.lastListing()->send({});
        QVERIFY(list->emptyCard()->isVisible());
        QCOMPARE(list->rows()->rowCount(), 0);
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
        JobsList *list = f.page->jobsList();
        // Drawn as it is, markup and all: the row paints plain text.
        QTRY_VERIFY(list->shownTitle(0).endsWith(QChar(0x2026)));
        QCOMPARE(list->shownTitle(0).count(QLatin1Char('\n')), 1);
        QVERIFY(list->shownTitle(0).startsWith(QStringLiteral("<b>Annual</b> report")));
        QVERIFY(!list->shownTitle(0).contains(QChar(0x1b)));
        // Two lines take a taller row than one.
        f.service.lastListing()->send({{1, longTitle, 0}, {2, QStringLiteral("Short"), 0}});
        QTRY_VERIFY(list->list()->visualRect(list->rows()->index(0)).height()
                    > list->list()->visualRect(list->rows()->index(1)).height());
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

    void aLongQueueSaysHowManyItHolds()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        QCOMPARE(f.service.lastListing()->limit, kMaxListedJobs);
        JobsList *list = f.page->jobsList();
        f.service.lastListing()->send(queueOf(30), 2000);
        QCOMPARE(f.page->totalJobs(), 2000);
        QVERIFY(list->shownNote()->isVisible());
        QCOMPARE(list->shownNote()->text(), QStringLiteral("Showing 30 of 2000 jobs, newest first"));
        QCOMPARE(list->shownTitle(0), QStringLiteral("Job 30"));
        QTest::qWait(20);
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-cut"));
        f.service.lastListing()->send(queueOf(30));
        QVERIFY(!list->shownNote()->isVisible());

        // A page made to list fewer asks for fewer.
        test::FakePrintingService service;
        service.printers = {kOffice};
        PrintingQueuePage page(service, nullptr, 20);
        page.start();
        QTRY_VERIFY(service.lastListing());
        QCOMPARE(service.lastListing()->limit, 20);
    }

    // A list takes each new listing in as its difference from the last: the
    // rows of a 2000-job queue where one job changed and one arrived get one
    // update and one insertion, nothing else.
    void rowsAreUpdatedInPlace_data()
    {
        QTest::addColumn<QList<PrintJob>>("before");
        QTest::addColumn<QList<PrintJob>>("after");
        QTest::addColumn<QList<int>>("changes"); // inserted, removed, changed, reset
        const QList<PrintJob> queue = queueOf(2000);
        QList<PrintJob> busier = queue;
        busier[700].rawStatus = JobStatus::Printing;
        busier.prepend({2001, QStringLiteral("Arrived"), 0});
        QList<PrintJob> shorter = queue;
        shorter.remove(1000, 3);
        shorter.removeLast();
        QList<PrintJob> retitled = queue;
        retitled[5].title = QStringLiteral("A new name");
        QList<PrintJob> reordered = queue;
        std::swap(reordered[1], reordered[2]);
        QTest::newRow("one changed, one arrived") << queue << busier << QList<int>{1, 0, 1, 0};
        QTest::newRow("the same") << queue << queue << QList<int>{0, 0, 0, 0};
        QTest::newRow("some left") << queue << shorter << QList<int>{0, 2, 0, 0};
        QTest::newRow("retitled") << queue << retitled << QList<int>{0, 0, 1, 0};
        QTest::newRow("another order") << queue << reordered << QList<int>{0, 0, 0, 1};
        QTest::newRow("all new") << queueOf(3) << QList<PrintJob>{{7, "x", 0}, {8, "y", 0}} << QList<int>{1, 1, 0, 0};
        QTest::newRow("from none") << QList<PrintJob>{} << queueOf(5) << QList<int>{1, 0, 0, 0};
    }
    void rowsAreUpdatedInPlace()
    {
        QFETCH(QList<PrintJob>, before);
        QFETCH(QList<PrintJob>, after);
        QFETCH(QList<int>, changes);
        JobListModel model;
        model.setJobs(before);
        RowChanges seen(&model);
        model.setJobs(after);
        QCOMPARE(model.jobs(), after);
        QCOMPARE((QList<int>{int(seen.inserted.size()), int(seen.removed.size()), int(seen.changed.size()),
                             int(seen.reset.size())}),
                 changes);
        QCOMPARE(seen.moved.size() + seen.relaid.size(), 0);
        if (!seen.changed.isEmpty() && before.size() == after.size() && seen.reset.isEmpty()) {
            const auto at = seen.changed.first().first().value<QModelIndex>();
            QVERIFY(before[at.row()] != after[at.row()]);
        }
    }

    // The page keeps following its printer while another page is on screen
    // (the home window starts it after its first frame), but its rows wait:
    // no row work until it is shown, and then it shows the newest list.
    void aHiddenPageDoesNoRowWorkAndCatchesUpWhenShown()
    {
        test::FakePrintingService service;
        service.printers = {kOffice};
        QStackedWidget window;
        auto *other = new QWidget;
        auto *page = new PrintingQueuePage(service);
        window.addWidget(other);
        window.addWidget(page);
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->start();
        QTRY_VERIFY(service.lastListing());
        JobsList *list = page->jobsList();
        RowChanges hidden(list->rows());
        QList<PrintJob> jobs = queueOf(2000);
        service.lastListing()->send(jobs.first(kMaxListedJobs), 2000);
        jobs[10].rawStatus = JobStatus::Printing;
        jobs.prepend({2001, QStringLiteral("Arrived"), 0});
        service.lastListing()->send(jobs.first(kMaxListedJobs), 2001);
        QCoreApplication::processEvents();
        QCOMPARE(page->jobs(), jobs.first(kMaxListedJobs)); // the page's state follows
        QCOMPARE(page->totalJobs(), 2001);
        QCOMPARE(hidden.total(), 0);
        QCOMPARE(list->rows()->rowCount(), 0);

        window.setCurrentWidget(page);
        QCOMPARE(list->rows()->jobs(), jobs.first(kMaxListedJobs));
        QCOMPARE(list->shownNote()->text(), QStringLiteral("Showing 1000 of 2001 jobs, newest first"));
        QVERIFY(list->shownNote()->isVisible());
        QTRY_VERIFY(rowOnScreen(list, 0));
        QCOMPARE(list->shownTitle(0), QStringLiteral("Arrived"));

        // Shown, it follows each list; hidden again, it waits again.
        RowChanges shown(list->rows());
        jobs.removeAt(1);
        service.lastListing()->send(jobs.first(kMaxListedJobs), 2000);
        QCOMPARE(shown.removed.size(), 1);
        window.setCurrentWidget(other);
        jobs.removeAt(1);
        service.lastListing()->send(jobs.first(kMaxListedJobs), 1999);
        QCOMPARE(shown.removed.size(), 1);
        window.setCurrentWidget(page);
        QCOMPARE(shown.removed.size(), 2);
        QCOMPARE(list->rows()->jobs(), jobs.first(kMaxListedJobs));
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

QUILLMARK_XVFB_TEST_MAIN(TestPrintingQueuePage)
#include "tst_printing_queue_page.moc"
