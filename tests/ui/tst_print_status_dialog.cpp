// The print status dialog over a scripted job stream: what it derives and
// shows at each step, cancelling, closing, and the animated switches.

#include "Print/print_status_dialog.h"
#include "admin_fakes.h"
#include "fake_clock.h"
#include "platform/spooler/spooler_bits.h"
#include "printing_fakes.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

using namespace quillmark;

namespace {

// Turns a status name from the scripts into the job bits a stream would report. An unknown name
// gives 0, the same as "Pending", so a misspelt status plays as a pending job.
quint32 bitsOf(const QString &status)
{
    static const QMap<QString, quint32> bits{
        {"Pending", 0},
        {"Spooling", JobStatus::Spooling},
        {"Processing", JobStatus::Printing},
        {"Held", JobStatus::Paused},
        {"Deleting", JobStatus::Deleting},
        {"Canceled", JobStatus::Deleted},
        {"Completed", JobStatus::Complete | JobStatus::Printed},
        {"Error", JobStatus::Error},
        {"Paper Out", JobStatus::PaperOut},
    };
    return bits.value(status);
}

// Two minutes, measured on the fixture's fake clock, so the tests about lost contact do not wait
// for real time.
constexpr std::chrono::milliseconds kContactBound{120000};
// The leading "no answer " is what play() recognises; it cuts those 10 characters off and hands
// the rest to the stream as the reason.
constexpr auto kNoAnswer = "no answer The print scheduler at localhost:631 is not answering";
// Must stay equal to the text that play() compares with: an event it does not recognise closes the
// stream instead.
constexpr auto kHalfTheBound = "half the bound passes";

// One call of the dialog's notify callback. The defaulted comparison lets QCOMPARE check a whole
// list, and so the number and order of the notices too.
struct Notice {
    QString message;
    bool isError;
    bool operator==(const Notice &) const = default;
};

} // namespace

class TestPrintStatusDialog : public QObject {
    Q_OBJECT
private:
    // A shown dialog with everything around it faked. The dialog is declared last and so destroyed
    // first, while the clock, service, administration and notice list it was given still exist.
    struct Fixture {
        test::FakeClock clock;
        test::FakePrintingService service;
        test::FakePrinterAdmin admin;
        // Not owned: the stream belongs to the dialog, and this pointer is dangling once the
        // dialog is gone.
        test::ScriptedJobStream *stream;
        QList<Notice> notices;
        std::unique_ptr<PrintStatusDialog> dialog;
        // With the default of 0 ms the animated switches take no time, so tests can compare what
        // is shown right after an event; the fade test passes a real duration.
        explicit Fixture(int switchMs = 0)
        {
            // The plain pointer has to be taken before the stream is moved into the dialog, since
            // the unique_ptr is empty afterwards.
            auto owned = std::make_unique<test::ScriptedJobStream>();
            stream = owned.get();
            // The notify callback captures this, so the fixture has to stay at the address where
            // it was built.
            dialog = std::make_unique<PrintStatusDialog>(
                std::move(owned), QStringLiteral("Office"),
                [this](const QString &message, bool isError) {
                    notices.append({message, isError});
                },
                service, &admin, nullptr, PrintStatusTimings{switchMs, kContactBound, clock.timers()});
            dialog->show();
            // The dialog starts listening on a later pass of the event loop. Waiting for it here
            // means that play() always finds a dialog that follows the stream.
            QTRY_VERIFY(stream->listened);
        }
        // "job STATUS", "job waiting" (pending on its paused printer),
        // "error TEXT", "no answer TEXT", "answer", "half the bound passes"
        // or "close".
        void play(const QStringList &events)
        {
            // Plays the events in order without running the event loop in between, so a test sees
            // the dialog as the last event left it.
            for (const QString &event : events) {
                // Has to come before the "job " prefix: there, "waiting" would be looked up as a
                // status, give 0 and lose the paused flag, the last value sent here.
                if (event == QLatin1String("job waiting"))
                    stream->send({42, QStringLiteral("report.pdf"), 0, true});
                else if (event.startsWith(QLatin1String("job ")))
                    stream->send({42, QStringLiteral("report.pdf"), bitsOf(event.mid(4))});
                else if (event.startsWith(QLatin1String("error ")))
                    stream->fail(event.mid(6));
                else if (event.startsWith(QLatin1String("no answer ")))
                    stream->loseContact(event.mid(10));
                else if (event == QLatin1String("answer"))
                    stream->restoreContact();
                else if (event == QLatin1String("half the bound passes"))
                    clock.advance(kContactBound / 2);
                else
                    stream->close();
            }
        }
    };

private Q_SLOTS:
    // Fixes the theme for the whole run, so the screenshots do not depend on the desktop's
    // setting.
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void submitsOnTheNextPassOfTheLoop()
    {
        test::FakePrintingService service;
        auto owned = std::make_unique<test::ScriptedJobStream>();
        test::ScriptedJobStream *stream = owned.get();
        // Built by hand and not through Fixture, whose constructor already waits for listening and
        // would hide the moment before it.
        PrintStatusDialog dialog(std::move(owned), QStringLiteral("Office"), {}, service);
        QVERIFY(!stream->listened);
        QTRY_VERIFY(stream->listened);
    }

