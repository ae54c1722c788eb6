/*
 * Turns the attributes a printer answered with into a DeviceReading, then writes that reading into
 * the record kept for the printer. readDeviceAnswer decodes the state, reasons, certificate and
 * supplies; supplies come from the printer-supply values, or from the marker attributes when those
 * yield no row. applyDeviceState recomputes the status from the device's bits plus what belongs to
 * the queue alone, and takeDeviceSupplies replaces the supply rows while keeping SNMP rows the
 * device did not name. Negative levels are special values rather than amounts, and a low mark of
 * -1 means none is known.
 */
#include "printer_health/device_reading.h"

#include "base/utf8_text.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/printer_decoding.h"
#include "printer_health/probe_parsing.h"
#include "printer_health/record_keys.h"
#include "printer_health/report_processing.h"

#include <QMap>
#include <QRegularExpression>

namespace quillmark {

using probe_parsing::kLevelSomeRemaining;
using probe_parsing::kLevelUnknown;

namespace {

QStringList texts(const std::vector<std::string> &values)
{
    QStringList list;
    for (const std::string &value : values)
        list << fromUtf8(value);
    return list;
}

// Empty, non-numeric or overflowing text gives nothing rather than 0, so a missing level is not
// taken for an empty supply.
std::optional<int> numberOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A level as a share of its capacity; the special levels as they are; a
// level the device gives no capacity for, unless it says it is in per cent,
// is not known as a share.
int percentOf(int level, std::optional<int> capacity, bool inPercent)
{
    // A negative below kLevelSomeRemaining is folded into kLevelUnknown, so only the special
    // values known here get through.
    if (level < 0)
        return level >= kLevelSomeRemaining ? level : kLevelUnknown;
    // 300 of 1200 gives 25, and 1300 of 1200 gives 108, which is cut to 100. The product is taken
    // in 64 bits because level * 100 overflows an int from about 21 million.
    if (capacity && *capacity > 0)
        return qBound(0, int(qint64(level) * 100 / *capacity), 100);
    if (inPercent)
        return qMin(level, 100);
    return kLevelUnknown;
}

// "tonerCartridge" -> "toner cartridge"
QString spacedKeyword(const QString &keyword)
{
    QString spaced;
    for (const QChar c : keyword) {
        // A leading capital gets no space before it, so "Black" becomes "black" and not " black".
        if (c.isUpper() && !spaced.isEmpty())
            spaced += QLatin1Char(' ');
        spaced += c == QLatin1Char('-') ? QChar(QLatin1Char(' ')) : c.toLower();
    }
    return spaced;
}

// A name for a supply the device describes only by its colorant and type.
QString labelFromFields(const QMap<QString, QString> &fields)
{
    // Placeholder colorants are dropped so they do not end up in the name: "unknown" with type
    // "toner" gives "Toner", while "black" with "tonerCartridge" gives "Black toner cartridge".
    QString colorant = fields.value(QStringLiteral("colorantname"));
    if (colorant == QLatin1String("unknown") || colorant == QLatin1String("none"))
        colorant.clear();
    QString label =
        (spacedKeyword(colorant) + QLatin1Char(' ') + spacedKeyword(fields.value(QStringLiteral("type")))).trimmed();
    // Both fields may be missing, and indexing an empty string is not allowed.
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    return label;
}

// One character less than the limit is kept, so that the label with its ellipsis is exactly
// kMaxSupplyLabel long.
QString cutLabel(const QString &label)
{
    return label.size() > probe_parsing::kMaxSupplyLabel
        ? label.left(probe_parsing::kMaxSupplyLabel - 1) + QChar(0x2026)
        : label;
}

// Finds the low mark by name, ignoring case, not by position. The first marker of that name
// decides: if its mark lies outside 0 to 100 the result is -1, and no later marker is tried.
int markerLowMark(const device::PrinterAttributes &answer, const QString &label)
{
    for (std::size_t i = 0; i < answer.markerNames.size() && i < answer.markerLowLevels.size(); ++i)
        if (fromUtf8(answer.markerNames[i]).compare(label, Qt::CaseInsensitive) == 0) {
            const int low = answer.markerLowLevels[i];
            return low >= 0 && low <= 100 ? low : -1;
        }
    return -1;
}

QList<DeviceSupply> fromPrinterSupply(const device::PrinterAttributes &answer, QStringList &notes)
{
    QList<DeviceSupply> supplies;
    // The limit counts accepted supplies, so skipped entries do not use it up. The index still
    // advances over them, which keeps each description paired with its own supply.
    for (std::size_t i = 0; i < answer.supplies.size() && supplies.size() < kMostDeviceSupplies; ++i) {
        // A malformed value gives an empty map, which then has no level and ends up as a note
        // instead of a row.
        const QMap<QString, QString> fields = pwgSupplyFields(fromUtf8(answer.supplies[i]));
        const std::optional<int> level = numberOf(fields.value(QStringLiteral("level")));
        const QString description =
            i < answer.supplyDescriptions.size() ? fromUtf8(answer.supplyDescriptions[i]).trimmed() : QString();
        // Worked out before the checks because the receptacle's note uses it too.
        const QString label = cutLabel(description.isEmpty() ? labelFromFields(fields) : description);
        if (!level) {
            notes << QStringLiteral("printer-supply %1: no level").arg(i + 1);
            continue;
        }
        // Such a level rises as the supply wears: a waste box at 90 is nearly due for emptying,
        // but as a row it would read as 90 per cent left.
        if (fields.value(QStringLiteral("class")) == QLatin1String("receptacleThatIsFilled")) {
            notes << QStringLiteral("printer-supply %1 (%2): a receptacle, its level is how full it is")
                         .arg(i + 1)
                         .arg(label);
            continue;
        }
        const bool inPercent =
            fields.value(QStringLiteral("unit")).compare(QLatin1String("percent"), Qt::CaseInsensitive) == 0;
        // The colour stays empty on this path; only the marker attributes fill it.
        DeviceSupply supply{label, percentOf(*level, numberOf(fields.value(QStringLiteral("maxcapacity"))), inPercent),
                            markerLowMark(answer, label), QString()};
        supplies << supply;
    }
    return supplies;
}

// The levels decide how many markers there are. The other lists may be shorter, so each is checked
// by index and a missing entry becomes an empty text or -1.
QList<DeviceSupply> fromMarkers(const device::PrinterAttributes &answer, QStringList &notes)
{
    QList<DeviceSupply> supplies;
    for (std::size_t i = 0; i < answer.markerLevels.size() && supplies.size() < kMostDeviceSupplies; ++i) {
        const QString label =
            cutLabel(i < answer.markerNames.size() ? fromUtf8(answer.markerNames[i]).trimmed() : QString());
        const QString type = i < answer.markerTypes.size() ? fromUtf8(answer.markerTypes[i]) : QString();
        if (type.startsWith(QLatin1String("waste"))) {
            notes << QStringLiteral("marker %1 (%2): a waste receptacle, its level is how full it is")
                         .arg(i + 1)
                         .arg(label);
            continue;
        }
        const int low = i < answer.markerLowLevels.size() ? answer.markerLowLevels[i] : -1;
        QString colour = i < answer.markerColors.size() ? fromUtf8(answer.markerColors[i]) : QString();
        // Static, so the pattern is built once and not for each marker.
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!rgb.match(colour).hasMatch())
            colour.clear(); // "none", or one colour of several ("#00FFFF#FF00FF")
        // Marker levels are in per cent by definition.
        supplies << DeviceSupply{label, percentOf(answer.markerLevels[i], std::nullopt, true),
                                 low >= 0 && low <= 100 ? low : -1, colour};
    }
    return supplies;
}

QString trustText(const device::PrinterAttributes &answer)
{
    if (!answer.encrypted)
        return {};
    const QString trust = fromUtf8(answer.trust);
    // The order decides which reason is told: a certificate that is both self-signed and expired
    // is reported as expired. The remark about another name is added to whichever text was chosen.
    QString said;
    if (trust == QLatin1String("changed"))
        said = QStringLiteral("its certificate changed since it was last trusted; accepted for reading its state");
    else if (trust == QLatin1String("expired"))
        said = QStringLiteral("its certificate has expired; accepted for reading its state");
    else if (answer.selfSigned || trust != QLatin1String("ok"))
        said = QStringLiteral("its own self-signed certificate, accepted as the print system accepts a printer's own");
    else
        said = QStringLiteral("certificate trusted");
    if (!answer.namesTheHost)
        said += QStringLiteral(" (made out to another name)");
    const QString certificate = fromUtf8(answer.certificate);
    return QStringLiteral("Encrypted (TLS); ") + said
        + (certificate.isEmpty() ? QString() : QStringLiteral(" \u2014 ") + certificate);
}

QString stateWord(std::optional<int> state)
{
    // A missing state becomes 0, which has no case and so reads as unknown; 3, 4 and 5 are IPP's
    // printer states.
    switch (state.value_or(0)) {
    case 3:
        return QStringLiteral("idle");
    case 4:
        return QStringLiteral("processing");
    case 5:
        return QStringLiteral("stopped");
    default:
        return QStringLiteral("unknown");
    }
}

// What the print system decides about its queue itself, not the device.
constexpr std::uint32_t kQueueOwnBits = PrinterStatus::Paused | PrinterStatus::PendingDeletion
    | PrinterStatus::NotAvailable | PrinterStatus::Printing | PrinterStatus::Processing | PrinterStatus::Busy
    | PrinterStatus::Waiting | PrinterStatus::IoActive;

// Picks the queue's reasons that survive a device answer. "paused" or one starting with "cups-" is
// kept, while "media-empty" is not, because the device's own list speaks for that.
bool isQueueOwnReason(const QString &reason)
{
    static const QStringList own{QStringLiteral("paused"), QStringLiteral("moving-to-paused"),
                                 QStringLiteral("shutdown")};
    return own.contains(reason) || reason.startsWith(QLatin1String("cups-"));
}

} // namespace

