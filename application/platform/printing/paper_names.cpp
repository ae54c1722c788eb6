/*
 * Turns PWG media names and the print system's own labels into paper names and dimension texts for
 * users. paperSizeName tries three sources in turn: the given label when it is a real name, then
 * the fixed table, then a name built from the parts of the media name. paperSizeDimensions works
 * apart from this and takes only the choice of unit from the media name.
 */
#include "platform/printing/paper_names.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace quillmark {

namespace {

// Names the PWG media table gives sizes whose plain name part reads poorly.
constexpr std::pair<const char *, const char *> kNamedSizes[] = {
    {"na_letter", "Letter"},
    {"na_legal", "Legal"},
    {"na_executive", "Executive"},
    {"na_ledger", "Tabloid"},
    {"na_invoice", "Statement"},
    {"na_govt-letter", "Government Letter"},
    {"na_govt-legal", "Government Legal"},
    {"na_foolscap", "Foolscap"},
    {"na_number-9", "Envelope #9"},
    {"na_number-10", "Envelope #10"},
    {"na_number-11", "Envelope #11"},
    {"na_number-12", "Envelope #12"},
    {"na_monarch", "Monarch Envelope"},
    {"na_a2", "A2 Envelope"},
    {"na_personal", "Personal Envelope"},
    {"iso_dl", "DL Envelope"},
    {"om_small-photo", "Small Photo"},
    {"om_folio", "Folio"},
    {"oe_photo-l", "Photo L"},
    {"na_5x7", "Photo 5 x 7"},
    {"na_oficio", "Oficio"},
};

// The pattern must be followed by the end or an opening bracket, so "210 x 297 mm (Borderless)"
// still counts as bare dimensions, while "4 x 6 Photo" counts as a name.
bool isOnlyDimensions(const QString &text)
{
    static const QRegularExpression dimensions(
        QStringLiteral(R"(^\s*[\d.,]+\s*[x×]\s*[\d.,]+\s*(mm|cm|in|inch|inches|"|″)?\s*($|\())"),
        QRegularExpression::CaseInsensitiveOption);
    return dimensions.match(text).hasMatch();
}

QString capitalised(const QString &words)
{
    // Dropping empty parts keeps part[0] valid when the words hold doubled spaces.
    QStringList parts = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &part : parts)
        part[0] = part[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

// "iso_a4" → "A4", "jis_b5" → "JIS B5", "iso_c5" → "C5 Envelope",
// "na_index-4x6" → "Index Card 4 x 6", others by their name part.
QString nameOfFamily(const QString &family, const QString &part)
{
    static const QRegularExpression seriesSize(QStringLiteral("^([abc])(\\d+)$"));
    static const QRegularExpression indexCard(QStringLiteral("^index-(\\d+)x(\\d+)$"));
    // A series size of a family other than iso or jis falls through to the plain words at the end.
    if (const QRegularExpressionMatch series = seriesSize.match(part); series.hasMatch()) {
        QString size = series.captured(1).toUpper() + series.captured(2);
        if (family == QLatin1String("jis"))
            return QStringLiteral("JIS ") + size;
        if (family == QLatin1String("iso") && series.captured(1) == QLatin1String("c"))
            return size + QStringLiteral(" Envelope");
        if (family == QLatin1String("iso"))
            return size;
    }
    if (const QRegularExpressionMatch card = indexCard.match(part); card.hasMatch())
        return QStringLiteral("Index Card %1 x %2").arg(card.captured(1), card.captured(2));
    QString words = part;
    words.replace(QLatin1Char('-'), QLatin1Char(' '));
    return capitalised(words);
}

} // namespace

QString paperSizeName(const QString &mediaId, const QString &given)
{
    if (!given.trimmed().isEmpty() && !isOnlyDimensions(given))
        return given;
    // class_name_dimensions, and "_borderless" (or another variant) after it.
    const QStringList fields = mediaId.split(QLatin1Char('_'));
    // Without class, name and dimensions there is nothing to build from, so even a dimensions-only
    // label is returned, and the media name only when the label is blank.
    if (fields.size() < 3)
        return given.trimmed().isEmpty() ? mediaId : given;
    const QString &family = fields[0];
    const QString &part = fields[1];
    QString name;
    for (const auto &[id, known] : kNamedSizes)
        if (family + QLatin1Char('_') + part == QLatin1String(id))
            name = QString::fromUtf8(known);
    // The table has to come first: nameOfFamily would turn "na_a2" into plain "A2".
    if (name.isEmpty())
        name = nameOfFamily(family, part);
    // Fields from the fourth on are variants: "na_letter_8.5x11in_borderless" gives "Letter
    // (Borderless)".
    for (const QString &variant : fields.mid(3))
        name += QStringLiteral(" (%1)").arg(capitalised(QString(variant).replace(QLatin1Char('-'), QLatin1Char(' '))));
    return name;
}

QString paperSizeDimensions(const QString &mediaId, double widthMm, double heightMm)
{
    // The numbers are written with two decimals, so only zeros at the end of the fraction go:
    // "8.50" becomes "8.5" and "100.00" becomes "100".
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    const auto number = [](double value) { return QString::number(value, 'f', 2).remove(trailingZeros); };
    if (mediaId.startsWith(QLatin1String("na_")))
        return QStringLiteral("%1 x %2 in").arg(number(widthMm / 25.4), number(heightMm / 25.4));
    return QStringLiteral("%1 x %2 mm").arg(number(widthMm), number(heightMm));
}

} // namespace quillmark
