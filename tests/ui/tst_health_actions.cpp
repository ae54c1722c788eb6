// The health page's queue actions over a scripted spooler and administration:
// which actions each queue state offers (in the detail view and as "Fix now"),
// resuming and the new check after it, cancelling only after the user agrees,
// the test page followed in the print status dialog, and the answers shown.

#include "Print/confirm_dialog.h"
#include "Print/print_status_dialog.h"
#include "admin_fakes.h"
#include "discovery_fakes.h"
#include "health_fakes.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/printer_actions.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/gradient_button.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillmark;

namespace {

// Outside text that would read as markup in a rich label.
const QString kQueue = QStringLiteral("Flur <b>2</b>");
// The page reads this fixed time in place of the system clock, so a job's age comes out the same
// on every run.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1797327005, Qt::UTC);

// Builds the page over fakes and runs one health check before the constructor returns, so a test
// starts with finished results. The fakes are declared before the model, and the model before the
// page. Destruction goes the other way round, so nothing outlives what it refers to.
struct Fixture {
    test::FakeSpooler spooler;
    test::FakeProbeToolkit toolkit;
    test::FakeNameResolver resolver;
    test::FakePrinterDevice device;
    test::FakeServiceBrowser browser;
    test::FakeLauncher launcher;
    test::FakePrinterAdmin admin;
    test::FakePrintingService printing;
    std::unique_ptr<PrinterHealthViewModel> model;
    std::unique_ptr<PrinterHealthPage> page;

    // `printingFor` > 0: one of the jobs has been printing for that many seconds.
    explicit Fixture(quint32 status, qint64 jobs = 0, bool withAdmin = true, qint64 printingFor = 0)
    {
        // The queue has to be in the spooler before the check at the end of this constructor looks
        // it up.
        spooler.printers = {kQueue};
        setQueue(status, jobs, printingFor);
        model = std::make_unique<PrinterHealthViewModel>(spooler, ProbeSeams{toolkit, resolver, device, browser});
        HealthPageTimings timings;
        timings.now = [] { return kNow; };
        // Without administration the page gets a null pointer and must offer no queue actions.
        page = std::make_unique<PrinterHealthPage>(*model, launcher, nullptr, timings, withAdmin ? &admin : nullptr,
                                                   &printing);
        page->resize(1030, 1000);
        page->show();
        QCoro::waitFor(model->runHealthCheck(kQueue));
    }

    // The queue as the scheduler reports it.
    void setQueue(quint32 status, qint64 jobs, qint64 printingFor = 0)
    {
        // Writes the state twice, as words and as raw status bits, and keeps the two in step:
        // paused and not accepting gives both words, no known bit gives "Ready". The page does not
        // notice a change made here until another check reads the record.
        QStringList words;
        if (status & PrinterStatus::Paused)
            words << QStringLiteral("Paused");
        if (status & PrinterStatus::NotAvailable)
            words << QStringLiteral("Not available");
        Record record = test::printerRecord(kQueue, QStringLiteral("usb://Brother/HL"),
                                            words.isEmpty() ? QStringList{QStringLiteral("Ready")} : words);
        record.insert(QStringLiteral("status"), qint64(status));
        record.insert(QStringLiteral("jobs"), jobs);
        // The job list is added only for a job in progress; otherwise the record has just the
        // count. The start is reckoned back from kNow, so 3600 makes a job that has been printing
        // for exactly an hour.
        if (printingFor > 0)
            record.insert(QStringLiteral("jobs_list"),
                          QVariantList{fromRecord(
                              Record{{QStringLiteral("job_id"), qint64(4)},
                                     {QStringLiteral("owner"), QStringLiteral("ann")},
                                     {QStringLiteral("document"), QStringLiteral("Poster")},
                                     {QStringLiteral("status"), qint64(JobStatus::Printing)},
                                     {QStringLiteral("total_pages"), qint64(1)},
                                     {QStringLiteral("processing_since"), kNow.toSecsSinceEpoch() - printingFor}})});
        // Replaces the whole record, so a job list from an earlier call does not linger.
        spooler.records[kQueue] = record;
    }