// Splits "type=toner;level=40;" into two fields, the last semicolon being harmless. A part without
// a name and "=" voids the whole value, so "type=toner;40" gives an empty map. Keys are lowered,
// so look-ups must use lower case, such as "maxcapacity".
QMap<QString, QString> pwgSupplyFields(const QString &value)
{
    QMap<QString, QString> fields;
    for (const QString &part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return {};
        const QString key = part.left(equals).trimmed().toLower();
        // The first of two equal keys wins. Only the first "=" separates, so a value may contain
        // more of them.
        if (!fields.contains(key))
            fields.insert(key, part.mid(equals + 1).trimmed());
    }
    return fields;
}

// The two sources are not mixed: one usable printer-supply row is enough to leave the markers
// unread. Notes on printer-supply are held back until then and dropped if the markers are used, so
// the notes describe the source of the rows.
QList<DeviceSupply> deviceSupplies(const device::PrinterAttributes &answer, QStringList &notes)
{
    QStringList supplyNotes;
    QList<DeviceSupply> supplies = fromPrinterSupply(answer, supplyNotes);
    if (!supplies.isEmpty()) {
        notes += supplyNotes;
        return supplies;
    }
    return fromMarkers(answer, notes);
}

DeviceReading readDeviceAnswer(const device::PrinterAttributes &answer)
{
    DeviceReading reading;
    reading.answered = answer.answered;
    reading.problem = fromUtf8(answer.problem);
    // The problem and the certificate text are filled before the early return, so a failed query
    // can still explain itself.
    reading.tls = trustText(answer);
    if (!answer.answered)
        return reading;
    // A value outside IPP's three states leaves the state unset, which stateWord later shows as
    // unknown.
    if (answer.state >= 3 && answer.state <= 5)
        reading.state = answer.state;
    reading.reasons = texts(answer.stateReasons);
    // "none" is IPP's way of saying there are no reasons; with it removed, an empty list means
    // just that.
    reading.reasons.removeAll(QStringLiteral("none"));
    reading.statusBits = answer.statusBits;
    reading.message = fromUtf8(answer.stateMessage);
    reading.makeAndModel = fromUtf8(answer.makeAndModel);
    reading.supplies = deviceSupplies(answer, reading.notes);
    return reading;
}

