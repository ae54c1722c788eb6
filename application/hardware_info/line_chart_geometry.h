#pragma once

// Where a performance chart draws what: pure functions of the series, the
// chart's size and the pointer, so the geometry is tested without painting.

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace quillmark::chart {

inline constexpr int kPointSlots = 30;      // points across the whole width
inline constexpr double kHoverReach = 20.0; // a point farther from the pointer is not hovered

// The y of the 5 horizontal grid lines.
QList<double> gridLines(double height);
// One point per value: i × w/29 across, the value clamped to 0..100 upwards.
QList<QPointF> chartPoints(const QList<double> &values, QSizeF size);

// The line: from the first point, one quadratic segment per further point,
// controlled by the point before it and ending halfway to it.
struct QuadSegment {
    QPointF control;
    QPointF end;
};
struct ChartLine {
    QPointF start;
    QList<QuadSegment> segments;
};
ChartLine chartLine(const QList<QPointF> &points);

// The point nearest the pointer among those closer than 20 pixels (the
// earlier one on a tie); nothing without a pointer or a point that close.
std::optional<int> hoveredPoint(const QList<QPointF> &points, std::optional<QPointF> pointer);

// A value as the chart writes it: "12.5%".
QString percentText(double value);
// The tooltip's text for point `index`: "12.5%\nPoint 3".
QString tooltipText(double value, int index);
// The header pills: "MAX: 80.0%", "MIN: 0.0%" (0.0 for an empty series).
QString maxPillText(const QList<double> &values);
QString minPillText(const QList<double> &values);

// The tooltip's text position for a text of `textSize`: centred above the
// pointer, kept 5 pixels inside the chart (at the top left edge when the
// chart is too small for that on both sides).
QPointF tooltipTextOrigin(QSizeF textSize, QPointF pointer, QSizeF chartSize);
QRectF tooltipBox(QPointF textOrigin, QSizeF textSize);
// The small triangle that points from the tooltip down at the pointer.
QPolygonF tooltipPointerMark(QPointF pointer);

// The newest value's label, beside the last point and inside the chart.
QPointF newestLabelOrigin(QPointF lastPoint, QSizeF textSize, QSizeF chartSize);
QRectF newestLabelBox(QPointF textOrigin, QSizeF textSize);

} // namespace quillmark::chart
