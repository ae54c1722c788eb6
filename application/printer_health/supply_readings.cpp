/*
 * Turns raw supply values into what is shown: a level into a percentage or a special level, a
 * marker colour into a name, and texts or colours into a yes or no about colour printing. No state
 * is shared beyond constant tables and compiled patterns. Names and the chromatic test both read
 * "#RRGGBB" values through markerColours, so a string without one gives no name and counts as not
 * chromatic. supplyReadout normalises a level once, after which percent() and text() need only
 * test its sign.
 */
#include "printer_health/supply_readings.h"

#include "base/record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillmark {

using namespace probe_parsing;

namespace {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    int spread() const { return std::max({red, green, blue}) - std::min({red, green, blue}); }
};

// The "#RRGGBB" values of a marker colour, in order; none when it holds none.
QList<Rgb> markerColours(const QString &colour)
{
    static const QRegularExpression value(QStringLiteral("#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})"));
    QList<Rgb> colours;
    // At most 16 values are read, which bounds the list however long the device's string is.
    for (QRegularExpressionMatchIterator it = value.globalMatch(colour); it.hasNext() && colours.size() < 16;) {
        const QRegularExpressionMatch match = it.next();
        colours << Rgb{match.captured(1).toInt(nullptr, 16), match.captured(2).toInt(nullptr, 16),
                       match.captured(3).toInt(nullptr, 16)};
    }
    return colours;
}

// The largest difference in one channel, not the sum, so a limit on it holds for red, green and
// blue separately.
int channelDistance(const Rgb &a, const Rgb &b)
{
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// The name of the inks and toners printers use, for a colour near enough to
// one of them; several colours in one marker are a multi-colour cartridge.
QString colourName(const QString &colour)
{
    static const std::pair<Rgb, const char *> kNamed[] = {
        {{0, 0, 0}, "Black"}, {{0, 255, 255}, "Cyan"}, {{255, 0, 255}, "Magenta"}, {{255, 255, 0}, "Yellow"},
        {{255, 0, 0}, "Red"}, {{0, 255, 0}, "Green"},  {{0, 0, 255}, "Blue"},      {{128, 128, 128}, "Grey"},
    };
    // 48 steps per channel: "#10D0F0" is 47 from cyan in green and gets its name, "#00C8FF" is 55
    // away and gets none. The named colours differ by at least 127 in some channel, so at most one
    // can be this near.
    constexpr int kNearEnough = 0x30;
    const QList<Rgb> colours = markerColours(colour);
    if (colours.size() > 1)
        return QStringLiteral("Colour");
    if (colours.isEmpty())
        return QString();
    const Rgb &given = colours.first();
    const auto nearest = std::min_element(std::begin(kNamed), std::end(kNamed), [&given](const auto &a, const auto &b) {
        return channelDistance(given, a.first) < channelDistance(given, b.first);
    });
    return channelDistance(given, nearest->first) <= kNearEnough ? QString::fromLatin1(nearest->second) : QString();
}

std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (const std::optional<qint64> integer = integerOf(value))
        return integer;
    // A float counts only when it has no fraction: 45.0 gives 45, 45.5 gives nothing and so reads
    // as unknown. The 1e15 limit keeps the cast well inside qint64.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return qint64(number);
    }
    return std::nullopt;
}

} // namespace

std::optional<int> SupplyReadout::percent() const
{
    return level >= 0 ? std::optional<int>(level) : std::nullopt;
}

QString SupplyReadout::text() const
{
    return level >= 0 ? QStringLiteral("%1%").arg(level) : specialLevelText(level);
}

SupplyReadout supplyReadout(const QVariant &level)
{
    const std::optional<qint64> number = wholeNumber(level);
    // Relies on kLevelSomeRemaining being the lowest level with a meaning: -3 passes, -4 becomes
    // unknown.
    if (!number || *number < kLevelSomeRemaining)
        return {kLevelUnknown};
    // The cap comes before the narrowing to int, so 5000000000 gives 100 and not a wrapped number.
    return {int(std::min<qint64>(*number, 100))};
}

QString supplyName(const QString &name, const QString &colour, int index)
{
    if (!name.trimmed().isEmpty())
        return name;
    const QString named = colourName(colour);
    return named.isEmpty() ? QStringLiteral("Supply #%1").arg(index + 1) : named;
}

bool namesColour(const QString &text)
{
    // The word boundaries keep "red" from matching in "Reduced". The lookahead refuses "photo
    // conductor" and "photo-conductor" but lets "Photo Black" through.
    static const QRegularExpression colourWord(
        QStringLiteral("\\b(cyan|magenta|yellow|red|green|blue|colou?rs?|cmyk?|tri-?colou?r|"
                       "photo(?!\\s*-?\\s*conductor))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return colourWord.match(text).hasMatch();
}

bool namesColour(const QStringList &texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const QString &text) { return namesColour(text); });
}

bool markerColourIsChromatic(const QString &colour)
{
    // Compares the spread between the strongest and weakest channel: "#202830" spreads 16 and is
    // greyish, "#00FFFF" spreads 255 and is a colour.
    constexpr int kGreyish = 0x40; // channels this close are black, grey or white
    const QList<Rgb> colours = markerColours(colour);
    return std::any_of(colours.begin(), colours.end(), [](const Rgb &rgb) { return rgb.spread() >= kGreyish; });
}

} // namespace quillmark