// Without an answer the record is left untouched, so what the queue said still stands.
void applyDeviceState(Record &friendly, const std::optional<Record> &queue, const DeviceReading &device)
{
    if (!device.answered)
        return;
    const std::uint32_t queueBits =
        queue ? std::uint32_t(integerOf(queue->value(QStringLiteral("status"))).value_or(0)) : 0;
    // Outside the mask the device alone decides: an error bit the queue still holds disappears
    // once the device no longer reports it, while a pause of the queue remains.
    const std::uint32_t merged = (queueBits & kQueueOwnBits) | device.statusBits;
    // The device's reasons come first; the queue's are appended only if they are its own and not
    // already listed.
    QStringList reasons = device.reasons;
    for (const QString &reason : queue ? textListOf(queue->value(keys::stateReasons)) : QStringList())
        if (isQueueOwnReason(reason) && !reasons.contains(reason))
            reasons << reason;
    const QStringList words = decodePrinterStatus(merged);
    const FriendlyStatus status = mapStatusToFriendly(qint64(merged), words, reasons);
    friendly.insert(keys::rawStatusList, toVariantList(words));
    friendly.insert(keys::friendlyLabel, status.label);
    friendly.insert(keys::severity, status.severity);
    friendly.insert(QStringLiteral("suggestions"), toVariantList(status.suggestions));
    const QString connectivity = report_processing::connectivityOf(words);
    // It answered just now: whatever else, it is there.
    friendly.insert(QStringLiteral("connectivity"),
                    connectivity == QLatin1String("Unknown") ? QStringLiteral("Online") : connectivity);
    // Read back from the record, so it covers both a computed "Online" and the one put in for
    // "Unknown". For other results the reachable and last-connected values stay as they were.
    if (friendly.value(QStringLiteral("connectivity")).toString() == QLatin1String("Online")) {
        friendly.insert(QStringLiteral("reachable"), true);
        friendly.insert(keys::lastConnected, QStringLiteral("Currently connected"));
    }
    friendly.insert(QStringLiteral("supplies"), report_processing::suppliesOf(words));
    friendly.insert(keys::deviceState, stateWord(device.state));
    if (!device.reasons.isEmpty())
        friendly.insert(keys::deviceStateReasons, toVariantList(device.reasons));
    // Written only when there is a text, so an earlier message in the record is not replaced by an
    // empty one.
    if (!device.message.isEmpty())
        friendly.insert(QStringLiteral("device_state_message"), device.message);
}

