// SNMP walk output as snmpwalk prints it, from an agent we do not control:
// rows, supply labels and levels, alerts.

#include "fuzz_input.h"
#include "printer_health/probe_parsing.h"
#include "printer_health/supply_readings.h"

using namespace quillmark;
using namespace quillmark::probe_parsing;

// Drives the walk and supply parsers with one input read two ways: whole, as a single walk output,
// and cut into three tables for the supply reading. The supplies then feed the level normalisation
// and the colour naming. Where a result is dropped, only a crash or hang counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = fuzz::text(data, size);

    const WalkReading walk = readWalk(output);
    fuzz::require(walk.rows.size() <= kMaxWalkRows, "a walk keeps at most kMaxWalkRows rows");
    for (const WalkRow &row : walk.rows) {
        rowText(row);
        rowNumber(row);
    }
    // With a limit of 3, an input of four rows is enough to reach the cut-off.
    const WalkReading shortWalk = readWalk(output, 3);
    fuzz::require(shortWalk.rows.size() <= 3, "a walk keeps at most the rows asked for");

    // Without a 0x1E byte the whole input lands in tables[0] and the other two are null strings,
    // so all three indexes exist.
    const QList<QString> tables = fuzz::parts(data, size, 3);
    const SupplyReading supplies = readSupplies(tables[0], tables[1], tables[2]);
    fuzz::require(supplies.capacities.size() == supplies.levels.size(), "one capacity per level");
    // Labels without any level are accepted; only a non-empty level list fixes their count.
    if (!supplies.levels.isEmpty())
        fuzz::require(supplies.labels.size() == supplies.levels.size(), "one label per level");

    const QList<int> percents = normalizeLevels(supplies.levels, supplies.capacities);
    fuzz::require(percents.size() == supplies.levels.size(), "one percentage per level");
    for (int percent : percents)
        fuzz::require(percent >= kLevelSomeRemaining && percent <= 100, "a percentage is 0..100 or a special level");
    for (int percent : percents)
        specialLevelText(percent);

    scanAlerts(output);
    for (const QString &label : supplies.labels)
        fuzz::require(label.size() <= kMaxSupplyLabel, "a supply label stays within the MIB's length");
    namesColour(supplies.labels);
    namesColour(readColorants(output));
    const QString excerpt = shortOutput(output);
    fuzz::require(excerpt.size() <= 1000 + 8, "a log excerpt stays short");
    return 0;
}
