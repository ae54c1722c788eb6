#include "ui/card.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::ui {

Card::Card(QWidget *parent, QColor colour, qreal radius) : QFrame(parent), m_colour(colour), m_radius(radius) {}

void Card::setColour(QColor colour)
{
    m_colour = colour;
    update();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = QRectF(rect()).adjusted(1, 1, -1, -3);
    QPainterPath shape;
    shape.addRoundedRect(surface, m_radius, m_radius);
    painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 40));
    painter.fillPath(shape, m_colour);
}

} // namespace quillmark::ui
