#pragma once

#include "core/value_notifier.h"

#include <QPalette>

namespace quillmark {

enum class ThemeMode { System, Light, Dark };

// Holds the theme mode of the application (initially: follow the system). The
// root applies the matching palette whenever it changes. Nothing in the program
// changes it today, so the root always follows the system's light or dark mode.
class AppTheme : public ValueNotifier<ThemeMode> {
public:
    explicit AppTheme(QObject *parent = nullptr) : ValueNotifier(ThemeMode::System, parent) {}
};

namespace ui {

// Whether the desktop asks applications for dark colours. On Windows: the
// AppsUseLightTheme value of the user's personalisation; elsewhere: the platform
// palette the toolkit started with (captured before the application replaces it),
// or a GTK_THEME ending in ":dark".
bool systemPrefersDark();
// Remembers the platform's own palette; call once before the first applyTheme().
void captureSystemPalette();

// The two themes differ only in brightness; both use Albert Sans. The fixed
// colours of the look (navy background, white texts) do not depend on them.
QPalette lightPalette();
QPalette darkPalette();
bool resolvesToDark(ThemeMode mode);
// Sets the application's palette and typeface for `mode`.
void applyTheme(ThemeMode mode);

// The theme's accent colour (dots, links, highlights), the same in both themes.
QColor accentColour();

} // namespace ui
} // namespace quillmark
