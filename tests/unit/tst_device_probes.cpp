// The probes over a scripted outside world, for printers a desktop sets up:
// names resolved through the mDNS daemon before any probe, announced
// printers found for the queues that stand for them, and the printer itself
// asked over IPP.

#include "base/signal_gate.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/probe_parsing.h"
#include "printer_health/record_keys.h"
#include "probe_fixture.h"
#include "test_main.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillmark;
using namespace quillmark::test;

class TestDeviceProbes : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QTest::newRow("on USB, through the IPP-over-USB daemon")
            << "ipp://localhost:60000/ipp/print" << true
            << "ipp localhost:60000/ipp/print ipp://localhost:60000/ipp/print localhost"
            << QStringList{"Black Toner", "Cyan Toner"} << QList<int>{61, 8} << "device (IPP)"
            << "Low toner or ink"
            << "snmp_tools done snmpwalk available"
            << "answered: idle";
        QTest::newRow("a raw queue's printer answering IPP too")
            << "socket://10.0.0.5:9100" << true << "ipp 10.0.0.5:631/ipp/print ipp://10.0.0.5:631/ipp/print 10.0.0.5"
            << QStringList{"Black Toner", "Cyan Toner", "Drum Unit"} << QList<int>{61, 8, 90} << "device (IPP)"
            << "Low toner or ink" << snmpDone << "answered: idle";
        // Asked on the chance: its silence is said nowhere but the log.
        QTest::newRow("a raw queue's printer, silent over IPP")
            << "socket://10.0.0.5:9100" << false << "ipp 10.0.0.5:631/ipp/print ipp://10.0.0.5:631/ipp/print 10.0.0.5"
            << QStringList{"Black Toner", "Drum Unit"} << QList<int>{45, 90} << "SNMP"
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
        answer.makeAndModel = "Hewlett-Packard Color LaserJet MFP M283fdw";
        test::FakePrinterDevice printer;
        if (answers)
            printer.answers[request.section(QLatin1Char(' '), 1, 1)] = answer; // where it is asked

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
        // The maker and model the printer names, else the queue's name says nothing.
        QCOMPARE(result.friendly.value("manufacturer").toString(), answers ? QStringLiteral("HP") : QString());
        QCOMPARE(result.friendly.value("model").toString(),
                 answers ? QStringLiteral("Color LaserJet MFP M283fdw") : QString());
        if (answers) {
            // The address is said when it is not the name the printer knows itself by.
            const QString host = request.section(QLatin1Char(' '), 3, 3);
            const QString where = request.section(QLatin1Char(' '), 2, 2)
                + (host.endsWith(QLatin1String(".local")) ? QStringLiteral(" at 10.0.0.5") : QString());
            QVERIFY2(result.logs.contains(QStringLiteral("[IPP] ") + where
                                          + QStringLiteral(" answered: idle, reasons: toner-low-warning, 2 supplies")),
                     qPrintable(result.logs.join(QLatin1Char('\n'))));
        }
    }

    // Asking the printer over IPP failing outright is the print port's
    // failure alone: the other network steps keep what their own probes found.
    void aFailedIppProbeIsThePrintPortsAlone()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.openPorts << QStringLiteral("10.0.0.5:8631");
        test::FakeNameResolver names = namesOnTheDesk();
        test::FakePrinterDevice printer;
        printer.throws = true;

        const Probed result =
            probe(toolkit, queueOn(QStringLiteral("ipp://printer.local:8631/ipp/print")), {}, &names, &printer);
        QCOMPARE(printer.requests.size(), 1);
        const QString failed = QStringLiteral(" failed Probe failed: the device layer failed");
        QVERIFY2(result.steps.contains(steps::printPort + failed), qPrintable(result.steps.join(", ")));
        for (const QString &id : QStringList{steps::ping, steps::port9100, steps::webUi})
            QVERIFY2(!result.steps.contains(id + failed),
                     qPrintable(id + QStringLiteral(": ") + result.steps.join(", ")));
    }

    // The web page checked is the printer's own, as its IPP answer names it
    // (printer-more-info), at the address probed, and the page the run offers
    // to open; a page on another host is never followed, and without one (or
    // an answer) it is the address's.
    void theWebPageIsThePrintersOwn_data()
    {
        QTest::addColumn<QString>("moreInfo");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("checked");
        QTest::newRow("by its own name") << "http://printer.local:8080/status" << true << "http://10.0.0.5:8080/status";
        QTest::newRow("by its address") << "https://10.0.0.5/hp/device/info" << true
                                        << "https://10.0.0.5/hp/device/info";
        QTest::newRow("on another host") << "http://portal.example.com/printers/7" << true << "http://10.0.0.5/";
        QTest::newRow("not a web address") << "file:///etc/passwd" << true << "http://10.0.0.5/";
        QTest::newRow("none given") << "" << true << "http://10.0.0.5/";
        QTest::newRow("no answer") << "http://printer.local:8080/status" << false << "http://10.0.0.5/";
    }
    void theWebPageIsThePrintersOwn()
    {
        QFETCH(QString, moreInfo);
        QFETCH(bool, answers);
        QFETCH(QString, checked);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        toolkit.openPorts << QStringLiteral("10.0.0.5:8631");
        toolkit.webStatus[checked] = 200;
        test::FakeNameResolver names = namesOnTheDesk();
        test::FakePrinterDevice printer;
        device::PrinterAttributes answer;
        answer.answered = true;
        answer.state = 3;
        answer.moreInfo = moreInfo.toStdString();
        if (answers)
            printer.answers[QStringLiteral("10.0.0.5:8631/ipp/print")] = answer;

        const Probed result =
            probe(toolkit, queueOn(QStringLiteral("ipp://printer.local:8631/ipp/print")), {}, &names, &printer);
        // The address's page is asked in any case (at once, beside the IPP
        // call); the printer's own too when it names another.
        const QString atAddress = QStringLiteral("http://10.0.0.5/");
        QStringList asked{QStringLiteral("http ") + atAddress};
        if (checked != atAddress)
            asked << QStringLiteral("http ") + checked;
        const QStringList heads = toolkit.calls.filter(QRegularExpression(QStringLiteral("^http ")));
        QCOMPARE(heads, asked);
        QCOMPARE(result.friendly.value("webpage").toString(), checked); // what "Open the web page" opens
        QVERIFY2(result.steps.contains(steps::webUi + QStringLiteral(" done Web UI responded (200)")),
                 qPrintable(result.steps.join(", ")));
    }

    // The web page at the printer's address is asked at once, not after the
    // IPP question: a printer that does not answer over IPP (powered off, or
    // a raw queue's printer asked on the chance) must not make the web probe
    // wait out the IPP limit before its own.
    void theWebPageIsAskedWithoutWaitingForIpp_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::newRow("an IPP queue") << "ipp://printer.local:8631/ipp/print";
        QTest::newRow("a raw queue") << "socket://printer.local:9100";
    }
    void theWebPageIsAskedWithoutWaitingForIpp()
    {
        QFETCH(QString, uri);
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        test::FakeNameResolver names = namesOnTheDesk();
        test::FakePrinterDevice printer;
        FakeServiceBrowser browser;
        SignalGate answering; // the printer says nothing until it opens
        printer.gate = &answering;
        const std::shared_ptr<NetworkProbes> network = QCoro::waitFor(DiagnosticProbes::launchNetworkProbes(
            {toolkit, names, printer, browser}, {}, ProbeTarget::of(queueOn(uri)), {QStringLiteral("public")}));
        QCOMPARE(printer.requests.size(), 1);
        QVERIFY2(toolkit.calls.contains(QStringLiteral("http http://10.0.0.5/")), qPrintable(toolkit.calls.join(", ")));
        answering.open();
        QCoro::waitFor(network->drain());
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
};

QUILLMARK_GUILESS_TEST_MAIN(TestDeviceProbes)
#include "tst_device_probes.moc"
