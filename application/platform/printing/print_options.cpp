/*
 * Checks the page ranges and copies a user types, and turns a print request into the name and
 * value pairs sent to the print system. The parsers throw errors whose messages quote the input.
 * checkPageRangeFits is a separate step after parsePageRange because it needs the document's page
 * count. jobAttributes does no checking of its own: it writes the copies and range as they stand,
 * then maps each option through the small keyword helpers.
 */
#include "platform/printing/print_options.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Joins several lambdas into one callable for std::visit, which picks the lambda by the type the
// option holds. An option type that no lambda accepts fails to compile.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the compiler work out Ts from the lambdas in the braces; C++17 needs this guide for an
// aggregate.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

QString alignmentKeyword(PrintAlignment alignment)
{
    switch (alignment) {
    case PrintAlignment::center:
        return QStringLiteral("center");
    case PrintAlignment::left:
        return QStringLiteral("left");
    case PrintAlignment::right:
        return QStringLiteral("right");
    case PrintAlignment::top:
        return QStringLiteral("top");
    case PrintAlignment::bottom:
        return QStringLiteral("bottom");
    case PrintAlignment::topLeft:
        return QStringLiteral("top-left");
    case PrintAlignment::topRight:
        return QStringLiteral("top-right");
    case PrintAlignment::bottomLeft:
        return QStringLiteral("bottom-left");
    case PrintAlignment::bottomRight:
        return QStringLiteral("bottom-right");
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case; this
    // fallback serves a value that matches none.
    return QStringLiteral("center");
}

// IPP print-quality: 3 draft, 4 normal, 5 high; IPP has no lower step than draft.
QString qualityValue(PrintQuality quality)
{
    switch (quality) {
    case PrintQuality::draft:
    case PrintQuality::low:
        return QStringLiteral("3");
    case PrintQuality::normal:
        return QStringLiteral("4");
    case PrintQuality::high:
        return QStringLiteral("5");
    }
    return QStringLiteral("4");
}

QString sidesKeyword(DuplexMode duplex)
{
    switch (duplex) {
    case DuplexMode::singleSided:
        return QStringLiteral("one-sided");
    case DuplexMode::longEdge:
        return QStringLiteral("two-sided-long-edge");
    case DuplexMode::shortEdge:
        return QStringLiteral("two-sided-short-edge");
    }
    return QStringLiteral("one-sided");
}

// Automatic and none both add no turn here; jobAttributes tells them apart by sending an extra
// attribute for none.
int rotationDegrees(PdfRotation rotation)
{
    switch (rotation) {
    case PdfRotation::rotate90:
        return 90;
    case PdfRotation::rotate180:
        return 180;
    case PdfRotation::rotate270:
        return 270;
    case PdfRotation::automatic:
    case PdfRotation::none:
        break;
    }
    return 0;
}

// IPP orientation-requested for a turn of the page content, counter-clockwise:
// 3 portrait, 4 landscape (90°), 6 reverse portrait (180°), 5 reverse landscape (270°).
QString orientationValue(int degrees)
{
    // The remainder of a negative number is negative in C++, so 360 is added before the second
    // remainder: -90 becomes 270, and 450 becomes 90.
    switch (((degrees % 360) + 360) % 360) {
    case 90:
        return QStringLiteral("4");
    case 180:
        return QStringLiteral("6");
    case 270:
        return QStringLiteral("5");
    default:
        return QStringLiteral("3");
    }
}

// Each kind gives one attribute except custom, which also sends a percentage. fitToPaper uses a
// different attribute name from the other kinds.
QList<JobAttribute> scalingAttributes(const PrintScaling &scaling)
{
    switch (scaling.kind) {
    case PrintScaling::Kind::fitPage:
        return {{QStringLiteral("print-scaling"), QStringLiteral("fit")}};
    case PrintScaling::Kind::actualSize:
        return {{QStringLiteral("print-scaling"), QStringLiteral("none")}};
    case PrintScaling::Kind::shrinkToFit:
        return {{QStringLiteral("print-scaling"), QStringLiteral("auto-fit")}};
    case PrintScaling::Kind::fitToPaper:
        return {{QStringLiteral("fit-to-page"), QStringLiteral("true")}};
    case PrintScaling::Kind::custom:
        break;
    }
    // The factor is held to 1 to 1000 percent, so 1.5 gives 150 and 20 gives 1000. Rounding
    // matters because 0.29 * 100 falls just below 29 in floating point and would be cut to 28.
    const long percent = std::lround(std::clamp(scaling.factor, 0.01, 10.0) * 100);
    return {{QStringLiteral("print-scaling"), QStringLiteral("none")},
            {QStringLiteral("scaling"), QString::number(percent)}};
}

} // namespace

