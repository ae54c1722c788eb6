/*
 * Turns the text of kernel and system files into typed values without opening a file. The
 * line-based parsers skip a line they cannot read and keep the rest, so an odd text still gives
 * partial facts, while parseProcessStat rejects its record as a whole. parseProcStat yields the
 * counters that cpuLoadPercent compares between two passes, so a caller keeps the earlier reading.
 * Processor and release texts also have overlong lines dropped and shown values capped, since they
 * end up on the page.
 */
#include "platform/sysinfo/linux_proc_parsing.h"

#include <QDate>
#include <QList>
#include <QSet>

#include <cmath>

namespace quillmark::sysinfo {

namespace {

// No real line of these files comes near (a processor's flags take about
// 1.5 KB); a longer one is no fact to show, and the page would lay it out.
constexpr qsizetype kMaxLineBytes = 16 * 1024;
// What one fact shows at most.
constexpr qsizetype kMaxShownChars = 256;

QList<QByteArray> boundedLines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.size() > kMaxLineBytes; });
    return lines;
}

QString shownText(const QByteArray &value)
{
    return QString::fromUtf8(value).left(kMaxShownChars);
}

// "key<tabs/spaces>: value" of /proc/cpuinfo.
std::pair<QByteArray, QByteArray> cpuInfoField(const QByteArray &line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return {};
    return {line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
}

// simplified() folds runs of tabs and spaces into one space, so columns keep fixed indexes however
// they are padded. A blank line gives one empty part.
QList<QByteArray> fields(const QByteArray &line)
{
    return line.simplified().split(' ');
}

} // namespace

CpuInfo parseCpuInfo(const QByteArray &text)
{
    CpuInfo info;
    QSet<QByteArray> cores;
    QByteArray physicalId;
    bool sawFlags = false;
    bool hasVirtualization = false;
    for (const QByteArray &line : boundedLines(text)) {
        const auto [key, value] = cpuInfoField(line);
        if (key == "processor") {
            ++info.logicalProcessors;
        } else if (key == "model name" || (key == "Model" && info.modelName.isEmpty())) {
            if (info.modelName.isEmpty())
                info.modelName = shownText(value);
        } else if (key == "cpu MHz") {
            bool ok = false;
            const double mhz = value.toDouble(&ok);
            if (ok && !info.firstMhz)
                info.firstMhz = mhz;
        } else if (key == "physical id") {
            // Kept for the "core id" line that follows in the same entry. Core 0 on two sockets
            // becomes "0:0" and "1:0" and counts twice, while two threads of one core insert the
            // same pair and count once.
            physicalId = value;
        } else if (key == "core id") {
            cores.insert(physicalId + ':' + value);
        } else if (key == "flags" || key == "Features") {
            // "Features" is the ARM name of this line. Seeing either one makes the answer a
            // definite yes or no.
            sawFlags = true;
            const QList<QByteArray> flags = value.split(' ');
            hasVirtualization = hasVirtualization || flags.contains("vmx") || flags.contains("svm");
        }
    }
    // Without any "core id" line the count stays unset instead of claiming zero cores.
    if (!cores.isEmpty())
        info.physicalCores = int(cores.size());
    if (sawFlags)
        info.virtualization = hasVirtualization;
    return info;
}

QHash<QByteArray, qint64> parseMemInfo(const QByteArray &text)
{
    QHash<QByteArray, qint64> values;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Skips blank lines and lines with an empty key.
        if (colon <= 0)
            continue;
        const QList<QByteArray> parts = fields(line.mid(colon + 1));
        bool ok = false;
        const qint64 number = parts.value(0).toLongLong(&ok);
        if (!ok)
            continue;
        // Counts without a unit, such as HugePages_Total, are kept as they are; only "kB" values
        // are scaled. value(1) gives empty bytes when there is no unit.
        values.insert(line.left(colon), parts.value(1) == "kB" ? number * 1024 : number);
    }
    return values;
}

