// The probes over a scripted outside world: their order, step updates,
// details written and log lines.

#include "health_fakes.h"
#include "printer_health/diagnostic_probes.h"

#include <QTest>

using namespace quillmark;
using test::FakeProbeToolkit;

namespace {

const QString kWalkPrefix = QStringLiteral("/usr/bin/snmpwalk -v2c -c public -t 2 -r 1 10.0.0.5 ");
const QString kPingCall = QStringLiteral("ping -c 2 -i 0.2 -W 1 -w 2 10.0.0.5");

struct Probed {
    Record friendly;
    QStringList logs;
    QStringList steps; // "id status detail", in the order they were set
    int notifications = 0;
};

void scriptHealthyPrinter(FakeProbeToolkit &toolkit)
{
    toolkit.programs[QStringLiteral("lpstat -r")] = FakeProbeToolkit::output(QStringLiteral("scheduler is running\n"));
    toolkit.programs[kPingCall] = FakeProbeToolkit::output(QStringLiteral("64 bytes from 10.0.0.5: icmp_seq=1 ttl=64\n"));
    toolkit.openPorts << QStringLiteral("10.0.0.5:9100");
    toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 200;
    toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
    toolkit.programs[kWalkPrefix + snmp_oids::supplyDescriptions] = FakeProbeToolkit::output(QStringLiteral(
        "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner\"\n"
        "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Unit\"\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] = FakeProbeToolkit::output(QStringLiteral(
        "iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 450\niso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: 900\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::alertSeverities] = FakeProbeToolkit::output(QStringLiteral(
        "iso.3.6.1.2.1.43.18.1.1.2.1.1 = INTEGER: 3\n"));
}

Probed probe(FakeProbeToolkit &toolkit, Record friendly, std::optional<Record> target = std::nullopt,
             QList<SupplyLevel> spoolerSupplies = {}, QStringList logs = {})
{
    Probed result;
    result.friendly = std::move(friendly);
    result.logs = std::move(logs);
    DiagnosticProbes probes(toolkit);
    ProbeRun run;
    run.friendly = &result.friendly;
    run.logs = &result.logs;
    run.target = std::move(target);
    run.communities = {QStringLiteral("public")};
    run.setStep = [&result](const QString &id, const QString &status, std::optional<QString> detail) {
        result.steps << id + QLatin1Char(' ') + status + QLatin1Char(' ') + detail.value_or(QString());
    };
    run.notify = [&result] { ++result.notifications; };
    run.spoolerSupplies = [spoolerSupplies]() -> QCoro::Task<QList<SupplyLevel>> { co_return spoolerSupplies; };
    QCoro::waitFor(probes.runExtraChecks(std::move(run)));
    return result;
}

Record addressed()
{
    return Record{{"ip_address", QStringLiteral("10.0.0.5")},
                  {"webpage", QStringLiteral("http://10.0.0.5/")},
                  {"driver", QStringLiteral("HP Universal")}};
}

} // namespace

