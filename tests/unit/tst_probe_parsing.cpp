// What the probe programs print on Windows and Linux, and how it is read.

#include "printer_health/probe_parsing.h"
#include "printer_health/supply_readings.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark::probe_parsing;
using quillmark::namesColour;

namespace {

// The TYPE and WIN32_EXIT_CODE lines carry numbers too, so the state code has to be found by its
// STATE label: 4 here, not the 110 that comes first.
const char *const kScQueryRunning =
    "\r\nSERVICE_NAME: spooler \r\n        TYPE               : 110  WIN32_OWN_PROCESS  (interactive)\r\n"
    "        STATE              : 4  RUNNING \r\n                                (STOPPABLE, NOT_PAUSABLE, "
    "IGNORES_SHUTDOWN)\r\n"
    "        WIN32_EXIT_CODE    : 0  (0x0)\r\n";
const char *const kScQueryStopped = "SERVICE_NAME: spooler\r\n        STATE              : 1  STOPPED\r\n";
// TYPE is also the tail of START_TYPE and its line comes first, so a loose search for that word
// would pick up 110 instead of 2.
const char *const kScQcAuto =
    "[SC] QueryServiceConfig SUCCESS\r\n\r\nSERVICE_NAME: spooler\r\n"
    "        TYPE               : 110  WIN32_OWN_PROCESS  (interactive)\r\n"
    "        START_TYPE         : 2   AUTO_START\r\n        ERROR_CONTROL      : 1   NORMAL\r\n";
const char *const kPingLinuxOk =
    "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.036 ms\n"
    "64 bytes from 127.0.0.1: icmp_seq=2 ttl=64 time=0.041 ms\n\n--- 127.0.0.1 ping statistics ---\n"
    "2 packets transmitted, 2 received, 0% packet loss, time 201ms\n";
// The router's "From ... icmp_seq=1" line and the summary's "time 1999ms" resemble parts of an
// answer, yet no reply came back. This text keeps the ping reader from accepting such fragments.
const char *const kPingLinuxUnreachable =
    "PING 10.99.0.2 (10.99.0.2) 56(84) bytes of data.\nFrom 10.99.0.1 icmp_seq=1 Destination Host Unreachable\n\n"
    "--- 10.99.0.2 ping statistics ---\n2 packets transmitted, 0 received, +1 errors, 100% packet loss, time 1999ms\n";
const char *const kPingWindowsOk = "\r\nPinging 192.168.1.20 with 32 bytes of data:\r\n"
                                   "Reply from 192.168.1.20: bytes=32 time=2ms TTL=64\r\n";
// The header names the host and a byte count just as in the successful run, so neither can serve
// as proof of a reply.
const char *const kPingWindowsTimeout = "\r\nPinging 192.168.1.99 with 32 bytes of data:\r\nRequest timed out.\r\n"
                                        "Request timed out.\r\n\r\nPing statistics for 192.168.1.99:\r\n";

} // namespace

