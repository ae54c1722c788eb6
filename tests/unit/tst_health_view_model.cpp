// The combined run of the health view model over a scripted spooler and a
// scripted outside world.

#include "health_fakes.h"
#include "printer_health/printer_health_view_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using test::FakeProbeToolkit;
using test::FakeSpooler;

namespace {

struct Fixture {
    FakeSpooler spooler;
    FakeProbeToolkit toolkit;
    PrinterHealthViewModel model{spooler, toolkit};

    Fixture()
    {
        spooler.printers = {QStringLiteral("Office HP 9015"), QStringLiteral("USB Brother")};
        spooler.defaultPrinter = QStringLiteral("Office HP 9015");
        spooler.records[QStringLiteral("Office HP 9015")] =
            test::printerRecord(QStringLiteral("Office HP 9015"), QStringLiteral("ipp://10.0.0.5/ipp/print"));
        spooler.records[QStringLiteral("USB Brother")] =
            test::printerRecord(QStringLiteral("USB Brother"), QStringLiteral("usb://Brother/HL?serial=1"));
        toolkit.programs[QStringLiteral("lpstat -r")] = FakeProbeToolkit::output(QStringLiteral("scheduler is running\n"));
        toolkit.existingPaths << QStringLiteral("/run/systemd/system");
        toolkit.programs[QStringLiteral("systemctl is-active cups.service")] = FakeProbeToolkit::output(QStringLiteral("active\n"));
        toolkit.programs[QStringLiteral("systemctl is-enabled cups.service cups.socket")] =
            FakeProbeToolkit::output(QStringLiteral("enabled\nenabled\n"));
        toolkit.programs[QStringLiteral("ping")] = FakeProbeToolkit::output(QStringLiteral("64 bytes: ttl=64\n"));
        toolkit.openPorts << QStringLiteral("10.0.0.5:9100");
        toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 200;
    }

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
        noDefault.spooler.defaultPrinter.reset();
        QCoro::waitFor(noDefault.model.loadPrinters());
        QCOMPARE(noDefault.model.selectedPrinter(), std::optional<QString>(QStringLiteral("Office HP 9015")));

        Fixture empty;
        empty.spooler.printers.clear();
        empty.spooler.defaultPrinter.reset();
        QCoro::waitFor(empty.model.loadPrinters());
        QCOMPARE(empty.model.selectedPrinter(), std::nullopt);
        QCOMPARE(empty.spooler.healthRuns, 0);
    }

