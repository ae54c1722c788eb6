#pragma once

#include <QColor>

namespace quillmark::ui {

// The fixed colours of the application's look. They stay the same in the light
// and the dark theme.
namespace colors {
inline constexpr QRgb navy = 0xFF1A3C6B;         // application and dialog background
inline constexpr QRgb gradientBlue = 0xFF0065F8; // ends of the diagonal gradient
inline constexpr QRgb gradientCyan = 0xFF00CAFF; // middle of the diagonal gradient
inline constexpr QRgb menuButton = 0xFF7BADF7;   // menu button, not selected
inline constexpr QRgb sageGreen = 0xFF97B067;    // leaf icon of the title strip
inline constexpr QRgb forestGreen = 0xFF118B50;  // ends of the green gradient
inline constexpr QRgb mintGreen = 0xFF5DB996;    // middle of the green gradient
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb ink = 0xFF1B2230;          // text on light panels
inline constexpr QRgb muted = 0xFF6B7380;        // captions on light panels
inline constexpr QRgb statusGreen = 0xFF2E7D32;  // healthy, success
inline constexpr QRgb statusOrange = 0xFFF57C00; // warning
inline constexpr QRgb statusRed = 0xFFD32F2F;    // error, critical
inline constexpr QRgb statusGrey = 0xFF9E9E9E;   // unknown, inactive
} // namespace colors

inline QColor withAlpha(QRgb rgb, qreal opacity)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace quillmark::ui
