// The combined run of the health view model over a scripted spooler and a
// scripted outside world.

#include "discovery_fakes.h"
#include "health_fakes.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/record_keys.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using test::FakeProbeToolkit;
using test::FakeSpooler;

// Runs printer health checks from end to end over fakes and reads the steps, summary, report and
// friendly details that come out. Fixture joins one view model to a scripted spooler, toolkit,
// name resolver, device and service browser. A test changes the fakes first, then starts
// runHealthCheck(), a coroutine, and reads the model once it has ended. Tests about timing hold
// the run at diagnosticsGate and look at the model halfway. countVerdict() turns the steps, or the
// summary when there are no steps, into the verdict.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(QList<SupplyGauge>)

namespace {

// A healthy setup with one network printer, which is also the default, and one USB printer; each
// test spoils only what it is about.
struct Fixture {
    FakeSpooler spooler;
    FakeProbeToolkit toolkit;
    test::FakeNameResolver resolver;
    test::FakePrinterDevice device;
    test::FakeServiceBrowser browser;
    // Declared last because it works on the fakes above: members are built in this order and
    // destroyed in reverse, so the model goes before the things it uses.
    PrinterHealthViewModel model{spooler, {toolkit, resolver, device, browser}};

    Fixture()
    {
        spooler.printers = {QStringLiteral("Office HP 9015"), QStringLiteral("USB Brother")};
        spooler.defaultPrinter = QStringLiteral("Office HP 9015");
        // The device URI carries the address the network probes aim at, so the ports and the web
        // page below must use the same 10.0.0.5.
        spooler.records[QStringLiteral("Office HP 9015")] =
            test::printerRecord(QStringLiteral("Office HP 9015"), QStringLiteral("ipp://10.0.0.5/ipp/print"));
        spooler.records[QStringLiteral("USB Brother")] =
            test::printerRecord(QStringLiteral("USB Brother"), QStringLiteral("usb://Brother/HL?serial=1"));
        toolkit.programs[QStringLiteral("lpstat -r")] =
            FakeProbeToolkit::output(QStringLiteral("scheduler is running\n"));
        // This directory exists on a machine started with systemd, which makes the systemctl
        // answers below matter.
        toolkit.existingPaths << QStringLiteral("/run/systemd/system");
        toolkit.programs[QStringLiteral("systemctl is-active cups.service")] =
            FakeProbeToolkit::output(QStringLiteral("active\n"));
        // systemctl is-enabled prints one line for each unit asked about, hence two lines for two
        // units.
        toolkit.programs[QStringLiteral("systemctl is-enabled cups.service cups.socket")] =
            FakeProbeToolkit::output(QStringLiteral("enabled\nenabled\n"));
        // Scripted under the program's name alone, whatever its arguments; the systemctl answers
        // are tied to a whole command line.
        toolkit.programs[QStringLiteral("ping")] = FakeProbeToolkit::output(QStringLiteral("64 bytes: ttl=64\n"));
        // 631 is the port an ipp address without a port means, and 9100 the raw printing port.
        // snmpwalk is not set up here, so a network printer's run has one failed step unless a
        // test adds it.
        toolkit.openPorts << QStringLiteral("10.0.0.5:9100") << QStringLiteral("10.0.0.5:631");
        toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 200;
    }

    // Writes each step as "id=status" in step order, so one list comparison covers both order and
    // state.
    QStringList statuses() const
    {
        QStringList list;
        for (const DiagnosticStep &step : model.diagnosticsSteps())
            list << step.id + QLatin1Char('=') + step.status;
        return list;
    }
};

} // namespace

class TestHealthViewModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadingSelectsTheDefaultThenTheFirst()
    {
        Fixture f;
        QCoro::waitFor(f.model.loadPrinters());
        QCOMPARE(f.model.printers(), f.spooler.printers);
        QCOMPARE(f.model.selectedPrinter(), std::optional<QString>(QStringLiteral("Office HP 9015")));

        Fixture noDefault;
        // Without a default printer the first one in the list is selected.
        noDefault.spooler.defaultPrinter.reset();
        QCoro::waitFor(noDefault.model.loadPrinters());
        QCOMPARE(noDefault.model.selectedPrinter(), std::optional<QString>(QStringLiteral("Office HP 9015")));

        Fixture empty;
        empty.spooler.printers.clear();
        empty.spooler.defaultPrinter.reset();
        QCoro::waitFor(empty.model.loadPrinters());
        QCOMPARE(empty.model.selectedPrinter(), std::nullopt);
        // With no printer to select, loading must not start a run either.
        QCOMPARE(empty.spooler.healthRuns, 0);
    }

    void aRunOfANetworkPrinter()
    {
        Fixture f;
        QCoro::waitFor(f.model.loadPrinters());
        // Values are gathered at each change until the diagnostics begin, which separates the
        // first half of the run from the second.
        QList<double> progressDuringHealth;
        // -1 is no possible progress, so it marks "not seen yet" and lets only the first matching
        // change be stored.
        double firstDiagnostics = -1;
        // Connected before the run starts, since a coroutine runs up to its first wait inside the
        // call and may signal changes there.
        connect(&f.model, &PrinterHealthViewModel::changed, this, [&] {
            if (f.spooler.diagnosticsRuns == 0)
                progressDuringHealth << f.model.progress();
            else if (firstDiagnostics < 0 && f.model.progressMessage() == QLatin1String("Starting diagnostics"))
                firstDiagnostics = f.model.progress();
        });
        QCoro::waitFor(f.model.runHealthCheck());

        QVERIFY(!f.model.isRunning());
        // The health check owns the first half of the bar and the diagnostics the second, so
        // nothing before them may pass 0.5.
        for (double value : progressDuringHealth)
            QVERIFY(value <= 0.5);
        QCOMPARE(firstDiagnostics, 0.5);
        QCOMPARE(f.model.progress(), 1.0);
        QCOMPARE(f.model.progressMessage(), QStringLiteral("Completed"));
        // The network probes' rows stand after the print service's.
        QCOMPARE(f.statuses(),
                 (QStringList{"init=done", "enum=done", "default=done", "openprinter=done", "printer_status=done",
                              "jobs=done", "diagnostics=done", "spooler=done", "ping=done", "print_port=done",
                              "port_9100=done", "web_ui=done", "snmp_tools=failed", "driver_present=done",
                              "permissions=done", "finalize=done"}));
        const Record summary = *f.model.diagnosticsSummary();
        // A single failed step is enough for this wording, even one that is only a missing tool.
        QCOMPARE(summary.value("overall").toString(), QStringLiteral("Issues found"));
        QCOMPARE(summary.value("failed").toInt(), 1); // snmpwalk is not installed here
        // Eleven steps that a USB printer has too, and five for the network: ping, print_port,
        // port_9100, web_ui and snmp_tools.
        QCOMPARE(summary.value("total").toInt(), 16);
        const Record target = *recordOf(f.model.lastReport()->metrics.value("target_info"));
        QVERIFY(target.contains("jobs_list")); // the diagnostics' record
        QCOMPARE(f.model.friendlyDetails().value("ip_address").toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(f.model.friendlyDetails().value("spooler_ok").toBool(), true);
        // Each part that finished adds its phrase. When the health check throws, only the second
        // phrase is left, as aFailingHealthCheckLeavesTheDiagnostics shows.
        QCOMPARE(f.model.lastReport()->summary, QStringLiteral("Health check completed | Diagnostics finished"));
    }

    void aUsbPrinterHasNoNetworkRows()
    {
        Fixture f;
        f.toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QCOMPARE(f.model.diagnosticsSteps().size(), 11); // the ten, and the printer's own status
        QCOMPARE(f.model.diagnosticsSummary()->value("overall").toString(), QStringLiteral("All checks passed"));
        QVERIFY(f.model.diagnosticsSummary()->value("failed_list").toList().isEmpty());
    }

    void aFailingServiceIsInTheFailedList()
    {
        Fixture f;
        // is-active still answers "active", so the service runs and the step fails for its startup
        // type alone.
        f.toolkit.programs[QStringLiteral("systemctl is-enabled cups.service cups.socket")] =
            FakeProbeToolkit::output(QStringLiteral("disabled\n"));
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        const Record summary = *f.model.diagnosticsSummary();
        QCOMPARE(summary.value("overall").toString(), QStringLiteral("Issues found"));
        QCOMPARE(summary.value("failed").toInt(), 1);
        const Record failed = *recordOf(summary.value("failed_list").toList().first());
        QCOMPARE(failed.value("id").toString(), QStringLiteral("spooler"));
        QCOMPARE(failed.value("detail").toString(),
                 QStringLiteral("CUPS running but startup is not Automatic (Startup: Disabled)"));
    }

    void aSecondStartDuringARunDoesNothing()
    {
        Fixture f;
        // The run stops at the gate, so the calls below reach a model that is still busy.
        f.spooler.holdDiagnostics = true;
        // A QCoro task starts at once and runs to its first wait before the call returns, so
        // isRunning() is already true on the next line.
        QCoro::Task<> first = f.model.runHealthCheck(QStringLiteral("USB Brother"));
        QVERIFY(f.model.isRunning());
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("Office HP 9015"))); // returns at once
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("Office HP 9015")));
        // Selecting is tried with auto-run off and on; in neither case may a second run begin
        // while the first is held.
        f.model.setAutoRunOnSelect(true);
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        QCOMPARE(f.spooler.healthRuns, 1);
        f.spooler.diagnosticsGate.open();
        // The task can only be moved, so waitFor() takes it over and returns when the run has
        // ended.
        QCoro::waitFor(std::move(first));
        QVERIFY(!f.model.isRunning());
        QCOMPARE(f.spooler.diagnosticsRuns, 1);
        // Once a run has ended no step may be left pending or running.
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            QVERIFY(step.status == StepStatus::done || step.status == StepStatus::failed);
    }

    void networkProbesStartWhileTheSpoolerChecksRun()
    {
        Fixture f;
        // With the gate shut the diagnostics cannot finish, so a probe seen in the calls must have
        // been started alongside them and not after them.
        f.spooler.holdDiagnostics = true;
        QCoro::Task<> run = f.model.runHealthCheck(QStringLiteral("Office HP 9015"));
        QVERIFY(f.model.isRunning());
        QVERIFY(f.toolkit.calls.contains(QStringLiteral("tcp 10.0.0.5:9100")));
        QVERIFY(f.toolkit.calls.contains(QStringLiteral("http http://10.0.0.5/")));
        // No step of theirs moved yet: results are taken in order, after the spooler checks.
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            QVERIFY(step.id != QLatin1String("ping"));
        f.spooler.diagnosticsGate.open();
        QCoro::waitFor(std::move(run));
        // Two steps read port results, print_port on 631 and port_9100 on 9100, yet each port is
        // tried once.
        QCOMPARE(f.toolkit.calls.count(QStringLiteral("tcp 10.0.0.5:9100")), 1); // not probed twice
        QCOMPARE(f.toolkit.calls.count(QStringLiteral("tcp 10.0.0.5:631")), 1);
        // Positions 9 and 10 follow ping at position 8, the order in which aRunOfANetworkPrinter
        // lists them.
        QCOMPARE(f.statuses().mid(9, 2), (QStringList{"print_port=done", "port_9100=done"}));
    }

    // A printer its queue cannot print to is critical, whatever else
    // answers; a port the queue does not print to is no failure.
    void thePrintPortDecidesWhetherItPrints_data()
    {
        QTest::addColumn<QString>("deviceUri");
        QTest::addColumn<QStringList>("openPorts");
        QTest::addColumn<bool>("pingAnswers");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<QStringList>("failed");
        QTest::addColumn<QString>("label");
        const QString socket = QStringLiteral("socket://10.0.0.5:9100");
        const QString ipp = QStringLiteral("ipp://10.0.0.5/ipp/print");
        // The host answers the ping but not on the port the queue prints to, so the label names
        // the port and not the printer. printer_status fails along with it.
        QTest::newRow("socket, refused") << socket << QStringList{} << true << true
                                         << QStringList{"print_port", "printer_status"} << "Print port closed";
        // With the ping failing as well, the label changes from a closed port to an offline
        // printer.
        QTest::newRow("socket, nothing answers")
            << socket << QStringList{} << false << true << QStringList{"ping", "print_port", "printer_status"}
            << "Printer offline";
        QTest::newRow("ipp, host gone") << ipp << QStringList{} << false << true
                                        << QStringList{"ping", "print_port", "printer_status"} << "Printer offline";
        // An ipp address without a port means 631, which is open, so the closed 9100 leaves the
        // list of failures empty.
        QTest::newRow("ipp, 9100 closed")
            << ipp << QStringList{"10.0.0.5:631"} << true << false << QStringList{} << "Ready";
        // A port written in the address replaces 631: only 8631 is open here and the printer still
        // counts as ready.
        QTest::newRow("ipp on its own port")
            << QStringLiteral("ipp://10.0.0.5:8631/ipp/print") << QStringList{"10.0.0.5:8631"} << true << false
            << QStringList{} << "Ready";
        QTest::newRow("socket, open") << socket << QStringList{"10.0.0.5:9100"} << true << false << QStringList{}
                                      << "Ready";
        // Names resolved first, and the probes aimed at their address.
        QTest::newRow("ipp at a .local name")
            << QStringLiteral("ipp://printer.local:8631/ipp/print") << QStringList{"10.0.0.5:8631"} << true << false
            << QStringList{} << "Ready";
        // %20 stands for a space, so this asks the resolver for "Office Laser". The address names
        // no port; 8631 comes from the resolved service.
        const QString announced = QStringLiteral("dnssd://Office%20Laser._ipp._tcp.local/?uuid=1");
        QTest::newRow("announced service")
            << announced << QStringList{"10.0.0.5:8631"} << true << false << QStringList{} << "Ready";
        QTest::newRow("announced service, gone")
            << announced << QStringList{} << false << true << QStringList{"ping", "print_port", "printer_status"}
            << "Printer offline";
    }
    void thePrintPortDecidesWhetherItPrints()
    {
        QFETCH(QString, deviceUri);
        QFETCH(QStringList, openPorts);
        QFETCH(bool, pingAnswers);
        QFETCH(bool, critical);
        QFETCH(QStringList, failed);
        QFETCH(QString, label);
        Fixture f;
        f.spooler.records[QStringLiteral("Office HP 9015")] =
            test::printerRecord(QStringLiteral("Office HP 9015"), deviceUri);
        // The fixture's open ports are replaced by the row's, so a port the row does not name is
        // closed.
        f.toolkit.openPorts = openPorts;
        // The fixture's web page would otherwise still answer in the rows where the host is meant
        // to be gone.
        f.toolkit.webStatus.clear();
        // The name and the service are set for each row, but only the rows whose address uses them
        // need them.
        f.resolver.hosts[QStringLiteral("printer.local")] = QStringLiteral("10.0.0.5");
        ServiceResolution laser;
        laser.host = QStringLiteral("laser.local");
        laser.address = QStringLiteral("10.0.0.5");
        laser.port = 8631;
        f.resolver.services[QStringLiteral("Office Laser")] = laser;
        f.toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        // Exit code 1 is what ping gives when no reply came.
        if (!pingAnswers)
            f.toolkit.programs[QStringLiteral("ping")] = FakeProbeToolkit::output(QStringLiteral("0 received\n"), 1);
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("Office HP 9015")));
        QStringList failedIds;
        // The web page and SNMP steps are left out because the rows say nothing about them.
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            if (step.status == StepStatus::failed && step.id != QLatin1String("web_ui")
                && step.id != QLatin1String("snmp_tools"))
                failedIds << step.id;
        // The steps stand in run order, with printer_status ahead of ping, while the rows list
        // their ids alphabetically.
        failedIds.sort();
        QCOMPARE(failedIds, failed);
        // (The web page and SNMP, not scripted here, add warnings.)
        QCOMPARE(countVerdict(f.model.diagnosticsSteps(), std::nullopt).verdict == Verdict::Critical, critical);
        QCOMPARE(f.model.friendlyDetails().value("friendly_label").toString(), label);
        if (failed.contains(QStringLiteral("print_port"))) {
            // The address the user should be told: 9100 for the socket queue, 631 for ipp without
            // a port, and 8631 for the resolved names.
            const QString where = deviceUri.startsWith(QLatin1String("socket")) ? "10.0.0.5:9100"
                : deviceUri.startsWith(QLatin1String("ipp://10.0.0.5/"))        ? "10.0.0.5:631"
                                                                                : "10.0.0.5:8631";
            // The first suggestion must name the unreachable address. value(0) gives an empty
            // string on an empty list, so a missing suggestion fails the check instead of stopping
            // the program.
            QVERIFY(textListOf(f.model.friendlyDetails().value("suggestions"))
                        .value(0)
                        .startsWith("Cannot reach the printer at " + where + "."));
        }
    }

    // A printer just set up is checked next: at once, or once the run of
    // another printer under way has ended (the running guard would drop it).
    void aNewPrinterIsCheckedNext_data()
    {
        QTest::addColumn<bool>("otherRunning");
        QTest::addColumn<QList<std::optional<QString>>>("runs");
        const std::optional<QString> usb = QStringLiteral("USB Brother");
        const std::optional<QString> office = QStringLiteral("Office HP 9015");
        QTest::newRow("nothing under way") << false << QList<std::optional<QString>>{usb};
        QTest::newRow("another printer's run under way") << true << QList<std::optional<QString>>{office, usb};
    }
    void aNewPrinterIsCheckedNext()
    {
        QFETCH(bool, otherRunning);
        QFETCH(QList<std::optional<QString>>, runs);
        Fixture f;
        // Filled only in the row that needs another run; an empty optional means there is nothing
        // to wait for.
        std::optional<QCoro::Task<>> other;
        if (otherRunning) {
            // Holding the diagnostics keeps the first run open while the second request arrives.
            f.spooler.holdDiagnostics = true;
            other.emplace(f.model.runHealthCheck(QStringLiteral("Office HP 9015")));
        }
        QCoro::Task<> next = f.model.checkPrinterNext(QStringLiteral("USB Brother"));
        // The new printer is selected at once, even though its own run may still have to wait.
        QCOMPARE(f.model.selectedPrinter(), std::optional<QString>(QStringLiteral("USB Brother")));
        // Turned off before the gate opens, so the diagnostics of the following run are not held
        // as well.
        f.spooler.holdDiagnostics = false;
        f.spooler.diagnosticsGate.open();
        QCoro::waitFor(std::move(next));
        if (other)
            QCoro::waitFor(std::move(*other));
        QTRY_VERIFY(!f.model.isRunning());
        // The targets show the order: the run under way first, then the new printer's, with
        // neither dropped nor doubled.
        QCOMPARE(f.spooler.healthRunTargets, runs);
        // The report left at the end belongs to the new printer, not to the run that was in its
        // way.
        QCOMPARE(recordOf(f.model.lastReport()->metrics.value("target_info"))->value("printer_name").toString(),
                 QStringLiteral("USB Brother"));
    }

    void selectingWithAutoRun()
    {
        Fixture f;
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        // Auto-run is off on a new model, so selecting alone starts nothing.
        QCOMPARE(f.spooler.healthRuns, 0);
        f.model.setAutoRunOnSelect(true);
        // Selecting the printer that is already selected still starts a run, now that auto-run is
        // on.
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        QCOMPARE(f.spooler.healthRuns, 1);
        // Clearing the selection leaves nothing to check, so the count stays at 1 even with
        // auto-run on.
        QCoro::waitFor(f.model.selectPrinter(std::nullopt));
        QCOMPARE(f.spooler.healthRuns, 1);
    }

    void aFailingDiagnosticsStopsTheRun()
    {
        Fixture f;
        f.spooler.diagnosticsThrows = true;
        // The exception ends inside the run: waitFor() returns normally and the exception's text
        // becomes the error message.
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QVERIFY(!f.model.isRunning());
        QCOMPARE(f.model.errorMessage(), std::optional<QString>(QStringLiteral("diagnostics exploded")));
        QCOMPARE(f.model.diagnosticsSummary(), std::nullopt);
        // A run cut short leaves neither a summary nor a report, so half a result cannot be taken
        // for a whole one.
        QCOMPARE(f.model.lastReport(), nullptr);

        // The next run starts clean.
        f.spooler.diagnosticsThrows = false;
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        // The earlier error is cleared by the next run and does not stay beside its good results.
        QCOMPARE(f.model.errorMessage(), std::nullopt);
        QVERIFY(f.model.diagnosticsSummary().has_value());
    }

    // Unlike a failure of the diagnostics, a failing health check sets no error: the run goes on
    // and its report only lacks that part.
    void aFailingHealthCheckLeavesTheDiagnostics()
    {
        Fixture f;
        f.spooler.healthThrows = true;
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QCOMPARE(f.model.errorMessage(), std::nullopt);
        // The list of installed printers comes from the health check and the target's record from
        // the diagnostics, so one can be missing without the other.
        QVERIFY(!f.model.lastReport()->metrics.contains("installed_printers"));
        QVERIFY(f.model.lastReport()->metrics.contains("target_info"));
        QCOMPARE(f.model.lastReport()->summary, QStringLiteral("Diagnostics finished"));
    }

    void withoutAnyTargetOnlyTheInstalledPrinters()
    {
        Fixture f;
        f.spooler.printers.clear();
        f.spooler.defaultPrinter.reset();
        QCoro::waitFor(f.model.runHealthCheck());
        QVERIFY(!f.model.lastReport()->metrics.contains("target_info"));
        const Record details = f.model.friendlyDetails();
        QCOMPARE(details.value("installed_count").toInt(), 0);
        // The label describes a particular printer, so it is left out when there was none to
        // check.
        QVERIFY(!details.contains("friendly_label"));
    }

    // With no printer installed there is nothing to check: a run ends after
    // the spooler's checks, with no steps that could never apply and no
    // verdict; once a printer is set up, the next run checks it.
    void noPrinterInstalledIsNoVerdict()
    {
        Fixture f;
        f.spooler.printers.clear();
        f.spooler.defaultPrinter.reset();
        QCoro::waitFor(f.model.loadPrinters());
        QVERIFY(f.model.noPrinterInstalled());
        QCOMPARE(f.spooler.healthRuns, 0);
        // No target is named and none is selected, and the spooler lists no printer.
        QCoro::waitFor(f.model.runHealthCheck());
        QVERIFY(f.model.diagnosticsSteps().isEmpty());
        QVERIFY(!f.model.diagnosticsSummary());
        QVERIFY(!f.model.errorMessage());
        QVERIFY(f.model.noPrinterInstalled());
        // A run with nothing to check must not start any probe; on failure the message lists the
        // calls that were made.
        QVERIFY2(f.toolkit.calls.isEmpty(), qPrintable(f.toolkit.calls.join(QStringLiteral(", "))));

        // loadPrinters() is not called again, so the run itself has to find the new printer and
        // select it.
        f.spooler.printers = {QStringLiteral("USB Brother")};
        QCoro::waitFor(f.model.runHealthCheck());
        QVERIFY(!f.model.noPrinterInstalled());
        QCOMPARE(f.model.selectedPrinter(), std::optional<QString>(QStringLiteral("USB Brother")));
        QVERIFY(f.model.diagnosticsSummary());
        QVERIFY(f.model.lastReport()->metrics.contains("target_info"));

        // The last printer removed while its results were on show.
        f.spooler.printers.clear();
        // The selected printer has gone from the spooler, so the run has to drop the selection
        // along with the old results.
        QCoro::waitFor(f.model.runHealthCheck());
        QVERIFY(f.model.noPrinterInstalled());
        QVERIFY(f.model.printers().isEmpty());
        QCOMPARE(f.model.selectedPrinter(), std::nullopt);
        QVERIFY(f.model.diagnosticsSteps().isEmpty());
        QVERIFY(!f.model.diagnosticsSummary());
    }

    // The results are the selected printer's: choosing another drops them at
    // once, or, when it happens during a run, as the run ends; a run of a
    // named printer chooses it.
    void theResultsAreTheChosenPrintersOnly()
    {
        Fixture f;
        QCoro::waitFor(f.model.loadPrinters());
        QCoro::waitFor(f.model.runHealthCheck());
        QVERIFY(f.model.diagnosticsSummary());
        // Created after the first run, so it counts only the clearing that the new selection
        // brings.
        QSignalSpy cleared(&f.model, &PrinterHealthViewModel::resultsCleared);
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        QVERIFY(!f.model.diagnosticsSummary());
        QVERIFY(f.model.diagnosticsSteps().isEmpty());
        QVERIFY(!f.model.lastReport());
        QCOMPARE(cleared.count(), 1);

        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("Office HP 9015")));
        QCOMPARE(f.model.selectedPrinter(), std::optional<QString>(QStringLiteral("Office HP 9015")));
        QVERIFY(f.model.diagnosticsSummary());
        // Printers loading again keep the choice while its printer is there.
        f.spooler.defaultPrinter = QStringLiteral("USB Brother");
        QCoro::waitFor(f.model.loadPrinters());
        QCOMPARE(f.model.selectedPrinter(), std::optional<QString>(QStringLiteral("Office HP 9015")));
        QVERIFY(f.model.diagnosticsSummary());

        // Another printer asked for during a run (an event's "Check printer").
        f.spooler.holdDiagnostics = true;
        QCoro::Task<> run = f.model.runHealthCheck();
        QVERIFY(f.model.isRunning());
        // The held run is still checking the Office HP 9015. With the choice changed meanwhile,
        // its results are another printer's when it ends, so neither summary nor report may be
        // left.
        f.model.preferPrinter(QStringLiteral("USB Brother"));
        f.spooler.diagnosticsGate.open();
        QCoro::waitFor(std::move(run));
        QCOMPARE(f.model.selectedPrinter(), std::optional<QString>(QStringLiteral("USB Brother")));
        QVERIFY(!f.model.diagnosticsSummary());
        QVERIFY(!f.model.lastReport());
    }

    // How the printer is connected, as the run found it: a network printer
    // that answers is online whatever its queue says, one that answers
    // nothing offline; a queue on this machine is online unless the print
    // system calls it offline.
    void connectivityAsTheRunFoundIt_data()
    {
        QTest::addColumn<QString>("deviceUri");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("connectivity");
        const QString network = QStringLiteral("ipp://10.0.0.5/ipp/print");
        const QString usb = QStringLiteral("usb://Brother/HL?serial=1");
        QTest::newRow("paused, answering") << network << QStringList{"Paused"} << true << "Online";
        QTest::newRow("out of paper, answering") << network << QStringList{"Paper out"} << true << "Online";
        // The same paused queue as in the first row; only the missing answer turns it from online
        // to offline.
        QTest::newRow("paused, nothing answers") << network << QStringList{"Paused"} << false << "Offline";
        // On USB the last input only silences network fakes that a USB queue does not use, so it
        // does not make the printer offline.
        QTest::newRow("paused, on USB") << usb << QStringList{"Paused"} << false << "Online";
        QTest::newRow("out of paper, on USB") << usb << QStringList{"Paper out"} << false << "Online";
        QTest::newRow("offline, on USB") << usb << QStringList{"Offline"} << false << "Offline";
    }
    void connectivityAsTheRunFoundIt()
    {
        QFETCH(QString, deviceUri);
        QFETCH(QStringList, status);
        QFETCH(bool, answers);
        QFETCH(QString, connectivity);
        Fixture f;
        f.spooler.records[QStringLiteral("Office HP 9015")] =
            test::printerRecord(QStringLiteral("Office HP 9015"), deviceUri, status);
        // Ping, ports and web page are silenced together, because a single answer would do to make
        // the printer online.
        if (!answers) {
            f.toolkit.programs[QStringLiteral("ping")] = FakeProbeToolkit::output(QStringLiteral("0 received\n"), 1);
            f.toolkit.openPorts.clear();
            f.toolkit.webStatus.clear();
        }
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("Office HP 9015")));
        QCOMPARE(f.model.friendlyDetails().value("connectivity").toString(), connectivity);
        // Both sides are booleans: "Currently connected" has to appear when the printer is online,
        // and must not appear otherwise.
        QCOMPARE(f.model.friendlyDetails().value("last_connected").toString() == QLatin1String("Currently connected"),
                 connectivity == QLatin1String("Online"));
    }

    // The printer's own status is part of the verdict: one verdict for the
    // steps, the summary and every view that shows it.
    void thePrintersStatusCounts_data()
    {
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("ready") << QStringList{"Ready"} << "printer_status=done Ready"
                               << "Health";
        QTest::newRow("out of paper")
            << QStringList{"Paper out"}
            << "printer_status=failed No paper: Load paper into the main tray and press Continue."
            << "Critical";
        // The expected detail has two parts: the name of the problem, then what to do about it.
        QTest::newRow("jammed") << QStringList{"Paper jam"}
                                << "printer_status=failed Paper jam: Open the printer, remove jammed paper, then "
                                   "restart the print job."
                                << "Critical";
        // A paused queue counts as critical: nothing is printed until it is resumed.
        QTest::newRow("paused") << QStringList{"Paused"}
                                << "printer_status=failed Paused: the queue holds its jobs until it is resumed"
                                << "Critical";
        // Resuming alone will not make it print: the printer's own problem comes first.
        QTest::newRow("paused, toner empty")
            << QStringList{"Paused", "No toner"}
            << "printer_status=failed Toner or ink empty: Replace the empty toner cartridge or ink tank: the printer "
               "cannot print until then. (Paused: the queue holds its jobs until it is resumed)"
            << "Critical";
        // A problem that still lets the printer print gets another step id, printer_attention, and
        // is weighed as a warning, so the verdict is Good and not Critical.
        QTest::newRow("toner low")
            << QStringList{"Toner low"}
            << "printer_attention=failed Low toner or ink: Replace or top up the toner/ink to avoid failed prints."
            << "Good";
    }
    void thePrintersStatusCounts()
    {
        QFETCH(QStringList, status);
        QFETCH(QString, step);
        QFETCH(QString, verdict);
        Fixture f;
        f.spooler.records[QStringLiteral("USB Brother")] =
            test::printerRecord(QStringLiteral("USB Brother"), QStringLiteral("usb://Brother/HL?serial=1"), status);
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QStringList steps;
        // Here the detail is joined to id and status, so one comparison also covers the wording
        // shown to the user.
        for (const DiagnosticStep &s : f.model.diagnosticsSteps())
            steps << s.id + QLatin1Char('=') + s.status + QLatin1Char(' ') + s.detail;
        // Position 4 comes right after openprinter, and printer_status and printer_attention share
        // it. value() gives an empty text if there is no such step.
        QCOMPARE(steps.value(4), step);
        QCOMPARE(countVerdict(f.model.diagnosticsSteps(), f.model.diagnosticsSummary()).text(), verdict);
        // The summary knows two wordings only: Good, with nothing worse than a warning, already
        // reads "Issues found".
        QCOMPARE(f.model.diagnosticsSummary()->value("overall").toString(),
                 verdict == QLatin1String("Health") ? QStringLiteral("All checks passed")
                                                    : QStringLiteral("Issues found"));
    }

    // Steps that did not run do not pass: each says why.
    void withoutAPrinterToReadTheStepsSayWhy_data()
    {
        // Rows for the slot of the same name further down; Qt Test pairs the two by name, not by
        // position.
        QTest::addColumn<std::optional<QString>>("target");
        QTest::addColumn<QString>("openprinter");
        // Printers are not loaded in this test, so nothing is selected although the fixture has a
        // default printer.
        QTest::newRow("nothing selected") << std::optional<QString>() << "failed No printer selected";
        QTest::newRow("not installed") << std::optional<QString>(QStringLiteral("Ghost"))
                                       << "failed Ghost is not installed";
    }
    // Without steps, the verdict comes from the run summary the way the
    // detail view reads it: each listed failure by its step id.
    void aSummaryAloneGivesTheSameVerdict_data()
    {
        QTest::addColumn<QStringList>("failedIds");
        QTest::addColumn<int>("failedCount");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<int>("critical");
        QTest::newRow("nothing failed") << QStringList{} << 0 << "Health" << 0 << 0;
        // A failed probe counts as a warning, and one warning still gives Good.
        QTest::newRow("a probe") << QStringList{"ping"} << 1 << "Good" << 1 << 0;
        // Each id is weighed by itself: web_ui is a warning, spooler is critical, and the worse
        // one sets the verdict.
        QTest::newRow("a probe and the service") << QStringList{"web_ui", "spooler"} << 2 << "Critical" << 1 << 1;
        // Failures without a list cannot be weighed by id, so each of the 2 counts as critical.
        QTest::newRow("counts without a list") << QStringList{} << 2 << "Critical" << 0 << 2;
    }
    void aSummaryAloneGivesTheSameVerdict()
    {
        QFETCH(QStringList, failedIds);
        QFETCH(int, failedCount);
        QVariantList failed;
        // Only the id is given for each failure, as the weighing needs no more than that.
        for (const QString &id : failedIds)
            failed << fromRecord(Record{{QStringLiteral("id"), id}});
        const Record summary{{QStringLiteral("total"), 12},
                             {QStringLiteral("done"), 12 - failedCount},
                             {QStringLiteral("failed"), failedCount},
                             {QStringLiteral("failed_list"), failed}};
        // An empty step list makes countVerdict() read the summary instead.
        const HealthVerdict verdict = countVerdict({}, summary);
        QTEST(verdict.text(), "verdict");
        QTEST(verdict.warnings, "warnings");
        QTEST(verdict.critical, "critical");
        // Passed steps come from the summary's own count: with 2 failures, 12 - 2 = 10.
        QCOMPARE(verdict.passed, 12 - failedCount);
    }

    // The supplies' step follows the gauges: empty is critical and named,
    // at or below the device's low mark (else 10 %) a warning, a level that
    // is no share says nothing.
    void suppliesFollowTheGauges_data()
    {
        QTest::addColumn<QList<SupplyGauge>>("gauges");
        QTest::addColumn<QString>("step"); // "id status detail", or "" for none
        QTest::addColumn<QString>("word");
        // 11 lies just above the general mark of 10, so nothing is low; the next row sits on the
        // mark and is.
        QTest::newRow("all fine") << QList<SupplyGauge>{{"Black", 80}, {"Cyan", 11}} << "supplies done Supplies OK"
                                  << "OK";
        QTest::newRow("a red 10 %") << QList<SupplyGauge>{{"Black", 80}, {"Cyan", 10}}
                                    << "supplies_low failed Low: Cyan 10 %"
                                    << "Low";
        // The third number is the device's own mark and replaces the 10. Black at 15 is low
        // against 20, while Drum at 8 is fine against 5.
        QTest::newRow("the device's own low mark")
            << QList<SupplyGauge>{{"Black", 15, 20}, {"Drum", 8, 5}} << "supplies_low failed Low: Black 15 %"
            << "Low";
        QList<SupplyGauge> wornOut;
        // i % 3 gives 0, 1, 2 in turn, so Ink 1, 4, 7 and so on are empty, eight in all, and the
        // other sixteen are low.
        for (int i = 0; i < 24; ++i)
            wornOut.append({QStringLiteral("Ink %1").arg(i + 1), i % 3});
        // The detail names the empty ones first and then the low ones, each group in gauge order.
        // One empty gauge is enough to turn supplies_low into the graver supplies step.
        QTest::newRow("24 gauges at 0-2 %")
            << wornOut
            << "supplies failed Empty: Ink 1, Ink 4, Ink 7, Ink 10, Ink 13, Ink 16, Ink 19, Ink 22; low: Ink 2 1 %, "
               "Ink 3 2 %, Ink 5 1 %, Ink 6 2 %, Ink 8 1 %, Ink 9 2 %, Ink 11 1 %, Ink 12 2 %, Ink 14 1 %, Ink 15 2 %, "
               "Ink 17 1 %, Ink 18 2 %, Ink 20 1 %, Ink 21 2 %, Ink 23 1 %, Ink 24 2 %"
            << "Empty";
        // A negative level is no share of anything; with no usable gauge there is no step at all,
        // not a passed one.
        QTest::newRow("no share known") << QList<SupplyGauge>{{"Toner", -3}, {"Waste", -2}} << ""
                                        << "";
        // The unknown toner is skipped and the empty drum alone decides.
        QTest::newRow("one unknown, one empty")
            << QList<SupplyGauge>{{"Toner", -3}, {"Drum", 0}} << "supplies failed Empty: Drum"
            << "Empty";
    }
    void suppliesFollowTheGauges()
    {
        QFETCH(QList<SupplyGauge>, gauges);
        QFETCH(QString, step);
        QFETCH(QString, word);
        const std::optional<DiagnosticStep> judged = suppliesStep(gauges);
        // A missing step is turned into an empty text, so the rows can state "no step" as "".
        QCOMPARE(judged ? judged->id + ' ' + judged->status + ' ' + judged->detail : QString(), step);
        QCOMPARE(judged ? suppliesWord(*judged) : QString(), word);
    }

    // A whole run: the print system's levels reach the verdict and the
    // details.
    // The checklist reads in its order while the run goes on: Initialize is
    // done once anything after it is, and the report is finalised only when
    // the run has ended (not when the print system's part of it has).
    void theChecklistFollowsTheRun()
    {
        Fixture f;
        QList<QStringList> seen;
        // Copies the checklist at each change, so that states which last only a moment can be
        // judged after the run.
        QObject::connect(&f.model, &PrinterHealthViewModel::changed, [&] { seen << f.statuses(); });
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("Office HP 9015")));
        // Guards the loop below, which would prove nothing if hardly any change had been
        // signalled.
        QVERIFY(seen.size() > 3);
        for (const QStringList &steps : seen) {
            // Looks at the steps between the first and the last, because those two, init and
            // finalize, are judged against the rest. The checklist must therefore hold both ends
            // whenever a change is signalled.
            auto any = [&steps](const char *status) {
                return std::any_of(steps.begin() + 1, steps.end() - 1,
                                   [status](const QString &step) { return step.endsWith(QLatin1String(status)); });
            };
            // A state such as init=running beside enum=done would show the first step lagging
            // behind its followers.
            QVERIFY2(!(steps.first() == "init=running" && any("=done")), qPrintable(steps.join(' ')));
            // finalize=done beside a pending or running step would claim an end the run has not
            // reached.
            QVERIFY2(!(steps.last() == "finalize=done" && (any("=pending") || any("=running"))),
                     qPrintable(steps.join(' ')));
        }
        QVERIFY(f.statuses().contains("init=done"));
        QVERIFY(f.statuses().contains("finalize=done"));
        // "Last checked" and "Completed" name the same moment.
        QCOMPARE(f.model.friendlyDetails().value(keys::lastChecked),
                 f.model.diagnosticsSummary()->value(keys::completedAt));
    }

    void aRunWeighsTheSupplies()
    {
        Fixture f;
        // 9 lies below the general mark of 10 and 40 above it, so only the black toner is named.
        f.spooler.supplies = {{QStringLiteral("Black Toner"), 9, QStringLiteral("#000000")},
                              {QStringLiteral("Cyan Toner"), 40, QStringLiteral("#00FFFF")}};
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QString detail;
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            if (step.id == QLatin1String("supplies_low"))
                detail = step.detail;
        QCOMPARE(detail, QStringLiteral("Low: Black Toner 9 %"));
        QCOMPARE(f.model.friendlyDetails().value("supplies").toString(), QStringLiteral("Low"));
        QCOMPARE(countVerdict(f.model.diagnosticsSteps(), f.model.diagnosticsSummary()).text(), QStringLiteral("Good"));

        // The same model runs again with new levels, so the second result has to replace the
        // first: 0 turns Low into Empty and the verdict from Good into Critical.
        f.spooler.supplies = {{QStringLiteral("Black Toner"), 0, QStringLiteral("#000000")}};
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QCOMPARE(f.model.friendlyDetails().value("supplies").toString(), QStringLiteral("Empty"));
        QCOMPARE(countVerdict(f.model.diagnosticsSteps(), f.model.diagnosticsSummary()).text(),
                 QStringLiteral("Critical"));
    }

    void withoutAPrinterToReadTheStepsSayWhy()
    {
        QFETCH(std::optional<QString>, target);
        QFETCH(QString, openprinter);
        Fixture f;
        QCoro::waitFor(f.model.runHealthCheck(target));
        // Keyed by id, because this test is about the reasons given and not about the order of the
        // steps.
        QHash<QString, QString> byId;
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            byId.insert(step.id, step.status + QLatin1Char(' ') + step.detail);
        QCOMPARE(byId.value("openprinter"), openprinter);
        // A step that needs a printer's record fails with its reason instead of staying pending or
        // passing.
        QCOMPARE(byId.value("jobs"), QStringLiteral("failed Not checked: no printer was read"));
        // Without a record there is no status to judge, so the row is left out and not shown as
        // failed.
        QVERIFY(!byId.contains("printer_status"));
        QCOMPARE(countVerdict(f.model.diagnosticsSteps(), f.model.diagnosticsSummary()).text(),
                 QStringLiteral("Critical"));
    }

    void aPrintSystemThatDoesNotAnswer()
    {
        Fixture f;
        const QString error =
            QStringLiteral("The print scheduler at localhost:631 is not answering (no answer within 10 s)");
        // The error is given twice: here for the print system's answers, and below in the
        // scheduler state that the service step reports.
        f.spooler.schedulerError = error;
        f.spooler.scheduler = SchedulerState{QStringLiteral("localhost:631"), true, false, error};
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QHash<QString, QString> byId;
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            byId.insert(step.id, step.status + QLatin1Char(' ') + step.detail);
        // The error text appears as it is in the enum step, and behind a prefix of its own in the
        // spooler step.
        QCOMPARE(byId.value("enum"), QStringLiteral("failed ") + error);
        QCOMPARE(byId.value("spooler"), QStringLiteral("failed CUPS not answering: ") + error);
        // Opening the printer was not tried without an answer, so the step says that and does not
        // blame the printer.
        QCOMPARE(byId.value("openprinter"), QStringLiteral("failed Not checked: the print system did not answer"));
        // Not a question of permissions.
        QCOMPARE(byId.value("permissions"), QStringLiteral("failed Not checked: the print system did not answer"));
        QVERIFY(f.model.lastReport()->logs.contains(QStringLiteral("Print system error: ") + error));
    }

    // A run whose view model goes away ends without touching it, and one
    // that stops early still waits for the probes it started.
    void aRunOutlivesItsViewModelHarmlessly()
    {
        // Fixture is not used because the model has to go before the fakes: the run still waits on
        // the spooler's gate after the model is gone.
        FakeSpooler spooler;
        FakeProbeToolkit toolkit;
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        test::FakeServiceBrowser browser;
        spooler.printers = {QStringLiteral("Office HP 9015")};
        spooler.records[QStringLiteral("Office HP 9015")] =
            test::printerRecord(QStringLiteral("Office HP 9015"), QStringLiteral("ipp://10.0.0.5/ipp/print"));
        spooler.holdDiagnostics = true;
        // On the heap, so that it can be destroyed in the middle of the run.
        auto model = std::make_unique<PrinterHealthViewModel>(spooler, ProbeSeams{toolkit, resolver, device, browser});
        QCoro::Task<> run = model->runHealthCheck(QStringLiteral("Office HP 9015"));
        // The run is waiting at the gate now. When it goes on it has to notice that the model is
        // gone, since touching it would be a use after free.
        model.reset();
        spooler.diagnosticsGate.open();
        QCoro::waitFor(std::move(run));
        QCOMPARE(spooler.diagnosticsRuns, 1);
    }

    void aRunThatStopsEarlyWaitsForItsProbes()
    {
        Fixture f;
        // Declared before the task, so the gate outlives the run that waits on it.
        SignalGate programs;
        // Programs started by the toolkit wait here, which keeps the ping open while the
        // diagnostics fail.
        f.toolkit.programGate = &programs;
        f.spooler.diagnosticsThrows = true;
        QCoro::Task<> run = f.model.runHealthCheck(QStringLiteral("Office HP 9015"));
        QTRY_VERIFY(!f.model.isRunning()); // the run is over for everyone watching it
        QVERIFY(f.model.errorMessage().has_value());
        // The ping has been started with these arguments, but the next line shows that no program
        // has ended yet.
        QVERIFY(f.toolkit.calls.contains(QStringLiteral("ping -c 2 -i 0.2 -W 1 -w 2 10.0.0.5")));
        QCOMPARE(f.toolkit.programsEnded, 0);
        QVERIFY(!run.isReady()); // and still holds the probes it started
        // With the programs let go, the probes can end, and only then can the task complete.
        programs.open();
        QCoro::waitFor(std::move(run));
        // The task may complete only after the ping it started has ended, so at least one program
        // has to be counted by now.
        QVERIFY(f.toolkit.programsEnded >= 1);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestHealthViewModel)
#include "tst_health_view_model.moc"
