/*
 * Builds the metric pills and maps a step's status to its colour, for the page that shows them.
 */
#include "printer_health/health_page_widgets.h"

#include "ui/card.h"

namespace quillmark::health_page {

QWidget *metricPill(char16_t icon, const QString &caption, const QString &value, std::optional<QRgb> status)
{
    // Without a status the label keeps the theme colour it was made with; icon and value go
    // through this, the caption stays muted.
    auto paint = [status](QLabel *label) { return status ? inStatusColour(label, *status) : label; };
    auto *pill = new ui::Card(ui::ThemeRole::SurfaceTint, 12);
    pill->setObjectName(QStringLiteral("pill_") + caption);
    // Clicks fall through to the widget underneath, so a row of pills can take a tap as a whole.
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 6, 14, 8);
    row->setSpacing(8);
    // A zero icon gives a pill with text alone.
    if (icon)
        row->addWidget(paint(iconLabel(icon, 18, ui::ThemeRole::OnSurface)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(makeLabel(caption, 11, QFont::Normal, ui::ThemeRole::OnSurfaceMuted));
    auto *valueLabel = paint(makeLabel(value, 15, QFont::Bold, ui::ThemeRole::OnSurface));
    valueLabel->setObjectName(QStringLiteral("value"));
    texts->addWidget(valueLabel);
    row->addLayout(texts);
    return pill;
}

ui::TextColour statusColour(const QString &status)
{
    if (status == StepStatus::done)
        return statusShade(ui::colors::statusGreen);
    if (status == StepStatus::running)
        return ui::ThemeRole::Emblem;
    if (status == StepStatus::failed)
        return statusShade(ui::colors::statusRed);
    // A status that is none of the three above is shown muted.
    return ui::ThemeRole::OnSurfaceMuted;
}

} // namespace quillmark::health_page
