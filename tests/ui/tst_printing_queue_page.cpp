// The Print Queue page over a scripted printing service, on a private X
// server: the printer choice, the job list following the stream (its rows
// updated in place, and only while shown), notices, and how rows look.

#include "Print/JobsList.h"
#include "Print/PrinterSelector.h"
#include "Print/PrintingQueuePage.h"
#include "Print/PrintingWidget.h"
#include "Print/job_list_model.h"
#include "Print/job_rows_view.h"
#include "Print/paused_queue_banner.h"
#include "admin_fakes.h"
#include "platform/spooler/spooler_bits.h"
#include "printing_fakes.h"
#include "test_main.h"
#include "test_support.h"
#include "themed_screenshots.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/neu_theme.h"
#include "ui/snack_bar.h"
#include "widget/error_panel.h"
#include "xvfb_server.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace quillmark;

namespace {

// Lab has the default flag and Office has not, so a page given both opens on Lab although Office
// comes first in the list. Tests that switch printers rely on this and go from Lab to Office.
const Printer kOffice{QStringLiteral("Office"), false};
const Printer kLab{QStringLiteral("Lab"), true};
// Kept in one place because the same words are expected twice: after a prefix in the notice, and
// bare in the error panel.
const QString kSchedulerDown =
    QStringLiteral("Cannot connect to the print scheduler at localhost:631 (is CUPS running there?)");

// The colour `widget` paints at `point` (of its own).
QColor cardColourAt(QWidget *widget, QPoint point)
{
    // `point` is in the widget's logical coordinates while the grabbed image is in device pixels,
    // hence the scaling: at a ratio of 2, point (10, 20) reads pixel (20, 40).
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
}

// The text of the notice now on the page, or an empty string when there is none, so comparing with
// QString() checks that no notice is up.
QString noticeOn(QWidget *page)
{
    ui::SnackBar *notice = ui::SnackBar::current(page);
    return notice ? notice->message() : QString();
}

// Asks the model, not the painted row, so the answer does not depend on the row being scrolled
// into view or laid out yet.
QVariant shown(JobsList *list, int row, int role)
{
    return list->rows()->index(row).data(role);
}

// Whether row `row` is laid out and at least partly in the list's viewport.
bool rowOnScreen(JobsList *list, int row)
{
    // visualRect() is in viewport coordinates and so compares directly with the viewport's own
    // rect. It is not valid until the view has laid the row out, which happens some time after the
    // model changes; callers therefore poll this with QTRY_VERIFY.
    const QRect rect = list->list()->visualRect(list->rows()->index(row));
    return list->list()->isVisible() && rect.isValid() && rect.intersects(list->list()->viewport()->rect());
}

// Every change a model tells its views about.
struct RowChanges {
    // The spies count from construction on, so make one after the setup whose signals should not
    // count and before the change under test.
    explicit RowChanges(JobListModel *model)
        : inserted(model, &JobListModel::rowsInserted), removed(model, &JobListModel::rowsRemoved),
          changed(model, &JobListModel::dataChanged), reset(model, &JobListModel::modelReset),
          moved(model, &JobListModel::rowsMoved), relaid(model, &JobListModel::layoutChanged)
    {
    }
    QSignalSpy inserted, removed, changed, reset, moved, relaid;
    qsizetype total() const
    {
        // Counts signals, not rows: three neighbouring rows removed in one go add one. Zero means
        // that the views were told of nothing at all.
        return inserted.size() + removed.size() + changed.size() + reset.size() + moved.size() + relaid.size();
    }
};

// Presses and lets go of the button of `action` in row `row`.
void clickAction(JobsList *list, int row, JobAction action)
{
    // The rect is in viewport coordinates and is invalid when the row does not offer `action`, so
    // a test must only click what the job's state allows.
    const QRect button = list->list()->actionRect(list->rows()->index(row), action);
    // A failure here returns from this helper only: it is recorded against the running test, which
    // still goes on to its next statement.
    QVERIFY(button.isValid());
    // The event goes to the viewport, since that is the widget in a scroll area that receives the
    // mouse; the buttons are painted parts of the row and not widgets to click.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, button.center());
}

// A queue of `count` jobs, newest first.
QList<PrintJob> queueOf(int count)
{
    QList<PrintJob> jobs;
    // Ids count down, so row r holds job count - r: queueOf(3) is jobs 3, 2, 1, and row 0 of
    // queueOf(2000) is job 2000. The numbers in the row update cases build on this.
    for (int id = count; id >= 1; --id)
        jobs.append({id, QStringLiteral("Job %1").arg(id), 0});
    return jobs;
}

} // namespace

