// The probes over a scripted outside world: their order, step updates,
// details written and log lines.

#include "base/signal_gate.h"
#include "discovery_fakes.h"
#include "health_fakes.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/diagnostic_probes.h"
#include "printer_health/probe_parsing.h"
#include "printer_health/report_processing.h"
#include "test_main.h"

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
    toolkit.programs[kPingCall] =
        FakeProbeToolkit::output(QStringLiteral("64 bytes from 10.0.0.5: icmp_seq=1 ttl=64\n"));
    toolkit.openPorts << QStringLiteral("10.0.0.5:9100");
    toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 200;
    toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
    toolkit.programs[kWalkPrefix + snmp_oids::supplyDescriptions] =
        FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner\"\n"
                                                "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Unit\"\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] = FakeProbeToolkit::output(
        QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 450\niso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: 900\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::supplyMaxCapacities] = FakeProbeToolkit::output(QStringLiteral(
        "iso.3.6.1.2.1.43.11.1.1.8.1.1 = INTEGER: 1000\niso.3.6.1.2.1.43.11.1.1.8.1.2 = INTEGER: 1000\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::colorantValues] =
        FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.12.1.1.4.1.1 = STRING: \"black\"\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::alertSeverities] =
        FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.18.1.1.2.1.1 = INTEGER: 3\n"));
}

struct ProbeSetup {
    std::optional<Record> target;
    QList<SupplyLevel> spoolerSupplies;
    QStringList logs;
    std::optional<SchedulerState> scheduler; // none: the run asks the programs alone
    bool schedulerThrows = false;
    ProbeTimings timings;
};

QCoro::Task<SchedulerState> answerScheduler(SchedulerState state, bool throws)
{
    if (throws)
        throw SpoolerUnavailable("the print system fell over");
    co_return state;
}

Probed probe(FakeProbeToolkit &toolkit, Record friendly, const ProbeSetup &setup = {},
             test::FakeNameResolver *names = nullptr, test::FakePrinterDevice *printer = nullptr,
             test::FakeServiceBrowser *browser = nullptr)
{
    Probed result;
    auto details = std::make_shared<Record>(std::move(friendly));
    auto report = std::make_shared<PrinterReport>(QString(), Record{}, setup.logs);
    test::FakeNameResolver nothingResolves;
    test::FakePrinterDevice nothingAnswers;
    test::FakeServiceBrowser nothingAnnounced;
    DiagnosticProbes probes({toolkit, names ? *names : nothingResolves, printer ? *printer : nothingAnswers,
                             browser ? *browser : nothingAnnounced},
                            setup.timings);
    ProbeRun run;
    run.friendly = details;
    run.report = report;
    run.target = setup.target;
    run.communities = {QStringLiteral("public")};
    run.setStep = [&result](const QString &id, const QString &status, const std::optional<QString> &detail) {
        result.steps << id + QLatin1Char(' ') + status + QLatin1Char(' ') + detail.value_or(QString());
    };
    run.notify = [&result] { ++result.notifications; };
    const QList<SupplyLevel> supplies = setup.spoolerSupplies;
    run.spoolerSupplies = [supplies]() -> QCoro::Task<QList<SupplyLevel>> { co_return supplies; };
    if (setup.scheduler || setup.schedulerThrows) {
        const SchedulerState state = setup.scheduler.value_or(SchedulerState{});
        const bool throws = setup.schedulerThrows;
        run.scheduler = [state, throws] { return answerScheduler(state, throws); };
    }
    QCoro::waitFor(probes.runExtraChecks(std::move(run)));
    result.friendly = *details;
    result.logs = report->logs;
    return result;
}

// The friendly details of a queue whose device URI is `uri`, as a run reads them.
Record queueOn(const QString &uri)
{
    const Record target = test::printerRecord(QStringLiteral("Desk"), uri, {"Ready"}, QStringLiteral("HP Universal"));
    return processReport(PrinterReport({}, Record{{"target_info", fromRecord(target)}}, {}));
}

// printer.local is 10.0.0.5, and so is the service "Office Laser" (on
// laser.local, port 8443, resource path ipp/print).
test::FakeNameResolver namesOnTheDesk()
{
    test::FakeNameResolver names;
    names.hosts[QStringLiteral("printer.local")] = QStringLiteral("10.0.0.5");
    ServiceResolution laser;
    laser.host = QStringLiteral("laser.local");
    laser.address = QStringLiteral("10.0.0.5");
    laser.port = 8443;
    laser.txt[QStringLiteral("rp")] = QStringLiteral("ipp/print");
    names.services[QStringLiteral("Office Laser")] = laser;
    return names;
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

        QCOMPARE(
            result.steps,
            (QStringList{"spooler running Checking CUPS print service", "spooler done CUPS running (Startup: Unknown)",
                         "ping running Pinging 10.0.0.5", "ping done Ping responded",
                         "port_9100 running Connecting to 10.0.0.5:9100", "port_9100 done Port 9100 open",
                         "web_ui running Checking http://10.0.0.5/", "web_ui done Web UI responded (200)",
                         "snmp_tools running Checking snmp tools", "snmp_tools done snmpwalk available",
                         "snmp_tools running Probing printer via SNMP", "snmp_tools done SNMP probe completed",
                         "driver_present done Driver: HP Universal", "permissions done Printer query permitted"}));
        const Record &f = result.friendly;
        QCOMPARE(f.value("spooler_state").toString(), QStringLiteral("Running"));
        QCOMPARE(f.value("spooler_state_code").toInt(), 4);
        QVERIFY(!f.contains("spooler_startup"));        // without systemd nobody tells
        QCOMPARE(f.value("spooler_ok").toBool(), true); // and that is not held against it
        QCOMPARE(textListOf(f.value("supply_labels")), (QStringList{"Black Toner", "Drum Unit"}));
        QCOMPARE(f.value("supply_levels_raw").toList(), (QVariantList{qint64(450), qint64(900)}));
        QCOMPARE(f.value("supply_levels").toList(), (QVariantList{qint64(45), qint64(90)}));
        QCOMPARE(f.value("supply_low_levels").toList(), (QVariantList{qint64(-1), qint64(-1)})); // the MIB has none
        QCOMPARE(f.value("supply_source").toString(), QStringLiteral("SNMP"));
        QCOMPARE(f.value("is_color").toBool(), false); // two labels, no colour word
        QCOMPARE(f.value("paper_jam").toBool(), false);
        QCOMPARE(f.value("snmp_probe_version").toString(), QStringLiteral("v2c"));
        QCOMPARE(f.value("snmp_probe_community").toString(), QStringLiteral("public"));
        QCOMPARE(f.value("snmp_path").toString(), QStringLiteral("/usr/bin/snmpwalk"));
        // Each log line is one literal written over two lines.
        // NOLINTBEGIN(bugprone-suspicious-missing-comma)
        QCOMPARE(
            result.logs,
            (QStringList{"[SNMP] snmpwalk found: /usr/bin/snmpwalk",
                         "[SNMP] v2c public supplies_desc: iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner\" | "
                         "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Unit\"",
                         "[SNMP] v2c public supplies_levels: iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 450 | "
                         "iso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: 900",
                         "[SNMP] v2c public alerts: iso.3.6.1.2.1.43.18.1.1.2.1.1 = INTEGER: 3",
                         "[SNMP] v2c public parsed_labels: Black Toner; Drum Unit",
                         "[SNMP] v2c public parsed_levels_raw: 450, 900"}));
        // NOLINTEND(bugprone-suspicious-missing-comma)
    }

    void networkProbesStartTogetherBeforeAnyResultIsTaken()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        probe(toolkit, addressed());
        const int serviceQuery = int(toolkit.calls.indexOf(QStringLiteral("lpstat -r")));
        for (const QString &call :
             {kPingCall, QStringLiteral("tcp 10.0.0.5:9100"), QStringLiteral("http http://10.0.0.5/"),
              kWalkPrefix + snmp_oids::supplyDescriptions, kWalkPrefix + snmp_oids::supplyLevels,
              kWalkPrefix + snmp_oids::supplyMaxCapacities, kWalkPrefix + snmp_oids::colorantValues,
              kWalkPrefix + snmp_oids::alertSeverities}) {
            QVERIFY2(toolkit.calls.contains(call), qPrintable(call));
            QVERIFY2(toolkit.calls.indexOf(call) < serviceQuery, qPrintable(call));
        }
    }

    // A ".local" name and an announced service are resolved before any probe
    // starts, and every probe aims at the address they came to; a plain name
    // is left to the probes. The run says what resolved to what.
    void namesResolveBeforeTheProbes_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("daemonMissing");
        QTest::addColumn<QStringList>("lookUps");
        QTest::addColumn<QStringList>("calls"); // made, in any order
        QTest::addColumn<QStringList>("steps"); // set, among the others
        QTest::addColumn<QStringList>("facts"); // "key=value"
        QTest::addColumn<QStringList>("logs");  // among the others
        const QString resolved = QStringLiteral("[PrinterHealth] Resolved ");
        QTest::newRow("a .local host") << "ipp://Printer.local:8631/ipp/print" << false
                                       << QStringList{"host printer.local"}
                                       << QStringList{kPingCall, "tcp 10.0.0.5:8631", "tcp 10.0.0.5:9100",
                                                      "http http://10.0.0.5/", kWalkPrefix + snmp_oids::supplyLevels}
                                       << QStringList{"ping done Ping responded",
                                                      "print_port done 10.0.0.5:8631 answers"}
                                       << QStringList{"ip_address=10.0.0.5", "host_name=printer.local",
                                                      "name_resolution=printer.local \u2192 10.0.0.5 (mDNS)",
                                                      "webpage=http://10.0.0.5/"}
                                       << QStringList{resolved + "printer.local to 10.0.0.5 through the mDNS daemon"};
        QTest::newRow("an announced service")
            << "dnssd://Office%20Laser._ipps._tcp.local/?uuid=1" << false
            << QStringList{"service Office Laser _ipps._tcp"}
            << QStringList{kPingCall, "tcp 10.0.0.5:8443", "tcp 10.0.0.5:9100", "http http://10.0.0.5/"}
            << QStringList{"ping done Ping responded", "print_port done 10.0.0.5:8443 answers"}
            << QStringList{"ip_address=10.0.0.5", "host_name=laser.local", "print_port_number=8443",
                           "name_resolution=\"Office Laser\" (_ipps._tcp) \u2192 laser.local:8443 \u2192 10.0.0.5 "
                           "(mDNS)"}
            << QStringList{resolved
                           + "\"Office Laser\" (_ipps._tcp) \u2192 laser.local:8443 to 10.0.0.5 through the "
                             "mDNS daemon"};
        const QString missing = QStringLiteral("mDNS daemon not running: cannot resolve printer.local");
        QTest::newRow("no mDNS daemon") << "ipp://printer.local/ipp/print" << true << QStringList{"host printer.local"}
                                        << QStringList{}
                                        << QStringList{"ping failed " + missing, "print_port failed " + missing,
                                                       "port_9100 failed " + missing, "web_ui failed " + missing}
                                        << QStringList{"ip_address=printer.local"}
                                        << QStringList{"[PrinterHealth] " + missing};
        const QString serviceMissing =
            QStringLiteral("mDNS daemon not running: cannot resolve \"Office Laser\" (_ipp._tcp)");
        QTest::newRow("no mDNS daemon for a service")
            << "dnssd://Office%20Laser._ipp._tcp.local/" << true << QStringList{"service Office Laser _ipp._tcp"}
            << QStringList{} << QStringList{"ping failed " + serviceMissing, "print_port failed " + serviceMissing}
            << QStringList{} << QStringList{"[PrinterHealth] " + serviceMissing};
        QTest::newRow("a plain name is the probes' own")
            << "socket://printer.example:9100" << false << QStringList{}
            << QStringList{"ping -c 2 -i 0.2 -W 1 -w 2 printer.example", "tcp printer.example:9100"} << QStringList{}
            << QStringList{"ip_address=printer.example"} << QStringList{};
    }
    void namesResolveBeforeTheProbes()
    {
        QFETCH(QString, uri);
        QFETCH(bool, daemonMissing);
        QFETCH(QStringList, lookUps);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, facts);
        QFETCH(QStringList, logs);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.openPorts << QStringLiteral("10.0.0.5:8631") << QStringLiteral("10.0.0.5:8443");
        test::FakeNameResolver names = namesOnTheDesk();
        names.daemonMissing = daemonMissing;

        const Probed result = probe(toolkit, queueOn(uri), {}, &names);
        QCOMPARE(names.calls, lookUps);
        for (const QString &call : calls)
            QVERIFY2(toolkit.calls.contains(call),
                     qPrintable(call + QStringLiteral(" in ") + toolkit.calls.join(", ")));
        if (calls.isEmpty()) // nothing to aim at: no probe went out
            for (const QString &call : std::as_const(toolkit.calls))
                QVERIFY2(!call.startsWith(QLatin1String("ping")) && !call.startsWith(QLatin1String("tcp"))
                             && !call.startsWith(QLatin1String("http")),
                         qPrintable(call));
        for (const QString &step : steps)
            QVERIFY2(result.steps.contains(step), qPrintable(step + QStringLiteral(" in ") + result.steps.join(", ")));
        for (const QString &fact : facts) {
            const QString key = fact.section(QLatin1Char('='), 0, 0);
            QCOMPARE(result.friendly.value(key).toString(), fact.section(QLatin1Char('='), 1));
        }
        for (const QString &line : logs)
            QVERIFY2(result.logs.contains(line), qPrintable(line + QStringLiteral(" in ") + result.logs.join(", ")));
    }

    // An implicitclass queue (a desktop's queue for an announced printer)
    // stands for the printer of its name: found by browsing, then probed and
    // asked over IPP like any other.
    void aQueueForAnAnnouncedPrinterFindsIt_data()
    {
        QTest::addColumn<QString>("announced"); // the instance name announced over IPP with TLS; "" none
        QTest::addColumn<bool>("daemonMissing");
        QTest::addColumn<QString>("ping");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QStringList>("asked");
        const QString queue = QStringLiteral("HP_LaserJet_Pro_A1B2_");
        QTest::newRow("found") << "HP LaserJet Pro [A1B2]" << false << "ping done Ping responded"
                               << "implicitclass " + queue
                + " \u2192 \"HP LaserJet Pro [A1B2]\" (_ipps._tcp) \u2192 hp.local:631 \u2192 10.0.0.9 (mDNS)"
                               << QStringList{"ipps 10.0.0.9:631/ipp/print"};
        QTest::newRow("another name only")
            << "HP LaserJet Pro [FFFF]" << false
            << "ping failed the printer of " + queue + " is not announced (none of that name answered within 0 ms)"
            << "" << QStringList{};
        QTest::newRow("no mDNS daemon") << "" << true
                                        << "ping failed mDNS daemon not running: cannot look for the printer of "
                + queue << "" << QStringList{};
    }
    void aQueueForAnAnnouncedPrinterFindsIt()
    {
        QFETCH(QString, announced);
        QFETCH(bool, daemonMissing);
        QFETCH(QString, ping);
        QFETCH(QString, resolution);
        QFETCH(QStringList, asked);
        FakeProbeToolkit toolkit;
        toolkit.programs[QStringLiteral("ping")] = FakeProbeToolkit::output(QStringLiteral("ttl=64\n"));
        toolkit.openPorts << QStringLiteral("10.0.0.9:631");
        test::FakeServiceBrowser browser;
        if (daemonMissing)
            browser.failingTypes = {QStringLiteral("_ipp._tcp"), QStringLiteral("_ipps._tcp")};
        if (!announced.isEmpty())
            browser.present << test::service(announced, QStringLiteral("_ipps._tcp"), QStringLiteral("hp.local"),
                                             {{QStringLiteral("rp"), QByteArray("ipp/print")}});
        test::FakeNameResolver names;
        test::FakePrinterDevice printer;
        ProbeTimings timings;
        if (resolution.isEmpty())
            timings.memberSearch = std::chrono::milliseconds(0); // nothing of that name is coming
        const Probed result = probe(toolkit, queueOn(QStringLiteral("implicitclass://HP_LaserJet_Pro_A1B2_/")),
                                    {.timings = timings}, &names, &printer, &browser);
        QVERIFY2(result.steps.contains(ping), qPrintable(result.steps.join(", ")));
        QCOMPARE(result.friendly.value("name_resolution").toString(), resolution);
        QCOMPARE(printer.calls, asked);
        QVERIFY(names.calls.isEmpty());
        QVERIFY(browser.running.isEmpty()); // every browse it started was stopped
    }

    // A queue that prints over IPP has its printer asked, at the address its
    // name came to and as it knows itself; its answer's state and supplies
    // lead, SNMP's rows it does not name follow.
    void aPrinterAskedOverIpp_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("request"); // "scheme key printer-uri host-name"
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("snmpStep");
        QTest::addColumn<QString>("ippDevice");
        const QString snmpDone = QStringLiteral("snmp_tools done SNMP probe completed");
        QTest::newRow("at a .local name")
            << "ipp://printer.local:8631/ipp/print" << true
            << "ipp 10.0.0.5:8631/ipp/print ipp://printer.local:8631/ipp/print printer.local"
            << QStringList{"Black Toner", "Cyan Toner", "Drum Unit"} << QList<int>{61, 8, 90} << "device (IPP)"
            << "Low toner or ink" << snmpDone << "answered: idle";
        QTest::newRow("an announced service over TLS")
            << "dnssd://Office%20Laser._ipps._tcp.local/?uuid=1" << true
            << "ipps 10.0.0.5:8443/ipp/print ipps://laser.local:8443/ipp/print laser.local"
            << QStringList{"Black Toner", "Cyan Toner", "Drum Unit"} << QList<int>{61, 8, 90} << "device (IPP)"
            << "Low toner or ink" << snmpDone << "answered: idle";
        QTest::newRow("by address, silent")
            << "ipp://10.0.0.5/ipp/print" << false << "ipp 10.0.0.5:631/ipp/print ipp://10.0.0.5:631/ipp/print 10.0.0.5"
            << QStringList{"Black Toner", "Drum Unit"} << QList<int>{45, 90} << "SNMP"
            << "Ready" << snmpDone << "no answer: no IPP connection to 10.0.0.5:631/ipp/print";
        QTest::newRow("a raw queue is not asked")
            << "socket://10.0.0.5:9100" << false << "" << QStringList{"Black Toner", "Drum Unit"} << QList<int>{45, 90}
            << "SNMP"
            << "Ready" << snmpDone << "";
    }
    void aPrinterAskedOverIpp()
    {
        QFETCH(QString, uri);
        QFETCH(bool, answers);
        QFETCH(QString, request);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, levels);
        QFETCH(QString, source);
        QFETCH(QString, label);
        QFETCH(QString, snmpStep);
        QFETCH(QString, ippDevice);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.openPorts << QStringLiteral("10.0.0.5:631") << QStringLiteral("10.0.0.5:8631")
                          << QStringLiteral("10.0.0.5:8443");
        test::FakeNameResolver names = namesOnTheDesk();
        device::PrinterAttributes answer;
        answer.answered = true;
        answer.state = 3;
        answer.stateReasons = {"toner-low-warning"};
        answer.statusBits = PrinterStatus::TonerLow;
        answer.supplies = {"type=toner;unit=percent;maxcapacity=100;level=61;colorantname=black;",
                           "type=toner;unit=percent;maxcapacity=100;level=8;colorantname=cyan;"};
        answer.supplyDescriptions = {"Black Toner", "Cyan Toner"};
        test::FakePrinterDevice printer;
        if (answers) {
            printer.answers[QStringLiteral("10.0.0.5:8631/ipp/print")] = answer;
            printer.answers[QStringLiteral("10.0.0.5:8443/ipp/print")] = answer;
        }

        const Probed result = probe(toolkit, queueOn(uri), {}, &names, &printer);
        QCOMPARE(printer.requests.size(), request.isEmpty() ? 0 : 1);
        if (!request.isEmpty()) {
            const device::AttributesRequest &asked = printer.requests.first();
            QCOMPARE(printer.calls.first() + QLatin1Char(' ') + QString::fromStdString(asked.printerUri)
                         + QLatin1Char(' ') + QString::fromStdString(asked.hostName),
                     request);
            QCOMPARE(asked.connectMs, 2000);
            QCOMPARE(asked.answerMs, 2000);
        }
        QCOMPARE(textListOf(result.friendly.value("supply_labels")), labels);
        QCOMPARE(result.friendly.value("supply_levels").toList().size(), levels.size());
        for (int i = 0; i < levels.size(); ++i)
            QCOMPARE(result.friendly.value("supply_levels").toList().value(i).toInt(), levels[i]);
        QCOMPARE(result.friendly.value("supply_source").toString(), source);
        QCOMPARE(result.friendly.value("friendly_label").toString(), label);
        QVERIFY2(result.steps.contains(snmpStep), qPrintable(result.steps.join(", ")));
        QCOMPARE(result.friendly.value("ipp_device").toString(), ippDevice);
        if (answers)
            QVERIFY2(result.logs.contains(QStringLiteral("[IPP] ") + request.section(QLatin1Char(' '), 2, 2)
                                          + QStringLiteral(" at 10.0.0.5 answered: idle, reasons: toner-low-warning, "
                                                           "2 supplies")),
                     qPrintable(result.logs.join(QLatin1Char('\n'))));
    }

    // Once the printer has answered over IPP, a silent SNMP agent is given
    // a moment more, then its walks are stopped and the log says so; while
    // the printer is silent too, the walks end by themselves (here, as an
    // agent that times out).
    void aSilentAgentIsCutShortOnceThePrinterAnswered_data()
    {
        QTest::addColumn<bool>("deviceAnswers");
        QTest::newRow("the printer answered") << true;
        QTest::newRow("the printer is silent too") << false;
    }
    void aSilentAgentIsCutShortOnceThePrinterAnswered()
    {
        QFETCH(bool, deviceAnswers);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.openPorts << QStringLiteral("10.0.0.5:631");
        if (deviceAnswers) {
            toolkit.silentPrograms << QStringLiteral("/usr/bin/snmpwalk");
        } else {
            const ProcessOutcome timeout =
                FakeProbeToolkit::output(QString(), 1, QStringLiteral("Timeout: No Response from 10.0.0.5\n"));
            toolkit.programs.clear();
            toolkit.programs[kPingCall] = FakeProbeToolkit::output(QStringLiteral("ttl=64\n"));
            toolkit.programs[QStringLiteral("/usr/bin/snmpwalk")] = timeout;
        }
        test::FakePrinterDevice printer;
        device::PrinterAttributes answer;
        answer.answered = true;
        answer.state = 3;
        answer.markerNames = {"Black"};
        answer.markerLevels = {50};
        if (deviceAnswers)
            printer.answers[QStringLiteral("10.0.0.5:631/ipp/print")] = answer;
        ProbeTimings timings;
        timings.snmpAfterDevice = std::chrono::milliseconds(0);
        timings.snmpWalk = std::chrono::milliseconds(300); // a silent walk's end, were it never stopped
        test::FakeNameResolver names;
        const Probed result =
            probe(toolkit, queueOn(QStringLiteral("ipp://10.0.0.5/ipp/print")), {.timings = timings}, &names, &printer);
        const QString cut =
            QStringLiteral("[SNMP] no answer from 10.0.0.5 within 0 ms of the printer's IPP answer: the "
                           "walks were cut short");
        QCOMPARE(result.logs.contains(cut), deviceAnswers);
        QCOMPARE(toolkit.programsEnded,
                 int(toolkit.calls.size() - toolkit.calls.filter(QStringLiteral("find ")).size()
                     - toolkit.calls.filter(QStringLiteral("tcp ")).size()
                     - toolkit.calls.filter(QStringLiteral("http ")).size()));
        QVERIFY(result.steps.contains(
            deviceAnswers ? QStringLiteral("snmp_tools done No SNMP answer from 10.0.0.5; supplies from "
                                           "the device (IPP)")
                          : QStringLiteral("snmp_tools failed No SNMP answer from 10.0.0.5")));
    }

    void withoutAnAddress()
    {
        FakeProbeToolkit toolkit;
        toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        const Probed result = probe(toolkit, Record{{"driver", QStringLiteral("  ")}},
                                    {.logs = {QStringLiteral("OpenPrinter failed for X: Not Found")}});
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
                                         {QStringLiteral("Unavailable"), -1, QString()},
                                         {QStringLiteral("Cyan Toner"), 15, QStringLiteral("#00FFFF")}};
        const Probed result = probe(toolkit, addressed(), {.spoolerSupplies = markers});
        QVERIFY(result.steps.contains(QStringLiteral("snmp_tools failed snmpwalk not found")));
        QCOMPARE(result.friendly.value("snmp_available").toBool(), false);
        QCOMPARE(result.friendly.value("snmp_suggestion").toString(),
                 QStringLiteral("Install Net-SNMP (snmpwalk) or update PATH"));
        QCOMPARE(result.logs, QStringList{"[SNMP] snmpwalk not found on PATH - skipping SNMP probes"});
        // An unknown level shows as such; one the printer cannot tell at all is left out.
        QCOMPARE(textListOf(result.friendly.value("supply_labels")),
                 (QStringList{"Black Toner", "Waste", "Cyan Toner"}));
        QCOMPARE(result.friendly.value("supply_levels").toList(), (QVariantList{qint64(80), qint64(-2), qint64(15)}));
        QCOMPARE(result.friendly.value("supply_source").toString(), QStringLiteral("print system"));
        QCOMPARE(result.friendly.value("is_color").toBool(), true); // a cyan toner
    }

    // Markers the device names none of keep their place, under their colour's
    // name or their number, with the device's own low marks.
    void unnamedMarkersAreShown_data()
    {
        QTest::addColumn<QList<SupplyLevel>>("markers");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QList<int>>("lowLevels");
        QTest::addColumn<bool>("colour");
        QTest::newRow("four inks, neither names nor colours")
            << QList<SupplyLevel>{{{}, 60, {}, 15}, {{}, 40, {}, 15}, {{}, 20, {}, 15}, {{}, 5, {}, 25}}
            << QStringList{"Supply #1", "Supply #2", "Supply #3", "Supply #4"} << QList<int>{60, 40, 20, 5}
            << QList<int>{15, 15, 15, 25} << false;
        QTest::newRow("colours without names")
            << QList<SupplyLevel>{{{}, 60, "#000000", -1}, {{}, -3, "#00FFFF", 10}, {{}, 150, "none", 200}}
            << QStringList{"Black", "Cyan", "Supply #3"} << QList<int>{60, -3, 100} << QList<int>{-1, 10, -1} << true;
        QTest::newRow("one of two named")
            << QList<SupplyLevel>{{"Black Toner", 80, "#000000", 10}, {{}, -2, {}, -1}}
            << QStringList{"Black Toner", "Supply #2"} << QList<int>{80, -2} << QList<int>{10, -1} << false;
    }
    void unnamedMarkersAreShown()
    {
        QFETCH(QList<SupplyLevel>, markers);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, levels);
        QFETCH(QList<int>, lowLevels);
        QFETCH(bool, colour);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.executables.clear();
        const Probed result = probe(toolkit, addressed(), {.spoolerSupplies = markers});
        QCOMPARE(textListOf(result.friendly.value("supply_labels")), labels);
        QCOMPARE(result.friendly.value("supply_levels").toList(), toVariantList(levels));
        QCOMPARE(result.friendly.value("supply_low_levels").toList(), toVariantList(lowLevels));
        QCOMPARE(result.friendly.value("is_color").toBool(), colour);
        QCOMPARE(result.friendly.value("supply_source").toString(), QStringLiteral("print system"));
    }

    void anAgentThatDoesNotAnswerIsNoAnswer()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        const ProcessOutcome timeout =
            FakeProbeToolkit::output(QString(), 1, QStringLiteral("Timeout: No Response from 10.0.0.5\n"));
        const QString v1Prefix = QStringLiteral("/usr/bin/snmpwalk -v1 -c public -t 2 -r 1 10.0.0.5 ");
        for (const QString &oid :
             {snmp_oids::supplyDescriptions, snmp_oids::supplyLevels, snmp_oids::supplyMaxCapacities,
              snmp_oids::colorantValues, snmp_oids::alertSeverities}) {
            toolkit.programs[kWalkPrefix + oid] = timeout;
            toolkit.programs[v1Prefix + oid] = timeout;
        }
        const Probed result = probe(toolkit, addressed());
        QVERIFY(toolkit.calls.contains(v1Prefix + snmp_oids::supplyLevels)); // v1 was tried too
        QVERIFY(!result.friendly.contains("supply_labels"));
        QVERIFY(!result.friendly.contains("supply_levels"));
        QVERIFY(!result.friendly.contains("snmp_raw_desc"));
        QVERIFY(!result.friendly.contains("snmp_probe_version"));
        QCOMPARE(
            result.steps.value(result.steps.indexOf(QStringLiteral("driver_present done Driver: HP Universal")) - 1),
            QStringLiteral("snmp_tools failed No SNMP answer from 10.0.0.5"));

        // The print system's supplies make up for a silent agent.
        const Probed markers = probe(toolkit, addressed(), {.spoolerSupplies = {{QStringLiteral("Black"), 40, {}}}});
        QVERIFY(markers.steps.contains(
            QStringLiteral("snmp_tools done No SNMP answer from 10.0.0.5; supplies from the print system")));
    }

    void aWalkThatNeverEndsIsCut()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        QString endless;
        for (int i = 1; i <= 5000; ++i)
            endless += QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.%1 = INTEGER: 50\n").arg(i);
        toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] = FakeProbeToolkit::output(endless);
        ProbeTimings timings;
        timings.snmpOutputBytes = 64 * 1024;
        const Probed result = probe(toolkit, addressed(), {.timings = timings});
        QVERIFY(result.logs.contains(
            QStringLiteral("[SNMP] the answer to %1 was cut after 64 KB").arg(snmp_oids::supplyLevels)));
        QVERIFY(result.friendly.value("snmp_raw_levels").toString().size() <= 64 * 1024);
        const QVariantList levels = result.friendly.value("supply_levels").toList();
        QVERIFY(!levels.isEmpty() && levels.size() <= probe_parsing::kMaxWalkRows);
        QVERIFY(result.logs.contains(
            QStringLiteral("[SNMP] v2c public skipped levels: cut after %1 rows").arg(probe_parsing::kMaxWalkRows)));
    }

    void aProbeThatFailsEndsOnItsOwn()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        const Probed result = probe(toolkit, addressed(), {.schedulerThrows = true});
        QVERIFY(result.steps.contains(QStringLiteral("spooler failed Probe failed: the print system fell over")));
        QVERIFY(
            result.logs.contains(QStringLiteral("[PrinterHealth] spooler probe failed: the print system fell over")));
        // The probes after it still ran.
        QVERIFY(result.steps.contains(QStringLiteral("ping done Ping responded")));
        QVERIFY(result.steps.contains(QStringLiteral("snmp_tools done SNMP probe completed")));
        QVERIFY(result.steps.contains(QStringLiteral("permissions done Printer query permitted")));
    }

    void aPrinterThatAnswersNothingIsNotReachable_data()
    {
        QTest::addColumn<bool>("ping");
        QTest::addColumn<bool>("port");
        QTest::addColumn<int>("web");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("nothing answers") << false << false << 0 << false;
        QTest::newRow("only ping") << true << false << 0 << true;
        QTest::newRow("only the raw port") << false << true << 0 << true;
        QTest::newRow("only a failing web page") << false << false << 503 << true;
    }
    void aPrinterThatAnswersNothingIsNotReachable()
    {
        QFETCH(bool, ping);
        QFETCH(bool, port);
        QFETCH(int, web);
        QFETCH(bool, reachable);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        if (!ping)
            toolkit.programs[kPingCall] =
                FakeProbeToolkit::output(QStringLiteral("2 packets transmitted, 0 received\n"), 1);
        if (!port)
            toolkit.openPorts.clear();
        toolkit.webStatus.clear();
        if (web)
            toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = web;
        Record friendly = addressed();
        friendly.insert("connectivity", QStringLiteral("Online"));
        friendly.insert("friendly_label", QStringLiteral("Ready"));
        friendly.insert("severity", QStringLiteral("ready"));
        const Probed result = probe(toolkit, friendly);
        QCOMPARE(result.friendly.value("connectivity").toString(),
                 reachable ? QStringLiteral("Online") : QStringLiteral("Offline"));
        QCOMPARE(result.friendly.value("severity").toString(),
                 reachable ? QStringLiteral("ready") : QStringLiteral("error"));
        QCOMPARE(result.friendly.value("friendly_label").toString(),
                 reachable ? QStringLiteral("Ready") : QStringLiteral("Printer offline"));
        if (!reachable)
            QCOMPARE(textListOf(result.friendly.value("suggestions")),
                     QStringList{QStringLiteral("Cannot reach the printer at 10.0.0.5. Check power, USB/network cable, "
                                                "or reconnect to Wi\u2011Fi.")});

        // A problem the printer reports itself stays the verdict.
        friendly.insert("friendly_label", QStringLiteral("No paper"));
        friendly.insert("severity", QStringLiteral("error"));
        QCOMPARE(probe(toolkit, friendly).friendly.value("friendly_label").toString(), QStringLiteral("No paper"));
    }

    void walksFallBackFromV2cToV1AndAcrossCommunities()
    {
        FakeProbeToolkit toolkit;
        toolkit.programs[QStringLiteral("snmpwalk -v1 -c private -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QStringLiteral("x = STRING: \"Y\"\n"));
        toolkit.programs[QStringLiteral("snmpwalk -v2c -c public -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QString());
        toolkit.programs[QStringLiteral("snmpwalk -v2c -c private -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QString());
        toolkit.programs[QStringLiteral("snmpwalk -v1 -c public -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QString());
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        test::FakeServiceBrowser browser;
        DiagnosticProbes probes({toolkit, resolver, device, browser});
        const WalkResult walk = QCoro::waitFor(
            probes.attemptSnmpWalk(QStringLiteral("snmpwalk"), QStringLiteral("10.0.0.5"), QStringLiteral(".1.3"),
                                   {QStringLiteral("public"), QStringLiteral("private")}));
        QCOMPARE(walk.version, QStringLiteral("v1"));
        QCOMPARE(walk.community, std::optional<QString>(QStringLiteral("private")));
        QCOMPARE(toolkit.calls.size(), 4);

        // Every version and community is asked before any answer is awaited,
        // so an agent that answers nothing costs one time-out; v2c still wins
        // where both answer.
        SignalGate answers;
        toolkit.calls.clear();
        toolkit.programGate = &answers;
        toolkit.programs[QStringLiteral("snmpwalk -v2c -c private -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QStringLiteral("x = STRING: \"Z\"\n"));
        QCoro::Task<WalkResult> asking =
            probes.attemptSnmpWalk(QStringLiteral("snmpwalk"), QStringLiteral("10.0.0.5"), QStringLiteral(".1.3"),
                                   {QStringLiteral("public"), QStringLiteral("private")});
        QCOMPARE(toolkit.calls.size(), 4);
        answers.open();
        const WalkResult both = QCoro::waitFor(std::move(asking));
        QCOMPARE(both.version, QStringLiteral("v2c"));
        QCOMPARE(both.community, std::optional<QString>(QStringLiteral("private")));
        toolkit.programGate = nullptr;

        FakeProbeToolkit missing; // the program cannot start
        DiagnosticProbes none({missing, resolver, device, browser});
        const WalkResult nothing =
            QCoro::waitFor(none.attemptSnmpWalk(QStringLiteral("/nope/snmpwalk"), QStringLiteral("10.0.0.5"),
                                                QStringLiteral(".1.3"), {QStringLiteral("public")}));
        QCOMPARE(nothing.version, QString());
        QCOMPARE(nothing.community, std::nullopt);
        QCOMPARE(nothing.logs.size(), 1); // the same failure, said once
        QVERIFY(nothing.logs.first().startsWith(QStringLiteral("[SNMP] running snmpwalk failed: ")));
    }

    // Colour from what the printer calls its supplies and colorants, and
    // from its words, never from how many supplies it has.
    void colourDecision_data()
    {
        QTest::addColumn<QString>("descriptions");
        QTest::addColumn<QString>("colorants");
        QTest::addColumn<QStringList>("statusWords");
        QTest::addColumn<bool>("colour");
        QTest::newRow("two plain labels") << "a = STRING: \"Black\"\nb = STRING: \"Drum\"\n"
                                          << "" << QStringList{"Ready"} << false;
        QTest::newRow("three plain labels") << "a = STRING: \"Black\"\nb = STRING: \"Drum\"\nc = STRING: \"Fuser\"\n"
                                            << "" << QStringList{"Ready"} << false;
        QTest::newRow("five monochrome supplies")
            << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner Cartridge\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Cartridge\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.3 = STRING: \"Waste Toner Box\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.4 = STRING: \"Fuser Unit\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.5 = STRING: \"Transfer Belt\"\n"
            << "iso.3.6.1.2.1.43.12.1.1.4.1.1 = STRING: \"black\"\n"
            << QStringList{"Ready"} << false;
        QTest::newRow("a photoconductor") << "a = STRING: \"Toner\"\nb = STRING: \"Photoconductor Unit\"\n"
                                          << "" << QStringList{"Ready"} << false;
        QTest::newRow("one cyan label") << "a = STRING: \"Cyan Cartridge\"\n"
                                        << "" << QStringList{"Ready"} << true;
        QTest::newRow("colorants name the colours") << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"TK-5240K\"\n"
                                                       "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"TK-5240C\"\n"
                                                    << "iso.3.6.1.2.1.43.12.1.1.4.1.1 = STRING: \"black\"\n"
                                                       "iso.3.6.1.2.1.43.12.1.1.4.1.2 = STRING: \"cyan\"\n"
                                                    << QStringList{"Ready"} << true;
        QTest::newRow("colour in the status words") << "a = STRING: \"Black\"\n"
                                                    << "" << QStringList{"Magenta low"} << true;
    }
    void colourDecision()
    {
        QFETCH(QString, descriptions);
        QFETCH(QString, colorants);
        QFETCH(QStringList, statusWords);
        QFETCH(bool, colour);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.programs[kWalkPrefix + snmp_oids::supplyDescriptions] = FakeProbeToolkit::output(descriptions);
        toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] =
            FakeProbeToolkit::output(QStringLiteral("x = INTEGER: 5\n"));
        toolkit.programs[kWalkPrefix + snmp_oids::colorantValues] = FakeProbeToolkit::output(colorants);
        Record target{{"status_text", test::textList(statusWords)}, {"attributes_text", test::textList({"Queued"})}};
        const Probed result = probe(toolkit, addressed(), {.target = target});
        QCOMPARE(result.friendly.value("is_color").toBool(), colour);
    }

    void webAnswers_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("step");
        QTest::newRow("200") << 200 << "web_ui done Web UI responded (200)";
        QTest::newRow("401 counts as an answer") << 401 << "web_ui done Web UI responded (401)";
        QTest::newRow("503") << 503 << "web_ui failed Web UI answered with an error (503)";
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

    // The print service is the print system in use: whether it answers, and
    // only for one on this machine whether it starts with the system.
    void printService_data()
    {
        QTest::addColumn<bool>("answering");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("enabled"); // systemctl is-enabled; "" without systemd
        QTest::addColumn<bool>("bootLink");   // an S..cups link in a runlevel folder
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("ok");
        QTest::newRow("running, automatic") << true << true << "enabled\nenabled\n"
                                            << false << "spooler done CUPS running (Startup: Automatic)" << true;
        QTest::newRow("running, manual") << true << true << "static\n"
                                         << false
                                         << "spooler failed CUPS running but startup is not Automatic (Startup: Manual)"
                                         << false;
        QTest::newRow("no systemd, started at boot")
            << true << true << "" << true << "spooler done CUPS running (Startup: Automatic)" << true;
        QTest::newRow("no init system to read")
            << true << true << "" << false << "spooler done CUPS running (Startup: Unknown)" << true;
        QTest::newRow("not answering") << false << true << "enabled\n"
                                       << false
                                       << "spooler failed CUPS not answering: The print scheduler at localhost:631 is "
                                          "not answering (no answer within 10 s)"
                                       << false;
        QTest::newRow("another machine's") << true << false << "disabled\n"
                                           << false << "spooler done CUPS running at printhost:631" << true;
    }
    void printService()
    {
        QFETCH(bool, answering);
        QFETCH(bool, local);
        QFETCH(QString, enabled);
        QFETCH(bool, bootLink);
        QFETCH(QString, step);
        QFETCH(bool, ok);
        FakeProbeToolkit toolkit;
        if (!enabled.isEmpty()) {
            toolkit.existingPaths << QStringLiteral("/run/systemd/system");
            toolkit.programs[QStringLiteral("systemctl is-enabled cups.service cups.socket")] =
                FakeProbeToolkit::output(enabled);
        }
        if (bootLink)
            toolkit.directories[QStringLiteral("/etc/rc2.d")] = QStringList{QStringLiteral("S01cups")};
        SchedulerState scheduler{local ? QStringLiteral("localhost:631") : QStringLiteral("printhost:631"), local,
                                 answering,
                                 answering ? QString()
                                           : QStringLiteral("The print scheduler at localhost:631 is not answering "
                                                            "(no answer within 10 s)")};
        const Probed result = probe(toolkit, Record{}, {.scheduler = scheduler});
        QCOMPARE(result.steps.value(1), step);
        QCOMPARE(result.friendly.value("spooler_ok").toBool(), ok);
        QCOMPARE(result.friendly.value("spooler_state").toString(),
                 answering ? QStringLiteral("Running") : QStringLiteral("Stopped"));
        if (!local) // another machine's start-up is not asked about here
            QVERIFY(!toolkit.calls.contains(QStringLiteral("systemctl is-enabled cups.service cups.socket")));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestDiagnosticProbes)
#include "tst_diagnostic_probes.moc"
