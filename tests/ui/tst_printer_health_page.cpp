// The Printer Health page over a scripted spooler and outside world: runs from
// every trigger, the verdict and pills, the summary card, the guard while a
// run goes on.

#include "discovery_fakes.h"
#include "health_fakes.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/gradient_button.h"
#include "widget/SupportPanel.h"
#include "widget/error_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using test::FakeProbeToolkit;

namespace {

// A spooler and an outside world in which each check passes for the HP printer; tests break single
// parts before a run. The fakes are declared before the model and the page, so they outlive both,
// and the page is destroyed before the model it uses.
struct Fixture {
    test::FakeSpooler spooler;
    FakeProbeToolkit toolkit;
    test::FakeNameResolver resolver;
    test::FakePrinterDevice device;
    test::FakeServiceBrowser browser;
    test::FakeLauncher launcher;
    // Minute 7 is not divisible by five, so a refresh tick starts no run until a test moves the
    // clock.
    QTime now{10, 7, 0};
    std::unique_ptr<PrinterHealthViewModel> model;
    std::unique_ptr<PrinterHealthPage> page;

    Fixture()
    {
        // The order matters: tests choose the USB printer by its index, 1.
        spooler.printers = {QStringLiteral("HP OfficeJet 9015"), QStringLiteral("USB Brother")};
        spooler.defaultPrinter = QStringLiteral("HP OfficeJet 9015");
        // The address in this URI is the one that the open port and the web page below answer for.
        // Change them together.
        spooler.records[QStringLiteral("HP OfficeJet 9015")] =
            test::printerRecord(QStringLiteral("HP OfficeJet 9015"), QStringLiteral("socket://10.0.0.5:9100"),
                                {"Ready"}, QStringLiteral("HP Driver"));
        // A USB queue has no network address, so the network answers below do not concern it.
        spooler.records[QStringLiteral("USB Brother")] =
            test::printerRecord(QStringLiteral("USB Brother"), QStringLiteral("usb://Brother/HL"));
        // Not in the list (the page's list stays as it is), but a run may name it.
        spooler.records[QStringLiteral("Back Office")] =
            test::printerRecord(QStringLiteral("Back Office"), QStringLiteral("socket://10.0.0.9:9100"));
        toolkit.programs[QStringLiteral("lpstat -r")] =
            FakeProbeToolkit::output(QStringLiteral("scheduler is running\n"));
        toolkit.directories[QStringLiteral("/etc/rc2.d")] = QStringList{QStringLiteral("S01cups")};
        toolkit.programs[QStringLiteral("ping")] = FakeProbeToolkit::output(QStringLiteral("64 bytes: ttl=64\n"));
        toolkit.programs[QStringLiteral("ping -c 2 -i 0.2 -W 1 -w 2 10.0.0.9")] =
            FakeProbeToolkit::output(QStringLiteral("2 packets transmitted, 0 received\n"), 1);
        toolkit.openPorts << QStringLiteral("10.0.0.5:9100");
        toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 200;
        // The tool is found at this path, and its output below is registered under the same path;
        // the two have to agree.
        toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        // A single supply reading, which becomes the single supply tile of the detail view.
        toolkit.programs[QStringLiteral("/usr/bin/snmpwalk")] =
            FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 55\n"));
        model = std::make_unique<PrinterHealthViewModel>(spooler, ProbeSeams{toolkit, resolver, device, browser});
        // The page reads the time through the callback, so a test changes it by assigning to now.
        // The callback captures this, so the fixture must not move.
        page = std::make_unique<PrinterHealthPage>(*model, launcher, nullptr,
                                                   HealthPageTimings{60000, [this] { return now; }});
        page->resize(1030, 900);
        // As the home window shows it: on the navy background.
        QPalette navy = page->palette();
        navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
        page->setPalette(navy);
        page->setAutoFillBackground(true);
    }

    // Runs the event loop until the check has finished, so callers can look at the results
    // directly. With a held gate it would not return.
    void runAndWait(const QString &printer) { QCoro::waitFor(model->runHealthCheck(printer)); }

