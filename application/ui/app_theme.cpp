#include "ui/app_theme.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleFactory>
#include <QWidget>

namespace quillmark {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

std::optional<ThemeMode> themeModeNamed(const QString &name)
{
    for (ThemeMode mode : {ThemeMode::System, ThemeMode::Light, ThemeMode::Dark})
        if (name == themeModeName(mode))
            return mode;
    return std::nullopt;
}

namespace {
const QString kThemeKey = QStringLiteral("appearance/theme");
}

AppTheme::AppTheme(QObject *parent, QSettings *settings) : ValueNotifier(ThemeMode::System, parent)
{
    if (!settings) {
        m_ownSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                    QStringLiteral("Quillmark"), QStringLiteral("preferences"));
        settings = m_ownSettings.get();
    }
    m_settings = settings;
    // An unknown value (a later version's, a typo) counts as following the system.
    setValue(themeModeNamed(m_settings->value(kThemeKey).toString()).value_or(ThemeMode::System));
    connect(this, &ValueNotifierBase::changed, this,
            [this] { m_settings->setValue(kThemeKey, themeModeName(value())); });
}

AppTheme::~AppTheme() = default;

namespace ui {

namespace {

// The platform's palette as the toolkit last computed it. The toolkit hands
// its base palette (the platform's, or the style's where the platform has
// none) to the style's polish() whenever it computes it: at start and again on
// every change of the desktop's theme, before the widgets hear of the change.
bool platformPaletteIsDark = false;

class QuillmarkStyle : public QProxyStyle {
public:
    QuillmarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void polish(QPalette &palette) override
    {
        platformPaletteIsDark = palette.color(QPalette::Window).lightness() < 128;
        QProxyStyle::polish(palette);
    }
    using QProxyStyle::polish;
};

class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget *widget, std::function<void()> apply) : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }
    // A new application palette reaches a window as ApplicationPaletteChange
    // and its children as PaletteChange; what `apply` itself changes comes
    // back as PaletteChange too, and is not applied again.
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) && !m_applying) {
            m_applying = true;
            m_apply();
            m_applying = false;
        }
        return false;
    }

private:
    std::function<void()> m_apply;
    bool m_applying = false;
};

} // namespace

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
    return platformPaletteIsDark;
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
    return paletteFrom(QColor(0xEEF2F8), QColor(0xFFFFFF), QColor(0x1B2230), QColor(0xE3E9F2), QColor(0x7A8494));
}

QPalette darkPalette()
{
    return paletteFrom(QColor(0x1C222C), QColor(0x262D39), QColor(0xE8ECF2), QColor(0x2E3643), QColor(0x8C95A3));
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
    loadBundledFonts();
    // One style on every platform, so the painted look is the same everywhere.
    if (!dynamic_cast<QuillmarkStyle *>(QApplication::style()))
        QApplication::setStyle(new QuillmarkStyle);
    QApplication::setPalette(resolvesToDark(mode) ? darkPalette() : lightPalette());
    QApplication::setFont(textFont(14));
}

bool isDarkTheme()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor themeColour(ThemeRole role)
{
    const bool dark = isDarkTheme();
    switch (role) {
    case ThemeRole::Surface:
        return dark ? QColor(0x263041) : QColor(Qt::white);
    case ThemeRole::SurfaceTint:
        return dark ? QColor(0x34425C) : QColor(0xE8F0FE);
    case ThemeRole::OnSurface:
        return dark ? QColor(0xE8ECF2) : QColor(0x1B2230);
    case ThemeRole::OnSurfaceMuted:
        return dark ? QColor(0xA3ACBA) : QColor(0x6B7380);
    case ThemeRole::OnSurfaceHigh:
        return dark ? QColor(255, 255, 255, 222) : QColor(0, 0, 0, 222);
    case ThemeRole::OnSurfaceMedium:
        return dark ? QColor(255, 255, 255, 153) : QColor(0, 0, 0, 138);
    case ThemeRole::Emblem:
        return dark ? QColor(0x90CAF9) : QColor(0x1A3C6B);
    case ThemeRole::Link:
        return dark ? QColor(0x6AB4FF) : QColor(0x0065F8);
    case ThemeRole::Outline:
        return dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 10);
    }
    return {};
}

void followTheme(QWidget *widget, std::function<void()> apply)
{
    apply();
    new ThemeFollower(widget, std::move(apply));
}

} // namespace ui
} // namespace quillmark