// Writes the form parsePageRange accepts, without spaces: "1-3, 5-5" comes back as "1-3,5". A
// range without spans gives an empty text.
QString PageRange::text() const
{
    QStringList parts;
    for (const PageSpan &span : spans)
        parts << (span.first == span.last ? QString::number(span.first)
                                          : QStringLiteral("%1-%2").arg(span.first).arg(span.last));
    return parts.join(QLatin1Char(','));
}

// Spans are kept in the order written and are neither sorted nor merged, so "5,1-3,2" gives three
// spans. Every span returned has first at least 1 and last no lower than first.
PageRange parsePageRange(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw PageRangeError("Page range string cannot be empty.");
    // Spaces are allowed around commas but not around the hyphen: "1-3, 5" passes, while "1 - 3",
    // "-2" and "1,,3" do not. The pattern also ensures that the split below yields one or two
    // numbers for each part.
    static const QRegularExpression form(QStringLiteral(R"(^\s*\d+(-\d+)?(\s*,\s*\d+(-\d+)?)*\s*$)"));
    const auto invalid = [&trimmed] {
        return PageRangeError(QStringLiteral("Invalid page range format: \"%1\". Use a format like \"1-3,5,7-9\".")
                                  .arg(trimmed)
                                  .toStdString());
    };
    if (!form.match(trimmed).hasMatch())
        throw invalid();
    PageRange range;
    for (const QString &part : trimmed.split(QLatin1Char(','))) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        bool firstOk = false;
        // Starts true because a single page has no second number to convert.
        bool lastOk = true;
        PageSpan span;
        span.first = ends.first().toInt(&firstOk);
        span.last = ends.size() > 1 ? ends.last().toInt(&lastOk) : span.first;
        // The pattern sets no limit on digits, so a number too large for int gets this far and is
        // caught here.
        if (!firstOk || !lastOk)
            throw invalid();
        if (span.first < 1)
            throw PageRangeError(QStringLiteral("Page numbers start at 1: \"%1\".").arg(part.trimmed()).toStdString());
        if (span.last < span.first)
            throw PageRangeError(QStringLiteral("\"%1\" runs backwards. Write the lower page first, like \"%2-%3\".")
                                     .arg(part.trimmed())
                                     .arg(span.last)
                                     .arg(span.first)
                                     .toStdString());
        range.spans << span;
    }
    return range;
}

// Throws for the first span that runs past the end: "1-3,9-12" against 10 pages names "9-12".
// Testing last alone is enough because parsePageRange keeps first from exceeding it.
void checkPageRangeFits(const PageRange &range, int pageCount)
{
    for (const PageSpan &span : range.spans) {
        if (span.last <= pageCount)
            continue;
        const QString spanText = span.first == span.last ? QString::number(span.first)
                                                         : QStringLiteral("%1-%2").arg(span.first).arg(span.last);
        throw PageRangeError((pageCount == 1 ? QStringLiteral("The document has 1 page: \"%1\" is past its end.")
                                             : QStringLiteral("The document has %2 pages: \"%1\" is past its end."))
                                 .arg(spanText)
                                 .arg(pageCount)
                                 .toStdString());
    }
}

