/*
 * Builds the diagonal gradients from one helper, so the variants differ in colours alone.
 */
#include "ui/gradients.h"

#include "ui/colors.h"

namespace quillmark::ui {

static QLinearGradient diagonal(const QRectF &rect, QRgb ends, QRgb middle)
{
    // The corners are absolute painter coordinates: pass the rectangle being filled, or the colour
    // stops will land elsewhere.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0.0, QColor::fromRgba(ends));
    gradient.setColorAt(0.5, QColor::fromRgba(middle));
    gradient.setColorAt(1.0, QColor::fromRgba(ends));
    return gradient;
}

QLinearGradient blueDiagonalGradient(const QRectF &rect)
{
    return diagonal(rect, colors::gradientBlue, colors::gradientCyan);
}

QLinearGradient greenDiagonalGradient(const QRectF &rect)
{
    return diagonal(rect, colors::forestGreen, colors::mintGreen);
}

} // namespace quillmark::ui
