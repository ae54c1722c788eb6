// The probes over a scripted outside world: their order, step updates,
// details written and log lines.

#include "base/signal_gate.h"
#include "printer_health/probe_parsing.h"
#include "probe_fixture.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;
using namespace quillmark::test;

// Each test scripts what programs, ports, web pages and the print system answer in a fake toolkit,
// runs the probes through the fixture's probe() and compares the steps, details and log lines that
// come back. Most tests load scriptHealthyPrinter first and then alter one part of it, so the
// alteration has to come after that call and before probe(). The toolkit also records its calls in
// order, which is how tests show that something was started early, tried as well or not asked at
// all. Slots ending in _data supply the rows for the slot of the same name, and QFETCH must repeat
// the column's name and type.
class TestDiagnosticProbes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The baseline the other tests deviate from. It pins the complete step and log lists, so an
    // extra, missing or reordered entry fails here even when the details are right.
    void aHealthyNetworkPrinter()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        const Probed result = probe(toolkit, addressed());

        // The steps have a fixed order although the network calls start together. snmp_tools
        // reports twice, once for finding the program and once for the walks, while driver_present
        // and permissions go straight to their result without a running step.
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
        // The service state is written both as a word and as a number, and the two have to agree:
        // Running goes with 4.
        QCOMPARE(f.value("spooler_state").toString(), QStringLiteral("Running"));
        QCOMPARE(f.value("spooler_state_code").toInt(), 4);
        QVERIFY(!f.contains("spooler_startup"));        // without systemd nobody tells
        QCOMPARE(f.value("spooler_ok").toBool(), true); // and that is not held against it
        QCOMPARE(textListOf(f.value("supply_labels")), (QStringList{"Black Toner", "Drum Unit"}));
        // The raw values stay beside the percentages made from them: 450 becomes 45 and 900
        // becomes 90, which fits a capacity of 1000 for both. The lists run parallel to
        // supply_labels, so an index means the same supply in each of them.
        QCOMPARE(f.value("supply_levels_raw").toList(), (QVariantList{qint64(450), qint64(900)}));
        QCOMPARE(f.value("supply_levels").toList(), (QVariantList{qint64(45), qint64(90)}));
        QCOMPARE(f.value("supply_low_levels").toList(), (QVariantList{qint64(-1), qint64(-1)})); // the MIB has none
        QCOMPARE(f.value("supply_source").toString(), QStringLiteral("SNMP"));
        QCOMPARE(f.value("is_color").toBool(), false); // two labels, no colour word
        // The scripted alert walk does return a row, with severity 3, and that alone must not be
        // read as a jam.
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

    // Checks the order of starting, not of finishing. The slow network calls must all be under way
    // before the print service is asked, so that their waiting times overlap instead of adding up.
    void networkProbesStartTogetherBeforeAnyResultIsTaken()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        probe(toolkit, addressed());
        // If the service query was never made, indexOf gives -1 and the comparison in the loop
        // fails for the first call, so a missing query cannot pass unnoticed.
        const int serviceQuery = int(toolkit.calls.indexOf(QStringLiteral("lpstat -r")));
        for (const QString &call :
             {kPingCall, QStringLiteral("tcp 10.0.0.5:9100"), QStringLiteral("http http://10.0.0.5/"),
              kWalkPrefix + snmp_oids::supplyDescriptions, kWalkPrefix + snmp_oids::supplyLevels,
              kWalkPrefix + snmp_oids::supplyMaxCapacities, kWalkPrefix + snmp_oids::colorantValues,
              kWalkPrefix + snmp_oids::alertSeverities}) {
            // Presence is checked first because a call that was never made has index -1, which
            // would count as earlier than the service query.
            QVERIFY2(toolkit.calls.contains(call), qPrintable(call));
            QVERIFY2(toolkit.calls.indexOf(call) < serviceQuery, qPrintable(call));
        }
    }

    // Without an address the three network probes fail at once, with no running step before, and
    // the SNMP part stops after finding the program. The healthy script is not loaded, so the
    // service query has no scripted answer either.
    void withoutAnAddress()
    {
        FakeProbeToolkit toolkit;
        toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
        // A driver name of blanks only counts as not reported. The log line passed in is the
        // evidence for the permissions step: a failed OpenPrinter there turns the step into a
        // failure.
        const Probed result = probe(toolkit, Record{{"driver", QStringLiteral("  ")}},
                                    {.logs = {QStringLiteral("OpenPrinter failed for X: Not Found")}});
        QCOMPARE(result.steps,
                 (QStringList{"spooler running Checking CUPS print service", "spooler failed Could not query CUPS",
                              "ping failed IP not available", "port_9100 failed IP not available",
                              "web_ui failed IP not available", "snmp_tools running Checking snmp tools",
                              "snmp_tools done snmpwalk available", "driver_present failed Driver not reported",
                              "permissions failed OpenPrinter failed \u2014 check permissions"}));
        QVERIFY(!result.friendly.contains("spooler_state")); // the service query could not run
        // The steps alone would not show a stray call made in the background. The pattern with -v
        // matches only a real walk, as looking up the snmpwalk program is still allowed without an
        // address.
        for (const QString &call : toolkit.calls)
            QVERIFY2(!call.startsWith(QLatin1String("ping")) && !call.startsWith(QLatin1String("tcp"))
                         && !call.startsWith(QLatin1String("http")) && !call.contains(QLatin1String("snmpwalk -v")),
                     qPrintable(call));
    }

    // With no snmpwalk the levels come from the print system. The step still ends as failed and
    // snmp_available is false, so having supplies does not hide the missing tool.
    void snmpwalkMissingFallsBackToTheSpoolersSupplies()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        // This has to follow scriptHealthyPrinter, which registers snmpwalk. The scripted walks
        // stay in the toolkit, but without the program found they are not used.
        toolkit.executables.clear();
        // Two negative levels with different fates: -2 stays in the lists as it is, while the -1
        // entry is dropped. Four markers therefore give three labels, and the levels shrink with
        // them to 80, -2 and 15, which keeps both lists aligned.
        const QList<SupplyLevel> markers{{QStringLiteral("Black Toner"), 80, QStringLiteral("#000000")},
                                         {QStringLiteral("Waste"), -2, QString()},
                                         {QStringLiteral("Unavailable"), -1, QString()},
                                         {QStringLiteral("Cyan Toner"), 15, QStringLiteral("#00FFFF")}};
        const Probed result = probe(toolkit, addressed(), {.spoolerSupplies = markers});
        QVERIFY(result.steps.contains(QStringLiteral("snmp_tools failed snmpwalk not found")));
        QCOMPARE(result.friendly.value("snmp_available").toBool(), false);
        QCOMPARE(result.friendly.value("snmp_suggestion").toString(),
                 QStringLiteral("Install Net-SNMP (snmpwalk) or update PATH"));
        // The whole log is this one line, so the fallback must not log walks it never made.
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
        // Four supplies are not taken as a sign of a colour printer. With no name and no colour to
        // go by, the labels count from 1 and the levels and low marks pass through unchanged.
        QTest::newRow("four inks, neither names nor colours")
            << QList<SupplyLevel>{{{}, 60, {}, 15}, {{}, 40, {}, 15}, {{}, 20, {}, 15}, {{}, 5, {}, 25}}
            << QStringList{"Supply #1", "Supply #2", "Supply #3", "Supply #4"} << QList<int>{60, 40, 20, 5}
            << QList<int>{15, 15, 15, 25} << false;
        // The number in a made-up label is the marker's position, not a count of unnamed ones: the
        // third marker has no usable colour and becomes Supply #3 although it is the first to need
        // a number. Its level of 150 is capped to 100 and its low mark of 200 becomes -1, as with
        // no mark at all. A level of -3 is left alone, and #00FFFF is enough to make the printer a
        // colour one.
        QTest::newRow("colours without names")
            << QList<SupplyLevel>{{{}, 60, "#000000", -1}, {{}, -3, "#00FFFF", 10}, {{}, 150, "none", 200}}
            << QStringList{"Black", "Cyan", "Supply #3"} << QList<int>{60, -3, 100} << QList<int>{-1, 10, -1} << true;
        // A name given by the device wins over the one its colour would yield. The nameless second
        // marker is kept with level -2, so an unknown level does not remove it.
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
        // Taking snmpwalk away forces the print system's markers to be used, as the healthy script
        // would otherwise supply labels and levels over SNMP.
        toolkit.executables.clear();
        const Probed result = probe(toolkit, addressed(), {.spoolerSupplies = markers});
        QCOMPARE(textListOf(result.friendly.value("supply_labels")), labels);
        QCOMPARE(result.friendly.value("supply_levels").toList(), toVariantList(levels));
        QCOMPARE(result.friendly.value("supply_low_levels").toList(), toVariantList(lowLevels));
        QCOMPARE(result.friendly.value("is_color").toBool(), colour);
        QCOMPARE(result.friendly.value("supply_source").toString(), QStringLiteral("print system"));
    }

    // An exit code of 1 with only an error message is silence, not an empty supply list. No
    // supply, raw text or version keys may be written, because a reader of the details would take
    // them for an answer.
    void anAgentThatDoesNotAnswerIsNoAnswer()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        const ProcessOutcome timeout =
            FakeProbeToolkit::output(QString(), 1, QStringLiteral("Timeout: No Response from 10.0.0.5\n"));
        const QString v1Prefix = QStringLiteral("/usr/bin/snmpwalk -v1 -c public -t 2 -r 1 10.0.0.5 ");
        // Both versions must be scripted to time out for each of the five walks. Were only v2c
        // silenced, the v1 attempt would end in the different failure of a program without a
        // scripted answer.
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
        // The SNMP verdict is the step just before the driver's. If the driver step is missing,
        // indexOf gives -1, value(-2) returns an empty string and the comparison fails without
        // reading outside the list.
        QCOMPARE(
            result.steps.value(result.steps.indexOf(QStringLiteral("driver_present done Driver: HP Universal")) - 1),
            QStringLiteral("snmp_tools failed No SNMP answer from 10.0.0.5"));

        // The print system's supplies make up for a silent agent.
        const Probed markers = probe(toolkit, addressed(), {.spoolerSupplies = {{QStringLiteral("Black"), 40, {}}}});
        // The same silent agent now ends as done, because the print system had a supply to show.
        // The text keeps both facts: that SNMP gave no answer and where the supplies came from.
        QVERIFY(markers.steps.contains(
            QStringLiteral("snmp_tools done No SNMP answer from 10.0.0.5; supplies from the print system")));
    }

    // Two limits work one after the other: the output is cut by bytes, and the rows parsed from
    // what remains are cut by count. Each cut leaves its own log line, so shortened data can be
    // told from a full answer.
    void aWalkThatNeverEndsIsCut()
    {
        FakeProbeToolkit toolkit;
        scriptHealthyPrinter(toolkit);
        // The 5000 rows come to about 234 KB, well past the 64 KB set below. Roughly 1400 rows fit
        // into those 64 KB, so the second log line is expected only as long as kMaxWalkRows is
        // lower than that.
        QString endless;
        for (int i = 1; i <= 5000; ++i)
            endless += QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.%1 = INTEGER: 50\n").arg(i);
        toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] = FakeProbeToolkit::output(endless);
        ProbeTimings timings;
        timings.snmpOutputBytes = 64 * 1024;
        const Probed result = probe(toolkit, addressed(), {.timings = timings});
        QVERIFY(result.logs.contains(
            QStringLiteral("[SNMP] the answer to %1 was cut after 64 KB").arg(snmp_oids::supplyLevels)));
        // The text is plain ASCII, so its length in characters can be compared with a limit given
        // in bytes.
        QVERIFY(result.friendly.value("snmp_raw_levels").toString().size() <= 64 * 1024);
        const QVariantList levels = result.friendly.value("supply_levels").toList();
        // Cutting must not throw the answer away: the rows before the cut are still used, so an
        // empty list is as wrong as one that is too long.
        QVERIFY(!levels.isEmpty() && levels.size() <= probe_parsing::kMaxWalkRows);
        QVERIFY(result.logs.contains(
            QStringLiteral("[SNMP] v2c public skipped levels: cut after %1 rows").arg(probe_parsing::kMaxWalkRows)));
    }

    // An exception in one probe is caught around that probe. Its text goes into the step and the
    // log, and the step ends as failed instead of staying at running.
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
        // This also shows that the walks started before the failure were still collected, not
        // abandoned with it.
        QVERIFY(result.steps.contains(QStringLiteral("snmp_tools done SNMP probe completed")));
        QVERIFY(result.steps.contains(QStringLiteral("permissions done Printer query permitted")));
    }

    // One sign of life is enough to be reachable. The 503 row matters most: the web step itself
    // fails on that status, yet a server that answers with an error proves the printer is there.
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
        // Cleared for every row because the healthy script answers with 200. A status of 0 leaves
        // the page unscripted, which stands for no answer.
        toolkit.webStatus.clear();
        if (web)
            toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = web;
        // The record starts out as online and ready, so the unreachable row proves that the probes
        // overwrite an earlier verdict, and the other rows prove that they leave it alone.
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
        // Only the unreachable row gets this advice, and the list must hold nothing else. The
        // comparison is exact down to the non-breaking hyphen in the last word.
        if (!reachable)
            QCOMPARE(textListOf(result.friendly.value("suggestions")),
                     QStringList{QStringLiteral("Cannot reach the printer at 10.0.0.5. Check power, USB/network cable, "
                                                "or reconnect to Wi\u2011Fi.")});

        // A problem the printer reports itself stays the verdict.
        friendly.insert("friendly_label", QStringLiteral("No paper"));
        // The label is now an error before the probes run. Even in the row where nothing answers
        // it must stay, since No paper says more than Printer offline.
        friendly.insert("severity", QStringLiteral("error"));
        QCOMPARE(probe(toolkit, friendly).friendly.value("friendly_label").toString(), QStringLiteral("No paper"));
    }

    // Calls attemptSnmpWalk directly, without the step machinery. First only the last choice, v1
    // with private, has an answer; the other three combinations return empty text, which must
    // count as no answer.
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
        // The community is optional, so that no answer at all can be told from an answer under a
        // community with an empty name.
        QCOMPARE(walk.community, std::optional<QString>(QStringLiteral("private")));
        // Two versions times two communities make four calls, none of them repeated.
        QCOMPARE(toolkit.calls.size(), 4);

        // Every version and community is asked before any answer is awaited,
        // so an agent that answers nothing costs one time-out; v2c still wins
        // where both answer.
        SignalGate answers;
        // The call list is emptied so that the count below covers the second walk only; otherwise
        // it would start from the four calls already made.
        toolkit.calls.clear();
        toolkit.programGate = &answers;
        toolkit.programs[QStringLiteral("snmpwalk -v2c -c private -t 2 -r 1 10.0.0.5 .1.3")] =
            FakeProbeToolkit::output(QStringLiteral("x = STRING: \"Z\"\n"));
        // A QCoro task runs at once up to its first suspension. With the gate closed it stops at
        // the first answer it waits for, so what is in the call list by then was started without
        // waiting for a result.
        QCoro::Task<WalkResult> asking =
            probes.attemptSnmpWalk(QStringLiteral("snmpwalk"), QStringLiteral("10.0.0.5"), QStringLiteral(".1.3"),
                                   {QStringLiteral("public"), QStringLiteral("private")});
        QCOMPARE(toolkit.calls.size(), 4);
        // The gate must be open before waitFor, which would otherwise wait for answers that are
        // being held back.
        answers.open();
        const WalkResult both = QCoro::waitFor(std::move(asking));
        QCOMPARE(both.version, QStringLiteral("v2c"));
        QCOMPARE(both.community, std::optional<QString>(QStringLiteral("private")));
        // The gate is destroyed before the toolkit, being declared later, so the pointer to it is
        // dropped once it is no longer needed.
        toolkit.programGate = nullptr;

        // Nothing is scripted here, so both the v2c and the v1 attempt fail to start. The two
        // equal messages are merged into one log line, which names the program without its folder.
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
        // Five supplies and still not colour: none of the descriptions has a colour word in it,
        // and the only colorant is black.
        QTest::newRow("five monochrome supplies")
            << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner Cartridge\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Cartridge\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.3 = STRING: \"Waste Toner Box\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.4 = STRING: \"Fuser Unit\"\n"
               "iso.3.6.1.2.1.43.11.1.1.6.1.5 = STRING: \"Transfer Belt\"\n"
            << "iso.3.6.1.2.1.43.12.1.1.4.1.1 = STRING: \"black\"\n"
            << QStringList{"Ready"} << false;
        // A long technical word in a label must not be taken for a colour word.
        QTest::newRow("a photoconductor") << "a = STRING: \"Toner\"\nb = STRING: \"Photoconductor Unit\"\n"
                                          << "" << QStringList{"Ready"} << false;
        QTest::newRow("one cyan label") << "a = STRING: \"Cyan Cartridge\"\n"
                                        << "" << QStringList{"Ready"} << true;
        // The labels are bare part codes that say nothing about colour, so the decision rests on
        // the colorant walk alone, where cyan is named.
        QTest::newRow("colorants name the colours") << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"TK-5240K\"\n"
                                                       "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"TK-5240C\"\n"
                                                    << "iso.3.6.1.2.1.43.12.1.1.4.1.1 = STRING: \"black\"\n"
                                                       "iso.3.6.1.2.1.43.12.1.1.4.1.2 = STRING: \"cyan\"\n"
                                                    << QStringList{"Ready"} << true;
        // The supplies name only black here, so the words of the status text must be enough on
        // their own.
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
        // One level row is given whatever the number of descriptions, so the colour decision must
        // not depend on the two lists having the same length.
        toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] =
            FakeProbeToolkit::output(QStringLiteral("x = INTEGER: 5\n"));
        toolkit.programs[kWalkPrefix + snmp_oids::colorantValues] = FakeProbeToolkit::output(colorants);
        // The status words reach the probes through the target record, not through the friendly
        // details that the other tests fill in.
        Record target{{"status_text", test::textList(statusWords)}, {"attributes_text", test::textList({"Queued"})}};
        const Probed result = probe(toolkit, addressed(), {.target = target});
        QCOMPARE(result.friendly.value("is_color").toBool(), colour);
    }

    // The dividing line is whether the page is being served, not whether it may be read: 401 asks
    // for a login and so proves a working web server, while 503 is an answer but still a failed
    // step.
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
        // The healthy script already answers with 200, so the row without an answer has to remove
        // that entry, not merely leave it unset.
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
        // A static unit is not enabled by itself and counts as Manual. That makes spooler_ok false
        // although the service is running, unlike an Unknown start-up, which is tolerated.
        QTest::newRow("running, manual") << true << true << "static\n"
                                         << false
                                         << "spooler failed CUPS running but startup is not Automatic (Startup: Manual)"
                                         << false;
        // Without systemd the start links are read instead: S01cups in /etc/rc2.d is enough for
        // Automatic.
        QTest::newRow("no systemd, started at boot")
            << true << true << "" << true << "spooler done CUPS running (Startup: Automatic)" << true;
        QTest::newRow("no init system to read")
            << true << true << "" << false << "spooler done CUPS running (Startup: Unknown)" << true;
        QTest::newRow("not answering") << false << true << "enabled\n"
                                       << false
                                       << "spooler failed CUPS not answering: The print scheduler at localhost:631 is "
                                          "not answering (no answer within 10 s)"
                                       << false;
        // The scripted answer is disabled on purpose: if the local start-up were asked about, the
        // step would not end as done.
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
        // The systemd folder and the answer of systemctl are scripted together, as the folder's
        // presence is what marks systemd as running. An empty column leaves both out and so leads
        // to the runlevel folders.
        if (!enabled.isEmpty()) {
            toolkit.existingPaths << QStringLiteral("/run/systemd/system");
            toolkit.programs[QStringLiteral("systemctl is-enabled cups.service cups.socket")] =
                FakeProbeToolkit::output(enabled);
        }
        if (bootLink)
            toolkit.directories[QStringLiteral("/etc/rc2.d")] = QStringList{QStringLiteral("S01cups")};
        // The reason is filled in only when the scheduler does not answer. It comes back word for
        // word in the failed step after "CUPS not answering: ".
        SchedulerState scheduler{local ? QStringLiteral("localhost:631") : QStringLiteral("printhost:631"), local,
                                 answering,
                                 answering ? QString()
                                           : QStringLiteral("The print scheduler at localhost:631 is not answering "
                                                            "(no answer within 10 s)")};
        // The empty record has no address, so the network probes fail here; only the print
        // service's step and details are looked at.
        const Probed result = probe(toolkit, Record{}, {.scheduler = scheduler});
        // Step 0 announces the check and step 1 holds its result. value() yields an empty string
        // if the list is too short, so a missing step shows up as a failed comparison.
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
