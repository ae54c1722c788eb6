/*
 * Turns what service tools, ping and SNMP walks print into values the health check can use. The
 * functions keep no state between calls and run no commands; text they cannot read comes back as
 * an empty optional, a note or kLevelUnknown. For SNMP, readWalk() splits the output into rows,
 * rowText() and rowNumber() interpret a row's value, and readSupplies() joins the description,
 * level and capacity columns. Its levels and capacities then fit normalizeLevels(), which makes
 * percentages of them.
 */
#include "printer_health/probe_parsing.h"

#include "printer_health/supply_readings.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmark::probe_parsing {

namespace {

// The needles must be in lower case, as the text is; nothing is folded here.
bool containsAny(const QString &lower, std::initializer_list<const char *> needles)
{
    for (const char *needle : needles)
        if (lower.contains(QLatin1String(needle)))
            return true;
    return false;
}

QString firstLine(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    // Text that begins with a line break has an empty first line, so callers that want the first
    // words must trim beforehand.
    return text.split(lineBreak).value(0).trimmed();
}

// Rounds halves away from zero, as the level scaling asks. An agent's level
// can be any 32-bit number and its capacity 1: the share is kept within int
// before it is converted, since converting a double out of range is undefined.
int roundHalfAway(double value)
{
    // 2.5 becomes 3 and -2.5 becomes -3; a plain floor(value + 0.5) would turn the latter into -2.
    const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    return int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

// Goes by the number after STATE, as in "STATE : 4 RUNNING", and falls back on the word only when
// no such number is found. In that case `code` stays unset, which tells callers the state was
// guessed from the wording.
ServiceState parseScQuery(const QString &output)
{
    static const QRegularExpression state(QStringLiteral("STATE\\s*:\\s*(\\d+)"));
    ServiceState result;
    const QRegularExpressionMatch match = state.match(output.toUpper());
    if (match.hasMatch()) {
        result.code = match.captured(1).toInt();
        result.running = *result.code == kServiceRunning;
    } else {
        result.running = output.toLower().contains(QLatin1String("running"));
    }
    return result;
}

std::optional<QString> parseScStartType(const QString &output)
{
    // Matched against upper-cased output; both the number and the word after it are required, so a
    // line without the word gives no start type.
    static const QRegularExpression startType(QStringLiteral("START_TYPE\\s*:\\s*(\\d+)\\s*([A-Z_]+)"));
    const QRegularExpressionMatch match = startType.match(output.toUpper());
    if (!match.hasMatch())
        return std::nullopt;
    switch (match.captured(1).toInt()) {
    case 2:
        return QStringLiteral("Auto");
    case 3:
        return QStringLiteral("Manual");
    case 4:
        return QStringLiteral("Disabled");
    default: {
        // Other numbers keep the tool's own word: "START_TYPE : 1 SYSTEM_START" gives
        // "system_start".
        const QString word = match.captured(2).toLower();
        return word.isEmpty() ? QStringLiteral("Unknown") : word;
    }
    }
}

std::optional<QString> parsePowerShellStartMode(const QString &output)
{
    // Trimming first skips leading blank lines, so the returned line is never empty. The word is
    // passed on as printed, not mapped to the names used above.
    if (output.trimmed().isEmpty())
        return std::nullopt;
    return firstLine(output.trimmed());
}

ServiceState parseSystemctlActive(const QString &output)
{
    ServiceState result;
    // Compared as a whole because "inactive" contains "active". Anything else, such as "failed" or
    // "activating", counts as stopped.
    result.running = firstLine(output) == QLatin1String("active");
    result.code = result.running ? kServiceRunning : kServiceStopped;
    return result;
}

// Reads one word per line and ranks them whatever their order: Auto ends the search, Manual
// replaces Disabled, and Disabled counts only while nothing else is known. "disabled" followed by
// "static" gives Manual, and so does the reverse. Lines with other words are passed over.
std::optional<QString> parseSystemctlEnabled(const QString &output)
{
    const QStringList words = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::optional<QString> startType;
    for (const QString &raw : words) {
        const QString word = raw.trimmed();
        if (word == QLatin1String("enabled") || word == QLatin1String("enabled-runtime")
            || word == QLatin1String("alias"))
            return QStringLiteral("Auto");
        if (word == QLatin1String("static") || word == QLatin1String("indirect") || word == QLatin1String("generated"))
            startType = QStringLiteral("Manual");
        else if (!startType && (word == QLatin1String("disabled") || word.startsWith(QLatin1String("masked"))))
            startType = QStringLiteral("Disabled");
    }
    return startType;
}

// A start link in any one runlevel is enough for Auto. "S20cups" matches; the stop link "K20cups"
// and "S20cups-browsed" do not. A script without a start link is Manual, since it can still be
// started by hand.
std::optional<QString> sysvStartType(const QList<QStringList> &runlevelEntries, bool initScriptExists)
{
    static const QRegularExpression startLink(QStringLiteral("^S\\d*cups$"));
    for (const QStringList &entries : runlevelEntries)
        for (const QString &entry : entries)
            if (startLink.match(entry).hasMatch())
                return QStringLiteral("Auto");
    if (initScriptExists)
        return QStringLiteral("Manual");
    return std::nullopt;
}

// Empty when neither sentence appears, so a failed or foreign answer is not taken for a stopped
// scheduler.
std::optional<ServiceState> parseLpstatRunning(const QString &output)
{
    const QString lower = output.toLower();
    if (lower.contains(QLatin1String("scheduler is not running")))
        return ServiceState{kServiceStopped, false};
    if (lower.contains(QLatin1String("scheduler is running")))
        return ServiceState{kServiceRunning, true};
    return std::nullopt;
}

bool pingAnswered(const QString &output)
{
    // Lower-cased because ping prints "TTL=" on Windows and "ttl=" elsewhere.
    const QString lower = output.toLower();
    return lower.contains(QLatin1String("ttl=")) || lower.contains(QLatin1String("reply from"));
}

namespace {

// snmpwalk prints these messages in the place of a value, so they are looked for after the " = ".
bool isEndOfData(const QString &value)
{
    return value.startsWith(QLatin1String("No Such Object")) || value.startsWith(QLatin1String("No Such Instance"))
        || value.startsWith(QLatin1String("No more variables"));
}

// A quoted string as snmpwalk prints it, without its quotes and escapes.
QString unquoted(const QString &value)
{
    // The first character is dropped unseen: callers must pass a value that begins with a quote.
    // The closing quote may be missing when the output broke off.
    QString text = value.mid(1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

bool isOpenString(const QString &value)
{
    // A lone quote is both first and last character, yet it only opens the string. A final quote
    // after a backslash belongs to the text and closes nothing.
    return value.startsWith(QLatin1Char('"'))
        && (value.size() == 1 || !value.endsWith(QLatin1Char('"')) || value.endsWith(QLatin1String("\\\"")));
}

QString cutForNote(const QString &line)
{
    return line.size() > 80 ? line.left(80) + QStringLiteral("...") : line;
}

} // namespace

// Goes through the output line by line, where a line starts a row, continues the last one or
// becomes a note. "mib-2.43.11.1.1.9.1.3 = INTEGER: 80" gives index "1.3", type "INTEGER" and
// value "80". Unreadable lines do not end the reading.
WalkReading readWalk(const QString &output, int maxRows)
{
    // The last two numbers of the OID, which are the same for one supply in each column and so tie
    // the columns together.
    static const QRegularExpression rowIndex(QStringLiteral("(\\d+)\\.(\\d+)$"));
    static const QRegularExpression typed(QStringLiteral("^([A-Za-z][A-Za-z0-9-]*):\\s?(.*)$"));
    static const QRegularExpression hexBytes(QStringLiteral("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2})*$"));
    WalkReading reading;
    bool openString = false; // the last row's string goes on on the next line
    for (QString line : output.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        // Fetched anew for each line, since adding a row can move the others in memory.
        WalkRow *last = reading.rows.isEmpty() ? nullptr : &reading.rows.last();
        // Tested before the trimming and the blank-line check, because blank lines and spaces
        // inside a quoted string are part of it.
        if (openString && last) {
            last->value += QLatin1Char('\n') + line;
            openString = !line.endsWith(QLatin1Char('"')) || line.endsWith(QLatin1String("\\\""));
            if (!openString)
                last->value = unquoted(last->value);
            continue;
        }
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1String(" = "));
        if (equals < 0) {
            if (last && last->type == QLatin1String("Hex-STRING") && hexBytes.match(line).hasMatch())
                last->value += QLatin1Char(' ') + line; // a long hex string goes on over lines
            else
                reading.notes << QStringLiteral("not a row: ") + cutForNote(line);
            continue;
        }
        // Checked only where a new row would begin, so that the continuation lines of the last
        // permitted row are still taken in.
        if (reading.rows.size() == maxRows) {
            reading.notes << QStringLiteral("cut after %1 rows").arg(maxRows);
            break;
        }
        const QString oid = line.left(equals).trimmed();
        const QString rest = line.mid(equals + 3).trimmed();
        if (isEndOfData(rest)) {
            reading.notes << QStringLiteral("no data: ") + cutForNote(rest);
            continue;
        }
        WalkRow row;
        // The index stays empty if the OID does not end in two numbers; readSupplies() then pairs
        // rows by their place.
        if (const QRegularExpressionMatch index = rowIndex.match(oid); index.hasMatch())
            row.index = index.captured(1) + QLatin1Char('.') + index.captured(2);
        const QRegularExpressionMatch typedValue = typed.match(rest);
        row.type = typedValue.hasMatch() ? typedValue.captured(1) : QString();
        // snmpwalk can print a value without a type, such as an empty string; the whole rest is
        // then the value.
        row.value = typedValue.hasMatch() ? typedValue.captured(2) : rest;
        // Decided on the raw value, since unquoting removes the quotes it looks at.
        openString = isOpenString(row.value);
        if (row.value.startsWith(QLatin1Char('"')) && !openString)
            row.value = unquoted(row.value);
        reading.rows << row;
    }
    // The output ended inside a string: what came of it is kept, without its opening quote.
    if (openString && !reading.rows.isEmpty())
        reading.rows.last().value = unquoted(reading.rows.last().value);
    return reading;
}

std::optional<QString> rowText(const WalkRow &row)
{
    if (row.type.isEmpty() || row.type == QLatin1String("STRING"))
        return row.value;
    if (row.type != QLatin1String("Hex-STRING"))
        return std::nullopt;
    // fromHex() skips the blanks between the bytes: "42 6C 61 63 6B 00" becomes "Black" and a zero
    // byte.
    QByteArray bytes = QByteArray::fromHex(row.value.toLatin1());
    // Padding zeros must go first, or the control character test below would reject an otherwise
    // readable text.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    // Stateless makes a sequence cut off at the end an error instead of a wait for more bytes.
    // Latin-1 accepts any byte, so it can only be the second choice.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // Line feeds and tabs are control characters too, so a hex string that holds them is not a
    // text either.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return std::nullopt; // binary, not a text
    return text;
}

std::optional<qint64> rowNumber(const WalkRow &row)
{
    static const QStringList numeric = {QString(),
                                        QStringLiteral("INTEGER"),
                                        QStringLiteral("Gauge32"),
                                        QStringLiteral("Counter32"),
                                        QStringLiteral("Counter64"),
                                        QStringLiteral("Unsigned32")};
    static const QRegularExpression leading(QStringLiteral("^(-?\\d+)"));
    static const QRegularExpression enumerated(QStringLiteral("\\((-?\\d+)\\)$")); // "other(-1)" with MIBs loaded
    // An untyped value is allowed, but a STRING is refused even if it holds digits.
    if (!numeric.contains(row.type))
        return std::nullopt;
    // Bound to the start only, so "80 percent" reads as 80.
    QRegularExpressionMatch match = leading.match(row.value);
    if (!match.hasMatch())
        match = enumerated.match(row.value);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt; // past 64 bits
    return number;
}

QString specialLevelText(int level)
{
    switch (level) {
    case kLevelNoLimit:
        return QStringLiteral("No limit");
    case kLevelUnknown:
        return QStringLiteral("Unknown");
    case kLevelSomeRemaining:
        return QStringLiteral("Some remaining");
    default:
        // Other negative numbers are no known code and read as unknown; an empty text means an
        // ordinary level.
        return level < 0 ? QStringLiteral("Unknown") : QString();
    }
}

// The level rows lead: each readable one adds one label, one level and one capacity, so the same
// position in the three lists is the same supply. `descriptions` is apart from these and holds
// every non-empty description.
SupplyReading readSupplies(const QString &descriptions, const QString &levels, const QString &capacities)
{
    const WalkReading descriptionRows = readWalk(descriptions);
    const WalkReading levelRows = readWalk(levels);
    const WalkReading capacityRows = readWalk(capacities);
    SupplyReading supplies;
    for (const QString &note : descriptionRows.notes)
        supplies.notes << QStringLiteral("descriptions: ") + note;
    for (const QString &note : levelRows.notes)
        supplies.notes << QStringLiteral("levels: ") + note;
    for (const QString &note : capacityRows.notes)
        supplies.notes << QStringLiteral("capacities: ") + note;

    // A row of another column: the one with the same index, else the one at
    // the same place when the rows carry no index.
    auto partner = [](const WalkReading &reading, const WalkRow &row, int position) -> const WalkRow * {
        // Pairing by index survives gaps: if level 1.2 is missing, level 1.3 still gets the
        // description of 1.3 and not its neighbour's. The pointer refers into the reading's rows
        // and is valid as long as that reading.
        for (const WalkRow &candidate : reading.rows)
            if (!row.index.isEmpty() && candidate.index == row.index)
                return &candidate;
        if (row.index.isEmpty() && position < reading.rows.size())
            return &reading.rows[position];
        return nullptr;
    };
    // The MIB allows a description 255 characters; an agent that sends more
    // must not stretch every view that shows the label.
    auto boundedLabel = [](const WalkRow &row) {
        const QString text = rowText(row).value_or(QString()).trimmed();
        // One character is given up for the ellipsis, so a shortened label is exactly
        // kMaxSupplyLabel long.
        return text.size() <= kMaxSupplyLabel ? text : text.left(kMaxSupplyLabel - 1) + QChar(0x2026);
    };
    auto labelOf = [&supplies, &boundedLabel](const WalkRow &row) {
        // Notes are made here and not in boundedLabel(), which also fills `descriptions`;
        // otherwise one bad row would be noted twice.
        if (!rowText(row))
            supplies.notes << QStringLiteral("description %1 is not a text: %2 %3")
                                  .arg(row.index, row.type, cutForNote(row.value));
        return boundedLabel(row);
    };

    for (const WalkRow &row : descriptionRows.rows)
        if (const QString label = boundedLabel(row); !label.isEmpty())
            supplies.descriptions << label;
    // Without levels the names are still worth showing, so labels are returned while levels and
    // capacities stay empty.
    if (levelRows.rows.isEmpty()) {
        for (const WalkRow &row : descriptionRows.rows)
            if (const QString label = labelOf(row); !label.isEmpty())
                supplies.labels << label;
        return supplies;
    }
    for (int i = 0; i < levelRows.rows.size(); ++i) {
        const WalkRow &row = levelRows.rows[i];
        const std::optional<qint64> number = rowNumber(row);
        if (!number) {
            supplies.notes << QStringLiteral("level %1 skipped: %2 %3").arg(row.index, row.type, cutForNote(row.value));
            // Nothing is added to any of the three lists, which keeps them aligned; `i` still
            // counts the row, so pairing by place stays right.
            continue;
        }
        int level = int(*number);
        // 4294967295 would become -1 in the conversion, a special code the agent never sent; it is
        // noted and taken as kLevelUnknown instead.
        if (*number > std::numeric_limits<int>::max() || *number < std::numeric_limits<int>::min()) {
            supplies.notes << QStringLiteral("level %1 out of range: %2").arg(row.index).arg(*number);
            level = kLevelUnknown;
        }
        const WalkRow *description = partner(descriptionRows, row, i);
        // A level without a description gets an empty label, which holds its place in the list.
        supplies.labels << (description ? labelOf(*description) : QString());
        supplies.levels << level;
        const WalkRow *capacity = partner(capacityRows, row, i);
        const std::optional<qint64> maximum = capacity ? rowNumber(*capacity) : std::nullopt;
        // A capacity of zero, a negative code or one too large for int gives nothing to divide by,
        // so normalizeLevels() will report the level as unknown.
        supplies.capacities << (maximum && *maximum > 0 && *maximum <= std::numeric_limits<int>::max() ? int(*maximum)
                                                                                                       : kLevelUnknown);
    }
    return supplies;
}

QStringList readColorants(const QString &output)
{
    QStringList colorants;
    // Empty and unreadable rows are left out, so a position in the result need not match the row's
    // index. The reading's notes are dropped.
    for (const WalkRow &row : readWalk(output).rows)
        if (const std::optional<QString> text = rowText(row); text && !text->trimmed().isEmpty())
            colorants << text->trimmed().left(kMaxSupplyLabel);
    return colorants;
}

AlertScan scanAlerts(const QString &output)
{
    AlertScan scan;
    if (output.trimmed().isEmpty())
        return scan;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString lower = line.toLower();
        // "paper out" sets the same flag as a jam. Once set by one line, a flag stays set for the
        // rest.
        scan.jam = scan.jam || containsAny(lower, {"paper jam", "paper out", "jam"});
        scan.colour = scan.colour || namesColour(line);
    }
    return scan;
}

// The result has one entry for each level: 150 of 600 gives 25, 7 of 8 gives 87.5 and so 88, and
// 120 of 100 is held at 100. A capacity missing at the end of its list counts as unknown.
QList<int> normalizeLevels(const QList<int> &levels, const QList<int> &capacities)
{
    QList<int> percentages;
    percentages.reserve(levels.size());
    for (int i = 0; i < levels.size(); ++i) {
        const int level = levels[i];
        const int capacity = capacities.value(i, kLevelUnknown);
        // Codes from kLevelSomeRemaining upwards pass through for specialLevelText(); anything
        // lower is no known code.
        if (level < 0)
            percentages << (level >= kLevelSomeRemaining ? level : kLevelUnknown);
        else if (capacity > 0)
            percentages << qBound(0, roundHalfAway(level * 100.0 / capacity), 100);
        else
            percentages << kLevelUnknown; // a level in units nobody told: no share of anything
    }
    return percentages;
}

QString shortOutput(const QString &text, int maxChars, int maxLines)
{
    QStringList lines;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.isEmpty())
            lines << line;
        // Only lines with text count towards maxLines: "a", a blank line, "b" and "c" with a limit
        // of 2 give "a | b".
        if (lines.size() == maxLines)
            break;
    }
    QString joined = lines.join(QStringLiteral(" | "));
    if (joined.size() > maxChars)
        joined = joined.left(maxChars) + QStringLiteral("...");
    return joined;
}

} // namespace quillmark::probe_parsing
