/*
 * Computes the positions and texts for a percentage line chart without drawing anything.
 * chartPoints maps a series to coordinates, and its result feeds chartLine and hoveredPoint; the
 * remaining functions place and word the tooltip, the newest-value label and the MAX and MIN
 * pills. The functions keep no state, and y grows downwards.
 */
#include "hardware_info/line_chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace quillmark::chart {

namespace {

// `value` kept within lower..upper; the lower bound wins when they cross.
double keepWithin(double value, double lower, double upper)
{
    // With bounds 5 and -10, as for a text wider than its chart, 50 first becomes -10 and then 5,
    // so the text's start stays in view. std::clamp does not allow crossed bounds.
    return std::max(lower, std::min(value, upper));
}

} // namespace

QList<double> gridLines(double height)
{
    QList<double> lines;
    for (int i = 0; i <= 4; ++i)
        lines.append(i * height / 4.0);
    return lines;
}

QList<QPointF> chartPoints(const QList<double> &values, QSizeF size)
{
    // The spacing depends on the fixed number of slots and not on how many values there are, so a
    // short series fills the chart from the left.
    const double step = size.width() / double(kPointSlots - 1);
    QList<QPointF> points;
    points.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // NaN is replaced before clamping, since clamp would let it through. In a chart 200 high,
        // a value of 25 lands at y = 200 - 50 = 150, and 0 lies on the bottom edge.
        const double value = std::isnan(values[i]) ? 0.0 : std::clamp(values[i], 0.0, 100.0);
        points.append(QPointF(double(i) * step, size.height() - value / 100.0 * size.height()));
    }
    return points;
}

ChartLine chartLine(const QList<QPointF> &points)
{
    ChartLine line;
    if (points.isEmpty())
        return line;
    line.start = points.first();
    // Each segment pairs the previous point with the midpoint to the next: (0,0) and (10,20) give
    // (0,0) with (5,10). A single point gives a start and no segments.
    for (qsizetype i = 1; i < points.size(); ++i)
        line.segments.append({points[i - 1], (points[i - 1] + points[i]) / 2.0});
    return line;
}

std::optional<int> hoveredPoint(const QList<QPointF> &points, std::optional<QPointF> pointer)
{
    if (!pointer)
        return std::nullopt;
    std::optional<int> nearest;
    double nearestDistance = kHoverReach;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF offset = points[i] - *pointer;
        const double distance = std::hypot(offset.x(), offset.y());
        // Starting from kHoverReach makes the comparison serve as the reach limit too. A point
        // exactly at that distance does not count, and of two equally near points the earlier
        // wins.
        if (distance < nearestDistance) {
            nearest = int(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

QString percentText(double value)
{
    return QString::number(value, 'f', 1) + QLatin1Char('%');
}

QString tooltipText(double value, int index)
{
    // The index counts from 0 but is shown from 1.
    return percentText(value) + QStringLiteral("\nPoint ") + QString::number(index + 1);
}

QString maxPillText(const QList<double> &values)
{
    // An empty series has no largest element to dereference, so it reads as "MAX: 0.0%".
    return QStringLiteral("MAX: ")
        + percentText(values.isEmpty() ? 0.0 : *std::max_element(values.begin(), values.end()));
}

QString minPillText(const QList<double> &values)
{
    return QStringLiteral("MIN: ")
        + percentText(values.isEmpty() ? 0.0 : *std::min_element(values.begin(), values.end()));
}

QPointF tooltipTextOrigin(QSizeF textSize, QPointF pointer, QSizeF chartSize)
{
    // A 60 by 30 text with the pointer at (100, 100) in a 300 by 200 chart starts at (70, 35):
    // centred on the pointer, its bottom edge 35 above it. Near an edge it is moved to keep a
    // margin of 5.
    const double x = keepWithin(pointer.x() - textSize.width() / 2.0, 5.0, chartSize.width() - textSize.width() - 5.0);
    const double y =
        keepWithin(pointer.y() - textSize.height() - 35.0, 5.0, chartSize.height() - textSize.height() - 5.0);
    return {x, y};
}

QRectF tooltipBox(QPointF textOrigin, QSizeF textSize)
{
    return QRectF(QPointF(textOrigin.x() - 6, textOrigin.y() - 4),
                  QPointF(textOrigin.x() + textSize.width() + 6, textOrigin.y() + textSize.height() + 4));
}

QPolygonF tooltipPointerMark(QPointF pointer)
{
    // A small triangle with its tip 15 above the pointer and its base 10 higher. It follows the
    // pointer alone, even when the box has been shifted at an edge.
    return QPolygonF({QPointF(pointer.x(), pointer.y() - 15), QPointF(pointer.x() - 5, pointer.y() - 25),
                      QPointF(pointer.x() + 5, pointer.y() - 25)});
}

QPointF newestLabelOrigin(QPointF lastPoint, QSizeF textSize, QSizeF chartSize)
{
    // Prefers a place 8 to the right of the last point and 20 above it, moving left near the right
    // edge so that the box's padding of 6 still fits.
    const double x = std::min(lastPoint.x() + 8.0, chartSize.width() - textSize.width() - 12.0);
    const double y = std::max(0.0, std::min(lastPoint.y() - 20.0, chartSize.height() - textSize.height() - 6.0));
    return {x, y};
}

QRectF newestLabelBox(QPointF textOrigin, QSizeF textSize)
{
    return QRectF(QPointF(textOrigin.x() - 6, textOrigin.y() - 2),
                  QPointF(textOrigin.x() + textSize.width() + 6, textOrigin.y() + textSize.height() + 4));
}

} // namespace quillmark::chart
