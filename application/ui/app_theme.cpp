/*
 * Decides between the light and the dark look and puts it into effect for the whole application.
 * AppTheme keeps the chosen mode in the settings; applyTheme() installs QuillmarkStyle, resolves
 * the mode and sets palette and font. The style also records in platformPaletteIsDark how dark the
 * platform's palette is, which systemPrefersDark() falls back on. From then on the application
 * palette is itself the record of the theme: isDarkTheme() and themeColour() read it, and a
 * ThemeFollower runs its callback when it changes.
 */
#include "ui/app_theme.h"

#include "ui/fonts.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>

namespace quillmark::ui {

// These names are stored in the user's settings, so changing one makes values already saved
// unreadable to themeModeNamed().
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

// Compares against themeModeName() itself, so the two directions cannot drift apart. The match is
// exact and case-sensitive: "dark" is found, "Dark" and an empty string give nullopt. A new mode
// must be added to this list to be read back.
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
    // A settings object passed in is not owned and must outlive this one; only the fallback
    // belongs to m_ownSettings.
    if (!settings) {
        m_ownSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                    QStringLiteral("Quillmark"), QStringLiteral("preferences"));
        settings = m_ownSettings.get();
    }
    m_settings = settings;
    // An unknown value (a later version's, a typo) counts as following the system.
    setValue(themeModeNamed(m_settings->value(kThemeKey).toString()).value_or(ThemeMode::System));
    // Connected after the stored mode is read, so loading it does not write it straight back.
    connect(this, &ValueNotifierBase::changed, this,
            [this] { m_settings->setValue(kThemeKey, themeModeName(value())); });
}

// Defined here because the header only forward-declares QSettings, and destroying the unique_ptr
// needs the complete type.
AppTheme::~AppTheme() = default;

namespace {

// The platform's palette as the toolkit last computed it. The toolkit hands
// its base palette (the platform's, or the style's where the platform has
// none) to the style's polish() whenever it computes it: at start and again on
// every change of the desktop's theme, before the widgets hear of the change.
bool platformPaletteIsDark = false;

// Scroll bars of the look: a slim rounded handle without arrow buttons,
// light on a dark background and dark on a light one, stronger under the
// pointer and while dragged.
constexpr int kScrollBarExtent = 10;
constexpr int kScrollBarHandleMin = 32;

// Computes a scroll bar part from the option alone; hit testing and painting both use it, so they
// agree. The handle takes the page's share of the whole content: a groove of 200 with range 0 to
// 800 and page step 200 gives 200 * 200 / 1000 = 40. At position 400 it starts halfway along the
// free 160, at 80, so the page areas cover 0 to 80 and 120 to 200.
QRect scrollBarPart(const QStyleOptionSlider &bar, QStyle::SubControl part)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect groove = bar.rect;
    const int length = horizontal ? groove.width() : groove.height();
    // Taken in 64 bits, as maximum minus minimum can overflow an int.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    // With nothing to scroll the handle fills the groove. The inner min keeps the clamp's lower
    // bound within its upper one: a groove of 20 gives a handle of 20, not 32.
    const int handle = range <= 0 ? length
                                  : std::clamp(int(qint64(length) * bar.pageStep / (range + bar.pageStep)),
                                               std::min(kScrollBarHandleMin, length), length);
    const int start =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
    // Lays a stretch along the bar's direction at the groove's full thickness, so the cases below
    // need not know the orientation.
    auto along = [&](int from, int size) {
        return horizontal ? QRect(groove.x() + from, groove.y(), size, groove.height())
                          : QRect(groove.x(), groove.y() + from, groove.width(), size);
    };
    switch (part) {
    case QStyle::SC_ScrollBarGroove:
        return groove;
    case QStyle::SC_ScrollBarSlider:
        return along(start, handle);
    case QStyle::SC_ScrollBarSubPage:
        return along(0, start);
    case QStyle::SC_ScrollBarAddPage:
        return along(start + handle, length - start - handle);
    default: // no arrow buttons
        return {};
    }
}

