/*
 * Turns status and severity values into colours and icons, and paints them as a pill-shaped badge.
 * Severity strings are lower-cased and sorted into four groups, with grey and the info icon for
 * whatever matches none. The badge looks up its colour and icon while painting, from the severity
 * it was built with, and fills with the unshaded colour; statusShade serves text on the theme's
 * own surfaces.
 */
#include "printer_health/severity_badge.h"

#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quillmark {

QColor statusShade(QRgb status)
{
    if (!ui::isDarkTheme())
        return QColor::fromRgba(status);
    static const std::pair<QRgb, QRgb> lighter[] = {
        {ui::colors::statusGreen, 0xFF81C784},
        {ui::colors::statusOrange, 0xFFFFB74D},
        {ui::colors::statusRed, 0xFFEF9A9A},
        {ui::colors::statusGrey, 0xFFBDBDBD},
    };
    // The match is on the whole ARGB value, so a status differing only in alpha takes the fallback
    // below.
    for (const auto &[base, shade] : lighter)
        if (base == status)
            return QColor::fromRgba(shade);
    return QColor::fromRgba(status).lighter(150);
}

QLabel *inStatusColour(QLabel *label, QRgb status)
{
    // The shade is worked out inside the callback because statusShade depends on the theme at the
    // moment it is called.
    ui::followTheme(label, [label, status] { ui::setTextColour(label, statusShade(status)); });
    return label;
}

QColor severityColour(const QString &severity)
{
    const QString key = severity.toLower();
    if (key == QLatin1String("ready") || key == QLatin1String("health"))
        return QColor::fromRgba(ui::colors::statusGreen);
    if (key == QLatin1String("warning") || key == QLatin1String("good"))
        return QColor::fromRgba(ui::colors::statusOrange);
    if (key == QLatin1String("error") || key == QLatin1String("critical"))
        return QColor::fromRgba(ui::colors::statusRed);
    return QColor::fromRgba(ui::colors::statusGrey);
}

// Keep these key groups the same as in severityColour, or a badge's icon and fill would disagree.
char16_t severityIcon(const QString &severity)
{
    const QString key = severity.toLower();
    if (key == QLatin1String("ready") || key == QLatin1String("health"))
        return ui::icons::checkCircle;
    if (key == QLatin1String("warning") || key == QLatin1String("good"))
        return ui::icons::warning;
    if (key == QLatin1String("error") || key == QLatin1String("critical"))
        return ui::icons::error;
    return ui::icons::info;
}

SeverityBadge::SeverityBadge(const QString &severity, const QString &text, QWidget *parent)
    : QWidget(parent), m_severity(severity), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SeverityBadge::sizeHint() const
{
    // Text starts at 28 and its box is width - 34 wide, so a 60-pixel text gives a width of 100
    // and a box of 66, leaving 6 spare pixels. The height of 26 makes the corner radius of 13 a
    // half circle.
    return {QFontMetrics(ui::textFont(12, QFont::Bold)).horizontalAdvance(m_text) + 40, 26};
}

void SeverityBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 13, 13);
    painter.fillPath(shape, severityColour(m_severity));
    painter.setPen(Qt::white);
    painter.setFont(ui::iconFont(15));
    painter.drawText(QRectF(8, 0, 16, height()), Qt::AlignCenter, ui::icons::text(severityIcon(m_severity)));
    painter.setFont(ui::textFont(12, QFont::Bold));
    painter.drawText(QRectF(28, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace quillmark