    void aRunOfANetworkPrinter()
    {
        Fixture f;
        QCoro::waitFor(f.model.loadPrinters());
        QList<double> progressDuringHealth;
        double firstDiagnostics = -1;
        connect(&f.model, &PrinterHealthViewModel::changed, this, [&] {
            if (f.spooler.diagnosticsRuns == 0)
                progressDuringHealth << f.model.progress();
            else if (firstDiagnostics < 0 && f.model.progressMessage() == QLatin1String("Starting diagnostics"))
                firstDiagnostics = f.model.progress();
        });
        QCoro::waitFor(f.model.runHealthCheck());

        QVERIFY(!f.model.isRunning());
        for (double value : progressDuringHealth)
            QVERIFY(value <= 0.5);
        QCOMPARE(firstDiagnostics, 0.5);
        QCOMPARE(f.model.progress(), 1.0);
        QCOMPARE(f.model.progressMessage(), QStringLiteral("Completed"));
        // The network probes' rows stand after the print service's.
        QCOMPARE(f.statuses(),
                 (QStringList{"init=done", "enum=done", "default=done", "openprinter=done", "jobs=done",
                              "diagnostics=done", "spooler=done", "ping=done", "port_9100=done", "web_ui=done",
                              "snmp_tools=failed", "driver_present=done", "permissions=done", "finalize=done"}));
        const Record summary = *f.model.diagnosticsSummary();
        QCOMPARE(summary.value("overall").toString(), QStringLiteral("Issues found"));
        QCOMPARE(summary.value("failed").toInt(), 1); // snmpwalk is not installed here
        QCOMPARE(summary.value("total").toInt(), 14);
        const Record target = *recordOf(f.model.lastReport()->metrics.value("target_info"));
        QVERIFY(target.contains("jobs_list")); // the diagnostics' record
        QCOMPARE(f.model.friendlyDetails().value("ip_address").toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(f.model.friendlyDetails().value("spooler_ok").toBool(), true);
        QCOMPARE(f.model.lastReport()->summary, QStringLiteral("Health check completed | Diagnostics finished"));
    }

    void aUsbPrinterHasNoNetworkRows()
    {
        Fixture f;
        f.toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QCOMPARE(f.model.diagnosticsSteps().size(), 10);
        QCOMPARE(f.model.diagnosticsSummary()->value("overall").toString(), QStringLiteral("All checks passed"));
        QVERIFY(f.model.diagnosticsSummary()->value("failed_list").toList().isEmpty());
    }

    void aFailingServiceIsInTheFailedList()
    {
        Fixture f;
        f.toolkit.programs[QStringLiteral("systemctl is-active cups.service")] = FakeProbeToolkit::output(QStringLiteral("inactive\n"), 3);
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        const Record summary = *f.model.diagnosticsSummary();
        QCOMPARE(summary.value("overall").toString(), QStringLiteral("Issues found"));
        QCOMPARE(summary.value("failed").toInt(), 1);
        const Record failed = *recordOf(summary.value("failed_list").toList().first());
        QCOMPARE(failed.value("id").toString(), QStringLiteral("spooler"));
        QCOMPARE(failed.value("detail").toString(), QStringLiteral("CUPS not running (Startup: Auto)"));
    }

    void aSecondStartDuringARunDoesNothing()
    {
        Fixture f;
        f.spooler.holdDiagnostics = true;
        QCoro::Task<> first = f.model.runHealthCheck(QStringLiteral("USB Brother"));
        QVERIFY(f.model.isRunning());
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("Office HP 9015"))); // returns at once
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("Office HP 9015")));
        f.model.setAutoRunOnSelect(true);
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        QCOMPARE(f.spooler.healthRuns, 1);
        f.spooler.diagnosticsGate.open();
        QCoro::waitFor(std::move(first));
        QVERIFY(!f.model.isRunning());
        QCOMPARE(f.spooler.diagnosticsRuns, 1);
        for (const DiagnosticStep &step : f.model.diagnosticsSteps())
            QVERIFY(step.status == StepStatus::done || step.status == StepStatus::failed);
    }

    void networkProbesStartWhileTheSpoolerChecksRun()
    {
        Fixture f;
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
        QCOMPARE(f.toolkit.calls.count(QStringLiteral("tcp 10.0.0.5:9100")), 1); // not probed twice
        QCOMPARE(f.statuses().value(8), QStringLiteral("port_9100=done"));
    }

    void selectingWithAutoRun()
    {
        Fixture f;
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        QCOMPARE(f.spooler.healthRuns, 0);
        f.model.setAutoRunOnSelect(true);
        QCoro::waitFor(f.model.selectPrinter(QStringLiteral("USB Brother")));
        QCOMPARE(f.spooler.healthRuns, 1);
        QCoro::waitFor(f.model.selectPrinter(std::nullopt));
        QCOMPARE(f.spooler.healthRuns, 1);
    }

    void aFailingDiagnosticsStopsTheRun()
    {
        Fixture f;
        f.spooler.diagnosticsThrows = true;
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QVERIFY(!f.model.isRunning());
        QCOMPARE(f.model.errorMessage(), std::optional<QString>(QStringLiteral("diagnostics exploded")));
        QCOMPARE(f.model.diagnosticsSummary(), std::nullopt);
        QCOMPARE(f.model.lastReport().has_value(), false);

        // The next run starts clean.
        f.spooler.diagnosticsThrows = false;
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QCOMPARE(f.model.errorMessage(), std::nullopt);
        QVERIFY(f.model.diagnosticsSummary().has_value());
    }

    void aFailingHealthCheckLeavesTheDiagnostics()
    {
        Fixture f;
        f.spooler.healthThrows = true;
        QCoro::waitFor(f.model.runHealthCheck(QStringLiteral("USB Brother")));
        QCOMPARE(f.model.errorMessage(), std::nullopt);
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
        QVERIFY(!details.contains("friendly_label"));
    }
};

QTEST_GUILESS_MAIN(TestHealthViewModel)
#include "tst_health_view_model.moc"
