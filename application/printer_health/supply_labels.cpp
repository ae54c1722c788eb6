/*
 * Finds a label for each of a printer's supplies, trying recorded labels first, then colour names
 * read from attribute texts, and stock names when all are blank.
 */
#include "printer_health/supply_labels.h"

#include "printer_health/probe_parsing.h"
#include "printer_health/record_keys.h"

namespace quillmark {

QStringList parseColorNamesFromAttributes(const QStringList &words)
{
    static const std::pair<const char *, const char *> needles[] = {
        {"black", "Black"}, {"cyan", "Cyan"}, {"magenta", "Magenta"}, {"yellow", "Yellow"},
        {"k", "Black"},     {"c", "Cyan"},    {"m", "Magenta"},       {"y", "Yellow"},
    };
    QStringList names;
    for (const QString &word : words) {
        const QString lower = word.toLower();
        // One word yields at most one name, and full names are tried before single letters: "dark
        // cyan" gives Cyan because "cyan" is tested before "k". Words that match nothing add no
        // entry, so places may shift.
        for (const auto &[needle, name] : needles) {
            if (lower.contains(QLatin1String(needle))) {
                names << QString::fromLatin1(name);
                break;
            }
        }
    }
    return names;
}

// Later sources are asked only while labels are too few, and their names are appended, not matched
// by place. A count of 0 gives an empty list.
QStringList extractSupplyLabels(const Record &details, const std::optional<PrinterReport> &report, int count)
{
    QStringList labels;
    if (const auto list = listOf(details.value(keys::supplyLabels)))
        for (const QVariant &item : *list)
            labels << item.toString();
    if (labels.size() < count && report) {
        if (const auto target = recordOf(report->metrics.value(keys::targetInfo)))
            if (listOf(target->value(keys::attributesText)))
                labels += parseColorNamesFromAttributes(textListOf(target->value(keys::attributesText)));
    }
    if (labels.size() < count && listOf(details.value(QStringLiteral("raw_attributes_list"))))
        labels += parseColorNamesFromAttributes(textListOf(details.value(QStringLiteral("raw_attributes_list"))));
    while (labels.size() < count)
        labels << QString();
    labels = labels.mid(0, count);

    // One non-blank label is enough to keep the list as it is, blanks included.
    bool allBlank = count > 0;
    for (const QString &label : labels)
        allBlank = allBlank && label.trimmed().isEmpty();
    if (allBlank) {
        static const QStringList one{QStringLiteral("Black")};
        static const QStringList two{QStringLiteral("Black"), QStringLiteral("Cyan")};
        static const QStringList three{QStringLiteral("Cyan"), QStringLiteral("Magenta"), QStringLiteral("Black")};
        static const QStringList four{QStringLiteral("Black"), QStringLiteral("Cyan"), QStringLiteral("Magenta"),
                                      QStringLiteral("Yellow")};
        labels = count == 1 ? one : count == 2 ? two : count == 3 ? three : four;
        // Only counts above four get here: six supplies become the four colours, then "Supply #5"
        // and "Supply #6".
        for (int i = 5; i <= count; ++i)
            labels << QStringLiteral("Supply #%1").arg(i);
    }
    return labels;
}

} // namespace quillmark
