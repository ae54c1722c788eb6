#pragma once

#include <QLinearGradient>
#include <QRectF>

namespace quillmark::ui {

// The diagonal three-stop gradient of primary buttons, selected menu entries and
// badges: 0xFF0065F8 -> 0xFF00CAFF -> 0xFF0065F8 from top left to bottom right.
QLinearGradient blueDiagonalGradient(const QRectF &rect);
// The green variant used by the forest-data buttons.
QLinearGradient greenDiagonalGradient(const QRectF &rect);

} // namespace quillmark::ui