// Feeds captured or hand-written program output to the parsers and compares the results, without
// starting any program. Qt Test calls the private slots itself: a slot ending in _data fills a
// table, and the slot of the same name then runs once for each row. QFETCH looks a column up by
// its name and type, so a column changed in one of the two slots must be changed in the other.
class TestProbeParsing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scQuery()
    {
        const ServiceState running = parseScQuery(QString::fromLatin1(kScQueryRunning));
        QCOMPARE(running.code, std::optional<int>(4));
        QVERIFY(running.running);
        const ServiceState stopped = parseScQuery(QString::fromLatin1(kScQueryStopped));
        QCOMPARE(stopped.code, std::optional<int>(1));
        QVERIFY(!stopped.running);
        // Without a STATE line the word "running" alone sets the flag and the code stays empty. A
        // caller therefore can't take a missing code to mean stopped.
        const ServiceState noCode = parseScQuery(QStringLiteral("The service is running"));
        QCOMPARE(noCode.code, std::nullopt);
        QVERIFY(noCode.running);
    }

    void scStartType_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("startType"); // "" : not known
        QTest::newRow("auto") << QString::fromLatin1(kScQcAuto) << "Auto";
        QTest::newRow("manual") << "        START_TYPE         : 3   DEMAND_START"
                                << "Manual";
        QTest::newRow("disabled") << "START_TYPE : 4 DISABLED"
                                  << "Disabled";
        // Start types without a name of their own are passed on as the word from the output, in
        // lower case, instead of being forced into Auto, Manual or Disabled.
        QTest::newRow("boot: its word") << "START_TYPE : 0 BOOT_START"
                                        << "boot_start";
        // The 5 in the failure message must not be taken for a start type; only a START_TYPE line
        // counts.
        QTest::newRow("access denied") << "[SC] OpenService FAILED 5:\r\n\r\nAccess is denied.\r\n"
                                       << "";
    }
    void scStartType()
    {
        QFETCH(QString, output);
        QFETCH(QString, startType);
        // value_or folds a missing start type into "", which lets one string column describe both
        // known and unknown results.
        QCOMPARE(parseScStartType(output).value_or(QString()), startType);
    }

    void powerShellStartMode()
    {
        QCOMPARE(parsePowerShellStartMode(QStringLiteral("Auto\r\n\r\n")),
                 std::optional<QString>(QStringLiteral("Auto")));
        // Output of nothing but white space gives no value at all, not an empty start mode.
        QCOMPARE(parsePowerShellStartMode(QStringLiteral("  \r\n")), std::nullopt);
    }

    void systemd_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("startType");
        // systemctl is-enabled prints one line for each unit asked about, so the second column can
        // hold several answers that have to be merged into one start type.
        QTest::newRow("running, enabled") << "active\n"
                                          << "enabled\nenabled\n"
                                          << true << "Auto";
        // One enabled line outweighs a disabled one: the first unit is off, but the second can
        // bring it up, so the result is Auto even while the service is inactive.
        QTest::newRow("socket-activated") << "inactive\n"
                                          << "disabled\nenabled\n"
                                          << false << "Auto";
        // A static unit can't be enabled or disabled by itself, so it is reported as Manual
        // although it is running.
        QTest::newRow("static") << "active\n"
                                << "static\n"
                                << true << "Manual";
        // "failed" counts as stopped, the same as "inactive".
        QTest::newRow("disabled") << "failed\n"
                                  << "disabled\ndisabled\n"
                                  << false << "Disabled";
        QTest::newRow("masked") << "inactive\n"
                                << "masked\nmasked-runtime\n"
                                << false << "Disabled";
        // Empty output leaves the start type unknown, while the active state is still read; the
        // two parsers don't depend on each other.
        QTest::newRow("unknown unit") << "inactive\n"
                                      << "" << false << "";
    }
    void systemd()
    {
        QFETCH(QString, active);
        QFETCH(QString, enabled);
        QFETCH(bool, running);
        QFETCH(QString, startType);
        const ServiceState state = parseSystemctlActive(active);
        QCOMPARE(state.running, running);
        // systemctl prints a word and no number, so the parser fills in the service code itself.
        // That gives the result the same form as one read from sc output.
        QCOMPARE(state.code, std::optional<int>(running ? kServiceRunning : kServiceStopped));
        QCOMPARE(parseSystemctlEnabled(enabled).value_or(QString()), startType);
    }

    void lpstat()
    {
        QCOMPARE(parseLpstatRunning(QStringLiteral("scheduler is running\n"))->running, true);
        // Both sentences contain "running", so that word alone can't decide; the "not" has to be
        // noticed.
        QCOMPARE(parseLpstatRunning(QStringLiteral("scheduler is not running\n"))->running, false);
        // An error message gives no value instead of false, which keeps "could not ask" apart from
        // "not running".
        QCOMPARE(parseLpstatRunning(QStringLiteral("lpstat: Bad file descriptor\n")), std::nullopt);
    }

    void sysvInit()
    {
        // An S link for cups in one of the directories is enough for Auto, here the second one.
        // Links of other services and stray files such as README are passed over.
        QCOMPARE(sysvStartType({{"S01dbus", "K01lpd"}, {"README", "S01cups"}}, true), std::optional<QString>("Auto"));
        // A K link stops a service at that runlevel, so it doesn't count as an automatic start.
        QCOMPARE(sysvStartType({{"K01cups"}}, true), std::optional<QString>("Manual"));
        QCOMPARE(sysvStartType({{}}, false), std::nullopt);
        // The name after the S and the digits must match in full: cups-browsed is a different
        // service from cups.
        QCOMPARE(sysvStartType({{"S01cups-browsed"}}, false), std::nullopt);
    }

    void ping_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("answered");
        QTest::newRow("linux answer") << QString::fromLatin1(kPingLinuxOk) << true;
        QTest::newRow("linux unreachable") << QString::fromLatin1(kPingLinuxUnreachable) << false;
        QTest::newRow("windows reply") << QString::fromLatin1(kPingWindowsOk) << true;
        QTest::newRow("windows timeout") << QString::fromLatin1(kPingWindowsTimeout) << false;
        QTest::newRow("unknown host") << "ping: nohost: Name or service not known\n" << false;
    }
    void ping()
    {
        QFETCH(QString, output);
        QFETCH(bool, answered);
        QCOMPARE(pingAnswered(output), answered);
    }

    // Supply descriptions alone (no levels): the labels in walk order.
    void supplyLabels_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("labels");
        // The blank line at the end adds no empty label.
        QTest::newRow("quoted strings") << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner Cartridge\"\n"
                                           "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Cyan Toner\"\n\n"
                                        << QStringList{"Black Toner Cartridge", "Cyan Toner"};
        QTest::newRow("unquoted string") << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: Drum Unit\n"
                                         << QStringList{"Drum Unit"};
        // The five bytes before the 00 spell the label; the closing zero byte is dropped and
        // doesn't become part of the text.
        QTest::newRow("hex string reads as text")
            << "SNMPv2-SMI::mib-2.43.11.1.1.6.1.1 = Hex-STRING: 42 6C 61 63 6B 00\n"
            << QStringList{"Black"};
        // The second line has no name and no equals sign, so it continues the value above: 16
        // bytes and then 5 make the 21 characters of the label.
        QTest::newRow("hex string over two lines")
            << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = Hex-STRING: 42 6C 61 63 6B 20 54 6F 6E 65 72 20 43 61 72 74\n"
               "72 69 64 67 65\n"
            << QStringList{"Black Toner Cartridge"};
        // Bytes that don't form readable text give no label, so no control characters reach the
        // list.
        QTest::newRow("binary hex is skipped") << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = Hex-STRING: 01 02 FF\n"
                                               << QStringList{};
        // The escaped quotes belong to the value: reading must not stop at the first of them, and
        // the backslashes are removed.
        QTest::newRow("string with an escaped quote")
            << "iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Toner \\\"XL\\\"\"\n"
            << QStringList{"Toner \"XL\""};
        QTest::newRow("timeout notice") << "Timeout: No Response from 127.0.0.1:16199\n" << QStringList{};
        // This line has a name and an equals sign but no typed value, so the equals sign alone
        // doesn't make it a label.
        QTest::newRow("no such object") << "iso.3.6.1.2.1.43.11.1.1.6 = No Such Object available on this agent\n"
                                        << QStringList{};
        QTest::newRow("blank") << "  \n" << QStringList{};
    }
    void supplyLabels()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, labels);
        // The three arguments are the walks of descriptions, levels and capacities; leaving two
        // empty tests the labels by themselves.
        QCOMPARE(readSupplies(output, QString(), QString()).labels, labels);
    }

    void supplyLevels_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("integers") << "iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 80\n"
                                     "iso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: -3\n"
                                  << QList<int>{80, -3};
        QTest::newRow("gauge") << "x = Gauge32: 450\n" << QList<int>{450};
        QTest::newRow("counter64") << "iso.3.6.1.2.1.43.11.1.1.9.1.1 = Counter64: 12\n" << QList<int>{12};
        // The value is 2^64 - 1. Squeezed into an int it would typically become -1, which means
        // "no limit", so the row is left out instead.
        QTest::newRow("counter64 past an int is unknown")
            << "iso.3.6.1.2.1.43.11.1.1.9.1.1 = Counter64: 18446744073709551615\n"
            << QList<int>{};
        // With MIBs loaded the number stands in brackets behind its name, and it is the bracketed
        // number that counts.
        QTest::newRow("enumerated, with MIBs loaded")
            << "Printer-MIB::prtMarkerSuppliesLevel.1.1 = INTEGER: other(-1)\n"
            << QList<int>{-1};
        QTest::newRow("a string is no level") << "x.1.1 = STRING: \"full\"\n" << QList<int>{};
        QTest::newRow("number after equals") << "x = 12 percent\n" << QList<int>{12};
        // A number without an equals sign before it isn't a row. The same rule keeps the address
        // and port of the timeout notice below out of the levels.
        QTest::newRow("no row") << "something 37 $\n" << QList<int>{};
        QTest::newRow("timeout notice") << "Timeout: No Response from 127.0.0.1:16199\n" << QList<int>{};
    }
    void supplyLevels()
    {
        QFETCH(QString, output);
        QFETCH(QList<int>, levels);
        QCOMPARE(readSupplies(QString(), output, QString()).levels, levels);
    }

    // Descriptions, levels and capacities pair by their row in the table.
    void suppliesPairByRow()
    {
        // The second description is empty but keeps its place as "". Dropping it would shift
        // Yellow onto the level of row 2.
        const QString descriptions = QStringLiteral("iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black\"\n"
                                                    "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"\"\n"
                                                    "iso.3.6.1.2.1.43.11.1.1.6.1.3 = STRING: \"Yellow\"\n");
        const QString levels = QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 80\n"
                                              "iso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: 40\n"
                                              "iso.3.6.1.2.1.43.11.1.1.9.1.3 = INTEGER: 7\n");
        // Row 2 is missing here on purpose. Pairing by position would hand it the 14 that belongs
        // to row 3.
        const QString capacities = QStringLiteral("iso.3.6.1.2.1.43.11.1.1.8.1.1 = INTEGER: 100\n"
                                                  "iso.3.6.1.2.1.43.11.1.1.8.1.3 = INTEGER: 14\n");
        const SupplyReading reading = readSupplies(descriptions, levels, capacities);
        QCOMPARE(reading.labels, (QStringList{"Black", "", "Yellow"}));
        QCOMPARE(reading.levels, (QList<int>{80, 40, 7}));
        // The gap is filled with kLevelUnknown, so the three lists stay equally long and one index
        // means the same supply in each. Row 3 then gives 7 of 14, which is 50 percent.
        QCOMPARE(reading.capacities, (QList<int>{100, kLevelUnknown, 14}));
        // The second row has no capacity: its 40 is a share of nothing.
        QCOMPARE(normalizeLevels(reading.levels, reading.capacities), (QList<int>{80, kLevelUnknown, 50}));
        // A level far beyond a tiny capacity is a full supply, not an overflow.
        QCOMPARE(normalizeLevels({2147483647, 1}, {1, 2147483647}), (QList<int>{100, 0}));

        // A description longer than the MIB allows is cut.
        const QString flood =
            QStringLiteral("iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"%1\"\n").arg(QString(60000, u'x'));
        const SupplyReading cut = readSupplies(flood, QString(), QString());
        // The limit includes the ellipsis: the cut label is exactly kMaxSupplyLabel characters
        // long with the mark as its last one.
        QCOMPARE(cut.labels.first().size(), kMaxSupplyLabel);
        QVERIFY(cut.labels.first().endsWith(QChar(0x2026)));
        QCOMPARE(cut.descriptions, cut.labels);

        // Rows without an index pair by their place.
        const SupplyReading plain =
            readSupplies(QStringLiteral("a = STRING: \"Black\"\n"), QStringLiteral("b = 12\n"), QString());
        QCOMPARE(plain.labels, QStringList{"Black"});
        QCOMPARE(plain.levels, QList<int>{12});
    }

    void walkReadingIsBounded()
    {
        QString endless;
        // The loop must produce more rows than kMaxWalkRows, or nothing is cut and both checks
        // below fail. Raise the 2000 along with that limit if need be.
        for (int i = 1; i <= 2000; ++i)
            endless += QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.%1 = INTEGER: 50\n").arg(i);
        const WalkReading reading = readWalk(endless);
        QCOMPARE(reading.rows.size(), kMaxWalkRows);
        // The cut is recorded in the notes, so a shortened walk can be told from a complete one.
        QVERIFY(reading.notes.contains(QStringLiteral("cut after %1 rows").arg(kMaxWalkRows)));
    }

    // A level is its share of the supply's maximum capacity; without a
    // capacity it is a count in units nobody told, and no percentage.
    void normalisation_data()
    {
        QTest::addColumn<QList<int>>("raw");
        QTest::addColumn<QList<int>>("capacities");
        QTest::addColumn<QList<int>>("percent");
        // The -3 passes through although its capacity is -2: a special level is a statement of its
        // own and isn't divided by anything.
        QTest::newRow("percentages; some remaining stays")
            << QList<int>{45, 80, -3} << QList<int>{100, 100, -2} << QList<int>{45, 80, -3};
        QTest::newRow("out of 1000") << QList<int>{450, 900} << QList<int>{1000, 1000} << QList<int>{45, 90};
        // 455 of 1000 is 45.5 percent, which becomes 46; plain integer division would give 45.
        QTest::newRow("rounded half away") << QList<int>{455, 1000} << QList<int>{1000, 1000} << QList<int>{46, 100};
        // Each level is divided by the capacity at the same index: 2000/2000, 500/2000 and
        // 17500/25000 give 100, 25 and 70.
        QTest::newRow("each of its own capacity")
            << QList<int>{2000, 500, 17500} << QList<int>{2000, 2000, 25000} << QList<int>{100, 25, 70};
        QTest::newRow("beyond the capacity is full") << QList<int>{120} << QList<int>{100} << QList<int>{100};
        QTest::newRow("no limit, unknown, some remaining")
            << QList<int>{-1, -2, -3} << QList<int>{-2, -2, -2} << QList<int>{-1, -2, -3};
        // Only -1, -2 and -3 have a meaning as levels. Another negative such as -7 becomes -2 even
        // when its capacity is known.
        QTest::newRow("other negatives are unknown")
            << QList<int>{-7, 50} << QList<int>{100, 100} << QList<int>{-2, 50};
        QTest::newRow("capacity unknown (-2)") << QList<int>{9, 60} << QList<int>{-2, 100} << QList<int>{-2, 60};
        QTest::newRow("capacity other (-1)") << QList<int>{100} << QList<int>{-1} << QList<int>{-2};
        // A capacity of 0 can't be divided by, so the level 0 becomes unknown and not "empty",
        // while -3 is still kept.
        QTest::newRow("capacity 0") << QList<int>{0, -3} << QList<int>{0, 0} << QList<int>{-2, -3};
        // The capacity list may be shorter than the levels, even empty; levels without a partner
        // become -2.
        QTest::newRow("no capacity walked") << QList<int>{450, 900} << QList<int>{} << QList<int>{-2, -2};
        // One unusable entry affects only itself: its neighbours keep their 80 and 45.
        QTest::newRow("an absurd level without a capacity")
            << QList<int>{80, 45, 2147483647} << QList<int>{100, 100, -2} << QList<int>{80, 45, -2};
    }
    void normalisation()
    {
        QFETCH(QList<int>, raw);
        QFETCH(QList<int>, capacities);
        QFETCH(QList<int>, percent);
        QCOMPARE(normalizeLevels(raw, capacities), percent);
    }

    void specialLevels()
    {
        QCOMPARE(specialLevelText(-1), QStringLiteral("No limit"));
        QCOMPARE(specialLevelText(-2), QStringLiteral("Unknown"));
        QCOMPARE(specialLevelText(-3), QStringLiteral("Some remaining"));
        // An ordinary level has no special text. QString compares null and empty as equal, so this
        // check accepts either.
        QCOMPARE(specialLevelText(0), QString());
    }

    void alertsAndColour()
    {
        // The scan takes the raw walk text, with several rows and value types in it, and sets the
        // jam and colour flags independently of each other.
        const AlertScan jam = scanAlerts(QStringLiteral("x = STRING: \"Paper Jam in tray 2\"\ny = INTEGER: 3"));
        QVERIFY(jam.jam);
        QVERIFY(!jam.colour);
        QVERIFY(scanAlerts(QStringLiteral("Cyan cartridge low")).colour);
        QVERIFY(!scanAlerts(QStringLiteral("  ")).jam);
        // One matching label is enough, wherever it stands in the list, and "CMYK" counts as well
        // as the name of a single colour.
        QVERIFY(namesColour(QStringList{QStringLiteral("Black"), QStringLiteral("CMYK imaging unit")}));
        QVERIFY(!namesColour(QStringList{QStringLiteral("Black Toner"), QStringLiteral("Drum Unit")}));
    }

    void shortened()
    {
        // Lines are trimmed, blank ones dropped and the first six joined. The seventh, "g",
        // disappears without a mark.
        QCOMPARE(shortOutput(QStringLiteral(" a \n\n b\nc\nd\ne\nf\ng\n")), QStringLiteral("a | b | c | d | e | f"));
        const QString longLine(1500, QLatin1Char('x'));
        // The limit of 1000 applies to the text before the dots, so the result is 1003 characters
        // long, unlike the supply label whose mark fits inside its limit.
        QCOMPARE(shortOutput(longLine), QString(1000, QLatin1Char('x')) + QStringLiteral("..."));
        QCOMPARE(shortOutput(QString()), QString());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it; otherwise the meta-object that finds the test slots is missing at link time.
QUILLMARK_GUILESS_TEST_MAIN(TestProbeParsing)
#include "tst_probe_parsing.moc"