// Tests using the page build their own service and page, so no stream, choice or notice carries
// over from one to the next. What they share is the application's theme, which is set once and
// must be light again after a test that changes it.
class TestPrintingQueuePage : public QObject {
    Q_OBJECT
private:
    // The page is the last member and so is destroyed first, while the service and the
    // administration it was given still exist. Keep that order when adding members.
    struct Fixture {
        test::FakePrintingService service;
        test::FakePrinterAdmin admin;
        std::unique_ptr<PrintingQueuePage> page;
        // Without `withAdmin` the page gets a null administration, as a page that may not resume
        // printers does. The fixed size matters to the tests that measure: half of 640 is the 320
        // pixels the job list may take.
        explicit Fixture(QList<Printer> printers, bool withAdmin = true)
        {
            service.printers = std::move(printers);
            page = std::make_unique<PrintingQueuePage>(service, withAdmin ? &admin : nullptr);
            page->resize(900, 640);
        }
        // Showing the page is enough to make it list printers and follow a queue; nothing here
        // calls its start(). Whatever scripts the printer listing, such as an error or a held
        // answer, must therefore be set on the service before this call.
        void start()
        {
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        }
    };

private Q_SLOTS:
    // The theme belongs to the whole application, so it is fixed before the first page is built;
    // colours and screenshots depend on it.
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void startsWithTheDefaultPrinterAndAnEmptyQueue()
    {
        Fixture f({kOffice, kLab});
        // `listings` holds the job streams that were opened, not the printer listings: it stays
        // empty when there is no printer to follow.
        QVERIFY(f.service.listings.isEmpty()); // nothing before start
        f.start();
        // The printers arrive asynchronously, so the first stream is waited for. The checks after
        // it can be immediate, as the choice was made before the stream was opened.
        QTRY_COMPARE(f.service.listings.size(), 1);
        QCOMPARE(f.page->selectedPrinter(), std::optional<Printer>(kLab));
        QCOMPARE(f.service.lastListing()->printer, QStringLiteral("Lab"));
        QVERIFY(f.service.lastListing()->listened);
        QCOMPARE(f.page->printerSelector()->select()->currentText(), QStringLiteral("Lab"));
        // Until the first list arrives the queue reads as empty.
        QVERIFY(!f.page->isLoading());
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
        QVERIFY(!f.page->jobsList()->spinner()->isVisible());
        // Showing the page has already started it, so an explicit start() must change nothing. A
        // second stream here would mean the queue was being followed twice.
        f.page->start();
        QCOMPARE(f.service.listings.size(), 1); // only once
    }

    void withoutADefaultTheFirstPrinterIsChosen()
    {
        // Neither printer has the default flag, so the choice falls back on list order: Office,
        // not Back.
        Fixture f({kOffice, Printer{QStringLiteral("Back"), false}});
        f.start();
        QTRY_COMPARE(f.page->selectedPrinter(), std::optional<Printer>(kOffice));
    }

