#pragma once

#include <QChar>

namespace quillmark::ui::icons {

// Glyphs of the bundled Material Icons font, named by meaning.
inline constexpr char16_t print = 0xE8AD;
inline constexpr char16_t memory = 0xE322;
inline constexpr char16_t monitorHeart = 0xEAA2;
inline constexpr char16_t queue = 0xE03C;
inline constexpr char16_t settings = 0xE8B8;
inline constexpr char16_t minimize = 0xE15B;   // "remove": a plain minus
inline constexpr char16_t square = 0xE3C6;     // "crop_square": a square outline
inline constexpr char16_t close = 0xE5CD;
inline constexpr char16_t leaf = 0xEA35;       // "eco"
inline constexpr char16_t forest = 0xEA99;
inline constexpr char16_t info = 0xE88E;
inline constexpr char16_t arrowBack = 0xE5C4;

inline QString text(char16_t glyph)
{
    return QString(QChar(glyph));
}

} // namespace quillmark::ui::icons
