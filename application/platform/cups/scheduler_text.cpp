/*
 * Turns outside text into a single bounded line of valid UTF-8 and checks queue names against a
 * narrow ASCII set. schedulerText() walks the text one decoded character at a time, so its
 * decisions fall on whole characters.
 */
#include "platform/cups/scheduler_text.h"

#include <algorithm>
#include <cctype>

namespace quillmark::cups {

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are not UTF-8 (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate or a value past U+10FFFF).
std::size_t decode(const std::string &text, std::size_t at, char32_t &codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence cut short.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. C0 AF decodes to 0x2F,
    // below 0x80, and is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool breaksTheLine(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 || codePoint == 0x2029;
}

} // namespace

std::string schedulerText(const std::string &text, std::size_t maxBytes)
{
    std::string cleaned;
    cleaned.reserve(std::min(text.size(), maxBytes));
    bool pendingSpace = false;
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = decode(text, at, codePoint);
        if (length == 0) {
            // Skips one byte only, as the next may begin a valid character.
            ++at;
            continue;
        }
        if (codePoint == ' ' || breaksTheLine(codePoint)) {
            // The space is owed, not written, until another character follows; this trims both
            // ends and joins runs, so " a\n\tb " becomes "a b".
            pendingSpace = !cleaned.empty();
            at += length;
            continue;
        }
        // Space and character must fit together, so a cut never leaves a trailing space.
        const std::size_t needed = length + (pendingSpace ? 1 : 0);
        if (cleaned.size() + needed > maxBytes)
            break;
        if (pendingSpace)
            cleaned += ' ';
        pendingSpace = false;
        cleaned.append(text, at, length);
        at += length;
    }
    return cleaned;
}

bool isPlainQueueName(const std::string &name)
{
    if (name.empty() || name.size() > 127 || name.front() == '-')
        return false;
    for (const char c : name) {
        // std::isalnum is undefined for negative values, hence the unsigned byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || !(std::isalnum(byte) || c == '_' || c == '-'))
            return false;
    }
    return true;
}

} // namespace quillmark::cups
