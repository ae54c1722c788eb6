#include "ui/app_theme.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace quillmark::ui {

namespace {
QPalette &systemPalette()
{
    static QPalette palette;
    return palette;
}
bool systemPaletteCaptured = false;
} // namespace

void captureSystemPalette()
{
    if (systemPaletteCaptured)
        return;
    systemPalette() = QGuiApplication::palette();
    systemPaletteCaptured = true;
}

bool systemPrefersDark()
{
#ifdef Q_OS_WIN
    QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant appsUseLightTheme = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (appsUseLightTheme.isValid())
        return appsUseLightTheme.toInt() == 0;
#endif
    if (qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark")))
        return true;
    const QPalette &palette = systemPaletteCaptured ? systemPalette() : QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor accentColour()
{
    return QColor::fromRgb(0x0065F8);
}

static QPalette paletteFrom(QColor window, QColor base, QColor text, QColor button, QColor muted)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, accentColour());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accentColour());
    palette.setColor(QPalette::Disabled, QPalette::Text, muted);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    return palette;
}

QPalette lightPalette()
{
    return paletteFrom(QColor(0xEEF2F8), QColor(0xFFFFFF), QColor(0x1B2230), QColor(0xE3E9F2),
                       QColor(0x7A8494));
}

QPalette darkPalette()
{
    return paletteFrom(QColor(0x1C222C), QColor(0x262D39), QColor(0xE8ECF2), QColor(0x2E3643),
                       QColor(0x8C95A3));
}

bool resolvesToDark(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return false;
    case ThemeMode::Dark:
        return true;
    case ThemeMode::System:
        break;
    }
    return systemPrefersDark();
}

void applyTheme(ThemeMode mode)
{
    captureSystemPalette();
    loadBundledFonts();
    // One style on every platform, so the painted look is the same everywhere.
    if (QApplication::style()->name() != QLatin1String("fusion"))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(resolvesToDark(mode) ? darkPalette() : lightPalette());
    QApplication::setFont(textFont(14));
}

} // namespace quillmark::ui