ProcStat parseProcStat(const QByteArray &text)
{
    ProcStat stat;
    for (const QByteArray &line : text.split('\n')) {
        // The space after "cpu" keeps out the per-processor lines "cpu0", "cpu1" and so on.
        if (line.startsWith("cpu ")) {
            const QList<QByteArray> parts = fields(line);
            // user nice system idle iowait irq softirq steal (guest times are inside user)
            if (parts.size() < 5)
                continue;
            CpuTimes times;
            // Stops at column 8 (steal): the guest columns after it are already counted in user
            // time and would be added twice.
            for (qsizetype i = 1; i < parts.size() && i <= 8; ++i) {
                const quint64 value = parts[i].toULongLong();
                times.total += value;
                // Columns 4 and 5 are idle and iowait. For "cpu 10 0 5 80 5" the total is 100 and
                // busy is 15.
                if (i != 4 && i != 5)
                    times.busy += value;
            }
            stat.cpu = times;
        } else if (line.startsWith("btime ")) {
            bool ok = false;
            const qint64 seconds = fields(line).value(1).toLongLong(&ok);
            if (ok)
                stat.bootTime = seconds;
        }
    }
    return stat;
}

std::optional<double> cpuLoadPercent(const std::optional<CpuTimes> &previous, const CpuTimes &now)
{
    CpuTimes span = now;
    // If either counter ran backwards, the unsigned subtraction would wrap to a huge number; the
    // whole time since boot is used instead.
    if (previous && now.total >= previous->total && now.busy >= previous->busy) {
        span.total = now.total - previous->total;
        span.busy = now.busy - previous->busy;
    }
    if (span.total == 0)
        return std::nullopt;
    // Scaling by 10000 before rounding keeps two decimals: 1 busy tick of 3 gives 3333, then
    // 33.33.
    return std::round(double(span.busy) / double(span.total) * 10000.0) / 100.0;
}

QHash<QString, QString> parseOsRelease(const QByteArray &text)
{
    QHash<QString, QString> values;
    for (const QByteArray &raw : boundedLines(text)) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('#') || equals <= 0)
            continue;
        QByteArray value = line.mid(equals + 1);
        // Strips only a matching pair of quotes. The size check keeps a lone quote character from
        // being taken for both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        values.insert(QString::fromUtf8(line.left(equals)), shownText(value));
    }
    return values;
}