    // Finds a pill by its object name, such as "pill_Total". A missing pill gives an empty string,
    // which shows up as a failed comparison instead of a crash.
    QString pill(const QString &caption) const
    {
        QWidget *pill = page->metricPills()->findChild<QWidget *>(QStringLiteral("pill_") + caption);
        return pill ? pill->findChild<QLabel *>(QStringLiteral("value"))->text() : QString();
    }
    // Needs a badge to be there, so call it after a run that gave a verdict; hasVerdict() is the
    // one that copes without.
    QString badge() const { return page->findChild<SeverityBadge *>(QStringLiteral("verdictBadge"))->text(); }
    bool hasVerdict() const
    {
        auto *badge = page->findChild<SeverityBadge *>(QStringLiteral("verdictBadge"));
        // Asked relative to the page, so the answer is right even in tests that do not show the
        // page.
        return badge && badge->isVisibleTo(page.get());
    }
    // The texts of a summary card entry, in order.
    QStringList entryTexts(const QString &stepId) const
    {
        // A missing card entry leaves the list empty, so a check for one of its texts simply
        // fails.
        QStringList texts;
        if (auto *entry = page->summaryCard()->findChild<QWidget *>(QStringLiteral("entry_") + stepId))
            for (QLabel *label : entry->findChildren<QLabel *>())
                texts << label->text();
        return texts;
    }
    // Fact labels are found by their caption as object name. An absent fact and an empty one both
    // read as an empty string.
    QString fact(const QString &caption) const
    {
        auto *label = page->detailView()->findChild<QLabel *>(caption);
        return label ? label->text() : QString();
    }
};

// Finds the visible diagnostics dialog among the top-level windows, or gives null. Closed dialogs
// that still await deletion are passed over, which lets the loop in cleanup() end.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("diagnosticsDialog"))
            return dialog;
    return nullptr;
}

// The dialog must not be null; the tests verify it before they ask for its text.
QString dialogText(QDialog *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("dialogText"))->text();
}

} // namespace

class TestPrinterHealthPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    // Runs after each test function. A dialog left open would otherwise be found by openDialog()
    // in the next test and taken for its own.
    void cleanup()
    {
        while (QDialog *dialog = openDialog()) {
            dialog->close();
            // Deferred deletions wait for an event loop, so they are sent by hand to have the
            // dialog gone before the next test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void loadsThePrintersAndSelectsTheDefault()
    {
        Fixture f;
        // The list arrives after construction, so it is waited for. It has two entries because
        // "Back Office" has a record but is not among the spooler's printers.
        QTRY_COMPARE(f.page->printerChoice()->count(), 2);
        QCOMPARE(f.page->printerChoice()->currentText(), QStringLiteral("HP OfficeJet 9015"));
        QCOMPARE(f.page->printerChoice()->placeholderText(), QStringLiteral("Select printer"));
        QVERIFY(!f.page->resultsPanel());
        QCOMPARE(f.page->supportPanel()->title(), QStringLiteral("Facing Issues?"));
    }

    void aRunWithoutFailures()
    {
        Fixture f;
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        QVERIFY(f.page->resultsPanel());
        QCOMPARE(f.badge(), QStringLiteral("Health"));
        // The counts have to add up: 16 passed, 0 warnings and 0 critical make the total of 16.
        QCOMPARE(f.pill(QStringLiteral("Total")), QStringLiteral("16")); // with the supplies' own step
        QCOMPARE(f.pill(QStringLiteral("Passed")), QStringLiteral("16"));
        QCOMPARE(f.pill(QStringLiteral("Warning")), QStringLiteral("0"));
        QCOMPARE(f.pill(QStringLiteral("Critical")), QStringLiteral("0"));
        // The duration differs from run to run, so only its unit is compared.
        QVERIFY(f.pill(QStringLiteral("Duration")).endsWith(QStringLiteral(" s")));
        // With no failed step there is no summary to open, so a tap has to leave the page as it
        // is.
        f.page->tapMetricPills();
        QVERIFY(!f.page->showsInlineSummary());
        QCOMPARE(f.page->metricPills()->focusPolicy(), Qt::NoFocus); // nothing to show
        QVERIFY(!f.page->summaryCard());
        QVERIFY(f.page->detailView());
        QCOMPARE(f.page->detailView()->verdict(), QStringLiteral("Health"));
        QCOMPARE(f.page->detailView()->supplyTiles().size(), 1);
    }

    void onlyANonCriticalStepFailed()
    {
        Fixture f;
        // Set before the run, as the toolkit is asked during it. Everything else stays in order,
        // so this is the one step that fails.
        f.toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 503;
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        QCOMPARE(f.badge(), QStringLiteral("Good"));
        QCOMPARE(f.pill(QStringLiteral("Warning")), QStringLiteral("1"));
        QCOMPARE(f.pill(QStringLiteral("Critical")), QStringLiteral("0"));
        // A warning opens the card as a critical failure does; the pills
        // close and open it.
        QVERIFY(f.page->summaryCard());
        // The card starts open. This click closes it and the next opens it; Space closes it again
        // and Return opens it, so it is open for the checks of its texts.
        QTest::mouseClick(f.page->metricPills(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!f.page->summaryCard());
        QTest::mouseClick(f.page->metricPills(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.page->summaryCard());
        // A button for the keyboard too.
        QCOMPARE(f.page->metricPills()->focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(f.page->metricPills(), Qt::Key_Space);
        QVERIFY(!f.page->summaryCard());
        QTest::keyClick(f.page->metricPills(), Qt::Key_Return);
        QVERIFY(f.page->summaryCard());
        f.page->show();
        // A widget gets the keyboard focus only in an active window, and the picture is meant to
        // show the focused pills.
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        f.page->metricPills()->setFocus();
        test::saveScreenshot(f.page.get(), QStringLiteral("health-page-fake-warning-pills-focused"));
        // The failed step is listed among the warnings and not among the critical ones, in line
        // with the counts in the pills.
        QCOMPARE(f.page->summaryCard()->warningIds(), QStringList{"web_ui"});
        QVERIFY(f.page->summaryCard()->criticalIds().isEmpty());
        // The page answered: with an error, at the address the run found.
        const QStringList texts = f.entryTexts(QStringLiteral("web_ui"));
        QVERIFY2(texts.contains(QStringLiteral("Web UI answered with an error (503)")), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral("The printer's web page answered with an error (503): its management "
                                               "interface is there but not working.")),
                 qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral(
                     "How to fix: Open http://10.0.0.5/ in a browser; if the error stays, restart the printer.")),
                 qPrintable(texts.join('|')));
    }

    // A web page that does not answer at all cannot be contacted; its fix
    // names the printer's own page too.
    void aWebPageThatDoesNotAnswer()
    {
        Fixture f;
        // With no status registered there is no answer at all, which has to read differently from
        // the answer 503 in the test before.
        f.toolkit.webStatus.clear();
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        const QStringList texts = f.entryTexts(QStringLiteral("web_ui"));
        QVERIFY2(texts.contains(QStringLiteral("Web UI unreachable: management interface cannot be contacted.")),
                 qPrintable(texts.join('|')));
        QVERIFY2(
            texts.contains(QStringLiteral("How to fix: Open http://10.0.0.5/ in a browser and check connectivity.")),
            qPrintable(texts.join('|')));
    }

    // The detail view is about the queue the run read, by its name, and says
    // how it is connected as the run found it.
    void theDetailIsTheQueuesByName_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<QString>("connectivity");
        QTest::newRow("ready, on the network") << "HP OfficeJet 9015" << QStringList{"Ready"} << "Online";
        QTest::newRow("paused, on the network") << "HP OfficeJet 9015" << QStringList{"Paused"} << "Online";
        QTest::newRow("out of paper, on USB") << "USB Brother" << QStringList{"Paper out"} << "Online";
        QTest::newRow("nothing answers") << "Back Office" << QStringList{"Ready"} << "Offline";
        // A queue without a record still gets a detail view with its name, but an empty
        // connectivity, neither Online nor Offline.
        QTest::newRow("not installed") << "Ghost" << QStringList{} << "";
    }
    void theDetailIsTheQueuesByName()
    {
        QFETCH(QString, printer);
        QFETCH(QStringList, status);
        QFETCH(QString, connectivity);
        Fixture f;
        // "Ghost" has no record and must stay without one, because assigning through the index
        // operator would create it.
        if (f.spooler.records.count(printer)) {
            Record record = f.spooler.records.at(printer);
            // Changes a copy and puts it back below, so the address and driver from the fixture
            // are kept.
            record.insert(QStringLiteral("status_text"), test::textList(status));
            f.spooler.records[printer] = record;
        }
        f.runAndWait(printer);
        QVERIFY(f.page->detailView());
        QCOMPARE(f.page->detailView()->title(), printer);
        QCOMPARE(f.page->detailView()->findChild<QLabel *>(QStringLiteral("detailTitle"))->text(), printer);
        QCOMPARE(f.fact(QStringLiteral("Connectivity")), connectivity);
    }

    // The printer settings are those of the print system in use, here
    // another machine's, at the page of the queue that was checked.
    void printerSettingsAreTheSchedulerInUse()
    {
        Fixture f;
        f.spooler.scheduler = SchedulerState{QStringLiteral("printhost:8631"), false, true, QString(),
                                             QStringLiteral("http://printhost:8631/")};
        Record record = f.spooler.records.at(QStringLiteral("HP OfficeJet 9015"));
        record.insert(QStringLiteral("driver_name"), QString()); // fails the driver step: "Fix now" opens settings
        f.spooler.records[QStringLiteral("HP OfficeJet 9015")] = record;
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        // The queue's name becomes part of the path with its spaces encoded, so "HP OfficeJet
        // 9015" reads HP%20OfficeJet%209015.
        const QUrl page(QStringLiteral("http://printhost:8631/printers/HP%20OfficeJet%209015"));
        QTest::mouseClick(f.page->detailView()->findChild<QAbstractButton *>(QStringLiteral("openPrinterSettings")),
                          Qt::LeftButton);
        QCOMPARE(f.launcher.schedulerPages, QList<QUrl>{page});
        QVERIFY(f.page->summaryCard());
        QTest::mouseClick(f.page->summaryCard()->findChild<QAbstractButton *>(QStringLiteral("fixNow_driver_present")),
                          Qt::LeftButton);
        // The launcher keeps the pages in order, so the second entry shows that "Fix now" leads to
        // the same place as the settings button.
        QCOMPARE(f.launcher.schedulerPages, (QList<QUrl>{page, page}));
    }

    // Another printer chosen: the last one's verdict and results go at once.
    void choosingAnotherPrinterDropsTheResults()
    {
        Fixture f;
        // The list has to be loaded first; until then there is no entry 1 to choose.
        QTRY_COMPARE(f.page->printerChoice()->count(), 2);
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        QCOMPARE(f.badge(), QStringLiteral("Health"));
        f.page->printerChoice()->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it.
        Q_EMIT f.page->printerChoice()->activated(1);
        QCOMPARE(f.page->printerChoice()->currentText(), QStringLiteral("USB Brother"));
        QVERIFY(!f.page->resultsPanel());
        QVERIFY(!f.hasVerdict());
        QVERIFY(!f.page->detailView());
        QCOMPARE(f.spooler.healthRuns, 1); // without Auto-run nothing runs by itself
        test::saveScreenshot(f.page.get(), QStringLiteral("health-page-fake-target-changed"));
        // A run of a named printer shows it as the target.
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        QCOMPARE(f.page->printerChoice()->currentText(), QStringLiteral("HP OfficeJet 9015"));
    }

    // No printer installed: no verdict of steps that could never apply, but
    // the way to set one up; opening the page runs nothing.
    void noPrinterInstalledLeadsToSettingOneUp()
    {
        Fixture f;
        f.spooler.printers.clear();
        f.spooler.defaultPrinter.reset();
        // Loads the list again after the spooler was emptied, so that the model works from no
        // printers.
        QCoro::waitFor(f.model->loadPrinters());
        QWidget *panel = nullptr;
        // The panel is looked up anew on each try, because it may not exist on the first; the
        // assignment keeps the one found for the checks below.
        QTRY_VERIFY((panel = f.page->findChild<QWidget *>(QStringLiteral("noPrinterPanel")))
                    && panel->isVisibleTo(f.page.get()));
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("noPrinterTitle"))->text(),
                 QStringLiteral("No printer is installed"));
        QVERIFY(!f.page->printerChoice()->isEnabled());
        QCOMPARE(f.page->printerChoice()->placeholderText(), QStringLiteral("No printer installed"));
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // Lets pending events run, so that a check started by opening the page would already be
        // counted on the next line.
        QTest::qWait(0);
        QCOMPARE(f.spooler.healthRuns, 0);
        // Run anyway: the print system is asked again, and still has none.
        QTest::mouseClick(f.page->runButton(), Qt::LeftButton);
        QTRY_VERIFY(!f.model->isRunning());
        QVERIFY(!f.page->resultsPanel());
        QVERIFY(!f.hasVerdict());
        QVERIFY(panel->isVisibleTo(f.page.get()));
        test::saveScreenshot(f.page.get(), QStringLiteral("health-page-fake-no-printer"));
        // The spy has to be in place before the click, or the signal would be missed.
        QSignalSpy setUp(f.page.get(), &PrinterHealthPage::setUpPrinterRequested);
        QTest::mouseClick(panel->findChild<QAbstractButton *>(QStringLiteral("setUpPrinter")), Qt::LeftButton);
        QCOMPARE(setUp.count(), 1);
    }

    void theServiceStepFailed()
    {
        Fixture f;
        // The scheduler stops answering. With the USB printer that is the single critical failure,
        // so the pill reads 1 and the card lists one step.
        f.spooler.scheduler.answering = false;
        f.spooler.scheduler.error = QStringLiteral("The print scheduler at localhost:631 is not answering");
        f.runAndWait(QStringLiteral("USB Brother"));
        QCOMPARE(f.badge(), QStringLiteral("Critical"));
        QCOMPARE(f.pill(QStringLiteral("Critical")), QStringLiteral("1"));
        // A critical result names its failures where the user looks, at once.
        QVERIFY(f.page->summaryCard());
        QCOMPARE(f.page->summaryCard()->criticalIds(), QStringList{"spooler"});
        test::saveScreenshot(f.page.get(), QStringLiteral("health-page-fake-critical-summary"));
        // Each tap turns the card over: from open to closed here, and open again with the next
        // one.
        f.page->tapMetricPills();
        QVERIFY(!f.page->summaryCard());
        f.page->tapMetricPills();
        QVERIFY(f.page->summaryCard());
    }

    void whileRunningTheControlsAreInertAndResultsGone()
    {
        Fixture f;
        f.runAndWait(QStringLiteral("USB Brother"));
        QVERIFY(f.page->resultsPanel());
        // Set after a complete first run, so there are results on the page that the second, held
        // run has to remove.
        f.spooler.holdDiagnostics = true;
        // The check runs up to the held gate before this call returns, so its running state can be
        // checked at once. The task is kept to be awaited at the end.
        QCoro::Task<> run = f.model->runHealthCheck(QStringLiteral("USB Brother"));
        QVERIFY(f.model->isRunning());
        QVERIFY(!f.page->resultsPanel());
        QVERIFY(!f.page->printerChoice()->isEnabled());
        QVERIFY(!f.page->runButton()->isEnabled());
        QVERIFY(f.page->progressPanel()->isVisibleTo(f.page.get()));
        QTest::mouseClick(f.page->runButton(), Qt::LeftButton);
        // Two runs: the finished one and the held one. The click on the disabled button adds none.
        QCOMPARE(f.spooler.healthRuns, 2);

        // Asking for diagnostics another way gets past the disabled button, so the page has to
        // guard here too; it answers with a dialog and starts nothing.
        f.page->runDiagnosticsIntent();
        QDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Diagnostics"));
        QCOMPARE(dialogText(dialog), QStringLiteral("A diagnostics run is already in progress."));
        QCOMPARE(f.spooler.healthRuns, 2);

        // The gate has to open before the wait below, since the held run cannot finish without it.
        f.spooler.diagnosticsGate.open();
        QCoro::waitFor(std::move(run));
        QVERIFY(f.page->resultsPanel());
        QVERIFY(f.page->runButton()->isEnabled());
        QVERIFY(!f.page->progressPanel()->isVisibleTo(f.page.get()));
    }

    void theShortcutWhileIdleStartsARun()
    {
        Fixture f;
        // The shortcut needs a printer to check, and the default is selected only once the list
        // has loaded.
        QTRY_VERIFY(f.model->selectedPrinter().has_value());
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        QTRY_VERIFY(!f.model->isRunning()); // the opening run, if any, is over
        // Counted after the opening run is over, so the comparison at the end concerns the
        // shortcut's run alone.
        const int before = f.spooler.healthRuns;
        QTest::keyClick(f.page.get(), Qt::Key_S, Qt::ControlModifier);
        QDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialogText(dialog), QStringLiteral("Starting diagnostics (triggered by Ctrl+S) ..."));
        QTRY_COMPARE(f.spooler.healthRuns, before + 1);
    }

    void openingThePageChecksTheSelectedPrinterOnce()
    {
        Fixture f;
        QTRY_VERIFY(f.model->selectedPrinter().has_value());
        QCOMPARE(f.spooler.healthRuns, 0); // built but not shown: nothing runs
        f.page->show();
        QTRY_COMPARE(f.spooler.healthRuns, 1);
        QTRY_VERIFY(!f.model->isRunning());
        // Showing the page a second time must not check again: the run on opening happens once for
        // the page, not at each show.
        f.page->hide();
        f.page->show();
        QTest::qWait(0);
        QCOMPARE(f.spooler.healthRuns, 1);
    }

    // The run button goes inert while its run goes on: the keyboard focus
    // stays on the page (where Ctrl+S works), not on the next button, and is
    // the button's again once the run is over.
    void aRunFromTheKeyboardKeepsTheFocusOnThePage()
    {
        Fixture f;
        f.page->show();
        // Keyboard focus is given only in an active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        QTRY_VERIFY(!f.model->isRunning()); // the opening run, if any, is over
        f.page->runButton()->setFocus();
        QVERIFY(f.page->runButton()->hasFocus());
        const int before = f.spooler.healthRuns;
        // Set after the opening run, so that the run from the keyboard is the one held and the
        // focus can be checked while it lasts.
        f.spooler.holdDiagnostics = true;
        QTest::keyClick(f.page->runButton(), Qt::Key_Space);
        QTRY_COMPARE(f.spooler.healthRuns, before + 1);
        QVERIFY(f.model->isRunning());
        // Qt would move the focus on from a button that is disabled, so the page has to take it
        // itself.
        QCOMPARE(QApplication::focusWidget(), f.page.get());
        f.spooler.diagnosticsGate.open();
        QTRY_VERIFY(!f.model->isRunning());
        QCOMPARE(QApplication::focusWidget(), f.page->runButton());
    }

    void theTimerRunsOnMinutesDivisibleByFive()
    {
        Fixture f;
        QTRY_VERIFY(f.model->selectedPrinter().has_value());
        f.now = QTime(10, 7, 0);
        // Calls the tick directly instead of waiting 60 seconds for the timer. Minute 7 leaves a
        // remainder of 2 when divided by five, so nothing runs.
        f.page->refreshTick();
        QCOMPARE(f.spooler.healthRuns, 0);
        f.now = QTime(10, 10, 0);
        // Minute 10 is divisible by five, so the run has started by the time this call returns.
        f.page->refreshTick();
        QCOMPARE(f.spooler.healthRuns, 1);
        // Lets the run end while the fixture and its fakes still exist.
        QTRY_VERIFY(!f.model->isRunning());
    }

    void anErrorShowsRetry()
    {
        Fixture f;
        f.spooler.diagnosticsThrows = true;
        f.runAndWait(QStringLiteral("USB Brother"));
        QVERIFY(f.page->errorPanel());
        QCOMPARE(f.page->errorPanel()->findChild<QLabel *>(QStringLiteral("errorText"))->text(),
                 QStringLiteral("diagnostics exploded"));
        // Cleared before the click, so that the second attempt succeeds and the error panel has to
        // give way to results.
        f.spooler.diagnosticsThrows = false;
        QTest::mouseClick(f.page->errorPanel()->findChild<ui::GradientButton *>(QStringLiteral("retry")),
                          Qt::LeftButton);
        QTRY_VERIFY(!f.model->isRunning());
        // The panel is waited for separately, as it may go a little after the model has stopped
        // running.
        QTRY_VERIFY(!f.page->errorPanel());
        QVERIFY(f.page->resultsPanel());
    }

    void choosingAPrinterWithAutoRun()
    {
        Fixture f;
        QTRY_COMPARE(f.page->printerChoice()->count(), 2);
        // Auto-run is what makes the choice below start a check; without it
        // choosingAnotherPrinterDropsTheResults() expects none.
        QTest::mouseClick(f.page->autoRunSwitch(), Qt::LeftButton);
        QVERIFY(f.model->autoRunOnSelect());
        f.page->printerChoice()->setCurrentIndex(1);
        Q_EMIT f.page->printerChoice()->activated(1);
        QCOMPARE(f.model->selectedPrinter(), std::optional<QString>(QStringLiteral("USB Brother")));
        // The page is not shown in this test, so the one run comes from the choice and not from
        // opening the page.
        QTRY_COMPARE(f.spooler.healthRuns, 1);
    }

    // At each size the home window gives the page, in either theme: the
    // target row, the verdict and the pills of a finished run wrap to the
    // page's width instead of running past its right edge.
    void aRunsResultsFitThePage_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        // Three sizes in two themes make six rows, with tags such as "800x560 dark".
        for (const QSize size : {QSize(1280, 720), QSize(800, 560), QSize(600, 450)})
            for (const bool dark : {false, true})
                QTest::addRow("%dx%d %s", size.width(), size.height(), dark ? "dark" : "light") << size << dark;
    }
    void aRunsResultsFitThePage()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        // Restores the light theme also when a check fails and returns early, since the theme
        // applies to the whole application and the other tests expect it.
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        Fixture f;
        // The rest of the window takes 250 in width and 48 in height, so the smallest, 600 x 450,
        // leaves the page 350 x 402.
        f.page->resize(window - QSize(250, 48)); // the page area of that window
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        f.runAndWait(QStringLiteral("HP OfficeJet 9015"));
        QTRY_VERIFY(f.hasVerdict());
        // Lets the layout of the new results settle before positions are measured and the picture
        // is taken.
        QCoreApplication::processEvents();
        test::saveScreenshot(f.page.get(),
                             QStringLiteral("health-page-results-%1x%2-%3")
                                 .arg(window.width())
                                 .arg(window.height())
                                 .arg(dark ? "dark" : "light"));
        const QStringList outOfReach = test::widgetsOutOfReach(f.page.get(), f.page.get());
        // The widgets found are joined into the failure message, so a failing row says which of
        // them do not fit.
        QVERIFY2(outOfReach.isEmpty(), qPrintable(outOfReach.join(QStringLiteral("; "))));
    }
};

QUILLMARK_TEST_MAIN(TestPrinterHealthPage)
#include "tst_printer_health_page.moc"
