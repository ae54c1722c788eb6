/*
 * Paints the rounded shapes of the look: dialog backgrounds and cards with a shadow. A card has a
 * fixed colour or a theme role, and the role wins while it is set.
 */
#include "ui/card.h"

#include "ui/colors.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::ui {

void paintDialogBackground(QPainter &painter, const QRect &rect, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel edge on whole pixels, inside the rectangle.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, QColor::fromRgba(colors::navy));
    painter.setPen(QPen(withAlpha(colors::white, 0.12), 1));
    painter.drawPath(path);
}

Card::Card(QWidget *parent, QColor colour, qreal radius) : QFrame(parent), m_colour(colour), m_radius(radius)
{
}

Card::Card(ThemeRole role, qreal radius, QWidget *parent) : QFrame(parent), m_role(role), m_radius(radius)
{
}

void Card::setColour(QColor colour)
{
    m_colour = colour;
    // Otherwise the role would still win in paintEvent().
    m_role.reset();
    update();
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three pixels stay free below: the shadow is this shape moved down by two, leaving one.
    const QRectF surface = QRectF(rect()).adjusted(1, 1, -1, -3);
    QPainterPath shape;
    shape.addRoundedRect(surface, m_radius, m_radius);
    painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 40));
    painter.fillPath(shape, m_role ? themeColour(*m_role) : m_colour); // read now: the theme may have changed
}

} // namespace quillmark::ui