QString formatUptime(double seconds)
{
    // Drops the fraction and lifts negative input to 0. 93784 seconds come out as "1d 02:03:04".
    const qint64 whole = qint64(std::max(0.0, seconds));
    return QStringLiteral("%1d %2:%3:%4")
        .arg(whole / 86400)
        .arg(whole / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::optional<ProcessTimes> parseProcessStat(const QByteArray &text)
{
    const qsizetype open = text.indexOf('(');
    // A command name may itself contain spaces and parentheses, so the last ")" ends it; splitting
    // the whole record at spaces would shift the columns.
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // After the name: state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt cmajflt utime stime — utime is the 12th field. Read in place:
    // this runs for every process on every pass.
    quint64 numbers[2] = {0, 0};
    int field = 0;
    qsizetype at = close + 1;
    while (field < 13) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            return std::nullopt;
        const qsizetype start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\n')
            ++at;
        // Fields 12 and 13 land in numbers[0] and numbers[1]. In a record that ends early, the
        // scan stays at the newline and yields empty fields, which fail to parse here and reject
        // the record.
        if (++field >= 12) {
            bool ok = false;
            numbers[field - 12] = QByteArrayView(text.constData() + start, at - start).toULongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
    }
    return ProcessTimes{QString::fromUtf8(text.mid(open + 1, close - open - 1)), numbers[0] + numbers[1]};
}

std::optional<QString> defaultRouteInterface(const QByteArray &text)
{
    std::optional<QString> best;
    qint64 bestMetric = 0;
    const QList<QByteArray> lines = text.split('\n');
    // Starts at 1 because the first line holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = fields(lines[i]);
        // Iface Destination Gateway Flags RefCnt Use Metric Mask
        if (parts.size() < 8 || parts[1] != "00000000" || parts[7] != "00000000")
            continue;
        // The flags are hexadecimal: "0003" has the up bit 0x1 set, along with the gateway bit.
        const int flags = parts[3].toInt(nullptr, 16);
        if (!(flags & 0x1)) // RTF_UP
            continue;
        const qint64 metric = parts[6].toLongLong();
        // The strict comparison keeps the first route listed when two have the same metric.
        if (!best || metric < bestMetric) {
            best = QString::fromUtf8(parts[0]);
            bestMetric = metric;
        }
    }
    return best;
}

QString biosDate(const QString &dmiDate)
{
    const QDate date = QDate::fromString(dmiDate.trimmed(), QStringLiteral("MM/dd/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::optional<QString> pciDeviceName(const QByteArray &pciIds, quint16 vendor, quint16 device)
{
    // The leading newline ties the match to the start of a line, so device lines, which begin with
    // a tab, cannot match. The id is padded to four lowercase hex digits as in the list: 0x10 is
    // searched as "0010".
    const QByteArray vendorKey = '\n' + QByteArray::number(vendor, 16).rightJustified(4, '0') + "  ";
    const qsizetype vendorAt = pciIds.indexOf(vendorKey);
    if (vendorAt < 0)
        return std::nullopt;
    const qsizetype vendorEnd = pciIds.indexOf('\n', vendorAt + 1);
    const QByteArray vendorName = pciIds.mid(vendorAt + vendorKey.size(), vendorEnd - vendorAt - vendorKey.size());
    const QByteArray deviceKey = "\n\t" + QByteArray::number(device, 16).rightJustified(4, '0') + "  ";
    // The vendor's devices run until the next line that starts without a tab.
    qsizetype end = vendorEnd;
    // `end` moves from newline to newline and stops at the one before the next vendor; comment
    // lines inside the block do not end it.
    while (end >= 0 && end + 1 < pciIds.size() && (pciIds[end + 1] == '\t' || pciIds[end + 1] == '#'))
        end = pciIds.indexOf('\n', end + 1);
    // Starts on the newline that ends the vendor line, since that newline is part of the key for
    // the first device.
    const qsizetype deviceAt = pciIds.indexOf(deviceKey, vendorEnd);
    // The search itself runs to the end of the list, so a hit at or past `end` is another vendor's
    // device with the same id.
    if (deviceAt < 0 || (end >= 0 && deviceAt >= end))
        return std::nullopt;
    const qsizetype deviceEnd = pciIds.indexOf('\n', deviceAt + 1);
    const QByteArray deviceName = pciIds.mid(deviceAt + deviceKey.size(), deviceEnd - deviceAt - deviceKey.size());
    return QString::fromUtf8(vendorName.trimmed() + ' ' + deviceName.trimmed());
}

std::optional<QString> batteryStatusText(const QString &status, const QString &capacityLevel)
{
    if (status == QLatin1String("Charging"))
        return QStringLiteral("Charging");
    if (status == QLatin1String("Full"))
        return QStringLiteral("Fully Charged");
    if (status == QLatin1String("Not charging"))
        return QStringLiteral("Connected");
    if (status == QLatin1String("Unknown"))
        return QStringLiteral("Undefined");
    // The capacity level matters only while discharging; a charging battery reads "Charging" even
    // at a critical level.
    if (status == QLatin1String("Discharging")) {
        if (capacityLevel == QLatin1String("Critical"))
            return QStringLiteral("Critical");
        if (capacityLevel == QLatin1String("Low"))
            return QStringLiteral("Low");
        return QStringLiteral("Discharging");
    }
    return std::nullopt;
}

} // namespace quillmark::sysinfo
