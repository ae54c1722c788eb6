#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace quillmark::ui {

// The embossed (raised) and pressed-in surfaces of the look. The light falls
// from the top left: a raised surface casts a dark shadow to the bottom right and
// catches light at the top left; a pressed-in one is shaded inside along its top
// and left edges and lit inside along its bottom and right edges.
struct Depth {
    qreal distance = 4; // how far the shadow reaches, in pixels
    qreal darkOpacity = 0.35;
    qreal lightOpacity = 0.12;
};

void paintEmbossed(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, const Depth &depth = {});
void paintPressed(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, const Depth &depth = {});
// Text raised off the surface: a dark edge below right and a light edge above left.
void paintEmbossedText(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QColor &colour);

} // namespace quillmark::ui
