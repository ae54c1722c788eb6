/*
 * Builds the ordered value and label lists for the print selectors, and turns user input into
 * values the print code can use. Lists whose labels are just the value's name go through named(),
 * which capitalises that name; the others spell their labels out. Nothing here keeps state, so
 * each call builds a fresh list.
 */
#include "Print/print_choices.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace quillmark {

QString capitalised(const QString &name)
{
    // The empty check must come first, because front() may not be called on an empty string.
    return name.isEmpty() ? name : name.front().toUpper() + name.mid(1);
}

namespace {

template <typename Value>
QList<Choice<Value>> named(std::initializer_list<std::pair<Value, const char *>> names)
{
    QList<Choice<Value>> choices;
    // Keeps the order of the braces, so reordering a caller's list reorders the choices.
    for (const auto &[value, name] : names)
        choices.append({value, capitalised(QString::fromLatin1(name))});
    return choices;
}

} // namespace

QList<Choice<PrintAlignment>> alignmentChoices()
{
    using A = PrintAlignment;
    return named<A>({{A::center, "center"},
                     {A::left, "left"},
                     {A::right, "right"},
                     {A::top, "top"},
                     {A::bottom, "bottom"},
                     {A::topLeft, "topLeft"},
                     {A::topRight, "topRight"},
                     {A::bottomLeft, "bottomLeft"},
                     {A::bottomRight, "bottomRight"}});
}

QList<Choice<PrintQuality>> qualityChoices()
{
    using Q = PrintQuality;
    return named<Q>({{Q::draft, "draft"}, {Q::low, "low"}, {Q::normal, "normal"}, {Q::high, "high"}});
}

QList<Choice<ColorMode>> colorModeChoices()
{
    return named<ColorMode>({{ColorMode::monochrome, "monochrome"}, {ColorMode::color, "color"}});
}

QList<Choice<PageOrientation>> orientationChoices()
{
    return named<PageOrientation>({{PageOrientation::portrait, "portrait"}, {PageOrientation::landscape, "landscape"}});
}

QList<Choice<DuplexMode>> duplexChoices()
{
    return {{DuplexMode::singleSided, QStringLiteral("One-sided")},
            {DuplexMode::longEdge, QStringLiteral("Duplex (Long Edge)")},
            {DuplexMode::shortEdge, QStringLiteral("Duplex (Short Edge)")}};
}

QList<Choice<PdfRotation>> rotationChoices()
{
    // The degree sign rules out named(): its fromLatin1 would read the sign's two UTF-8 bytes as
    // two characters.
    return {{PdfRotation::automatic, QStringLiteral("Auto")},
            {PdfRotation::none, QStringLiteral("None (0°)")},
            {PdfRotation::rotate90, QStringLiteral("90°")},
            {PdfRotation::rotate180, QStringLiteral("180°")},
            {PdfRotation::rotate270, QStringLiteral("270°")}};
}

QList<Choice<ScalingChoice>> scalingChoices()
{
    return {{ScalingChoice::fit, QStringLiteral("Fit")},
            {ScalingChoice::actual, QStringLiteral("Actual")},
            {ScalingChoice::shrink, QStringLiteral("Shrink")},
            {ScalingChoice::paper, QStringLiteral("Paper")},
            {ScalingChoice::custom, QStringLiteral("Custom")}};
}

PrintScaling scalingFor(ScalingChoice choice, double factor)
{
    switch (choice) {
    case ScalingChoice::fit:
        return {PrintScaling::Kind::fitPage};
    case ScalingChoice::actual:
        return {PrintScaling::Kind::actualSize};
    case ScalingChoice::shrink:
        return {PrintScaling::Kind::shrinkToFit};
    case ScalingChoice::paper:
        return {PrintScaling::Kind::fitToPaper};
    case ScalingChoice::custom:
        break;
    }
    // Only custom gets here, and only here does `factor` count; the fixed choices ignore it.
    return PrintScaling::custom(factor);
}

std::optional<double> parseScaleFactor(const QString &text)
{
    bool ok = false;
    // The C locale keeps the point as decimal separator whatever the user's locale is.
    const double factor = QLocale::c().toDouble(text.trimmed(), &ok);
    // Text such as "inf" or "nan" can parse successfully, and NaN passes a `<= 0` test, hence the
    // separate finite check.
    if (!ok || !std::isfinite(factor) || factor <= 0)
        return std::nullopt;
    return factor;
}

QString fileNameFromPath(const QString &path)
{
    // Our own separator, and on Windows the native one too.
    qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    if (QDir::separator() != QLatin1Char('/'))
        last = qMax(last, path.lastIndexOf(QDir::separator()));
    // For "a/b.pdf" `last` is 1 and mid(2) gives "b.pdf"; a path ending in a separator gives an
    // empty name.
    return last < 0 ? path : path.mid(last + 1);
}

} // namespace quillmark