class QuillmarkStyle : public QProxyStyle {
public:
    QuillmarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void polish(QPalette &palette) override
    {
        // Must read the palette before the base style can alter it. Lightness runs from 0 to 255,
        // so 128 splits it in the middle.
        platformPaletteIsDark = palette.color(QPalette::Window).lightness() < 128;
        QProxyStyle::polish(palette);
    }
    using QProxyStyle::polish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // The same constants as in scrollBarPart(), so layouts reserve the thickness that is
        // painted.
        if (metric == PM_ScrollBarExtent)
            return kScrollBarExtent;
        if (metric == PM_ScrollBarSliderMin)
            return kScrollBarHandleMin;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        if (control == CC_ScrollBar)
            if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option))
                return scrollBarPart(*bar, part);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Judged by the bar's own palette and not the application's, so a bar in a dark panel
        // stays visible in the light theme.
        const bool onDark = bar->palette.color(QPalette::Window).lightness() < 128;
        const bool active =
            (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        QColor handle = onDark ? QColor(Qt::white) : QColor(Qt::black);
        handle.setAlphaF(active ? 0.55 : 0.3);
        // The inset affects painting only; the area that takes the mouse keeps the full thickness.
        // A vertical bar 10 wide shows a handle 6 wide with a radius of 3, which makes its ends
        // round.
        const QRect slider = scrollBarPart(*bar, SC_ScrollBarSlider).adjusted(2, 2, -2, -2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(handle);
        const qreal radius = std::min(slider.width(), slider.height()) / 2.0;
        painter->drawRoundedRect(QRectF(slider), radius, radius);
        painter->restore();
    }
};

// Runs a callback on palette changes of the widget it is a child of, and is deleted along with
// that widget.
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
        // The flag breaks a loop: a callback that sets the widget's palette sends a PaletteChange
        // back here while it is still running.
        if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) && !m_applying) {
            m_applying = true;
            m_apply();
            m_applying = false;
        }
        // The event is only observed; returning true would keep it from the widget.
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
    // When the value is absent, the checks below decide instead.
    const QVariant appsUseLightTheme = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (appsUseLightTheme.isValid())
        return appsUseLightTheme.toInt() == 0;
#endif
    // For example "Adwaita:dark" matches; any other value does not force the light theme but
    // leaves the answer to the platform's palette.
    if (qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark")))
        return true;
    return platformPaletteIsDark;
}

QColor accentColour()
{
    return QColor::fromRgb(0x0065F8);
}

// Spreads five colours over the palette's roles; the accent and the white on it are shared by both
// themes.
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
    // setColor() without a group sets all groups, so these disabled colours must come after the
    // general ones or they would be overwritten.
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

// Can be called again at each change of mode; the style is created only while another one is in
// place.
void applyTheme(ThemeMode mode)
{
    loadBundledFonts();
    // One style on every platform, so the painted look is the same everywhere.
    if (!dynamic_cast<QuillmarkStyle *>(QApplication::style()))
        QApplication::setStyle(new QuillmarkStyle);
    // Comes after the style is set, because resolvesToDark() may read the brightness which that
    // style's polish() records.
    QApplication::setPalette(resolvesToDark(mode) ? darkPalette() : lightPalette());
    QApplication::setFont(textFont(14));
}

bool isDarkTheme()
{
    // Reads the palette in effect, not the mode, so it also holds for System. The light window
    // colour has lightness (248 + 238) / 2 = 243, the dark one (44 + 28) / 2 = 36, both far from
    // the limit; new window colours must stay on their side of it.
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
        // Alpha 26 of 255 is about 10 % white, 10 of 255 about 4 % black.
        return dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 10);
    }
    return {};
}

void followTheme(QWidget *widget, std::function<void()> apply)
{
    // The first run must come before the callback is moved into the follower. The callback may run
    // for as long as the widget lives, so whatever it captures must last that long.
    apply();
    new ThemeFollower(widget, std::move(apply));
}

} // namespace quillmark::ui
