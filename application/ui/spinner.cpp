/*
 * Draws a ring whose arc turns while the widget is shown: the show and hide events start and stop
 * a timer, each tick moves the angle on and asks for a repaint, and painting hands that angle to a
 * free function that keeps no state.
 */
#include "ui/spinner.h"

#include <QPainter>

namespace quillmark::ui {

void paintSpinnerArc(QPainter &painter, const QRectF &area, QColor colour, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, area.width() / 9.0);
    // Inset by half the pen, since a stroke straddles its path and would be clipped at the edge.
    const QRectF circle = area.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor track = colour;
    track.setAlphaF(0.15);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(circle);
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree anticlockwise from three o'clock, so the minus sign makes
    // growing angles turn clockwise: 90 gives -1440, six o'clock.
    painter.drawArc(circle, -angle * 16, 100 * 16);
    painter.restore();
}

Spinner::Spinner(int size, QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setFixedSize(size, size);
    m_turn.setInterval(60);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees, 60 ms apart, make a turn in about 0.72 seconds.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent *)
{
    m_turn.start();
}

void Spinner::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSpinnerArc(painter, QRectF(rect()), m_colour, m_angle);
}

} // namespace quillmark::ui
