/*
 * Draws a card: a child widget inset by 12 pixels on a rounded, tinted background.
 */
#include "printer_health/section_card.h"

#include "ui/app_theme.h"
#include "ui/colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillmark {

SectionCard::SectionCard(QWidget *child, QWidget *parent) : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(child);
}

void SectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    // The tint is looked up at paint time, not stored, so a repaint uses whatever the theme then
    // gives.
    painter.fillPath(shape, ui::themeColour(ui::ThemeRole::SurfaceTint));
}

} // namespace quillmark