    void listsTheJobsTheStreamSends()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        // send() reaches the page at once, so the page's jobs and the model's rows are compared
        // without waiting. Only geometry is polled, because the view lays its rows out later.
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
            // The page's own list is sent back to it, equal job for job. A signal here would mean
            // needless repainting at every listing that brings nothing new.
            f.service.lastListing()->send(f.page->jobs());
            QCOMPARE(changes.total(), 0);
        }
        f.service.lastListing()->send({{13, QStringLiteral("Invoice"), 0}});
        QTest::qWait(20);
        QCOMPARE(list->rows()->rowCount(), 1);
        // With two of three jobs gone the list may shrink, but not below the height of the row
        // that is left, or that row would be cut off.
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
        // A QPointer turns null when its object is destroyed, so the check after the switch shows
        // that the old stream is deleted, not merely cancelled, and at once, with no event loop
        // turn in between.
        QPointer<test::ScriptedJobList> first = f.service.lastListing();
        first->send({{5, QStringLiteral("Old"), 0}});
        // Emitted directly, in place of a choice made in the drop-down, so this covers the page's
        // reaction and not the selector's own handling.
        Q_EMIT f.page->printerSelector()->printerSelected(kOffice);
        QVERIFY(!first); // the old stream is stopped and gone
        QCOMPARE(f.service.listings.size(), 2);
        QCOMPARE(f.service.lastListing()->printer, QStringLiteral("Office"));
        // The old printer's jobs go before the new printer's first list comes, so Lab's job 5 is
        // never shown as one of Office's. Unlike at the first start, the wait is shown with a
        // spinner.
        QVERIFY(f.page->jobs().isEmpty());
        QVERIFY(f.page->isLoading());
        QVERIFY(f.page->jobsList()->spinner()->isVisible());
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-loading"));
        f.service.lastListing()->send({});
        QVERIFY(!f.page->isLoading());
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
        // No printer is not a choice to follow: Office stays selected.
        f.page->_onPrinterSelected(std::nullopt); // ignored
        QCOMPARE(f.page->selectedPrinter(), std::optional<Printer>(kOffice));
    }

    void aStreamErrorIsANoticeAndTheStreamGoesOn()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        // The raw pointer is used again after the failure because the error must not replace the
        // stream; the comparison with jobsSubscription() below checks just that.
        test::ScriptedJobList *stream = f.service.lastListing();
        stream->fail(QStringLiteral("The printer or class does not exist."));
        QCOMPARE(noticeOn(f.page.get()), QStringLiteral("Error fetching jobs: The printer or class does not exist."));
        QVERIFY(!f.page->isLoading());
        QVERIFY(!stream->cancelled);
        QCOMPARE(f.page->jobsSubscription(), stream);
        // The same stream delivers a list after its error, and the page takes it in as usual, with
        // no reselection or Retry.
        stream->send({{3, QStringLiteral("Later"), 0}});
        QCOMPARE(f.page->jobs().size(), 1);
    }

    // A print system that does not answer is a notice, and the page says so
    // in its words with Retry, instead of an empty queue; Retry asks again.
    void aFailedListingIsSaidSoWithRetryAndLeavesNoChoice()
    {
        Fixture f({kOffice});
        // Set before the page is shown, since showing it is what asks for the printers.
        f.service.listingError = kSchedulerDown;
        f.start();
        QTRY_COMPARE(noticeOn(f.page.get()), QStringLiteral("Failed to get printers: ") + kSchedulerDown);
        // Without a printer there is no queue to ask for, so no stream is opened, and the selector
        // is left with no current entry.
        QVERIFY(f.service.listings.isEmpty());
        QVERIFY(!f.page->isLoading());
        QCOMPARE(f.page->printerSelector()->select()->currentIndex(), -1);
        ErrorPanel *panel = f.page->listingFailure();
        QVERIFY(panel->isVisible());
        // The panel has the bare error, while the notice above puts "Failed to get printers: "
        // before the same words.
        QCOMPARE(panel->message(), kSchedulerDown);
        QVERIFY(panel->retryButton()->isVisible());
        // Neither "No Active Jobs" nor a spinner: there is no queue to show.
        QVERIFY(!f.page->jobsList()->isVisible());
        QVERIFY(!f.page->jobsList()->emptyCard()->isVisible());
        test::saveThemedScreenshots(f.page.get(), QStringLiteral("print-queue-scheduler-down"),
                                    {QSize(800, 560), QSize(1280, 720)});

        // Cleared before the press, so the listing that Retry asks for succeeds. It then goes the
        // whole way a first start does: printer chosen, stream opened, panel hidden.
        f.service.listingError.reset();
        QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(f.service.listings.size(), 1);
        QVERIFY(!f.page->listingError());
        QVERIFY(!panel->isVisible());
        QCOMPARE(f.page->selectedPrinter(), std::optional<Printer>(kOffice));
        f.service.lastListing()->send({});
        QVERIFY(f.page->jobsList()->emptyCard()->isVisible());
    }

    // The printer choice, the job rows, the paused banner and the empty queue
    // are the kit's cards of the theme in effect, their texts readable on
    // them: on a page built in either theme and on one whose theme changes.
    void theCardsFollowTheTheme_data()
    {
        QTest::addColumn<bool>("builtDark");
        QTest::newRow("built light") << false;
        QTest::newRow("built dark") << true;
    }
    void theCardsFollowTheTheme()
    {
        QFETCH(bool, builtDark);
        const ui::ThemeMode builtIn = builtDark ? ui::ThemeMode::Dark : ui::ThemeMode::Light;
        // Restores the light theme on every way out, including the early return of a failed check;
        // otherwise the tests after this one would run in the dark theme.
        const auto light = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        // Applied before either fixture exists, so that the pages are really built in this theme
        // and not switched to it later.
        ui::applyTheme(builtIn);
        Fixture f({kOffice, kLab});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        // A page shows either job rows or the empty card, so the card needs a second page with an
        // empty queue.
        Fixture empty({kOffice});
        empty.start();
        QTRY_VERIFY(empty.service.lastListing());
        empty.service.lastListing()->send({});
        // The last value of a job says that its printer is paused. Job 12 has it and is not held,
        // which is enough to bring the banner up although job 13, whatever its title says, has
        // neither state.
        f.service.lastListing()->send(
            {{12, QStringLiteral("Quarterly report.pdf"), 0, true}, {13, QStringLiteral("Held letter"), 0}});
        QVERIFY(f.page->pausedBanner()->isVisible());
        // The first pass checks the theme the page was built in, the others a change: built light
        // goes light, dark, light; built dark goes dark, dark, light, so both cases end in light.
        for (const ui::ThemeMode mode : {builtIn, ui::ThemeMode::Dark, ui::ThemeMode::Light}) {
            ui::applyTheme(mode);
            // Lets the events that a theme change posts be delivered before any colour is read.
            QCoreApplication::processEvents();
            const QColor surface = mode == ui::ThemeMode::Dark ? ui::neu::darkTheme().surface : QColor(Qt::white);
            const QColor text =
                mode == ui::ThemeMode::Dark ? ui::neu::darkTheme().text : QColor::fromRgba(ui::colors::ink);
            const QString theme = mode == ui::ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            NeuSelect *select = f.page->printerSelector()->select();
            QCOMPARE(cardColourAt(select, select->rect().center()), surface);
            JobsList *list = f.page->jobsList();
            const QRect row = list->list()->visualRect(list->rows()->index(0));
            // Sampled 6 pixels in from the row's left edge at mid-height, to read the card's
            // surface and not the text on it.
            QCOMPARE(cardColourAt(list->list()->viewport(), QPoint(row.left() + 6, row.center().y())), surface);
            QLabel *line = f.page->pausedBanner()->line();
            QCOMPARE(line->palette().color(QPalette::WindowText), text);
            QWidget *card = empty.page->jobsList()->emptyCard();
            QVERIFY(card->isVisible());
            QCOMPARE(cardColourAt(card, QPoint(10, card->height() / 2)), surface);
            // The kit's texts there are large: 3:1 at least, as on the other pages.
            for (QLabel *label : card->findChildren<QLabel *>())
                QVERIFY2(test::contrastRatio(label->palette().color(QPalette::WindowText), surface) >= 3.0,
                         qPrintable(label->text() + QLatin1Char(' ') + theme));
        }
        test::saveThemedScreenshots(f.page.get(), QStringLiteral("print-queue-themed"),
                                    {QSize(800, 560), QSize(1280, 720)});
        test::saveThemedScreenshots(empty.page.get(), QStringLiteral("print-queue-themed-empty"), {QSize(800, 560)});
    }

    void withoutPrintersTheSelectorShowsItsHint()
    {
        // No printers at all is a valid answer, not a failure: the page ends its loading with the
        // selector's hint and the empty card, and opens no stream.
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
        // Held before the page is shown, so its request for printers stays unanswered and the
        // loading state can be checked without a race. Opening the gate lets the answer through.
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
        // One title with three things to get right: markup, an escape character, and 80 times
        // "word ", which is 400 characters and far more than two lines hold.
        const QString longTitle =
            QStringLiteral("<b>Annual</b> report\x1b[31m ") + QString(QStringLiteral("word ")).repeated(80);
        f.service.lastListing()->send({{1, longTitle, 0}});
        JobsList *list = f.page->jobsList();
        // Drawn as it is, markup and all: the row paints plain text.
        QTRY_VERIFY(list->shownTitle(0).endsWith(QChar(0x2026)));
        // One line break means exactly two lines. The tags must survive as typed, while the escape
        // character must be gone.
        QCOMPARE(list->shownTitle(0).count(QLatin1Char('\n')), 1);
        QVERIFY(list->shownTitle(0).startsWith(QStringLiteral("<b>Annual</b> report")));
        QVERIFY(!list->shownTitle(0).contains(QChar(0x1b)));
        // Two lines take a taller row than one.
        f.service.lastListing()->send({{1, longTitle, 0}, {2, QStringLiteral("Short"), 0}});
        // Rows do not share one height: the cut title takes two lines and "Short" takes one, so
        // row 0 must be the taller.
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
        // Waits for a list with real height first; one not laid out yet would pass the limit below
        // without showing anything.
        QTRY_VERIFY(f.page->jobsList()->list()->height() > 100);
        QVERIFY(f.page->jobsList()->list()->height() <= f.page->height() / 2);
    }

    void aLongQueueSaysHowManyItHolds()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        // The page hands its limit on to the service, so a long queue is cut where it is listed
        // and not after all of it has arrived.
        QCOMPARE(f.service.lastListing()->limit, kMaxListedJobs);
        JobsList *list = f.page->jobsList();
        // 30 jobs arrive with a total of 2000. The note takes its first number from the jobs
        // listed, not from the limit, and its second from the total.
        f.service.lastListing()->send(queueOf(30), 2000);
        QCOMPARE(f.page->totalJobs(), 2000);
        QVERIFY(list->shownNote()->isVisible());
        QCOMPARE(list->shownNote()->text(), QStringLiteral("Showing 30 of 2000 jobs, newest first"));
        QCOMPARE(list->shownTitle(0), QStringLiteral("Job 30"));
        QTest::qWait(20);
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-cut"));
        // Sent without a separate total, the 30 jobs are the whole queue, so the note goes away.
        f.service.lastListing()->send(queueOf(30));
        QVERIFY(!list->shownNote()->isVisible());

        // A page made to list fewer asks for fewer.
        test::FakePrintingService service;
        service.printers = {kOffice};
        // This page is never shown, so it has to be started by hand. It is declared after its
        // service and is therefore destroyed before it.
        PrintingQueuePage page(service, nullptr, nullptr, 20);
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
        // Row 700 is job 1300, and the arrival put in front next moves it to row 701. Jobs must be
        // matched by id: compared by position, every row would seem changed.
        busier[700].rawStatus = JobStatus::Printing;
        busier.prepend({2001, QStringLiteral("Arrived"), 0});
        QList<PrintJob> shorter = queue;
        // Rows 1000 to 1002 are jobs 1000, 999 and 998, and the last row is job 1. Four jobs leave
        // in two separate runs, hence the two removals expected below.
        shorter.remove(1000, 3);
        shorter.removeLast();
        QList<PrintJob> retitled = queue;
        retitled[5].title = QStringLiteral("A new name");
        QList<PrintJob> reordered = queue;
        // The same jobs in another order are expected as one reset, not as moves or as removals
        // and insertions.
        std::swap(reordered[1], reordered[2]);
        QTest::newRow("one changed, one arrived") << queue << busier << QList<int>{1, 0, 1, 0};
        QTest::newRow("the same") << queue << queue << QList<int>{0, 0, 0, 0};
        QTest::newRow("some left") << queue << shorter << QList<int>{0, 2, 0, 0};
        QTest::newRow("retitled") << queue << retitled << QList<int>{0, 0, 1, 0};
        QTest::newRow("another order") << queue << reordered << QList<int>{0, 0, 0, 1};
        // No id is in both lists: the three old rows go as one run and the two new ones come as
        // one run, so one signal each.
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
        // Made after the first list is in, so only the step from `before` to `after` is counted.
        RowChanges seen(&model);
        model.setJobs(after);
        QCOMPARE(model.jobs(), after);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{int(seen.inserted.size()), int(seen.removed.size()), int(seen.changed.size()),
                             int(seen.reset.size())}),
                 changes);
        QCOMPARE(seen.moved.size() + seen.relaid.size(), 0);
        // A row number means the same job in both lists only if nothing arrived or left.
        // "Retitled" passes this condition and must report row 5; where a job arrived, the rows
        // have shifted and the comparison would prove nothing.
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
        // The first widget added becomes the current one, so `other` is on screen and the page
        // stays hidden. The window takes ownership of both and, declared after the service,
        // destroys the page while the service still exists.
        window.addWidget(other);
        window.addWidget(page);
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A hidden page is not started by being shown, so it is started by hand here.
        page->start();
        QTRY_VERIFY(service.lastListing());
        JobsList *list = page->jobsList();
        RowChanges hidden(list->rows());
        QList<PrintJob> jobs = queueOf(2000);
        service.lastListing()->send(jobs.first(kMaxListedJobs), 2000);
        jobs[10].rawStatus = JobStatus::Printing;
        jobs.prepend({2001, QStringLiteral("Arrived"), 0});
        // Two lists arrive while the page is hidden. The new job 2001 pushes the last of the first
        // thousand out of the second list, and the page's state must follow that although no row
        // is made.
        service.lastListing()->send(jobs.first(kMaxListedJobs), 2001);
        QCoreApplication::processEvents();
        QCOMPARE(page->jobs(), jobs.first(kMaxListedJobs)); // the page's state follows
        QCOMPARE(page->totalJobs(), 2001);
        QCOMPARE(hidden.total(), 0);
        QCOMPARE(list->rows()->rowCount(), 0);

        // Showing the page brings the rows up to date before this call returns, straight to the
        // newest list; the checks after it do not wait.
        window.setCurrentWidget(page);
        QCOMPARE(list->rows()->jobs(), jobs.first(kMaxListedJobs));
        QCOMPARE(list->shownNote()->text(), QStringLiteral("Showing 1000 of 2001 jobs, newest first"));
        QVERIFY(list->shownNote()->isVisible());
        QTRY_VERIFY(rowOnScreen(list, 0));
        QCOMPARE(list->shownTitle(0), QStringLiteral("Arrived"));

        // Shown, it follows each list; hidden again, it waits again.
        RowChanges shown(list->rows());
        // Row 0 is the arrived job 2001, so this takes job 2000 out. Another job moves up into the
        // listed thousand, which is an insertion; only removals are counted here.
        jobs.removeAt(1);
        service.lastListing()->send(jobs.first(kMaxListedJobs), 2000);
        QCOMPARE(shown.removed.size(), 1);
        window.setCurrentWidget(other);
        jobs.removeAt(1);
        service.lastListing()->send(jobs.first(kMaxListedJobs), 1999);
        // Still one: the list without job 1999 came while the page was hidden. The second removal
        // is counted as soon as the page is shown again.
        QCOMPARE(shown.removed.size(), 1);
        window.setCurrentWidget(page);
        QCOMPARE(shown.removed.size(), 2);
        QCOMPARE(list->rows()->jobs(), jobs.first(kMaxListedJobs));
    }

    // Each row offers what its job's state allows, as buttons a screen reader
    // hears of too.
    void rowsOfferTheirJobsActions_data()
    {
        using Actions = QList<JobAction>;
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<QString>("heard");
        QTest::newRow("held") << quint32(JobStatus::Paused) << Actions{JobAction::release, JobAction::cancel}
                              << "Report, Held, ID: 12. Actions: Release, Cancel";
        QTest::newRow("pending") << quint32(0) << Actions{JobAction::hold, JobAction::cancel}
                                 << "Report, Pending, ID: 12. Actions: Hold, Cancel";
        QTest::newRow("printing") << quint32(JobStatus::Printing) << Actions{JobAction::cancel}
                                  << "Report, Processing, ID: 12. Actions: Cancel";
        // A job being deleted offers nothing, and its spoken text then ends after the ID, with no
        // empty "Actions:" part.
        QTest::newRow("being cancelled") << quint32(JobStatus::Deleting) << Actions{} << "Report, Deleting, ID: 12";
    }
    void rowsOfferTheirJobsActions()
    {
        using Actions = QList<JobAction>;
        QFETCH(quint32, bits);
        QFETCH(Actions, actions);
        QFETCH(QString, heard);
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        f.service.lastListing()->send({{12, QStringLiteral("Report"), bits}});
        JobsList *list = f.page->jobsList();
        QTRY_VERIFY(rowOnScreen(list, 0));
        QCOMPARE(list->rows()->actionsAt(0), actions);
        QCOMPARE(shown(list, 0, Qt::AccessibleTextRole).toString(), heard);
        const QModelIndex row = list->rows()->index(0);
        // Goes through all three actions, not just the expected ones, so that a button the state
        // does not allow is found too: its rect must be invalid.
        for (const JobAction action : {JobAction::hold, JobAction::release, JobAction::cancel}) {
            const QRect button = list->list()->actionRect(row, action);
            QCOMPARE(button.isValid(), actions.contains(action));
            // Inside the row, clear of the title.
            if (button.isValid())
                QVERIFY(list->list()->visualRect(row).contains(button));
        }
    }

    // A press of a row's button asks the print system; until it answers, the
    // row's buttons are greyed and do nothing; then the list is asked for again.
    void aButtonAsksThePrintSystemThenTheListAgain()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        f.service.lastListing()->send({{12, QStringLiteral("Report"), 0}, {13, QStringLiteral("Memo"), 0}});
        JobsList *list = f.page->jobsList();
        QTRY_VERIFY(rowOnScreen(list, 1));
        // Held before the press, so the action stays under way while the greyed row is checked.
        f.service.holdActions = true;
        clickAction(list, 0, JobAction::hold);
        QCOMPARE(f.service.actions, (QList<test::JobActionCall>{{"Office", 12, JobAction::hold}}));
        QVERIFY(shown(list, 0, JobListModel::BusyRole).toBool());
        // Being busy belongs to one job: the row below can still be used.
        QVERIFY(!shown(list, 1, JobListModel::BusyRole).toBool());
        // The button still has its place in the busy row, as clickAction() checks, but the press
        // must not reach the service.
        clickAction(list, 0, JobAction::cancel); // busy: nothing
        QCOMPARE(f.service.actions.size(), 1);
        QCOMPARE(f.service.lastListing()->refreshes, 0);
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-action-under-way"));
        f.service.actionGate.open();
        QTRY_VERIFY(!shown(list, 0, JobListModel::BusyRole).toBool());
        // One refresh, asked for only after the answer: before the gate opened the count was still
        // 0.
        QCOMPARE(f.service.lastListing()->refreshes, 1);
        QCOMPARE(noticeOn(f.page.get()), QString()); // what it did shows in the list
        clickAction(list, 1, JobAction::cancel);
        QTRY_COMPARE(f.service.actions.size(), 2);
        QCOMPARE(f.service.actions.last(), (test::JobActionCall{"Office", 13, JobAction::cancel}));
        // A press let go off the button is no click.
        const QRect hold = list->list()->actionRect(list->rows()->index(0), JobAction::hold);
        // The service has sent no new list since, so job 12 still offers Hold. The press starts on
        // that button and ends 30 pixels left of it, and the count of calls must stay at 2.
        QTest::mousePress(list->list()->viewport(), Qt::LeftButton, {}, hold.center());
        QTest::mouseRelease(list->list()->viewport(), Qt::LeftButton, {}, hold.topLeft() - QPoint(30, 0));
        QCOMPARE(f.service.actions.size(), 2);
    }

    // Tab reaches the list; Up and Down choose the job, Left and Right its
    // button, Enter or Space presses it, Delete cancels; the menu key lists
    // the job's actions.
    void theKeyboardReachesEveryAction()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        f.service.lastListing()->send(
            {{12, QStringLiteral("Report"), JobStatus::Paused}, {13, QStringLiteral("Memo"), 0}});
        JobsList *list = f.page->jobsList();
        QTRY_VERIFY(rowOnScreen(list, 1));
        // Key focus needs an active window, so activation is waited for before the focus is set.
        f.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        f.page->printerSelector()->select()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        JobRowsView *rows = list->list();
        QTRY_VERIFY(rows->hasFocus());
        // Coming in by Tab lands on the first job and its first button; without a current row the
        // keys would have nothing to act on.
        QCOMPARE(rows->currentIndex().row(), 0);
        QCOMPARE(rows->focusedAction(), 0);
        QTest::keyClick(rows, Qt::Key_Return); // Release
        QTest::keyClick(rows, Qt::Key_Right);
        QCOMPARE(rows->focusedAction(), 1);
        QTest::keyClick(rows, Qt::Key_Right); // stays on the last
        QCOMPARE(rows->focusedAction(), 1);
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-keyboard"));
        // Down goes to job 13, and Left then makes sure of its first button, so that Space presses
        // Hold. Delete, after Up, cancels job 12 whichever button is focused.
        QTest::keyClick(rows, Qt::Key_Down);
        QCOMPARE(rows->currentIndex().row(), 1);
        QTest::keyClick(rows, Qt::Key_Left);
        QTest::keyClick(rows, Qt::Key_Space); // Hold
        QTest::keyClick(rows, Qt::Key_Up);
        QTest::keyClick(rows, Qt::Key_Delete);
        // Compared as a whole list, so a missing, repeated or misplaced call fails as well as a
        // wrong one.
        QTRY_COMPARE(f.service.actions,
                     (QList<test::JobActionCall>{{"Office", 12, JobAction::release},
                                                 {"Office", 13, JobAction::hold},
                                                 {"Office", 12, JobAction::cancel}}));
        QTest::keyClick(rows, Qt::Key_Menu);
        QMenu *menu = nullptr;
        // The menu is a window of its own and not found among the page's visible rows, so it is
        // looked up by object name among the top-level widgets. The inner parentheses hold the
        // assignment that each poll repeats.
        QTRY_VERIFY((menu = test::findVisibleTopLevel<QMenu>(QStringLiteral("jobActionsMenu"))) != nullptr);
        QStringList entries;
        for (QAction *entry : menu->actions())
            entries << entry->text();
        QCOMPARE(entries, (QStringList{"Release job", "Cancel job"}));
        // Job 12 is still held in the last list sent, so the first entry is Release, the fourth
        // call in all.
        menu->actions().first()->trigger();
        QTRY_COMPARE(f.service.actions.size(), 4);
        QCOMPARE(f.service.actions.last(), (test::JobActionCall{"Office", 12, JobAction::release}));
    }

    void whatThePrintSystemRefusedIsANotice_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused") << false
                                 << "You may not hold job 12: only its owner or a printer administrator may "
                                    "(Unauthorized).";
        QTest::newRow("no answer") << true << "Could not hold job 12: the scheduler went away";
    }
    void whatThePrintSystemRefusedIsANotice()
    {
        QFETCH(bool, throws);
        QFETCH(QString, notice);
        Fixture f({kOffice});
        // A refusal is an outcome with its own words, shown unchanged. No answer makes the service
        // fail instead, and the page puts "Could not hold job 12: " before the error.
        f.service.actionAnswer = throws ? std::nullopt : std::optional(JobActionOutcome{false, notice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        f.service.lastListing()->send({{12, QStringLiteral("Report"), 0}});
        QTRY_VERIFY(rowOnScreen(f.page->jobsList(), 0));
        clickAction(f.page->jobsList(), 0, JobAction::hold);
        QTRY_COMPARE(noticeOn(f.page.get()), notice);
        QVERIFY(!shown(f.page->jobsList(), 0, JobListModel::BusyRole).toBool()); // to try again
        // The list is asked for again after a failure too, since the job's state may not be what
        // the row shows.
        QCOMPARE(f.service.lastListing()->refreshes, 1);
    }

    // Jobs waiting on the paused printer say so; a banner over them offers to
    // resume it when the page may, and says how that went.
    void aPausedPrinterIsResumedFromTheBanner_data()
    {
        QTest::addColumn<bool>("withAdmin");
        QTest::addColumn<bool>("refused");
        QTest::newRow("resumed") << true << false;
        QTest::newRow("refused") << true << true;
        QTest::newRow("no administration") << false << false;
    }
    void aPausedPrinterIsResumedFromTheBanner()
    {
        QFETCH(bool, withAdmin);
        QFETCH(bool, refused);
        Fixture f({kOffice}, withAdmin);
        if (refused)
            f.admin.nextResume = AdminOutcome{AdminOutcome::Status::NeedsRights, QStringLiteral("Needs rights.")};
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        PausedQueueBanner *banner = f.page->pausedBanner();
        f.service.lastListing()->send({{12, QStringLiteral("Report"), JobStatus::Paused, true}});
        // The job is both held and on a paused printer. Resuming the printer would not print it,
        // so no banner is offered; the next list drops the hold and the banner appears.
        QVERIFY(!banner->isVisible()); // held: the hold keeps it, not the printer
        f.service.lastListing()->send({{12, QStringLiteral("Report"), 0, true}});
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->line()->text(), QStringLiteral("Office is paused: its jobs wait until it is resumed."));
        QCOMPARE(shown(f.page->jobsList(), 0, JobListModel::StatusTextRole).toString(),
                 QStringLiteral("Waiting: the printer is paused"));
        QCOMPARE(banner->resumeButton()->isVisible(), withAdmin);
        // Without administration the banner still explains the wait but has no button, so there is
        // nothing left to press in this case.
        if (!withAdmin)
            return;
        QTest::qWait(20);
        test::saveScreenshot(f.page.get(), QStringLiteral("print-queue-paused-banner"));
        banner->resumeButton()->click();
        QTRY_COMPARE(f.admin.resumes, QStringList{"Office"});
        QTRY_COMPARE(noticeOn(f.page.get()), refused ? QStringLiteral("Needs rights.") : QStringLiteral("Resumed."));
        // Refused or not, the answer is followed by one new request for the list, and the button
        // can be pressed again.
        QCOMPARE(f.service.lastListing()->refreshes, 1);
        QVERIFY(!banner->resumeButton()->isBusy());
        // The banner goes by the list and not by the answer to the resume: after a refusal the job
        // still waits on the paused printer and the banner stays, otherwise it goes.
        f.service.lastListing()->send({{12, QStringLiteral("Report"), 0, refused}});
        QCOMPARE(banner->isVisible(), refused);
    }

    void goingAwayStopsTheStream()
    {
        Fixture f({kOffice});
        f.start();
        QTRY_VERIFY(f.service.lastListing());
        QPointer<test::ScriptedJobList> stream = f.service.lastListing();
        // Destroying the page must take the stream along at once; a stream left over would go on
        // delivering lists to a page that is gone.
        f.page.reset();
        QVERIFY(!stream); // owned by the page, cancelled and gone with it
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it; without that the program would not link.
QUILLMARK_XVFB_TEST_MAIN(TestPrintingQueuePage)
#include "tst_printing_queue_page.moc"
