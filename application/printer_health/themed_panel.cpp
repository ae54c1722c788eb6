/*
 * Draws a flat rounded panel, looking its colours up by theme role at each paint, so a repaint
 * alone brings in a changed theme.
 */
#include "printer_health/themed_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark {

ThemedPanel::ThemedPanel(ui::ThemeRole role, qreal radius, bool outlined, QWidget *parent)
    : QFrame(parent), m_role(role), m_radius(radius), m_outlined(outlined)
{
}

void ThemedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards, the 1-pixel outline stays whole at the edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    painter.fillPath(shape, ui::themeColour(m_role));
    if (m_outlined) {
        painter.setPen(QPen(ui::themeColour(ui::ThemeRole::Outline), 1));
        painter.drawPath(shape);
    }
}

} // namespace quillmark
