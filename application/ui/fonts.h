#pragma once

#include <QFont>

namespace quillmark::ui {

inline constexpr const char *kTextFamily = "Albert Sans";
inline constexpr const char *kIconFamily = "Quillmark Icons"; // Material Icons, cut down

// Registers the bundled typefaces (Albert Sans in five weights, Material Icons)
// with the font database. Runs once per process; later calls do nothing.
void loadBundledFonts();

// Albert Sans at a pixel size and weight (400 regular, 700 bold, 800 extra bold).
QFont textFont(qreal pixelSize, int weight = 400);
// The icon font at a pixel size. Never falls back to another family, so a
// missing glyph shows as nothing rather than as a stray letter.
QFont iconFont(qreal pixelSize);

} // namespace quillmark::ui
