/*
 * Paints a chart in layers from back to front: grid, glow, line, dots, tooltip and the newest
 * value's label. Positions come from the chart geometry functions, while fonts, colours and pen
 * widths are chosen here. paint() computes the points once and uses them for the curve, the hover
 * test and the dots, so these agree with each other. The tooltip and the label first measure their
 * text, then hand that extent to the geometry for the text's origin and for the box around it.
 */
#include "hardware_info/line_chart_painter.h"

#include "hardware_info/line_chart_geometry.h"
#include "ui/app_theme.h"
#include "ui/fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace quillmark {

namespace {

// Replaces the colour's own alpha instead of scaling it.
QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}

// The size `text` takes in `font`, line by line, each line centred.
QSizeF textSize(const QFont &font, const QString &text)
{
    // The large rectangle is just room to lay the text out in. The size of the result is used and
    // its position dropped.
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignHCenter | Qt::AlignTop, text).size();
}

// A soft shadow: the shape filled in rings of falling opacity around it.
void paintSoftShadow(QPainter &canvas, const QRectF &box, qreal radius, qreal sigma, qreal opacity)
{
    // The rings share one opacity, and the fall-off comes from their overlap: near the box all six
    // lie on top of each other, at the rim just one. With sigma 4 the spread runs from 6 pixels
    // for ring 6 down to 1 for ring 1, and an opacity of 0.3 gives 0.05 per ring. The caller must
    // have switched the pen off, or the rings would get outlines.
    const int rings = 6;
    for (int ring = rings; ring >= 1; --ring) {
        const qreal spread = sigma * ring / rings * 1.5;
        canvas.setBrush(withOpacity(Qt::black, opacity / rings));
        canvas.drawRoundedRect(box.adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
    }
}

// The grid's colour: grey at 12 % on the light surface. That grey vanishes on
// the dark surface, which takes its own text colour at the same opacity.
QColor gridColour()
{
    return withOpacity(ui::isDarkTheme() ? ui::themeColour(ui::ThemeRole::OnSurface) : QColor(0x32, 0x31, 0x30), 0.12);
}

} // namespace

LineChartPainter::LineChartPainter(QList<double> data, QColor color, std::optional<QPointF> hoverPosition)
    : m_data(std::move(data)), m_color(color), m_hoverPosition(hoverPosition)
{
}

bool LineChartPainter::shouldRepaint(const LineChartPainter &old) const
{
    return m_data != old.m_data || m_color != old.m_color || m_hoverPosition != old.m_hoverPosition;
}

void LineChartPainter::paint(QPainter &canvas, QSizeF size) const
{
    // An empty series draws nothing, not even the grid. Returning here also keeps the last() calls
    // on the values and the points further down from meeting an empty list.
    if (m_data.isEmpty())
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);

    canvas.setPen(QPen(gridColour(), 1));
    for (const double y : chart::gridLines(size.height())) {
        // On a pixel's middle: a line between two rows would smear into
        // both at half its strength.
        const double row = std::floor(y) + 0.5;
        canvas.drawLine(QPointF(0, row), QPointF(size.width(), row));
    }

    // Point i belongs to m_data[i], which lets the hovered index pick both the dot and its value.
    const QList<QPointF> points = chart::chartPoints(m_data, size);
    const chart::ChartLine line = chart::chartLine(points);
    QPainterPath path(line.start);
    for (const chart::QuadSegment &segment : line.segments)
        path.quadTo(segment.control, segment.end);
    // drawPath() also fills with the current brush, which would colour the area enclosed by the
    // open curve.
    canvas.setBrush(Qt::NoBrush);
    // The wide faint stroke goes first, and the 2 pixel line then covers its middle, leaving 3
    // pixels of glow on either side.
    canvas.setPen(QPen(withOpacity(m_color, 0.08), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas.drawPath(path);
    canvas.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas.drawPath(path);

    const std::optional<int> hovered = chart::hoveredPoint(points, m_hoverPosition);
    for (qsizetype i = 0; i < points.size(); ++i) {
        // An empty optional equals no index, so without a hovered point the dots all stay small.
        const bool isHovered = hovered == int(i);
        // Set again for each dot: the line's pen is still active in the first round, and a hovered
        // dot leaves its faint brush behind.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(m_color);
        canvas.drawEllipse(points[i], isHovered ? 5.0 : 3.0, isHovered ? 5.0 : 3.0);
        // The white ring covers radius 6 to 8 around the dot of radius 5. The translucent halo of
        // radius 11 is laid over both.
        if (isHovered) {
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(Qt::white, 2));
            canvas.drawEllipse(points[i], 7.0, 7.0);
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(withOpacity(m_color, 0.16));
            canvas.drawEllipse(points[i], 11.0, 11.0);
        }
    }
    // A hovered point exists just when there is a pointer, so m_hoverPosition holds a value here.
    // The tooltip is placed at the pointer, not at the point.
    if (hovered)
        _drawTooltip(canvas, size, chart::tooltipText(m_data[*hovered], *hovered), *m_hoverPosition, m_color);
    drawNewestLabel(canvas, size, points.last());
    canvas.restore();
}

// Saves and restores the canvas itself, so it can be called apart from paint().
void LineChartPainter::_drawTooltip(QPainter &canvas, QSizeF size, const QString &text, QPointF position,
                                    QColor color) const
{
    const QFont font = ui::textFont(11, QFont::Bold);
    const QSizeF extent = textSize(font, text);
    const QPointF origin = chart::tooltipTextOrigin(extent, position, size);
    const QRectF box = chart::tooltipBox(origin, extent);

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    // Needs the pen switched off above. The white outline is set afterwards, for the box and the
    // pointer mark.
    paintSoftShadow(canvas, box.translated(0, 2), 6, 4, 0.3);
    canvas.setBrush(color);
    canvas.setPen(QPen(Qt::white, 2));
    canvas.drawRoundedRect(box, 6, 6);
    canvas.setFont(font);
    canvas.drawText(QRectF(origin, extent), Qt::AlignHCenter | Qt::AlignTop, text);
    canvas.setBrush(color);
    canvas.drawPolygon(chart::tooltipPointerMark(position));
    canvas.restore();
}

// Leaves its font, pen and brush on the canvas and relies on the restore() that follows in
// paint(). It needs a series with at least one value.
void LineChartPainter::drawNewestLabel(QPainter &canvas, QSizeF size, QPointF lastPoint) const
{
    const QFont font = ui::textFont(12, QFont::Bold);
    const QString text = chart::percentText(m_data.last());
    const QSizeF extent = textSize(font, text);
    const QPointF origin = chart::newestLabelOrigin(lastPoint, extent, size);
    canvas.setBrush(m_color);
    canvas.setPen(QPen(withOpacity(Qt::white, 0.12), 1));
    canvas.drawRoundedRect(chart::newestLabelBox(origin, extent), 12, 12);
    canvas.setPen(Qt::white);
    canvas.setFont(font);
    canvas.drawText(QRectF(origin, extent), Qt::AlignHCenter | Qt::AlignTop, text);
}

} // namespace quillmark
