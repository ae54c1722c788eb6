#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace quillmark {

// Draws one performance chart: grid, the smoothed line with its glow, a dot
// per value, the hovered point with its tooltip, and the newest value's label.
class LineChartPainter {
public:
    LineChartPainter(QList<double> data, QColor color, std::optional<QPointF> hoverPosition = std::nullopt);

    const QList<double> &data() const { return m_data; }
    QColor color() const { return m_color; }
    std::optional<QPointF> hoverPosition() const { return m_hoverPosition; }

    // Draws into the rectangle (0, 0, size) of `canvas`.
    void paint(QPainter &canvas, QSizeF size) const;
    void _drawTooltip(QPainter &canvas, QSizeF size, const QString &text, QPointF position, QColor color) const;
    // Whether this chart differs from `old`: another series, colour or pointer.
    bool shouldRepaint(const LineChartPainter &old) const;

private:
    void drawNewestLabel(QPainter &canvas, QSizeF size, QPointF lastPoint) const;

    QList<double> m_data;
    QColor m_color;
    std::optional<QPointF> m_hoverPosition;
};

} // namespace quillmark
