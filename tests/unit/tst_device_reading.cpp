// What a printer says of itself over IPP, read: its supplies from
// printer-supply or its markers, its state laid over its queue's, and its
// supplies taking the lead over SNMP's and the print system's.

#include "health_fakes.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/device_reading.h"
#include "printer_health/record_keys.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;
namespace PS = quillmark::PrinterStatus;

namespace {

// The smallest answer that counts as one: state 3 is "idle" in IPP's printer-state. Everything
// else keeps its default, so a test adds just the attributes it is about.
device::PrinterAttributes answered()
{
    device::PrinterAttributes answer;
    answer.answered = true;
    answer.state = 3;
    return answer;
}

// Flattens the supplies into one string, so that a row can state label, level, low level and order
// at once: a cyan toner at 25 that warns at 20 reads "Cyan Toner=25/20 #00FFFF". A low level of -1
// means that none is known.
QString gauges(const QList<DeviceSupply> &supplies)
{
    QStringList shown;
    for (const DeviceSupply &supply : supplies)
        shown << QStringLiteral("%1=%2/%3%4")
                     .arg(supply.label)
                     .arg(supply.level)
                     .arg(supply.lowLevel)
                     .arg(supply.colour.isEmpty() ? QString() : QLatin1Char(' ') + supply.colour);
    return shown.join(QStringLiteral(", "));
}

} // namespace