// False means the device named no supplies and the record is unchanged, so rows from another
// source remain.
bool takeDeviceSupplies(Record &friendly, const DeviceReading &device)
{
    if (device.supplies.isEmpty())
        return false;
    QStringList labels;
    QVariantList levels;
    QVariantList lowLevels;
    // Three parallel lists are built: the same index in each belongs to one supply, so whatever
    // adds to one must add to all three.
    for (const DeviceSupply &supply : device.supplies) {
        labels << supply.label;
        levels << qint64(supply.level);
        lowLevels << qint64(supply.lowLevel);
    }
    // The rows SNMP found that the device did not name stay, after its own.
    if (friendly.value(keys::supplySource).toString() == supply_sources::snmp) {
        const QStringList snmpLabels = textListOf(friendly.value(keys::supplyLabels));
        const QVariantList snmpLevels = friendly.value(keys::supplyLevels).toList();
        const QVariantList snmpLows = friendly.value(keys::supplyLowLevels).toList();
        for (qsizetype i = 0; i < snmpLevels.size(); ++i) {
            // A row without a label cannot be compared, so it is skipped. If the device named
            // "Black toner" and SNMP has "black toner" and "Drum", only "Drum" is added.
            const QString label = snmpLabels.value(i).trimmed();
            if (label.isEmpty() || labels.contains(label, Qt::CaseInsensitive))
                continue;
            labels << label;
            levels << snmpLevels[i];
            // SNMP's low marks can be fewer than its levels; -1 fills the gap and keeps the lists
            // the same length.
            lowLevels << (i < snmpLows.size() ? snmpLows[i] : QVariant(qint64(-1)));
        }
    }
    friendly.insert(keys::supplyLabels, toVariantList(labels));
    friendly.insert(keys::supplyLevels, levels);
    friendly.insert(keys::supplyLowLevels, lowLevels);
    // From here the whole list counts as the device's, kept SNMP rows included, so the merge above
    // does not run again on it.
    friendly.insert(keys::supplySource, supply_sources::device);
    friendly.remove(QStringLiteral("supply_levels_raw")); // SNMP's own readings no longer pair with the rows
    return true;
}

} // namespace quillmark
