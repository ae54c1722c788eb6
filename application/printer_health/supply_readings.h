#pragma once

// How every reader of a printer's supplies reads them (the health page's
// tiles, the command line, the metrics): a level as a percentage or the words
// for what is known instead, the name of a supply the device leaves unnamed,
// and whether names and colours say that the printer prints in colour. Pure
// functions.

#include "printer_health/probe_parsing.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quillmark {

// One supply's level as it is shown.
struct SupplyReadout {
    // 0..100, or a level below 0 that means something: kLevelNoLimit,
    // kLevelUnknown, kLevelSomeRemaining (probe_parsing).
    int level = probe_parsing::kLevelUnknown;

    // The percentage, when the printer gave one.
    std::optional<int> percent() const;
    // "45%", else "No limit", "Unknown" or "Some remaining".
    QString text() const;
};

// A level as the records keep it ("supply_levels", an IPP marker level): a
// number 0..100 is a percentage (above 100 reads as 100), -1, -2 and -3 keep
// their meaning, and anything else (another negative number, a text, nothing)
// reads as unknown, never as 0 %.
SupplyReadout supplyReadout(const QVariant &level);

// What a supply is called: its own name; for one the device leaves unnamed,
// the name of its colour ("#00FFFF" is "Cyan"), else "Supply #N" for the
// `index`-th (from 0).
QString supplyName(const QString &name, const QString &colour, int index);

// Whether a text names a colour: cyan, magenta, yellow, red, green, blue,
// colour or color, CMY(K), tri-colour, photo (but not a photoconductor, the
// drum of a monochrome laser). Black and "none" name none.
bool namesColour(const QString &text);
bool namesColour(const QStringList &texts);
// Whether an IPP marker colour ("#RRGGBB", several run together for a
// multi-colour cartridge, or "none") holds a colour that is neither black,
// grey nor white.
bool markerColourIsChromatic(const QString &colour);

} // namespace quillmark
