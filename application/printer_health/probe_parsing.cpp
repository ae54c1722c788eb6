#include "printer_health/probe_parsing.h"

#include <QRegularExpression>
#include <cmath>

namespace quillmark::probe_parsing {

namespace {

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
    return text.split(lineBreak).value(0).trimmed();
}

// Rounds halves away from zero, as the level scaling asks.
int roundHalfAway(double value)
{
    return int(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

} // namespace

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
        const QString word = match.captured(2).toLower();
        return word.isEmpty() ? QStringLiteral("Unknown") : word;
    }
    }
}

std::optional<QString> parsePowerShellStartMode(const QString &output)
{
    if (output.trimmed().isEmpty())
        return std::nullopt;
    return firstLine(output.trimmed());
}

ServiceState parseSystemctlActive(const QString &output)
{
    ServiceState result;
    result.running = firstLine(output) == QLatin1String("active");
    result.code = result.running ? kServiceRunning : kServiceStopped;
    return result;
}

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
    const QString lower = output.toLower();
    return lower.contains(QLatin1String("ttl=")) || lower.contains(QLatin1String("reply from"));
}

QStringList parseSupplyLabels(const QString &output)
{
    static const QRegularExpression quoted(QStringLiteral("\"(.+?)\""));
    static const QRegularExpression typeTag(QStringLiteral("^[A-Za-z0-9\\-_]+:\\s*"));
    QStringList labels;
    if (output.trimmed().isEmpty())
        return labels;
    for (const QString &raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QString label;
        const QRegularExpressionMatch match = quoted.match(line);
        if (match.hasMatch()) {
            label = match.captured(1);
        } else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals >= 0) {
            // The text after "=" usually starts with a blank, so a type tag stays.
            label = line.mid(equals + 1).remove(typeTag).remove(QLatin1Char('"')).trimmed();
        }
        if (!label.isEmpty())
            labels << label;
    }
    return labels;
}

QList<int> parseSupplyLevels(const QString &output)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("INTEGER:\\s*(-?\\d+)")),
        QRegularExpression(QStringLiteral("Gauge32:\\s*(-?\\d+)")),
        QRegularExpression(QStringLiteral("(-?\\d+)\\s*\\$")),
    };
    static const QRegularExpression anyNumber(QStringLiteral("(-?\\d+)"));
    QList<int> levels;
    for (const QString &raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QString number;
        for (const QRegularExpression &pattern : patterns) {
            const QRegularExpressionMatch match = pattern.match(line);
            if (match.hasMatch()) {
                number = match.captured(1);
                break;
            }
        }
        if (number.isEmpty()) {
            if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals >= 0) {
                const QRegularExpressionMatch match = anyNumber.match(line.mid(equals + 1));
                if (match.hasMatch())
                    number = match.captured(1);
            }
        }
        bool ok = false;
        const int level = number.toInt(&ok);
        if (ok)
            levels << level;
    }
    return levels;
}

AlertScan scanAlerts(const QString &output)
{
    AlertScan scan;
    if (output.trimmed().isEmpty())
        return scan;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString lower = line.toLower();
        scan.jam = scan.jam || containsAny(lower, {"paper jam", "paper out", "jam"});
        scan.colour = scan.colour || containsAny(lower, {"color", "cyan", "magenta", "yellow"});
    }
    return scan;
}

bool labelsNameColour(const QStringList &labels)
{
    for (const QString &label : labels)
        if (containsAny(label.toLower(), {"cyan", "magenta", "yellow", "color", "colour", "cmyk"}))
            return true;
    return false;
}

QList<int> normalizeLevels(const QList<int> &levels)
{
    QList<int> clamped;
    int maximum = 0;
    for (int level : levels) {
        clamped << qMax(0, level);
        maximum = qMax(maximum, clamped.last());
    }
    QList<int> percentages;
    for (int value : clamped) {
        int percent = value;
        if (maximum > 1000)
            percent = roundHalfAway(value * 100.0 / maximum);
        else if (maximum > 100)
            percent = roundHalfAway(value / 10.0);
        percentages << qBound(0, percent, 100);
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
        if (lines.size() == maxLines)
            break;
    }
    QString joined = lines.join(QStringLiteral(" | "));
    if (joined.size() > maxChars)
        joined = joined.left(maxChars) + QStringLiteral("...");
    return joined;
}

} // namespace quillmark::probe_parsing