// Surrounding spaces are ignored, so " 2 " gives 2. An empty text, "2.5" and a number too large
// for int all fail the conversion and get the same message as one out of range.
int parseCopies(const QString &text)
{
    bool ok = false;
    const int copies = text.trimmed().toInt(&ok);
    if (!ok || copies < 1 || copies > kMaxCopies)
        throw CopiesError(QStringLiteral("Copies must be a whole number from 1 to %1, not \"%2\".")
                              .arg(kMaxCopies)
                              .arg(text.trimmed())
                              .toStdString());
    return copies;
}

// Options become attributes in list order and repeated names are not removed. Since a later
// attribute of the same name wins in a Submission, an extra option can override the copies, range
// or scaling written before it.
QList<JobAttribute> jobAttributes(const PrintRequest &request)
{
    QList<JobAttribute> attributes{{QStringLiteral("copies"), QString::number(request.copies)}};
    if (request.pageRange)
        attributes.append({QStringLiteral("page-ranges"), request.pageRange->text()});
    attributes.append(scalingAttributes(request.scaling));

    // Orientation and rotation are one attribute: the orientation's turn plus
    // the rotation's. Without a rotation the print system turns pages to fit
    // the paper by itself; "none" asks it not to.
    int orientationDegrees = 0;
    // An index rather than a pointer, because later appends may move the list's storage.
    std::optional<int> orientationAt;
    std::optional<PdfRotation> rotation;
    for (const PrintOption &option : request.options) {
        std::visit(Overloaded{
                       [&](const PaperSizeOption &size) {
                           attributes.append({QStringLiteral("media"), size.id});
                       },
                       [&](const PaperSourceOption &source) {
                           attributes.append({QStringLiteral("media-source"), source.id});
                       },
                       [&](PrintAlignment alignment) {
                           attributes.append({QStringLiteral("position"), alignmentKeyword(alignment)});
                       },
                       [&](PageOrientation orientation) {
                           orientationDegrees = orientation == PageOrientation::landscape ? 90 : 0;
                           // A repeated orientation changes the turn but keeps the first one's
                           // place, so the attribute is added once. Its value stays empty until
                           // after the loop, because a rotation may still follow.
                           if (!orientationAt) {
                               orientationAt = int(attributes.size());
                               attributes.append({QStringLiteral("orientation-requested"), QString()});
                           }
                       },
                       [&](ColorMode mode) {
                           attributes.append({QStringLiteral("print-color-mode"),
                                              mode == ColorMode::monochrome ? QStringLiteral("monochrome")
                                                                            : QStringLiteral("color")});
                       },
                       [&](PrintQuality quality) {
                           attributes.append({QStringLiteral("print-quality"), qualityValue(quality)});
                       },
                       [&](DuplexMode duplex) {
                           attributes.append({QStringLiteral("sides"), sidesKeyword(duplex)});
                       },
                       [&](PdfRotation turn) {
                           rotation = turn;
                           if (turn == PdfRotation::none)
                               attributes.append({QStringLiteral("pdftopdfAutoRotate"), QStringLiteral("false")});
                       },
                       [&](const CollateOption &collate) {
                           attributes.append({QStringLiteral("multiple-document-handling"),
                                              collate.collate
                                                  ? QStringLiteral("separate-documents-collated-copies")
                                                  : QStringLiteral("separate-documents-uncollated-copies")});
                       },
                       [&](const ExtraOption &extra) {
                           attributes.append({extra.key, extra.value});
                       },
                   },
                   option);
    }
    // Landscape with rotate90 makes 180 and is sent as "6"; landscape with rotate270 makes 360, a
    // full turn, and is sent as "3".
    const int degrees = orientationDegrees + (rotation ? rotationDegrees(*rotation) : 0);
    // An orientation that was asked for is sent even when the turns add up to zero. Without one,
    // the attribute is added only for a real turn, which leaves the print system free to choose
    // otherwise.
    if (orientationAt)
        attributes[*orientationAt].second = orientationValue(degrees);
    else if (degrees != 0)
        attributes.append({QStringLiteral("orientation-requested"), orientationValue(degrees)});
    return attributes;
}

} // namespace quillmark
