/*
 * Paints a menu button whose title and icon are centred as one group on a pressed-in surface. The
 * selected flag picks the fill, the depth of the shading and the weight of the title, and changing
 * it only schedules a repaint. Layout is worked out afresh in each paint from the current width,
 * so a long title is shortened to fit.
 */
#include "widget/nav_button.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradients.h"
#include "ui/icons.h"
#include "ui/neumorphic.h"

#include <QPainter>

namespace quillmark {

namespace {
constexpr int kIconGap = 10;
constexpr qreal kTitlePixels = 16;
constexpr qreal kIconPixels = 18;
constexpr qreal kCornerRadius = 14;
} // namespace

NavButton::NavButton(char16_t icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_title(title)
{
    // Gives the base class the title too, though the painting below reads m_title.
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so the dotted ring in paintEvent marks keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void NavButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves room around the surface: a 220 x 54 button gets one of 208 x 46.
    const QRectF surface = QRectF(rect()).adjusted(6, 4, -6, -4);
    if (m_selected)
        ui::paintPressed(painter, surface, kCornerRadius, ui::blueDiagonalGradient(surface),
                         {.distance = 6, .darkOpacity = 0.55, .lightOpacity = 0.25});
    else
        ui::paintPressed(painter, surface, kCornerRadius, QColor::fromRgba(ui::colors::menuButton),
                         {.distance = 2.5, .darkOpacity = 0.25, .lightOpacity = 0.15});

    const QFont titleFont = ui::textFont(kTitlePixels, m_selected ? QFont::Bold : QFont::Normal);
    const QFont iconFont = ui::iconFont(kIconPixels);
    const QString glyph = ui::icons::text(m_icon);
    const int iconWidth = QFontMetrics(iconFont).horizontalAdvance(glyph);
    // What is left for the title after 24 pixels of side padding, the gap and the icon. With a
    // surface of 208 and an icon 18 wide that is 208 - 24 - 10 - 18 = 156.
    const int room = int(surface.width()) - 24 - kIconGap - iconWidth;
    const QFontMetrics titleMetrics(titleFont);
    // Room can fall below zero on a very narrow button, so it is held at zero. The metrics are
    // those of the current weight, so a title that fits in normal type may be cut when bold.
    const QString shownTitle = titleMetrics.elidedText(m_title, Qt::ElideRight, qMax(0, room));
    const int titleWidth = titleMetrics.horizontalAdvance(shownTitle);
    // Uses the width of the shortened title, so the group stays centred. For a title 60 wide and
    // an icon 18 wide the group is 88, and around a centre of 110 it starts at 66.
    const qreal left = surface.center().x() - (titleWidth + kIconGap + iconWidth) / 2.0;

    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(QRectF(left, surface.top(), titleWidth, surface.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownTitle);
    painter.setFont(iconFont);
    painter.drawText(QRectF(left + titleWidth + kIconGap, surface.top(), iconWidth, surface.height()), Qt::AlignCenter,
                     glyph);
    if (hasFocus()) {
        painter.setPen(QPen(ui::withAlpha(ui::colors::white, 0.7), 1.5, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(surface.adjusted(2, 2, -2, -2), kCornerRadius - 2, kCornerRadius - 2);
    }
}

} // namespace quillmark