class TestDiagnosticProbes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aHealthyNetworkPrinter()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        const Probed result = probe(toolkit, addressed());

        QCOMPARE(result.steps,
                 (QStringList{"spooler running Checking CUPS print service",
                              "spooler failed CUPS running but startup is not Automatic",
                              "ping running Pinging 10.0.0.5", "ping done Ping responded",
                              "port_9100 running Connecting to 10.0.0.5:9100", "port_9100 done Port 9100 open",
                              "web_ui running Checking http://10.0.0.5/", "web_ui done Web UI responded (200)",
                              "snmp_tools running Checking snmp tools", "snmp_tools done snmpwalk available",
                              "snmp_tools running Probing printer via SNMP", "snmp_tools done SNMP probe completed",
                              "driver_present done Driver: HP Universal",
                              "permissions done Printer query permitted"}));
        const Record &f = result.friendly;
        QCOMPARE(f.value("spooler_state").toString(), QStringLiteral("Running"));
        QCOMPARE(f.value("spooler_state_code").toInt(), 4);
        QVERIFY(!f.contains("spooler_startup")); // without systemd nobody tells
        QCOMPARE(f.value("spooler_ok").toBool(), false);
        QCOMPARE(textListOf(f.value("supply_labels")), (QStringList{"Black Toner", "Drum Unit"}));
        QCOMPARE(f.value("supply_levels_raw").toList(), (QVariantList{qint64(450), qint64(900)}));
        QCOMPARE(f.value("supply_levels").toList(), (QVariantList{qint64(45), qint64(90)}));
        QCOMPARE(f.value("supply_source").toString(), QStringLiteral("snmp"));
        QCOMPARE(f.value("is_color").toBool(), false); // two labels, no colour word
        QCOMPARE(f.value("paper_jam").toBool(), false);
        QCOMPARE(f.value("snmp_probe_version").toString(), QStringLiteral("v2c"));
        QCOMPARE(f.value("snmp_probe_community").toString(), QStringLiteral("public"));
        QCOMPARE(f.value("snmp_path").toString(), QStringLiteral("/usr/bin/snmpwalk"));
        QCOMPARE(result.logs,
                 (QStringList{"[SNMP] snmpwalk found: /usr/bin/snmpwalk",
                              "[SNMP] v2c public supplies_desc: iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner\" | "
                              "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Unit\"",
                              "[SNMP] v2c public supplies_levels: iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 450 | "
                              "iso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: 900",
                              "[SNMP] v2c public alerts: iso.3.6.1.2.1.43.18.1.1.2.1.1 = INTEGER: 3",
                              "[SNMP] v2c public parsed_labels: Black Toner; Drum Unit",
                              "[SNMP] v2c public parsed_levels_raw: 450, 900"}));
    }

    void networkProbesStartTogetherBeforeAnyResultIsTaken()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        probe(toolkit, addressed());
        const int serviceQuery = int(toolkit.calls.indexOf(QStringLiteral("lpstat -r")));
        for (const QString &call : {kPingCall, QStringLiteral("tcp 10.0.0.5:9100"), QStringLiteral("http http://10.0.0.5/"),
                                    kWalkPrefix + snmp_oids::supplyDescriptions, kWalkPrefix + snmp_oids::supplyLevels,
                                    kWalkPrefix + snmp_oids::alertSeverities}) {
            QVERIFY2(toolkit.calls.contains(call), qPrintable(call));
            QVERIFY2(toolkit.calls.indexOf(call) < serviceQuery, qPrintable(call));
        }
    }

    void withoutAnAddress()
    {
        FakeProbeToolkit toolkit;
        toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        const Probed result = probe(toolkit, Record{{"driver", QStringLiteral("  ")}},
                                    std::nullopt, {}, {QStringLiteral("OpenPrinter failed for X: Not Found")});
        QCOMPARE(result.steps,
                 (QStringList{"spooler running Checking CUPS print service", "spooler failed Could not query CUPS",
                              "ping failed IP not available", "port_9100 failed IP not available",
                              "web_ui failed IP not available", "snmp_tools running Checking snmp tools",
                              "snmp_tools done snmpwalk available", "driver_present failed Driver not reported",
                              "permissions failed OpenPrinter failed \u2014 check permissions"}));
        QVERIFY(!result.friendly.contains("spooler_state")); // the service query could not run
        for (const QString &call : toolkit.calls)
            QVERIFY2(!call.startsWith(QLatin1String("ping")) && !call.startsWith(QLatin1String("tcp"))
                         && !call.startsWith(QLatin1String("http")) && !call.contains(QLatin1String("snmpwalk -v")),
                     qPrintable(call));
    }

    void snmpwalkMissingFallsBackToTheSpoolersSupplies()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.executables.clear();
        const QList<SupplyLevel> markers{{QStringLiteral("Black Toner"), 80, QStringLiteral("#000000")},
                                         {QStringLiteral("Waste"), -2, QString()},
                                         {QStringLiteral("Cyan Toner"), 15, QStringLiteral("#00FFFF")}};
        const Probed result = probe(toolkit, addressed(), std::nullopt, markers);
        QVERIFY(result.steps.contains(QStringLiteral("snmp_tools failed snmpwalk not found")));
        QCOMPARE(result.friendly.value("snmp_available").toBool(), false);
        QCOMPARE(result.friendly.value("snmp_suggestion").toString(),
                 QStringLiteral("Install Net-SNMP (snmpwalk) or update PATH"));
        QCOMPARE(result.logs, QStringList{"[SNMP] snmpwalk not found on PATH - skipping SNMP probes"});
        QCOMPARE(textListOf(result.friendly.value("supply_labels")), (QStringList{"Black Toner", "Cyan Toner"}));
        QCOMPARE(result.friendly.value("supply_levels").toList(), (QVariantList{qint64(80), qint64(15)}));
        QCOMPARE(result.friendly.value("supply_source").toString(), QStringLiteral("ipp"));
        QVERIFY(!result.friendly.contains("is_color"));
    }

    void anAgentThatDoesNotAnswerStillAnswersOverV2c()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        const ProcessOutcome timeout =
            FakeProbeToolkit::output(QString(), 1, QStringLiteral("Timeout: No Response from 10.0.0.5\n"));
        for (const QString &oid : {snmp_oids::supplyDescriptions, snmp_oids::supplyLevels, snmp_oids::alertSeverities})
            toolkit.programs[kWalkPrefix + oid] = timeout;
        const Probed result = probe(toolkit, addressed());
        for (const QString &call : toolkit.calls)
            QVERIFY2(!call.contains(QLatin1String(" -v1 ")), qPrintable(call));
        QVERIFY(!result.friendly.contains("supply_labels"));
        QVERIFY(!result.friendly.contains("supply_levels"));
        QCOMPARE(result.friendly.value("snmp_raw_desc").toString(), QStringLiteral("Timeout: No Response from 10.0.0.5\n"));
        QCOMPARE(result.friendly.value("is_color").toBool(), false);
    }

    void walksFallBackFromV2cToV1AndAcrossCommunities()
    {
        FakeProbeToolkit toolkit;
        toolkit.programs[QStringLiteral("snmpwalk -v1 -c private -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QStringLiteral("x = STRING: \"Y\"\n"));
        toolkit.programs[QStringLiteral("snmpwalk -v2c -c public -t 2 -r 1 10.0.0.5 .1.3")] = FakeProbeToolkit::output(QString());
        toolkit.programs[QStringLiteral("snmpwalk -v2c -c private -t 2 -r 1 10.0.0.5 .1.3")] = FakeProbeToolkit::output(QString());
        toolkit.programs[QStringLiteral("snmpwalk -v1 -c public -t 2 -r 1 10.0.0.5 .1.3")] = FakeProbeToolkit::output(QString());
        DiagnosticProbes probes(toolkit);
        const WalkResult walk = QCoro::waitFor(probes.attemptSnmpWalk(
            QStringLiteral("snmpwalk"), QStringLiteral("10.0.0.5"), QStringLiteral(".1.3"),
            {QStringLiteral("public"), QStringLiteral("private")}));
        QCOMPARE(walk.version, QStringLiteral("v1"));
        QCOMPARE(walk.community, std::optional<QString>(QStringLiteral("private")));
        QCOMPARE(toolkit.calls.size(), 4);

        FakeProbeToolkit missing; // the program cannot start
        DiagnosticProbes none(missing);
        const WalkResult nothing = QCoro::waitFor(none.attemptSnmpWalk(
            QStringLiteral("/nope/snmpwalk"), QStringLiteral("10.0.0.5"), QStringLiteral(".1.3"), {QStringLiteral("public")}));
        QCOMPARE(nothing.version, QString());
        QCOMPARE(nothing.community, std::nullopt);
        QCOMPARE(nothing.logs.size(), 2);
        QVERIFY(nothing.logs.first().startsWith(QStringLiteral("[SNMP] running snmpwalk failed: ")));
    }

    void colourDecision_data()
    {
        QTest::addColumn<QString>("descriptions");
        QTest::addColumn<QStringList>("statusWords");
        QTest::addColumn<bool>("colour");
        QTest::newRow("two plain labels") << "a = STRING: \"Black\"\nb = STRING: \"Drum\"\n" << QStringList{"Ready"} << false;
        QTest::newRow("three plain labels") << "a = STRING: \"Black\"\nb = STRING: \"Drum\"\nc = STRING: \"Fuser\"\n"
                                            << QStringList{"Ready"} << true;
        QTest::newRow("one cyan label") << "a = STRING: \"Cyan Cartridge\"\n" << QStringList{"Ready"} << true;
        QTest::newRow("colour in the status words") << "a = STRING: \"Black\"\n" << QStringList{"Magenta low"} << true;
    }
    void colourDecision()
    {
        QFETCH(QString, descriptions);
        QFETCH(QStringList, statusWords);
        QFETCH(bool, colour);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.programs[kWalkPrefix + snmp_oids::supplyDescriptions] = FakeProbeToolkit::output(descriptions);
        toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] = FakeProbeToolkit::output(QStringLiteral("x = INTEGER: 5\n"));
        Record target{{"status_text", test::textList(statusWords)}, {"attributes_text", test::textList({"Queued"})}};
        const Probed result = probe(toolkit, addressed(), target);
        QCOMPARE(result.friendly.value("is_color").toBool(), colour);
    }

    void webAnswers_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("step");
        QTest::newRow("200") << 200 << "web_ui done Web UI responded (200)";
        QTest::newRow("401 counts as an answer") << 401 << "web_ui done Web UI responded (401)";
        QTest::newRow("503") << 503 << "web_ui failed Web UI returned 503";
        QTest::newRow("nothing") << 0 << "web_ui failed Web UI probe failed";
    }
    void webAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, step);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        if (status)
            toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = status;
        else
            toolkit.webStatus.clear();
        QVERIFY(probe(toolkit, addressed()).steps.contains(step));
    }

    void printServiceUnderSystemd_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("ok");
        QTest::newRow("running, automatic") << "active\n" << "enabled\nenabled\n"
                                            << "spooler done CUPS running (Startup: Automatic)" << true;
        QTest::newRow("running, manual") << "active\n" << "static\n"
                                         << "spooler failed CUPS running but startup is not Automatic (Startup: Manual)"
                                         << false;
        QTest::newRow("stopped, disabled") << "inactive\n" << "disabled\ndisabled\n"
                                           << "spooler failed CUPS not running (Startup: Disabled)" << false;
    }
    void printServiceUnderSystemd()
    {
        QFETCH(QString, active);
        QFETCH(QString, enabled);
        QFETCH(QString, step);
        QFETCH(bool, ok);
        FakeProbeToolkit toolkit;
        toolkit.existingPaths << QStringLiteral("/run/systemd/system");
        toolkit.programs[QStringLiteral("systemctl is-active cups.service")] = FakeProbeToolkit::output(active, 3);
        toolkit.programs[QStringLiteral("systemctl is-enabled cups.service cups.socket")] =
            FakeProbeToolkit::output(enabled);
        const Probed result = probe(toolkit, Record{});
        QCOMPARE(result.steps.value(1), step);
        QCOMPARE(result.friendly.value("spooler_ok").toBool(), ok);
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticProbes)
#include "tst_diagnostic_probes.moc"
