#pragma once

#include "base/value_notifier.h"

#include <QPalette>

#include <functional>
#include <optional>

class QSettings;
class QWidget;

namespace quillmark::ui {

enum class ThemeMode { System, Light, Dark };

// The theme mode's name in the settings ("system", "light", "dark"), and back.
QString themeModeName(ThemeMode mode);
std::optional<ThemeMode> themeModeNamed(const QString &name);

// Holds the theme mode of the application (initially: follow the system). The
// root applies the matching palette whenever it changes. The mode is kept in
// the user's settings under appearance/theme; the settings dialog's
// Appearance entry changes it.
class AppTheme : public ValueNotifier<ThemeMode> {
public:
    // Reads the mode from `settings` (the user's, when none is given) and
    // writes it back whenever it changes.
    explicit AppTheme(QObject *parent = nullptr, QSettings *settings = nullptr);
    ~AppTheme() override;

private:
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings *m_settings;
};

// Whether the desktop asks applications for dark colours now: on Windows the
// AppsUseLightTheme value of the user's personalisation, read each time;
// elsewhere a GTK_THEME ending in ":dark", or the platform's own palette as
// the toolkit last computed it (on start and on every desktop theme change).
bool systemPrefersDark();

// The two themes differ only in brightness; both use Albert Sans. The fixed
// colours of the look (navy background, white texts on it) do not depend on them.
QPalette lightPalette();
QPalette darkPalette();
bool resolvesToDark(ThemeMode mode);
// Sets the application's style, palette and typeface for `mode`.
void applyTheme(ThemeMode mode);
// Whether the theme in effect is the dark one.
bool isDarkTheme();

// The theme's accent colour (dots, links, highlights), the same in both themes.
QColor accentColour();

// The colours of the theme's own surfaces (cards, panels, popups) and of what
// lies on them, in the theme in effect. Widgets that paint themselves read
// them at paint time; colours given to child widgets follow the theme with
// followTheme() (labels: ui::makeLabel with a role).
enum class ThemeRole {
    Surface,         // cards and panels: white / slate
    SurfaceTint,     // icon tiles and chips on a surface
    OnSurface,       // text on a surface
    OnSurfaceMuted,  // captions and secondary text on a surface
    OnSurfaceHigh,   // text at high emphasis: black / white at 87 %
    OnSurfaceMedium, // text at medium emphasis: black at 54 % / white at 60 %
    Emblem,          // large glyphs and icons on a surface: navy / light blue
    Link,            // clickable text and small controls on a surface
    Outline,         // hairlines on a surface
};
QColor themeColour(ThemeRole role);

// Runs `apply` now and again whenever the application's theme changes, for as
// long as `widget` lives.
void followTheme(QWidget *widget, std::function<void()> apply);

} // namespace quillmark::ui
