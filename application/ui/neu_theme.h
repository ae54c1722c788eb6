#pragma once

// The colours and shading of the neumorphic control kit (Print/PrintingWidget):
// its fixed light theme, its dark theme, and the labels drawn in them.

#include <QColor>

#include <functional>

class QLabel;
class QWidget;

namespace quillmark::ui {

// The kit's fixed colours.
namespace neu {
inline constexpr QRgb accent = 0xFF1A3C6B;    // labels, selected entries, primary surfaces
inline constexpr QRgb hint = 0xFFA8B0B8;      // hints, captions, quiet borders
inline constexpr QRgb lightBlue = 0xFF7BADF7; // the outline button's surface
inline constexpr QRgb base = 0xFFF4F4F4;      // the light theme's background

// The kit's colours and shading. The printing views use the fixed light
// theme; a view that follows the application's light or dark theme (see
// followAppTheme) takes the dark one while the application is dark.
struct Theme {
    QColor base;   // the background the surfaces stand out of
    QColor accent; // labels, selected entries, primary surfaces
    QColor variant;
    QColor disabled;
    qreal depth = 4;
    qreal intensity = 0.85;
    QColor surface; // cards, fields and light buttons
    QColor caption; // secondary text on a surface, readable on it
    QColor text;    // the main text on a surface (a job's title, a sentence)
    bool dark = false;
};
const Theme &fixedLightTheme();
const Theme &darkTheme();
// Makes `root` and everything inside it take the dark theme while the
// application's theme is dark, and the fixed light theme otherwise.
void followAppTheme(QWidget *root);
// The theme in effect for `widget`, read at paint time.
const Theme &themeOf(const QWidget *widget);
// Runs `apply` now and whenever the theme in effect for `widget` may have
// changed, for as long as `widget` lives.
void followKitTheme(QWidget *widget, std::function<void()> apply);
} // namespace neu

// A label of plain text (never read as markup: names come from devices) in
// Albert Sans at a pixel size, weight and colour.
QLabel *plainLabel(const QString &text, int pixels, int weight, QColor colour, QWidget *parent = nullptr);

// Text on the kit's surfaces: in the accent colour, the quieter caption
// colour, or the main text colour.
enum class KitText { accent, caption, text };
// Makes `label` take the colour of `role` in the kit's theme, now and as it changes.
void followKitText(QLabel *label, KitText role);
// A plain-text label in Albert Sans in the kit's colour of `role`.
QLabel *kitLabel(const QString &text, int pixels, int weight, KitText role, QWidget *parent = nullptr);

} // namespace quillmark::ui
