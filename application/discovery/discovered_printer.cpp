/*
 * Turns what a scan learns about printers into list entries, and those entries into the texts
 * shown for them. TXT values are decoded and a model text is derived from them; addOrMergePrinter
 * then folds each sighting into the caller's list, comparing UUIDs before normalized names and
 * hosts. The model text is later split into brand and number for the card title and the copied
 * value, both of which fall back to the name when the model is a placeholder.
 */
#include "discovery/discovered_printer.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace quillmark {

QString decodeTxt(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return QStringLiteral("N/A");
    // Stateless makes a sequence cut off at the end an error at once, rather than bytes held back
    // for a next chunk.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = strict.decode(*bytes);
    if (strict.hasError())
        return QStringLiteral("N/A");
    return text;
}

QString deriveModel(const QMap<QString, QString> &txt, const std::optional<QString> &instanceName)
{
    static const QRegularExpression parentheses(QStringLiteral("[()]"));
    // Presence decides, not content: an empty "product" still wins over a filled "ty".
    if (txt.contains(QStringLiteral("product")))
        return QString(txt.value(QStringLiteral("product"))).remove(parentheses);
    if (txt.contains(QStringLiteral("ty")))
        return txt.value(QStringLiteral("ty"));
    if (instanceName)
        return *instanceName;
    return QStringLiteral("Unknown Model");
}

QString normalizeKey(const QString &name, const std::optional<QString> &ip)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\\-_]+"));
    static const QRegularExpression nonWord(QStringLiteral("[^A-Za-z0-9]+")); // [\W_]+ over ASCII word characters
    // "HP Laser-Jet_5" on host "p.local" ends as "hplaserjet5|p.local"; without a host the key is
    // just "hplaserjet5".
    QString key = name.toLower().trimmed();
    key.replace(separators, QStringLiteral(" "));
    key.remove(nonWord);
    if (ip && !ip->isEmpty())
        return key + QLatin1Char('|') + *ip;
    return key;
}

// The entry already listed keeps its name and model; the newcomer fills gaps and may bring a
// preferred service.
static void merge(DiscoveredPrinter &into, const DiscoveredPrinter &from)
{
    for (const QString &connection : from.connections)
        if (!into.connections.contains(connection))
            into.connections << connection;
    if ((!into.ip || into.ip->isEmpty()) && from.ip && !from.ip->isEmpty())
        into.ip = from.ip;
    // Address and port move as a pair, so a port is not combined with another sighting's address.
    if (into.address.isEmpty() && !from.address.isEmpty()) {
        into.address = from.address;
        into.port = from.port;
    }
    if (from.service && (!into.service || preferService(*from.service, *into.service)))
        into.service = from.service;
}

QString deviceUuid(const DiscoveredPrinter &printer)
{
    if (!printer.service)
        return QString();
    QString uuid = printer.service->txt.value(QStringLiteral("UUID")).trimmed().toLower();
    // Lower-casing came first, so "URN:UUID:" is cut as well; 9 is the prefix's length.
    if (uuid.startsWith(QLatin1String("urn:uuid:")))
        uuid.remove(0, 9);
    return uuid;
}

int addOrMergePrinter(QList<DiscoveredPrinter> &printers, const DiscoveredPrinter &printer)
{
    // One device's announcements merge: the same UUID in every service type
    // it offers, or the same instance name on the same host. A print server
    // announces many printers on one host, and those stay apart.
    const QString uuid = deviceUuid(printer);
    // An empty UUID is no identity: comparing it would join all entries that announce none. This
    // pass covers the whole list before names are tried, so a UUID match further down beats an
    // earlier name match.
    if (!uuid.isEmpty()) {
        for (int i = 0; i < printers.size(); ++i) {
            if (deviceUuid(printers[i]) == uuid) {
                merge(printers[i], printer);
                return i;
            }
        }
    }
    const QString key = normalizeKey(printer.name, printer.ip);
    for (int i = 0; i < printers.size(); ++i) {
        const QString otherUuid = deviceUuid(printers[i]);
        // Only two known, different UUIDs keep equal keys apart; if either side lacks one, name
        // and host decide.
        const bool otherDevice = !uuid.isEmpty() && !otherUuid.isEmpty() && otherUuid != uuid;
        if (!otherDevice && normalizeKey(printers[i].name, printers[i].ip) == key) {
            merge(printers[i], printer);
            return i;
        }
    }
    printers << printer;
    return int(printers.size()) - 1;
}