    // Null means that the action is not offered, or that there is no detail view. Tests look a
    // button up anew after each check and do not keep the pointer, as the view may have been
    // rebuilt.
    QAbstractButton *action(const QString &name) const
    {
        return page->detailView() ? page->detailView()->findChild<QAbstractButton *>(name) : nullptr;
    }
    // An answer counts only while it is shown: a label left in place but hidden gives an empty
    // string, just as a missing one does.
    QString answer() const
    {
        auto *label =
            page->detailView() ? page->detailView()->findChild<QLabel *>(QStringLiteral("actionAnswer")) : nullptr;
        return label && label->isVisibleTo(page.get()) ? label->text() : QString();
    }
    // Only an open box counts. One that was answered may still be a child of the page, and must
    // not be taken for a new question.
    ConfirmDialog *confirmation() const
    {
        auto *box = page->findChild<ConfirmDialog *>(QStringLiteral("cancelJobsConfirmation"));
        return box && box->isVisible() ? box : nullptr;
    }
    // An action can start a check when it is done, so both have to be idle before a test reads the
    // answer or counts the runs.
    bool settled() const { return !model->isRunning() && !page->actions()->isBusy(); }
};

} // namespace

class TestHealthActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program's typefaces, so the screenshots show its icons.
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void actionsFollowTheQueueState_data()
    {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<qint64>("jobs");
        QTest::addColumn<bool>("withAdmin");
        QTest::addColumn<qint64>("printingFor");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("testPage");
        // Typed as qint64 because a value put into a row must have exactly its column's type; a
        // plain 0 would be an int and stop the test.
        const qint64 none = 0;
        QTest::newRow("ready") << quint32(0) << qint64(0) << true << none << false << false << true;
        // Several jobs on a running queue are ordinary work, so the count alone must not offer
        // cancelling.
        QTest::newRow("ready with jobs printing") << quint32(0) << qint64(3) << true << none << false << false << true;
        // This row and the next differ only in the job's age. Two minutes is still normal
        // printing, an hour counts as stuck, so the limit lies somewhere between 120 and 3600
        // seconds.
        QTest::newRow("ready, a job printing for 2 minutes")
            << quint32(0) << qint64(1) << true << qint64(120) << false << false << true;
        QTest::newRow("ready, a job printing for an hour")
            << quint32(0) << qint64(1) << true << qint64(3600) << false << true << true;
        QTest::newRow("paused") << quint32(PrinterStatus::Paused) << qint64(0) << true << none << true << false << true;
        QTest::newRow("not accepting") << quint32(PrinterStatus::NotAvailable) << qint64(0) << true << none << true
                                       << false << true;
        QTest::newRow("stopped with jobs") << quint32(PrinterStatus::Paused | PrinterStatus::NotAvailable) << qint64(2)
                                           << true << none << true << true << true;
        // Paused with two jobs would offer every action, so the missing administration is the only
        // reason for three times false.
        QTest::newRow("no administration")
            << quint32(PrinterStatus::Paused) << qint64(2) << false << none << false << false << false;
    }
    void actionsFollowTheQueueState()
    {
        QFETCH(quint32, status);
        QFETCH(qint64, jobs);
        QFETCH(bool, withAdmin);
        QFETCH(qint64, printingFor);
        QFETCH(bool, resume);
        QFETCH(bool, cancel);
        QFETCH(bool, testPage);
        Fixture f(status, jobs, withAdmin, printingFor);
        QVERIFY(f.page->detailView());
        // The pointer is turned into a bool: what is checked is that the button exists, not that
        // it is enabled.
        QCOMPARE(bool(f.action(QStringLiteral("resumePrinter"))), resume);
        QCOMPARE(bool(f.action(QStringLiteral("cancelStuckJobs"))), cancel);
        QCOMPARE(bool(f.action(QStringLiteral("printTestPage"))), testPage);
        QVERIFY(f.answer().isEmpty());
        // "Fix now" on the printer's status (failed when stopped, a warning
        // when refusing) does what the queue calls for. A running queue with a
        // long job fails no step: its action is in the detail view only.
        if (resume || (cancel && status != 0)) {
            QVERIFY(f.page->summaryCard()); // a warning opens it as a critical failure does
            // The button is named after the step it belongs to, and that step differs between a
            // stopped and a refusing queue. Either name is accepted, but one of them has to be
            // there.
            auto *fixNow = f.page->summaryCard()->findChild<QAbstractButton *>(QStringLiteral("fixNow_printer_status"));
            if (!fixNow)
                fixNow =
                    f.page->summaryCard()->findChild<QAbstractButton *>(QStringLiteral("fixNow_printer_attention"));
            QVERIFY(fixNow);
            // Where both actions are offered, as in "stopped with jobs", resuming comes first and
            // the tooltip says so.
            QCOMPARE(fixNow->toolTip(),
                     resume ? QStringLiteral("Resume the printer, then check again")
                            : QStringLiteral("Cancel the stuck jobs (asks first)"));
        }
        // One screenshot is enough, and this row is the one that shows all three actions.
        if (QTest::currentDataTag() == QLatin1String("stopped with jobs")) {
            test::saveScreenshot(f.page->detailView(), QStringLiteral("health-detail-actions"));
        }
    }

    void resumeShowsTheAnswerAndChecksAgain_data()
    {
        // The outcome's status travels as an int and is cast back to its enum in the test.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("checksAgain");
        QTest::addColumn<QString>("button");
        const QString resumed = QStringLiteral("Flur <b>2</b> is accepting jobs and printing again.");
        // The refusal is put together from the program's own text and the system's word, and has
        // to reach the user with both.
        const QString refused = adminRightsText() + QStringLiteral(" (Forbidden)");
        QTest::newRow("resumed") << int(AdminOutcome::Status::Done) << resumed << true << "resumePrinter";
        QTest::newRow("resumed by Fix now")
            << int(AdminOutcome::Status::Done) << resumed << true << "fixNow_printer_status";
        QTest::newRow("refused") << int(AdminOutcome::Status::NeedsRights) << refused << false << "resumePrinter";
    }
    void resumeShowsTheAnswerAndChecksAgain()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, checksAgain);
        QFETCH(QString, button);
        Fixture f(PrinterStatus::Paused | PrinterStatus::NotAvailable);
        f.admin.nextResume = AdminOutcome{AdminOutcome::Status(status), message};
        // Changes only what the spooler reports. The page learns of it through a new check, so
        // after a refusal, which starts none, it goes on offering to resume.
        f.admin.onResume = [&f](const QString &) { f.setQueue(0, 0); };
        // Taken after the fixture's own check, so the comparison below counts only what the click
        // caused.
        const int runs = f.spooler.healthRuns;
        // Searched over the whole page, because "Fix now" sits in the summary card and the other
        // button in the detail view.
        auto *pressed = f.page->findChild<QAbstractButton *>(button);
        QVERIFY(pressed);
        pressed->click();
        QTRY_VERIFY(f.settled());
        QTRY_COMPARE(f.answer(), message);
        // Exactly one request, for the queue's raw name. A click that resumed twice would fail
        // here.
        QCOMPARE(f.admin.resumes, QStringList{kQueue});
        QCOMPARE(f.spooler.healthRuns, checksAgain ? runs + 1 : runs);
        // After a resume the new check reads a running queue: nothing to resume.
        QCOMPARE(bool(f.action(QStringLiteral("resumePrinter"))), !checksAgain);
    }

    // An answer belongs to the run it followed (and the check its action
    // starts itself): another run, or another printer chosen, removes it.
    void anAnswerGoesWithItsRun_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byNewTarget");
        const QString resumed = QStringLiteral("Flur <b>2</b> is accepting jobs and printing again.");
        QTest::newRow("resumed, then run again") << "resumePrinter" << resumed << false;
        QTest::newRow("resumed, then another printer") << "resumePrinter" << resumed << true;
        QTest::newRow("test page, then run again")
            << "printTestPage" << QStringLiteral("Test page sent to Flur <b>2</b>.") << false;
    }
    void anAnswerGoesWithItsRun()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        QFETCH(bool, byNewTarget);
        Fixture f(PrinterStatus::Paused | PrinterStatus::NotAvailable);
        f.spooler.printers << QStringLiteral("Other");
        f.spooler.records[QStringLiteral("Other")] =
            test::printerRecord(QStringLiteral("Other"), QStringLiteral("usb://Other/One"));
        // The fixture's check knew one printer. Loading again puts "Other" into the choice, at
        // index 1.
        QCoro::waitFor(f.model->loadPrinters());
        // Used by the resume rows only; for the test page the expected answer is the page's own
        // text.
        f.admin.nextResume = AdminOutcome{AdminOutcome::Status::Done, answer};
        f.admin.onResume = [&f](const QString &) { f.setQueue(0, 0); };
        f.action(button)->click();
        QTRY_VERIFY(f.settled());
        QTRY_COMPARE(f.answer(), answer);
        // A test page opens the status dialog, which is closed before going on. The resume rows
        // find none.
        if (auto *dialog = f.page->findChild<PrintStatusDialog *>())
            dialog->close();
        if (byNewTarget) {
            f.page->printerChoice()->setCurrentIndex(1);
            // QComboBox emits activated() only for a choice made by the user, not for
            // setCurrentIndex(), so the signal is sent by hand.
            Q_EMIT f.page->printerChoice()->activated(1);
            // Called without a name, the check takes the target just chosen.
            QCoro::waitFor(f.model->runHealthCheck());
        } else {
            f.page->runButton()->click();
        }
        QTRY_VERIFY(f.settled());
        // Without this the next line could pass for the wrong reason, since answer() is also empty
        // when there is no detail view.
        QVERIFY(f.page->detailView());
        QCOMPARE(f.answer(), QString());
        // The message has to be gone from the actions object too, not merely from the label, or it
        // could come back with the next view.
        QCOMPARE(f.page->actions()->message(), QString());
    }

    void cancellingNeedsTheUsersYes()
    {
        Fixture f(PrinterStatus::Paused, 2);
        f.admin.pendingIds = {11, 12};
        // After the cancel the queue is still paused but reports no jobs, which is what the new
        // check will read.
        f.admin.onCancel = [&f](const QString &) { f.setQueue(PrinterStatus::Paused, 0); };

        // Kept: nothing is cancelled.
        f.action(QStringLiteral("cancelStuckJobs"))->click();
        // The question names the number of jobs, so it can appear a moment after the click and is
        // waited for.
        QTRY_VERIFY(f.confirmation());
        // The queue's name contains tags; a label that guessed its format could draw them as
        // markup.
        QCOMPARE(f.confirmation()->message()->textFormat(), Qt::PlainText);
        QCOMPARE(f.confirmation()->message()->text(), QStringLiteral("Cancel the 2 unfinished jobs on Flur <b>2</b>?"));
        // The refusal has the keyboard: a stray key cancels nothing.
        QTRY_VERIFY(f.confirmation()->refuseButton()->hasFocus());
        test::saveScreenshot(f.confirmation(), QStringLiteral("health-cancel-confirmation"));
        f.confirmation()->findChild<QAbstractButton *>(QStringLiteral("keepJobs"))->click();
        QTRY_VERIFY(f.settled());
        // Declining is answered too, so the user sees that the click had an effect and that the
        // jobs are still there.
        QTRY_COMPARE(f.answer(), QStringLiteral("No jobs were canceled."));
        QVERIFY(f.admin.cancels.isEmpty());

        // Agreed: the jobs asked about go (not one that came while the user
        // read), the answer says how many, and a new check runs.
        const int runs = f.spooler.healthRuns;
        f.action(QStringLiteral("cancelStuckJobs"))->click();
        QTRY_VERIFY(f.confirmation());
        // Job 13 arrives while the question is open. The user agreed to two jobs, so the ids are
        // fixed when the question is asked and not read again on yes.
        f.admin.pendingIds << 13;
        f.confirmation()->findChild<QAbstractButton *>(QStringLiteral("confirmCancel"))->click();
        QTRY_VERIFY(f.settled());
        QTRY_COMPARE(f.answer(), QStringLiteral("2 jobs were canceled."));
        // One call in all, with ids 11 and 12. The declined round before it left no entry.
        QCOMPARE(f.admin.cancels, (QList<std::pair<QString, QList<int>>>{{kQueue, {11, 12}}}));
        QCOMPARE(f.admin.pendingIds, QList<int>{13});
        QCOMPARE(f.spooler.healthRuns, runs + 1);
        // The new check found no jobs, so there is nothing left to cancel and the button is gone.
        QVERIFY(!f.action(QStringLiteral("cancelStuckJobs")));
    }

    void theTestPageIsFollowedInThePrintStatusDialog()
    {
        Fixture f(0);
        f.action(QStringLiteral("printTestPage"))->click();
        QCOMPARE(f.admin.testPages, QStringList{kQueue});
        PrintStatusDialog *dialog = nullptr;
        // The lookup stands inside the condition so that it is repeated on every poll, as the
        // dialog need not exist right after the click. The inner parentheses mark the assignment
        // as intended.
        QTRY_VERIFY((dialog = f.page->findChild<PrintStatusDialog *>()) && dialog->isVisible());
        test::ScriptedJobStream *stream = f.admin.testPageStreams.value(0);
        // value(0) gives null and not an error when there is no stream yet. Waiting for `listened`
        // makes sure the job is not sent before the dialog follows the stream.
        QTRY_VERIFY(stream && stream->listened);
        // The job is last seen printing and then the stream ends, with no completed state in
        // between. The dialog has to take that ending as success.
        stream->send(PrintJob{7, QStringLiteral("Test Page"), JobStatus::Printing});
        stream->close();
        QTRY_VERIFY(dialog->isSuccess());
    }
};

QUILLMARK_TEST_MAIN(TestHealthActions)
#include "tst_health_actions.moc"
