// How every reader shows a supply: its level or what is known instead, its
// name when the device gives none, and whether names and colours say colour.

#include "printer_health/probe_parsing.h"
#include "printer_health/supply_readings.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;
using namespace quillmark::probe_parsing;

namespace {

// A Printer-MIB column as snmpwalk prints it (MIBS unset): one row per value,
// the table's row in the last two numbers of the OID.
QString column(const char *oid, const QStringList &values)
{
    // For the OID 3.6.1.2.1.43.11.1.1.6, the second value gets the row
    // "iso.3.6.1.2.1.43.11.1.1.6.1.2 = ...". Numbering starts at 1 in every column, so entries at
    // the same list position share a row number across columns.
    QString walk;
    for (int i = 0; i < values.size(); ++i)
        walk += QStringLiteral("iso.%1.1.%2 = %3\n").arg(QLatin1String(oid)).arg(i + 1).arg(values[i]);
    return walk;
}

// Puts each name in the quotes snmpwalk prints around a string; the names are not escaped, so they
// must not contain quotes themselves.
QString descriptions(const QStringList &names)
{
    QStringList values;
    for (const QString &name : names)
        values << QStringLiteral("STRING: \"%1\"").arg(name);
    return column("3.6.1.2.1.43.11.1.1.6", values);
}

// Serves both the level and the capacity column; negative numbers are written as they are, since
// they carry meaning of their own.
QString integers(const char *oid, const QList<int> &numbers)
{
    QStringList values;
    for (int number : numbers)
        values << QStringLiteral("INTEGER: %1").arg(number);
    return column(oid, values);
}

} // namespace

