/*
 * Gives names to icon code points and turns one into a string ready to draw. The values lie in
 * Unicode's private use area, where a code has no standard meaning, so the string must be drawn
 * with iconFont; in a text font it would not give the intended picture. The bundled font is cut
 * down, so a constant added here also needs its glyph in that font file.
 */
#pragma once

#include <QChar>

namespace quillmark::ui::icons {

// Glyphs of the bundled Material Icons font, named by meaning.
inline constexpr char16_t print = 0xE8AD;
inline constexpr char16_t memory = 0xE322;
inline constexpr char16_t monitorHeart = 0xEAA2;
inline constexpr char16_t queue = 0xE03C;
inline constexpr char16_t settings = 0xE8B8;
inline constexpr char16_t minimize = 0xE15B; // "remove": a plain minus
inline constexpr char16_t square = 0xE3C6;   // "crop_square": a square outline
inline constexpr char16_t close = 0xE5CD;
inline constexpr char16_t leaf = 0xEA35; // "eco"
inline constexpr char16_t forest = 0xEA99;
inline constexpr char16_t info = 0xE88E;
// A glyph's direction is fixed by its code point, and text() returns the same one in any layout
// direction. Code that has to point the other way in a right-to-left layout must choose another
// glyph itself.
inline constexpr char16_t arrowBack = 0xE5C4;
inline constexpr char16_t supportAgent = 0xF0E2; // a headset
inline constexpr char16_t checkCircle = 0xE86C;
// Even the lowest code here is not zero, which leaves 0 free to mean "no icon", as GradientButton
// uses it.
inline constexpr char16_t error = 0xE000;
inline constexpr char16_t warning = 0xE002;
inline constexpr char16_t schedule = 0xE8B5; // a clock
inline constexpr char16_t playArrow = 0xE037;
inline constexpr char16_t pauseCircle = 0xE036; // "pause_circle_outline"
inline constexpr char16_t refresh = 0xE5D5;
inline constexpr char16_t openInNew = 0xE89E;
inline constexpr char16_t expandMore = 0xE5CF;
inline constexpr char16_t expandLess = 0xE5CE;
inline constexpr char16_t wifi = 0xE63E;
inline constexpr char16_t inventory = 0xE179;
inline constexpr char16_t check = 0xE5CA;
inline constexpr char16_t build = 0xE869; // a wrench
inline constexpr char16_t tune = 0xE429;  // sliders
inline constexpr char16_t timer = 0xE425;
inline constexpr char16_t event = 0xE878;
inline constexpr char16_t listAlt = 0xE0EE;
inline constexpr char16_t lightbulb = 0xE0F0;
inline constexpr char16_t contentCopy = 0xE14D;
inline constexpr char16_t bluetooth = 0xE1A7;
inline constexpr char16_t search = 0xE8B6;
inline constexpr char16_t doneAll = 0xE877; // two ticks
inline constexpr char16_t chevronRight = 0xE5CC;
inline constexpr char16_t pushPin = 0xF10D;
inline constexpr char16_t privacyTip = 0xF0DC;
inline constexpr char16_t article = 0xEF42;
inline constexpr char16_t help = 0xE887;
inline constexpr char16_t palette = 0xE40A;
inline constexpr char16_t email = 0xE0BE; // an envelope
inline constexpr char16_t shield = 0xE9E0;
inline constexpr char16_t autoFix = 0xE663;   // "auto_fix_high": a magic wand
inline constexpr char16_t insights = 0xF092;  // a chart line with sparkles
inline constexpr char16_t showChart = 0xE6E1; // a line chart
inline constexpr char16_t chevronLeft = 0xE5CB;
inline constexpr char16_t pictureAsPdf = 0xE415;
inline constexpr char16_t folderOpen = 0xE2C8;
inline constexpr char16_t trackChanges = 0xE8E1;
inline constexpr char16_t clear = 0xE14C; // a thin ×
inline constexpr char16_t cloudDownload = 0xE2C0;
inline constexpr char16_t errorOutline = 0xE001;
inline constexpr char16_t wifiOff = 0xE648;
inline constexpr char16_t arrowUpward = 0xE5D8;
inline constexpr char16_t arrowDownward = 0xE5DB;
inline constexpr char16_t star = 0xE838;

// One char16_t holds the whole glyph, which works for codes up to 0xFFFF; a higher one would need
// a surrogate pair and does not fit this type. Passing 0 gives a string of length 1 holding a null
// character, not an empty string, so test for "no icon" before calling.
inline QString text(char16_t glyph)
{
    return QString(QChar(glyph));
}

} // namespace quillmark::ui::icons
