#pragma once

#include <QColor>
#include <QLabel>

namespace quillmark::ui {

// A label in Albert Sans at a pixel size, weight and colour.
QLabel *makeLabel(const QString &text, int pixels, int weight, QColor colour, QWidget *parent = nullptr);
// A label showing one glyph of the icon font.
QLabel *iconLabel(char16_t glyph, int pixels, QColor colour, QWidget *parent = nullptr);
// Sets a label's text colour.
void setTextColour(QLabel *label, QColor colour);

} // namespace quillmark::ui