namespace {
// The most a Bluetooth device name holds (248 bytes, so never more characters).
constexpr qsizetype kMaxBluetoothName = 248;
} // namespace

QString oneLineDeviceName(const QString &text)
{
    QString line = text.left(kMaxBluetoothName);
    // With a pair at indexes 247 and 248, the cut keeps only its first half, and chopping leaves
    // 247 units.
    if (!line.isEmpty() && line.back().isHighSurrogate() && line.size() < text.size())
        line.chop(1); // the cut fell inside a pair
    // Each unit is replaced one for one, so the length holds; surrogates have a category of their
    // own and stay intact.
    for (QChar &c : line) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return line;
}

bool isLikelyBluetoothPrinter(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QString lower = name.toLower();
    static const char *const keywords[] = {"printer", "hp",      "epson",    "canon",   "brother", "samsung",
                                           "xerox",   "ricoh",   "lexmark",  "kyocera", "pantum",  "zebra",
                                           "dymo",    "toshiba", "fujifilm", "mfc"};
    // Keywords match anywhere in the lower-cased name, so new ones must be lower case too.
    for (const char *keyword : keywords)
        if (lower.contains(QLatin1String(keyword)))
            return true;
    // Anchored at the start: "tm-88" matches, but "my tm-88" (space) and "tm-m30" (no digit after
    // the hyphen) do not.
    static const QRegularExpression modelLike(QStringLiteral("^[a-z0-9\\-]+\\-\\d+"),
                                              QRegularExpression::CaseInsensitiveOption);
    return modelLike.match(lower).hasMatch();
}

bool isPlaceholderModel(const QString &model)
{
    // What the TXT decoding gives for an absent or unreadable value, what
    // deriving gives when nothing names the model, and the usual stand-ins.
    static const QStringList placeholders{QStringLiteral("n/a"),     QStringLiteral("na"),
                                          QStringLiteral("none"),    QStringLiteral("null"),
                                          QStringLiteral("unknown"), QStringLiteral("unknown model"),
                                          QStringLiteral("-"),       QStringLiteral("?")};
    const QString text = model.simplified().toLower();
    return text.isEmpty() || placeholders.contains(text);
}

std::pair<QString, QString> splitBrandAndModel(const DiscoveredPrinter &printer)
{
    // Any Unicode white space separates words: names often carry no-break or
    // thin spaces between maker and model.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    if (isPlaceholderModel(printer.model))
        return {}; // a name says nothing reliable about the maker
    // Trimming first keeps the split from yielding an empty first word as the brand.
    const QString source = printer.model.trimmed().replace(whitespace, QStringLiteral(" "));
    const QStringList words = source.split(QLatin1Char(' '));
    if (words.size() == 1)
        return {words.first(), QString()};
    // "HP LaserJet 400" gives "HP" and "LaserJet 400".
    return {words.first(), words.mid(1).join(QLatin1Char(' '))};
}

QString cardTitle(const DiscoveredPrinter &printer)
{
    QString modelNumber = splitBrandAndModel(printer).second;
    return modelNumber.isEmpty() ? printer.name.trimmed() : modelNumber;
}

QString copyValue(const DiscoveredPrinter &printer)
{
    QString modelNumber = splitBrandAndModel(printer).second;
    if (!modelNumber.isEmpty())
        return modelNumber;
    // Reached with a one-word model too, which has a brand but no number: that word is copied,
    // while cardTitle shows the printer's name.
    if (!isPlaceholderModel(printer.model))
        return printer.model.trimmed();
    return printer.name.trimmed();
}

} // namespace quillmark