// Qt Test runs each test once per row of the _data function that shares its name. QFETCH finds a
// column by its name, and its type must match the one given to addColumn, so change both together.
class TestSupplyReadings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readouts_data()
    {
        // A QVariant column lets one table mix integers, doubles, a text and an invalid value.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent"); // -1: none
        QTest::newRow("a percentage") << QVariant(qint64(45)) << "45%" << 45;
        QTest::newRow("empty") << QVariant(qint64(0)) << "0%" << 0;
        QTest::newRow("above 100 is full") << QVariant(qint64(150)) << "100%" << 100;
        // JSON numbers come back as doubles, so a whole 45.0 has to read like the integer 45,
        // while 45.5 further down is refused rather than rounded.
        QTest::newRow("as JSON gives it back") << QVariant(45.0) << "45%" << 45;
        QTest::newRow("no limit") << QVariant(qint64(-1)) << "No limit" << -1;
        QTest::newRow("unknown") << QVariant(qint64(-2)) << "Unknown" << -1;
        QTest::newRow("some remaining") << QVariant(qint64(-3)) << "Some remaining" << -1;
        // Only -1 and -3 have wordings of their own; -2 and a negative without a meaning both read
        // "Unknown".
        QTest::newRow("another negative") << QVariant(qint64(-7)) << "Unknown" << -1;
        QTest::newRow("a text is no level") << QVariant(QStringLiteral("full")) << "Unknown" << -1;
        QTest::newRow("a fraction is no level") << QVariant(45.5) << "Unknown" << -1;
        QTest::newRow("nothing") << QVariant() << "Unknown" << -1;
    }
    void readouts()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QFETCH(int, percent);
        const SupplyReadout readout = supplyReadout(stored);
        QCOMPARE(readout.text(), text);
        // The test is for below zero, not for zero: an empty supply must report 0 percent, which
        // differs from having no percentage at all.
        QCOMPARE(readout.percent(), percent < 0 ? std::nullopt : std::optional<int>(percent));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        // A name from the device wins even where the colour says otherwise, here cyan.
        QTest::newRow("its own name") << "Black Toner"
                                      << "#00FFFF" << 0 << "Black Toner";
        QTest::newRow("unnamed cyan") << ""
                                      << "#00FFFF" << 0 << "Cyan";
        // A name of spaces only counts as missing, so the colour decides.
        QTest::newRow("unnamed, blank name") << "  "
                                             << "#FF00FF" << 1 << "Magenta";
        // The colour need not match exactly: #F0E010 is 240, 224, 16, close enough to the pure
        // yellow 255, 255, 0.
        QTest::newRow("unnamed, near yellow") << ""
                                              << "#F0E010" << 2 << "Yellow";
        QTest::newRow("unnamed black") << ""
                                       << "#000000" << 0 << "Black";
        // Several colours in one value give the general word instead of the first colour's name.
        QTest::newRow("a multi-colour cartridge") << ""
                                                  << "#00FFFF#FF00FF#FFFF00" << 1 << "Colour";
        // The index counts from 0 and the shown number from 1, so index 2 becomes "Supply #3".
        QTest::newRow("no colour") << ""
                                   << "none" << 2 << "Supply #3";
        QTest::newRow("nothing at all") << ""
                                        << "" << 0 << "Supply #1";
        // A well-formed colour that is near no known ink falls back to the number too, rather than
        // to the nearest name.
        QTest::newRow("a colour no ink has") << ""
                                             << "#8040C0" << 3 << "Supply #4";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, colour);
        QFETCH(int, index);
        QFETCH(QString, shown);
        QCOMPARE(supplyName(name, colour, index), shown);
    }

    void colourWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("colour");
        QTest::newRow("cyan toner") << "Cyan Toner Cartridge" << true;
        QTest::newRow("a colorant") << "magenta" << true;
        QTest::newRow("yellow, upper case") << "YELLOW INK" << true;
        QTest::newRow("colour") << "Colour imaging unit" << true;
        QTest::newRow("color") << "Color Drum" << true;
        QTest::newRow("cmyk") << "CMYK Imaging Kit" << true;
        QTest::newRow("tri-colour") << "Tri-color cartridge" << true;
        // "Photo" makes this a colour supply although the text also says black. The photoconductor
        // rows below keep that word from matching a drum, whether written as one word or two.
        QTest::newRow("photo ink") << "Photo Black Ink" << true;
        QTest::newRow("black toner") << "Black Toner Cartridge" << false;
        QTest::newRow("a photoconductor is a drum") << "Photoconductor Unit" << false;
        QTest::newRow("a photo conductor too") << "Photo Conductor Kit" << false;
        QTest::newRow("drum") << "Drum Unit" << false;
        QTest::newRow("waste") << "Waste Toner Box" << false;
        QTest::newRow("a black colorant") << "black" << false;
        QTest::newRow("no colorant") << "none" << false;
        // "Scyanotype" contains "cyan" and "Redundancy" contains "red", so a plain substring
        // search would fail here; words have to match whole.
        QTest::newRow("a word only holding letters of one") << "Scyanotype Redundancy" << false;
    }
    void colourWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, colour);
        QCOMPARE(namesColour(text), colour);
    }

    // Black, grey and white have equal red, green and blue parts and so do not count as colour.
    void markerColours_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("chromatic");
        QTest::newRow("black") << "#000000" << false;
        QTest::newRow("grey") << "#808080" << false;
        QTest::newRow("white") << "#FFFFFF" << false;
        QTest::newRow("cyan") << "#00FFFF" << true;
        QTest::newRow("lower-case yellow") << "#ffff00" << true;
        // One chromatic entry is enough, even when it comes after black; looking only at the first
        // would give false.
        QTest::newRow("black, then colour") << "#000000#FF00FF" << true;
        QTest::newRow("none") << "none" << false;
        QTest::newRow("empty") << "" << false;
    }
    void markerColours()
    {
        QFETCH(QString, colour);
        QFETCH(bool, chromatic);
        QCOMPARE(markerColourIsChromatic(colour), chromatic);
    }

    // Supply tables in the shape printers answer them: a percentage only
    // where the maximum capacity is known.
    void printersLevels_data()
    {
        // Names, capacities, levels and expected texts are parallel lists: position n describes
        // the same supply in all four, so they must stay equally long.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("capacities");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QStringList>("shown");
        // The level -3 keeps its meaning without a capacity. A level of 0 with capacity 0 is
        // "Unknown", not "0%", and 60 of an unlimited capacity (-1) gives no percentage either.
        QTest::newRow("a laser that tells no capacity")
            << QStringList{"Black Toner Cartridge", "Black Toner Cartridge", "Drum Unit"} << QList<int>{-2, 0, -1}
            << QList<int>{-3, 0, 60} << QStringList{"Some remaining", "Unknown", "Unknown"};
        // The waste box reports level 100 but no capacity, so 100 must not be taken for a
        // percentage.
        QTest::newRow("a colour copier's waste box")
            << QStringList{"Black Toner", "Cyan Toner", "Magenta Toner", "Yellow Toner", "Waste Toner Container"}
            << QList<int>{100, 100, 100, 100, -1} << QList<int>{70, 50, 40, 20, 100}
            << QStringList{"70%", "50%", "40%", "20%", "Unknown"};
        // Capacities need not be 100: the fuser gives 120000 / 150000 = 80% and the belt 150000 /
        // 200000 = 75%. The drum's 9 has no known capacity to be divided by.
        QTest::newRow("a copier's drum") << QStringList{"Black Toner Cartridge", "Drum Cartridge", "Waste Toner Box",
                                                        "Fuser Unit", "Transfer Belt"}
                                         << QList<int>{100, -2, -2, 150000, 200000}
                                         << QList<int>{60, 9, -3, 120000, 150000}
                                         << QStringList{"60%", "Unknown", "Some remaining", "80%", "75%"};
    }
    void printersLevels()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, capacities);
        QFETCH(QList<int>, levels);
        QFETCH(QStringList, shown);
        // Levels are passed before capacities, the reverse of the table's column order. Both are
        // integer columns, so a swap would still compile.
        const SupplyReading reading = readSupplies(descriptions(names), integers("3.6.1.2.1.43.11.1.1.9", levels),
                                                   integers("3.6.1.2.1.43.11.1.1.8", capacities));
        // Labels must keep the table's order and its duplicates, such as the two equal black
        // cartridges; otherwise levels would be shown against the wrong supply.
        QCOMPARE(reading.labels, names);
        QStringList texts;
        // Runs the whole path from raw level to shown text: normalizeLevels() turns 120000 of
        // 150000 into 80 and lets -3 through, then supplyReadout() words them as "80%" and "Some
        // remaining".
        for (int level : normalizeLevels(reading.levels, reading.capacities))
            texts << supplyReadout(qint64(level)).text();
        QCOMPARE(texts, shown);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestSupplyReadings)
#include "tst_supply_readings.moc"