// Feeds hand-built answers and records straight to the reading functions, so no printer is asked.
// Qt Test runs each _data slot before the test of the same name, once per row; a QFETCH must
// repeat the name and type of its addColumn.
class TestDeviceReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pwgSupplyValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("fields"); // "key=value", sorted
        QTest::newRow("the usual form")
            << "index=2;class=supplyThatIsConsumed;type=toner;unit=percent;maxcapacity=100;level=75;colorantname=black;"
            << QStringList{"class=supplyThatIsConsumed",
                           "colorantname=black",
                           "index=2",
                           "level=75",
                           "maxcapacity=100",
                           "type=toner",
                           "unit=percent"};
        // Keys are lower-cased while values keep their case, as class=supplyThatIsConsumed shows
        // above. The last pair counts even without its semicolon.
        QTest::newRow("keys in any case, no last semicolon")
            << "Level=5;MaxCapacity=10" << QStringList{"level=5", "maxcapacity=10"};
        QTest::newRow("the first of a repeated key") << "level=5;level=90;" << QStringList{"level=5"};
        // Text without any key=value pair gives an empty map, not an error.
        QTest::newRow("not the form") << "Black toner, 50 %" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void pwgSupplyValues()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, fields);
        const QMap<QString, QString> read = pwgSupplyFields(value);
        QStringList shown;
        // QMap iterates in ascending key order, so the expected fields are alphabetical: index=2
        // opens the first row's text but comes third in its list.
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            shown << it.key() + QLatin1Char('=') + it.value();
        QCOMPARE(shown, fields);
    }

    // Levels are shares of their capacity; without a capacity only a level
    // in per cent reads as one; receptacles and waste are left out.
    void supplies_data()
    {
        QTest::addColumn<QStringList>("printerSupply");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("markerNames");
        QTest::addColumn<QList<int>>("markerLevels");
        QTest::addColumn<QList<int>>("markerLows");
        QTest::addColumn<QStringList>("markerTypes");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("notes");
        // The waste receptacle is left out and leaves the one note. Black Ink is 61 of 100, so 61;
        // Cyan Toner is 150 of 600, so 25. The low level 20 comes from the marker that is also
        // called Cyan Toner; no marker is named Black Ink, so it stays at -1.
        QTest::newRow("printer-supply, described")
            << QStringList{"index=1;class=receptacleThatIsFilled;type=wasteInk;unit=percent;maxcapacity=100;level=25;",
                           "index=2;class=supplyThatIsConsumed;type=ink;unit=percent;maxcapacity=100;level=61;"
                           "colorantname=black;",
                           "index=3;class=supplyThatIsConsumed;type=toner;unit=tenthsOfGrams;maxcapacity=600;"
                           "level=150;colorantname=cyan;"}
            << QStringList{"Waste Tank", "Black Ink", "Cyan Toner"} << QStringList{"Cyan Toner"} << QList<int>{25}
            << QList<int>{20} << QStringList{"toner"} << "Black Ink=61/-1, Cyan Toner=25/20" << 1;
        // 300 items without a capacity cannot be made a share and read as -2, while 40 per cent
        // stands as it is. The special level -3 passes through without being scaled. The cyan ink
        // has no level at all and is left out. Labels are put together from colorant and type, so
        // tonerCartridge becomes "Magenta toner cartridge".
        QTest::newRow("no capacity, no per cent; special levels; no description")
            << QStringList{"type=toner;unit=items;level=300;colorantname=black;",
                           "type=tonerCartridge;unit=percent;level=40;colorantname=magenta;",
                           "type=ink;maxcapacity=100;level=-3;colorantname=yellow;", "type=ink;colorantname=cyan;"}
            << QStringList{} << QStringList{} << QList<int>{} << QList<int>{} << QStringList{}
            << "Black toner=-2/-1, Magenta toner cartridge=40/-1, Yellow ink=-3/-1" << 1;
        // The waste-toner marker is dropped by its type, with a note, and its neighbours keep
        // their own levels. A nameless marker stays, with an empty label. Level 140 is capped at
        // 100, and a low level of 101 is out of range and becomes -1.
        QTest::newRow("markers when printer-supply has none")
            << QStringList{} << QStringList{} << QStringList{"Black Toner", "Waste", "", "Cyan Toner"}
            << QList<int>{80, 30, 55, 140} << QList<int>{15, 90, -1, 101}
            << QStringList{"toner", "waste-toner", "toner", "toner"} << "Black Toner=80/15, =55/-1, Cyan Toner=100/-1"
            << 1;
    }
    void supplies()
    {
        QFETCH(QStringList, printerSupply);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, markerNames);
        QFETCH(QList<int>, markerLevels);
        QFETCH(QList<int>, markerLows);
        QFETCH(QStringList, markerTypes);
        QFETCH(QString, read);
        QFETCH(int, notes);
        device::PrinterAttributes answer = answered();
        for (const QString &value : printerSupply)
            answer.supplies.push_back(value.toStdString());
        for (const QString &value : descriptions)
            answer.supplyDescriptions.push_back(value.toStdString());
        for (const QString &value : markerNames)
            answer.markerNames.push_back(value.toStdString());
        for (const QString &value : markerTypes)
            answer.markerTypes.push_back(value.toStdString());
        answer.markerLevels.assign(markerLevels.cbegin(), markerLevels.cend());
        answer.markerLowLevels.assign(markerLows.cbegin(), markerLows.cend());
        // Matched by index to the four markers of the last row: one plain colour, a word that is
        // no colour, a pair of colours and another plain one.
        answer.markerColors = {"#000000", "none", "#00FFFF#FF00FF", "#00FFFF"};
        QStringList skipped;
        const QList<DeviceSupply> supplies = deviceSupplies(answer, skipped);
        // The two plain colours are cut out so that the rows need not spell them. Anything else
        // would stay in the text and fail: the pair "#00FFFF#FF00FF" passed on whole would leave
        // "#FF00FF" behind.
        QCOMPARE(gauges(supplies).remove(QStringLiteral(" #000000")).remove(QStringLiteral(" #00FFFF")), read);
        QCOMPARE(skipped.size(), notes);
    }

    void aDeviceWithHundredsOfSuppliesIsRead()
    {
        device::PrinterAttributes answer = answered();
        // The loop has to push at least kMostDeviceSupplies entries for the cap to be reached;
        // raise 64 if that constant ever grows past it.
        for (int i = 0; i < 64; ++i)
            answer.supplies.push_back("type=toner;unit=percent;maxcapacity=100;level=50;colorantname=black;");
        QStringList notes;
        QCOMPARE(deviceSupplies(answer, notes).size(), kMostDeviceSupplies);
    }

    // The device's own words are fresher than what its queue kept from the
    // last job; what the print system decides itself stays.
    void theDevicesStateLeads_data()
    {
        QTest::addColumn<qint64>("queueBits");
        QTest::addColumn<QStringList>("queueReasons");
        QTest::addColumn<int>("deviceState");
        QTest::addColumn<QStringList>("deviceReasons");
        QTest::addColumn<qint64>("deviceBits");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("severity");
        // The queue still holds the low toner bit and reason, but the device reports neither, so
        // both are dropped.
        QTest::newRow("stale queue reasons give way")
            << qint64(PS::TonerLow) << QStringList{"toner-low-warning"} << 3 << QStringList{} << qint64(0) << "Ready"
            << "ready";
        QTest::newRow("the device is out of paper")
            << qint64(0) << QStringList{} << 3 << QStringList{"media-empty-error"} << qint64(PS::PaperOut) << "No paper"
            << "error";
        QTest::newRow("the device warns of low toner")
            << qint64(0) << QStringList{} << 3 << QStringList{"toner-low-warning"} << qint64(PS::TonerLow)
            << "Low toner or ink"
            << "warning";
        // Pausing is the print system's decision, so the Paused bit outlives an idle device that
        // gives no reasons.
        QTest::newRow("a paused queue stays paused")
            << qint64(PS::Paused) << QStringList{"paused"} << 3 << QStringList{} << qint64(0) << "Paused"
            << "warning";
        QTest::newRow("a stopped device with its own reason")
            << qint64(0) << QStringList{} << 5 << QStringList{"other-error"} << qint64(PS::Error) << "Printer error"
            << "error";
        // An answer from the device proves that it can be reached, which overrules the queue's
        // Offline bit.
        QTest::newRow("a queue the backend could not reach, answering now")
            << qint64(PS::Offline) << QStringList{"offline-report"} << 3 << QStringList{} << qint64(0) << "Ready"
            << "ready";
    }
    void theDevicesStateLeads()
    {
        QFETCH(qint64, queueBits);
        QFETCH(QStringList, queueReasons);
        QFETCH(int, deviceState);
        QFETCH(QStringList, deviceReasons);
        QFETCH(qint64, deviceBits);
        QFETCH(QString, label);
        QFETCH(QString, severity);
        Record queue = test::printerRecord(QStringLiteral("Desk"), QStringLiteral("ipp://printer.local/ipp/print"));
        queue.insert(QStringLiteral("status"), queueBits);
        queue.insert(keys::stateReasons, test::textList(queueReasons));
        DeviceReading device;
        device.answered = true;
        device.state = deviceState;
        device.reasons = deviceReasons;
        device.statusBits = quint32(deviceBits);
        // Starts out as an offline printer. No row expects this label, and all expect "Online", so
        // leaving the record alone would fail each of them.
        Record friendly{{keys::friendlyLabel, QStringLiteral("Printer offline")},
                        {keys::severity, QStringLiteral("warning")},
                        {QStringLiteral("connectivity"), QStringLiteral("Offline")}};
        applyDeviceState(friendly, queue, device);
        QCOMPARE(friendly.value(keys::friendlyLabel).toString(), label);
        QCOMPARE(friendly.value(keys::severity).toString(), severity);
        QCOMPARE(friendly.value(QStringLiteral("connectivity")).toString(), QStringLiteral("Online"));
        QCOMPARE(friendly.value(keys::deviceState).toString(),
                 deviceState == 5 ? QStringLiteral("stopped") : QStringLiteral("idle"));
        // The device's own reasons are stored, not a mix with the queue's: in the paused row this
        // list is empty although the queue says "paused".
        QCOMPARE(textListOf(friendly.value(keys::deviceStateReasons)), deviceReasons);

        // A device that did not answer changes nothing.
        Record untouched{{keys::friendlyLabel, QStringLiteral("Printer offline")}};
        applyDeviceState(untouched, queue, DeviceReading{});
        QCOMPARE(untouched, (Record{{keys::friendlyLabel, QStringLiteral("Printer offline")}}));
    }

    // The device's supplies lead; SNMP's rows it does not name follow; the
    // print system's copy gives way.
    void theDevicesSuppliesLead_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("nothing before") << "" << QStringList{"Black Ink", "Cyan Ink"} << QList<int>{61, 8};
        // "black ink" at 55 gives way to the device's Black Ink at 61, so names are compared
        // without regard to case. Drum Unit is unknown to the device and follows at 70; the row
        // with an empty label is dropped.
        QTest::newRow("SNMP's extra rows kept")
            << "SNMP" << QStringList{"Black Ink", "Cyan Ink", "Drum Unit"} << QList<int>{61, 8, 70};
        // The old rows are the same as for SNMP, yet Drum Unit goes too: the source recorded in
        // the record decides whether extra rows are kept.
        QTest::newRow("the print system's copy replaced")
            << "print system" << QStringList{"Black Ink", "Cyan Ink"} << QList<int>{61, 8};
    }
    void theDevicesSuppliesLead()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, levels);
        Record friendly;
        if (!source.isEmpty()) {
            friendly.insert(keys::supplySource, source);
            // These lists are parallel, one entry per supply, so an entry has to be added to or
            // removed from all of them together.
            friendly.insert(keys::supplyLabels, test::textList({"black ink", "Drum Unit", ""}));
            friendly.insert(keys::supplyLevels, test::numberList({55, 70, 10}));
            friendly.insert(QStringLiteral("supply_levels_raw"), test::numberList({550, 700, 100}));
        }
        DeviceReading device;
        device.answered = true;
        device.supplies = {{QStringLiteral("Black Ink"), 61, -1, {}}, {QStringLiteral("Cyan Ink"), 8, 10, {}}};
        QVERIFY(takeDeviceSupplies(friendly, device));
        QCOMPARE(textListOf(friendly.value(keys::supplyLabels)), labels);
        QCOMPARE(friendly.value(keys::supplyLevels).toList(), test::numberList(levels));
        // Just the device's two low levels are compared by value. For a kept SNMP row the next
        // check asks only that an entry exists, so that the list stays as long as the levels.
        QCOMPARE(friendly.value(keys::supplyLowLevels).toList().mid(0, 2), test::numberList({-1, 10}));
        QCOMPARE(friendly.value(keys::supplyLowLevels).toList().size(), levels.size());
        QCOMPARE(friendly.value(keys::supplySource).toString(), QStringLiteral("device (IPP)"));
        // The raw numbers belong to the old rows and would no longer line up with the merged ones.
        QVERIFY(!friendly.contains(QStringLiteral("supply_levels_raw")));

        // A reading without supplies returns false and must leave the recorded source as it was.
        Record none{{keys::supplySource, QStringLiteral("SNMP")}};
        QVERIFY(!takeDeviceSupplies(none, DeviceReading{}));
        QCOMPARE(none.value(keys::supplySource).toString(), QStringLiteral("SNMP"));
    }

    void overTlsTheTrustIsSaid()
    {
        device::PrinterAttributes answer = answered();
        // Without encryption there is nothing to say, so the text is empty.
        QCOMPARE(readDeviceAnswer(answer).tls, QString());
        answer.encrypted = true;
        answer.trust = "ok"; // libcups trusts on first use
        answer.selfSigned = true;
        answer.certificate = "localhost (issued by localhost) / 2036";
        const QString tls = readDeviceAnswer(answer).tls;
        // namesTheHost has not been set yet, hence the remark about another name. The certificate
        // text follows the dash unchanged.
        QCOMPARE(tls,
                 QStringLiteral("Encrypted (TLS); its own self-signed certificate, accepted as the print system "
                                "accepts a printer's own (made out to another name) \u2014 localhost (issued by "
                                "localhost) / 2036"));
        // The same answer is altered step by step from here on, so the order of these checks
        // matters. With the host named, the dash must come right after "trusted", without the
        // remark about the name.
        answer.selfSigned = false;
        answer.namesTheHost = true;
        QVERIFY(readDeviceAnswer(answer).tls.startsWith(QStringLiteral("Encrypted (TLS); certificate trusted \u2014")));
        // A changed certificate has to be reported even though the fields for the host and the
        // signature still look good.
        answer.trust = "changed";
        QVERIFY(readDeviceAnswer(answer).tls.contains(QStringLiteral("changed since it was last trusted")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the .moc file included below has to supply
// its meta-object code; without it the test does not link.
QUILLMARK_GUILESS_TEST_MAIN(TestDeviceReading)
#include "tst_device_reading.moc"
