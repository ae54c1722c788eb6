/*
 * Paints raised and pressed-in rounded surfaces and raised text from plain fills and gradients,
 * without a blur. A raised surface lays shifted translucent copies of its shape first and covers
 * them with the fill; a pressed one fills first and shades the inner edges on top. The functions
 * offered to callers save and restore the painter, so the pens, hints and clip they set do not
 * leak out.
 */
#include "ui/neumorphic.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::ui {

namespace {

constexpr int kShadeLayers = 4;

QPainterPath roundedPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Replaces the colour's alpha instead of scaling it.
QColor faded(QColor colour, qreal opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}

// A band along one inner edge, shaded from `opacity` at the edge to nothing
// `width` pixels inwards. Gradients instead of path arithmetic: a handful of
// rectangle fills, cheap enough to repaint every frame.
void paintEdgeShade(QPainter &painter, const QRectF &rect, Qt::Edge edge, qreal width, const QColor &colour,
                    qreal opacity)
{
    QLinearGradient gradient;
    QRectF band = rect;
    switch (edge) {
    case Qt::TopEdge:
        band.setHeight(width);
        gradient = QLinearGradient(band.topLeft(), band.bottomLeft());
        break;
    case Qt::LeftEdge:
        band.setWidth(width);
        gradient = QLinearGradient(band.topLeft(), band.topRight());
        break;
    case Qt::BottomEdge:
        band.setTop(rect.bottom() - width);
        // Runs from the outer edge inwards, so upwards here: colour stop 0 has to lie on the edge,
        // where the shade is strongest.
        gradient = QLinearGradient(band.bottomLeft(), band.topLeft());
        break;
    case Qt::RightEdge:
        band.setLeft(rect.right() - width);
        gradient = QLinearGradient(band.topRight(), band.topLeft());
        break;
    }
    gradient.setColorAt(0, faded(colour, opacity));
    gradient.setColorAt(1, faded(colour, 0));
    painter.fillRect(band, gradient);
}

} // namespace

void paintEmbossed(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, const Depth &depth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedPath(rect, radius);
    const qreal d = depth.distance;
    QColor dark(Qt::black);
    QColor light(Qt::white);
    for (int layer = kShadeLayers; layer >= 1; --layer) {
        // With distance 4 the dark copies lie 4, 3, 2 and 1 pixels to the lower right, and the
        // light ones half as far to the upper left. Each has a quarter of the opacity, so the
        // shadow is darkest by the shape, where all four overlap: 0.35 gives about 0.31 there.
        const qreal offset = d * layer / kShadeLayers;
        dark.setAlphaF(depth.darkOpacity / kShadeLayers);
        light.setAlphaF(depth.lightOpacity / kShadeLayers);
        painter.fillPath(shape.translated(offset, offset), dark);
        painter.fillPath(shape.translated(-offset / 2, -offset / 2), light);
    }
    // Comes last to hide the copies beneath the shape; a translucent fill would let them show
    // through.
    painter.fillPath(shape, fill);
    painter.restore();
}

void paintPressed(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, const Depth &depth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedPath(rect, radius);
    painter.fillPath(shape, fill);
    // The bands are rectangles, so the clip is what keeps them inside the rounded corners.
    painter.setClipPath(shape);
    // The dark side reaches further than the lit one: 6 pixels against 4 at the default distance.
    const qreal dark = depth.distance * 1.5;
    const qreal light = depth.distance;
    paintEdgeShade(painter, rect, Qt::TopEdge, dark, Qt::black, depth.darkOpacity);
    paintEdgeShade(painter, rect, Qt::LeftEdge, dark, Qt::black, depth.darkOpacity * 0.8);
    paintEdgeShade(painter, rect, Qt::BottomEdge, light, Qt::white, depth.lightOpacity);
    paintEdgeShade(painter, rect, Qt::RightEdge, light, Qt::white, depth.lightOpacity);
    painter.restore();
}

void paintEmbossedText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QColor &colour)
{
    painter.save();
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(rect.translated(1.2, 1.2), flags, text);
    painter.setPen(QColor(255, 255, 255, 60));
    painter.drawText(rect.translated(-0.8, -0.8), flags, text);
    // The true colour goes on last, leaving only the rims of the two shifted copies visible.
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
    painter.restore();
}

} // namespace quillmark::ui