    // Each row is played on a fresh dialog and gives its complete outcome. An empty "from" means
    // that the line is hidden as well as empty.
    void derivedValuesAndWhatTheDialogShows_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("state"); // success, failure, running, lost
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("buttonEnabled");
        // Cancel is enabled even before a job number is known; a click at that stage sends
        // nothing, as cancelWithoutAJobDoesNothing() checks.
        QTest::newRow("nothing yet") << QStringList{} << "running" << false << "Tracking Print Job..."
                                     << "Submitting job..."
                                     << ""
                                     << "Cancel" << true;
        QTest::newRow("spooling") << QStringList{"job Spooling"} << "running" << false << "Tracking Job #42"
                                  << "Spooling"
                                  << ""
                                  << "Cancel" << true;
        QTest::newRow("spooling, processing")
            << QStringList{"job Spooling", "job Processing"} << "running" << false << "Tracking Job #42"
            << "Processing"
            << "From: Spooling"
            << "Cancel" << true;
        // The stream ends without a final status. A job that has left the queue without an error
        // counts as completed, and the "From" line names the last status seen.
        QTest::newRow("gone from the queue: completed")
            << QStringList{"job Spooling", "job Processing", "close"} << "success" << true << "Tracking Job #42"
            << "Job Completed"
            << "From: Processing"
            << "Close" << true;
        // Deleting is a passing status and no failure by itself, unlike Canceled below.
        QTest::newRow("deleting, then gone: completed")
            << QStringList{"job Deleting", "close"} << "success" << true << "Tracking Job #42"
            << "Job Completed"
            << "From: Deleting"
            << "Close" << true;
        // The status already shows "Job Completed" when the stream closes. The close must not
        // count as another change, or the line would read "From: Job Completed".
        QTest::newRow("completed") << QStringList{"job Processing", "job Completed", "close"} << "success" << true
                                   << "Tracking Job #42"
                                   << "Job Completed"
                                   << "From: Processing"
                                   << "Close" << true;
        // The close after a failure must not turn it into the success that a close means for a
        // running job.
        QTest::newRow("canceled") << QStringList{"job Processing", "job Canceled", "close"} << "failure" << true
                                  << "Tracking Job #42"
                                  << "Canceled"
                                  << "From: Processing"
                                  << "Close" << true;
        // An error status finishes the dialog by itself; no close follows in this row.
        QTest::newRow("error status") << QStringList{"job Error"} << "failure" << true << "Tracking Job #42"
                                      << "Error"
                                      << ""
                                      << "Close" << true;
        // An error from the stream leaves the "From" line empty, although Pending was shown before
        // it.
        QTest::newRow("stream error") << QStringList{"job Pending", "error Destination is not accepting jobs.", "close"}
                                      << "failure" << true << "Tracking Job #42"
                                      << "Error: Destination is not accepting jobs."
                                      << ""
                                      << "Close" << true;
        QTest::newRow("error before any job")
            << QStringList{"error No such printer", "close"} << "failure" << true << "Tracking Print Job..."
            << "Error: No such printer"
            << ""
            << "Close" << true;
        // Without any job the title keeps its first text, because there is no number to put in it.
        QTest::newRow("closed before any job: success")
            << QStringList{"close"} << "success" << true << "Tracking Print Job..."
            << "Job Completed"
            << ""
            << "Close" << true;
        // Paper Out can be put right at the printer, so the job counts as running and can still be
        // cancelled.
        QTest::newRow("paper out waits") << QStringList{"job Processing", "job Paper Out"} << "running" << false
                                         << "Tracking Job #42"
                                         << "Paper Out"
                                         << "From: Processing"
                                         << "Cancel" << true;
        // The main line shows the dialog's own wording, not the scheduler's reason, and the outage
        // does not count as a step from Processing.
        QTest::newRow("no answer: asking again")
            << QStringList{"job Processing", kNoAnswer} << "running" << false << "Tracking Job #42"
            << "No answer from the print system. Trying again..."
            << ""
            << "Cancel" << true;
        // The answer alone brings Processing back, with no new job event, so the dialog has to
        // remember the last status through the outage.
        QTest::newRow("no answer, then the job's status again")
            << QStringList{"job Processing", kNoAnswer, kHalfTheBound, "answer"} << "running" << false
            << "Tracking Job #42"
            << "Processing"
            << ""
            << "Cancel" << true;
        QTest::newRow("no answer before any job")
            << QStringList{kNoAnswer} << "running" << false << "Tracking Print Job..."
            << "No answer from the print system. Trying again..."
            << ""
            << "Cancel" << true;
        // Two halves of 60 s make exactly 120 s, so reaching the bound is enough; it need not be
        // exceeded.
        QTest::newRow("no answer through the bound: lost contact")
            << QStringList{"job Pending", kNoAnswer, kHalfTheBound, kHalfTheBound} << "lost" << true
            << "Tracking Job #42"
            << "Lost contact with the print system. The job may still print: see the Print Queue."
            << ""
            << "Close" << true;
        // The halves add up to 120 s, but the answer between them ends the first outage. The
        // second has lasted 60 s, so the dialog is still trying.
        QTest::newRow("each outage has a bound of its own")
            << QStringList{"job Pending", kNoAnswer, kHalfTheBound, "answer", kNoAnswer, kHalfTheBound} << "running"
            << false << "Tracking Job #42"
            << "No answer from the print system. Trying again..."
            << ""
            << "Cancel" << true;
        // "From" names the last status of the job, Processing, and not the outage between it and
        // the completion.
        QTest::newRow("answered again, then completed")
            << QStringList{"job Processing", kNoAnswer, "answer", "job Completed", "close"} << "success" << true
            << "Tracking Job #42"
            << "Job Completed"
            << "From: Processing"
            << "Close" << true;
        // A repeated status must not replace the previous one, or the line would read "From: Held"
        // under "Held".
        QTest::newRow("same status twice: no from line")
            << QStringList{"job Held", "job Held"} << "running" << false << "Tracking Job #42"
            << "Held"
            << ""
            << "Cancel" << true;
        // Both events carry the bits 0; the paused flag alone tells them apart, and that is enough
        // to count as a change of status.
        QTest::newRow("waiting on the paused printer")
            << QStringList{"job Pending", "job waiting"} << "running" << false << "Tracking Job #42"
            << "Waiting: the printer is paused"
            << "From: Pending"
            << "Cancel" << true;
        QTest::newRow("the printer resumed")
            << QStringList{"job waiting", "job Processing"} << "running" << false << "Tracking Job #42"
            << "Processing"
            << "From: Waiting: the printer is paused"
            << "Cancel" << true;
    }
    void derivedValuesAndWhatTheDialogShows()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, state);
        QFETCH(bool, finished);
        QFETCH(QString, title);
        QFETCH(QString, main);
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(bool, buttonEnabled);
        Fixture f;
        f.play(events);
        PrintStatusDialog &dialog = *f.dialog;
        // The state column names at most one of the three outcomes, so for "running" all three of
        // these have to be false.
        QCOMPARE(dialog.isSuccess(), state == QLatin1String("success"));
        QCOMPARE(dialog.isFailure(), state == QLatin1String("failure"));
        QCOMPARE(dialog.isLostContact(), state == QLatin1String("lost"));
        QCOMPARE(dialog.isFinished(), finished);
        // In each row cancelling is possible exactly as long as the dialog is not finished, with
        // or without a job number.
        QCOMPARE(dialog.canCancel(), !finished);
        // Following ends with lost contact only.
        QCOMPARE(f.stream->cancelled, state == QLatin1String("lost"));
        // The indicator is checked by its accessible name, which is also what tells the outcomes
        // apart for a screen reader.
        const QMap<QString, QString> indicator{
            {"success", "Printed"}, {"failure", "Failed"}, {"running", "Working"}, {"lost", "Lost contact"}};
        QCOMPARE(dialog.indicator()->accessibleName(), indicator.value(state));
        QCOMPARE(dialog.titleLabel()->text(), title);
        QCOMPARE(dialog.mainLine()->text(), main);
        QCOMPARE(dialog.fromLine()->text(), from);
        // isVisibleTo asks whether the line would show within the dialog, whatever the state of
        // the window itself.
        QCOMPARE(dialog.fromLine()->isVisibleTo(&dialog), !from.isEmpty());
        QCOMPARE(dialog.button()->text(), button);
        QCOMPARE(dialog.button()->isEnabled(), buttonEnabled);
        // The line can hold error text from the print system. As plain text, markup characters in
        // it are shown and not interpreted.
        QCOMPARE(dialog.mainLine()->textFormat(), Qt::PlainText);
    }

    // Each picture comes from a fixture of its own, so no status or "From" line carries over from
    // the one before.
    void screenshots()
    {
        Fixture running;
        running.play({"job Spooling", "job Processing"});
        test::saveScreenshot(running.dialog.get(), QStringLiteral("print-status-processing"));
        Fixture done;
        done.play({"job Processing", "close"});
        test::saveScreenshot(done.dialog.get(), QStringLiteral("print-status-completed"));
        Fixture failed;
        failed.play({"job Processing", "job Canceled"});
        test::saveScreenshot(failed.dialog.get(), QStringLiteral("print-status-canceled"));
        Fixture noAnswer;
        noAnswer.play({"job Processing", kNoAnswer});
        // Lets posted layout events run first, so the picture has the layout for the long message.
        QCoreApplication::processEvents();
        test::saveScreenshot(noAnswer.dialog.get(), QStringLiteral("print-status-no-answer"));
        Fixture lost;
        lost.play({"job Processing", kNoAnswer, kHalfTheBound, kHalfTheBound});
        QCoreApplication::processEvents();
        test::saveScreenshot(lost.dialog.get(), QStringLiteral("print-status-lost-contact"));
    }

    void anAcceptedCancelKeepsTheSpinnerUntilTheEnd()
    {
        Fixture f;
        // Holds back the service's answer, so that the time between the click and the answer can
        // be looked at.
        f.service.holdActions = true;
        f.play({"job Processing"});
        f.dialog->button()->click();
        QVERIFY(f.dialog->isCancelling());
        QVERIFY(f.dialog->button()->isBusy());
        QVERIFY(!f.dialog->button()->isEnabled());
        test::saveScreenshot(f.dialog.get(), QStringLiteral("print-status-cancelling"));
        f.service.actionGate.open();
        // An accepted cancel gives one notice, not marked as an error. The job itself has not
        // ended yet, which is why the button is still busy afterwards.
        QTRY_COMPARE(f.notices, (QList<Notice>{{"Cancel command sent successfully.", false}}));
        QCOMPARE(f.service.actions, (QList<test::JobActionCall>{{"Office", 42, JobAction::cancel}}));
        QVERIFY(f.dialog->button()->isBusy()); // until the job ends
        // Once the cancel is accepted it cannot be sent a second time, even though the job is
        // still running.
        QVERIFY(!f.dialog->canCancel());
        // The Canceled status is what ends the spinner and turns the button into Close; the stream
        // has not closed.
        f.play({"job Canceled"});
        QCOMPARE(f.dialog->button()->text(), QStringLiteral("Close"));
        QVERIFY(!f.dialog->button()->isBusy());
        QVERIFY(f.dialog->button()->isEnabled());
    }

    void aRefusedOrFailedCancelLetsTheUserTryAgain_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused") << false
                                 << "Failed to send cancel command. The print system did not cancel job 42: Job #42 "
                                    "is already completed - can't cancel.";
        QTest::newRow("failed") << true << "Error cancelling job: the scheduler went away";
    }
    void aRefusedOrFailedCancelLetsTheUserTryAgain()
    {
        QFETCH(bool, throws);
        QFETCH(QString, notice);
        Fixture f;
        // The "failed" row leaves the answer empty and gets the notice "Error cancelling job:
        // ...". The "refused" row gives an outcome whose message follows "Failed to send cancel
        // command."
        f.service.actionAnswer = throws
            ? std::nullopt
            : std::optional(JobActionOutcome{false,
                                             "The print system did not cancel job 42: Job #42 is already "
                                             "completed - can't cancel."});
        // The job has to be known before the click, since without a number there is nothing to
        // cancel.
        f.play({"job Held"});
        f.dialog->button()->click();
        QTRY_COMPARE(f.notices, (QList<Notice>{{notice, true}}));
        // After either failure the dialog returns to where it was before the click, so the button
        // works again.
        QVERIFY(!f.dialog->isCancelling());
        QVERIFY(f.dialog->button()->isEnabled());
        QVERIFY(!f.dialog->button()->isBusy());
    }

    void cancelWithoutAJobDoesNothing()
    {
        Fixture f;
        f.dialog->button()->click();
        // Gives a request started by the click time to reach the service; without the wait the
        // empty list would prove little.
        QTest::qWait(10);
        QVERIFY(f.service.actions.isEmpty());
        QVERIFY(!f.dialog->isCancelling());
    }

    // A job waiting on its paused printer: "Resume printer" beside Cancel,
    // gone once the job moves on; a refusal shows under the status (and as
    // a notice) while the job still waits.
    void aJobOnAPausedPrinterOffersResume_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("resumed") << false;
        QTest::newRow("refused for rights") << true;
    }
    void aJobOnAPausedPrinterOffersResume()
    {
        QFETCH(bool, refused);
        const QString refusal = QStringLiteral("Setting up and changing printers needs administrator rights "
                                               "(The print scheduler did not resume Office: Unauthorized)");
        Fixture f;
        // Set before the click, because the fake hands out this answer when the resume is asked
        // for.
        if (refused)
            f.admin.nextResume = AdminOutcome{AdminOutcome::Status::NeedsRights, refusal};
        // A job that is printing offers no resume, although an administration is there to do it.
        f.play({"job Processing"});
        QVERIFY(!f.dialog->canResume());
        QVERIFY(!f.dialog->resumeButton()->isVisibleTo(f.dialog.get()));
        f.play({"job waiting"});
        QVERIFY(f.dialog->canResume());
        // The same button is used up to the end of the test: the dialog hides it and does not
        // delete it.
        NeuButton *resume = f.dialog->resumeButton();
        QVERIFY(resume->isVisible());
        QCOMPARE(resume->text(), QStringLiteral("Resume printer"));
        QVERIFY(f.dialog->button()->isEnabled()); // cancelling stays possible
        resume->click();
        QTRY_COMPARE(f.admin.resumes, QStringList{"Office"});
        // The request reaching the administration is not the end of it. The notice and the note
        // line are checked only after the dialog has dealt with the answer.
        QTRY_VERIFY(!f.dialog->isResuming());
        if (refused) {
            QCOMPARE(f.notices, (QList<Notice>{{refusal, true}}));
            QVERIFY(f.dialog->noteLine()->isVisible());
            QCOMPARE(f.dialog->noteLine()->text(), refusal);
            QVERIFY(resume->isVisible()); // to try again
            QCoreApplication::processEvents();
            test::saveScreenshot(f.dialog.get(), QStringLiteral("print-status-resume-refused"));
        } else {
            QCOMPARE(f.notices, (QList<Notice>{{"Resumed.", false}}));
            QVERIFY(!f.dialog->noteLine()->isVisible());
        }
        // The next poll finds the printer going.
        f.play({"job Processing"});
        // The change of status clears the offer and any refusal text, in both rows.
        QVERIFY(!resume->isVisible());
        QVERIFY(!f.dialog->noteLine()->isVisible());
        QCOMPARE(f.dialog->fromLine()->text(), QStringLiteral("From: Waiting: the printer is paused"));
    }

    void withoutTheAdministrationNoResumeIsOffered()
    {
        test::FakePrintingService service;
        auto owned = std::make_unique<test::ScriptedJobStream>();
        test::ScriptedJobStream *stream = owned.get();
        // No administration is passed, which Fixture always does; that is why this dialog is built
        // by hand.
        PrintStatusDialog dialog(std::move(owned), QStringLiteral("Office"), {}, service);
        dialog.show();
        QTRY_VERIFY(stream->listened);
        // The same event as "job waiting" in play(): bits 0 and the paused flag set.
        stream->send({42, QStringLiteral("report.pdf"), 0, true});
        QCOMPARE(dialog.mainLine()->text(), QStringLiteral("Waiting: the printer is paused"));
        QVERIFY(!dialog.canResume());
        QVERIFY(!dialog.resumeButton()->isVisible());
    }

    void closesOnlyOnceFinished()
    {
        Fixture f;
        f.play({"job Processing"});
        // A QDialog normally closes on Escape, so the dialog has to hold that back while the job
        // is running.
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        QVERIFY(f.dialog->isVisible());
        f.play({"job Completed", "close"});
        f.dialog->button()->click();
        QVERIFY(!f.dialog->isVisible());
        // Closing a finished dialog with its button accepts it rather than rejecting it.
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    }

    void goingAwayCancelsTheStream()
    {
        Fixture f;
        // A QPointer becomes null when the stream is destroyed, while the fixture's plain pointer
        // would keep the old address.
        QPointer<test::ScriptedJobStream> stream = f.stream;
        bool cancelled = false;
        // Connected before the dialog goes. The stream is destroyed inside reset(), while the
        // captured flag is still in scope.
        QObject::connect(stream, &QObject::destroyed, [&] { cancelled = true; });
        f.dialog.reset();
        QVERIFY(cancelled);
    }

    void theMainLineFadesInOnAStatusChangeOnly()
    {
        Fixture f(40);
        // The cast is unchecked, so the main line must carry an opacity effect whenever this is
        // called.
        auto opacity = [&] {
            return static_cast<QGraphicsOpacityEffect *>(f.dialog->mainLine()->graphicsEffect())->opacity();
        };
        f.play({"job Processing"});
        // No event loop has run since the event, so the 40 ms fade is still at its start; any wait
        // before this check could let it finish.
        QVERIFY(opacity() < 0.5);
        QTRY_COMPARE(opacity(), 1.0);
        // Other bits, the same status: no new fade.
        f.stream->send({42, QStringLiteral("report.pdf"), JobStatus::Printing | JobStatus::Spooling});
        // Checked at once, like the starts of the fades: a new one would show here as an opacity
        // below 1.
        QCOMPARE(opacity(), 1.0);
        f.play({"job Completed"});
        QVERIFY(opacity() < 0.5);
        QTRY_COMPARE(opacity(), 1.0);
    }
};

QUILLMARK_TEST_MAIN(TestPrintStatusDialog)
#include "tst_print_status_dialog.moc"
