/*
 * Draws one supply as a rounded gauge with its label and level text beneath. The readout is fixed
 * at construction and gives the tooltip, the accessible name and the painting, so these agree.
 * Colours from the theme are fetched while painting, and a later repaint picks up a changed theme.
 */
#include "printer_health/supply_tile.h"

#include "printer_health/probe_parsing.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/labels.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmark {

SupplyTile::SupplyTile(const QString &label, SupplyReadout readout, QWidget *parent)
    : QWidget(parent), m_label(label), m_readout(readout)
{
    setFixedWidth(120);
    setMinimumHeight(160);
    setToolTip(m_label + QStringLiteral(": ") + levelText());
    setAccessibleName(toolTip());
}

// Passes through supplyReadout, so a raw 130 shows as 100% and -7 as unknown.
SupplyTile::SupplyTile(const QString &label, int level, QWidget *parent)
    : SupplyTile(label, supplyReadout(level), parent)
{
}

QColor SupplyTile::fillColour(int level)
{
    // Expects a percentage: a negative special level would come out red, which is why paintEvent
    // asks only when percent() has a value.
    if (level <= 10)
        return QColor::fromRgba(ui::colors::statusRed);
    if (level <= 30)
        return QColor::fromRgba(ui::colors::statusOrange);
    return ui::themeColour(ui::ThemeRole::Emblem); // read at paint time: the theme may change
}

void SupplyTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF gauge((width() - 22) / 2.0, 0, 22, 110);
    QPainterPath track;
    track.addRoundedRect(gauge, 6, 6);
    painter.fillPath(track, ui::themeColour(ui::ThemeRole::Outline));
    painter.save();
    // The clip gives the square-cornered fill the track's rounded corners. The later restore()
    // must lift it, or the texts below the gauge would be cut away.
    painter.setClipPath(track);
    if (const std::optional<int> percent = m_readout.percent()) {
        // Fills from the bottom up: 45% of 110 is 49.5, so the fill starts at y 60.5.
        const qreal filled = gauge.height() * *percent / 100.0;
        painter.fillRect(QRectF(gauge.left(), gauge.bottom() - filled, gauge.width(), filled), fillColour(*percent));
    } else if (m_readout.level == probe_parsing::kLevelSomeRemaining
               || m_readout.level == probe_parsing::kLevelNoLimit) {
        // No number, but supply there: the gauge hatched, not empty.
        painter.fillRect(gauge, QBrush(ui::themeColour(ui::ThemeRole::Emblem), Qt::BDiagPattern));
    }
    painter.restore();
    painter.setPen(ui::themeColour(ui::ThemeRole::OnSurface));
    painter.setFont(ui::textFont(12, QFont::DemiBold));
    // A long label is shortened to the tile's width; the tooltip still has it whole.
    const QString label = QFontMetrics(painter.font()).elidedText(m_label, Qt::ElideRight, width() - 4);
    painter.drawText(QRectF(0, 114, width(), 20), Qt::AlignCenter, label);
    painter.setPen(ui::themeColour(ui::ThemeRole::OnSurfaceMuted));
    painter.setFont(ui::textFont(12));
    painter.drawText(QRectF(0, 134, width(), 20), Qt::AlignCenter, levelText());
}

} // namespace quillmark
