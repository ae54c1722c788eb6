/*
 * Paints two custom buttons and leaves clicks, keyboard handling and the checked state to
 * QAbstractButton. Setters store the look and ask for a repaint, and also for a new layout where
 * the size hint depends on the value. Each paint reads the current state afresh, so nothing drawn
 * is cached. Sizing and painting of the gradient button measure text with the same font and must
 * stay in step.
 */
#include "ui/gradient_button.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradients.h"
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark::ui {

GradientButton::GradientButton(const QString &text, char16_t icon, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void GradientButton::setTextPixelSize(int pixels, int weight)
{
    m_pixels = pixels;
    m_weight = weight;
    updateGeometry();
    update();
}

void GradientButton::setIconOnly(bool iconOnly)
{
    // Without an icon the call does nothing, as hiding the text would leave an empty button.
    if (iconOnly == m_iconOnly || !m_icon)
        return;
    m_iconOnly = iconOnly;
    setToolTip(iconOnly ? text() : QString());
    updateGeometry();
    update();
}

QSize GradientButton::sizeHint() const
{
    // For example, a text 80 wide at 14 pixels with an icon asks for 80 + 32 + 14 + 8 = 134. The
    // height is at least 36, and the icon-only form is a square of that height.
    const QFontMetrics metrics(textFont(m_pixels, m_weight));
    if (m_iconOnly)
        return {qMax(36, metrics.height() + 18), qMax(36, metrics.height() + 18)};
    int width = metrics.horizontalAdvance(text()) + 32;
    if (m_icon)
        width += m_pixels + 8;
    return {width, qMax(36, metrics.height() + 18)};
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything painted after it, shadow and text included.
    if (!isEnabled())
        painter.setOpacity(0.6);
    // The extra room at the bottom holds the shadow, which is the same shape moved down by 2
    // pixels; without it the shadow would be cut off at the widget's edge.
    const QRectF surface = QRectF(rect()).adjusted(1, 1, -1, -3);
    QPainterPath shape;
    shape.addRoundedRect(surface, m_radius, m_radius);
    painter.fillPath(shape.translated(0, 2), QColor(0, 0, 0, isDown() ? 10 : 40));
    painter.fillPath(shape, m_green ? greenDiagonalGradient(surface) : blueDiagonalGradient(surface));
    if (isDown())
        painter.fillPath(shape, QColor(0, 0, 0, 30));
    else if (underMouse() && isEnabled())
        painter.fillPath(shape, QColor(255, 255, 255, 25));

    const QFont font = textFont(m_pixels, m_weight);
    const QFontMetrics metrics(font);
    // The -8 cancels the gap that iconWidth includes: at 14 pixels the content counts as -8 + 22 =
    // 14 wide, so x starts 7 left of the centre.
    const int textWidth = m_iconOnly ? -8 : metrics.horizontalAdvance(text());
    const int iconWidth = m_icon ? m_pixels + 8 : 0;
    qreal x = surface.center().x() - (textWidth + iconWidth) / 2.0;
    painter.setPen(Qt::white);
    if (m_icon) {
        painter.setFont(iconFont(m_pixels + 2));
        painter.drawText(QRectF(x, surface.top(), m_pixels + 2, surface.height()), Qt::AlignCenter,
                         icons::text(m_icon));
        x += iconWidth;
    }
    if (!m_iconOnly) {
        painter.setFont(font);
        painter.drawText(QRectF(x, surface.top(), textWidth + 1, surface.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
    // The ring sits 3 pixels inside the surface with a slightly smaller radius, 8 for the default
    // 10, to follow the corners.
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 160), 1.2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(surface.adjusted(3, 3, -3, -3), m_radius - 2, m_radius - 2);
    }
}

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    // Being checkable makes the base class flip the state on a click; paintEvent only reads it.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    // A radius of half the height makes the ends semicircles: 14 on a track 28 high.
    shape.addRoundedRect(track, track.height() / 2, track.height() / 2);
    if (isChecked()) {
        painter.fillPath(shape, blueDiagonalGradient(track));
    } else {
        QLinearGradient off(track.topLeft(), track.bottomRight());
        off.setColorAt(0, QColor(0xA8, 0xB0, 0xB8, 230));
        off.setColorAt(1, QColor(0xA8, 0xB0, 0xB8, 153));
        painter.fillPath(shape, off);
    }
    painter.setPen(QPen(QColor(0xA8, 0xB0, 0xB8, 46), 1));
    painter.drawPath(shape);
    const qreal diameter = isChecked() ? 24 : 20;
    // At 54x30 the track runs from 1 to 53, so the larger thumb spans 26 to 50 when on and the
    // smaller one 5 to 25 when off. QRectF::right() is the true edge, so no + 1 is needed here.
    const qreal x = isChecked() ? track.right() - 3 - diameter : track.left() + 4;
    const QRectF thumb(x, track.center().y() - diameter / 2, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 31));
    // The thumb's shadow goes first so that the white disc covers all but its lower rim.
    painter.drawEllipse(thumb.translated(0, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

} // namespace quillmark::ui
