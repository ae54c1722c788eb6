/*
 * Turns one system reading into display rows. A reading comes either as a JSON snapshot, taken in
 * by applySnapshot, or as separately gathered facts, taken in by applyFallback. Both write the
 * rows they know straight into HardwareInfoData and return a PassFigures, which the caller must
 * then hand to applyPassFigures to write the usage, memory, storage and graphics rows. Rows are
 * found by their label text, so the label lists, the mapping tables and the literal labels in the
 * functions have to agree exactly. Only the snapshot path extends the usage histories.
 */
#include "hardware_info/hardware_info_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace quillmark {

namespace {

// Stands for a percentage that could not be worked out. fmtPct shows it as "N/A" and
// appendToHistory stores it as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The one row label that names a facility of the operating system: the
// Windows system drive. Elsewhere the snapshot's disk is the root file system.
#ifdef Q_OS_WIN
const QString kDiskUsageLabel = QStringLiteral("Disk Usage (C:)");
#else
// The label has to be defined above kPerformanceLabels on either platform: constants like these
// are initialised in the order they are written, and the list copies this one.
const QString kDiskUsageLabel = QStringLiteral("Disk Usage (/)");
#endif

// The groups' rows, in display order.
const QStringList kPerformanceLabels = {
    QStringLiteral("CPU Usage"), QStringLiteral("Memory Usage"),  kDiskUsageLabel,
    QStringLiteral("Uptime"),    QStringLiteral("Process Count"), QStringLiteral("Thread Count")};
// "Processor" is written by applySnapshot or applyFallback themselves; the other three rows come
// from applyPassFigures.
const QStringList kCoreHardwareLabels = {QStringLiteral("Processor"), QStringLiteral("Memory"),
                                         QStringLiteral("Storage"), QStringLiteral("Graphics")};
// The three speeds are filled through kSpeedRows, which adds the unit, and the remaining rows
// through kTextRows.
const QStringList kAdvancedHardwareLabels = {
    QStringLiteral("CPU Base Speed"),     QStringLiteral("CPU Current Speed"), QStringLiteral("CPU Max Speed"),
    QStringLiteral("Logical Processors"), QStringLiteral("Physical Cores"),    QStringLiteral("GPU VRAM"),
    QStringLiteral("Motherboard"),        QStringLiteral("BIOS Version"),      QStringLiteral("BIOS Release Date")};
const QStringList kNetworkLabels = {QStringLiteral("Primary IP"), QStringLiteral("MAC Address"),
                                    QStringLiteral("Inbound (KB/s)"), QStringLiteral("Outbound (KB/s)")};
// "Total Physical Memory" is the one row here that kTextRows does not fill; applyPassFigures
// writes it with the same text as the "Memory" row.
const QStringList kOsLabels = {
    QStringLiteral("OS"),           QStringLiteral("Version"),   QStringLiteral("Architecture"),
    QStringLiteral("Install Date"), QStringLiteral("Last Boot"), QStringLiteral("Computer Name"),
    QStringLiteral("Manufacturer"), QStringLiteral("Model"),     QStringLiteral("Total Physical Memory"),
    QStringLiteral("Build Number"), QStringLiteral("Edition")};
const QStringList kInsightsLabels = {QStringLiteral("Active Power Plan"),   QStringLiteral("Battery Charge"),
                                     QStringLiteral("Battery Status"),      QStringLiteral("Last Update Success"),
                                     QStringLiteral("Top Process"),         QStringLiteral("Top Process CPU (s)"),
                                     QStringLiteral("Disk Health"),         QStringLiteral("GPU Driver Version"),
                                     QStringLiteral("CPU Temperature (°C)")};

// Lets the constant table below name a group without a HardwareInfoData at hand; groupOf turns the
// name into the real group.
enum class Group { Performance, CoreHardware, AdvancedHardware, Network, Os, Insights };

// Ties a snapshot property to the row that shows it. A label that differs from the group's own
// list by even one character makes InfoGroup::set do nothing, so the row would stay at "N/A" with
// no error.
struct RowMapping {
    // Looked up as Latin-1, so property names have to stay within that character set.
    const char *property;
    Group group;
    // Read as UTF-8, which the degree sign in the temperature label needs; read as Latin-1 it
    // would not match the label in kInsightsLabels.
    const char *label;
};

// Snapshot properties written as their text ("N/A" when absent or null).
constexpr RowMapping kTextRows[] = {
    {"Uptime", Group::Performance, "Uptime"},
    {"ProcessCount", Group::Performance, "Process Count"},
    {"ThreadCount", Group::Performance, "Thread Count"},
    {"LogicalProcessors", Group::AdvancedHardware, "Logical Processors"},
    {"Cores", Group::AdvancedHardware, "Physical Cores"},
    {"GpuVRAM", Group::AdvancedHardware, "GPU VRAM"},
    {"Motherboard", Group::AdvancedHardware, "Motherboard"},
    {"BIOSVersion", Group::AdvancedHardware, "BIOS Version"},
    {"BIOSDate", Group::AdvancedHardware, "BIOS Release Date"},
    {"PrimaryIPv4", Group::Network, "Primary IP"},
    {"MACAddress", Group::Network, "MAC Address"},
    {"NetInKB", Group::Network, "Inbound (KB/s)"},
    {"NetOutKB", Group::Network, "Outbound (KB/s)"},
    {"OS", Group::Os, "OS"},
    {"Version", Group::Os, "Version"},
    {"Architecture", Group::Os, "Architecture"},
    {"InstallDate", Group::Os, "Install Date"},
    {"LastBoot", Group::Os, "Last Boot"},
    {"ComputerName", Group::Os, "Computer Name"},
    {"Manufacturer", Group::Os, "Manufacturer"},
    {"Model", Group::Os, "Model"},
    {"BuildNumber", Group::Os, "Build Number"},
    {"Edition", Group::Os, "Edition"},
    {"PowerPlan", Group::Insights, "Active Power Plan"},
    {"BatteryCharge", Group::Insights, "Battery Charge"},
    {"BatteryStatus", Group::Insights, "Battery Status"},
    {"UpdateLastSuccess", Group::Insights, "Last Update Success"},
    {"TopProcess", Group::Insights, "Top Process"},
    {"TopProcessCpuSeconds", Group::Insights, "Top Process CPU (s)"},
    {"DiskHealth", Group::Insights, "Disk Health"},
    {"GpuDriver", Group::Insights, "GPU Driver Version"},
    {"CpuTempC", Group::Insights, "CPU Temperature (°C)"},
};

// The speeds, written with " MHz".
constexpr std::pair<const char *, const char *> kSpeedRows[] = {
    {"CpuBase", "CPU Base Speed"}, {"CpuCurrent", "CPU Current Speed"}, {"CpuMax", "CPU Max Speed"}};

// Returns a reference into `data`, so a set() on the result changes the caller's rows and not a
// copy.
InfoGroup &groupOf(HardwareInfoData &data, Group group)
{
    switch (group) {
    case Group::Performance:
        return data.performanceInfo;
    case Group::CoreHardware:
        return data.coreHardwareInfo;
    case Group::AdvancedHardware:
        return data.advancedHardwareInfo;
    case Group::Network:
        return data.networkInfo;
    case Group::Os:
        return data.osInfo;
    case Group::Insights:
        return data.insightsInfo;
    }
    // Not reached for the six enumerators; it gives the function a result on the path after the
    // switch, which has no default case.
    return data.performanceInfo;
}

// A number of the snapshot, or `absent` when the property is missing or not a number.
double numberOr(const QJsonObject &snapshot, const char *property, double absent)
{
    // isDouble() holds for whole and fractional JSON numbers alike, but not for a number sent as
    // text: 42 is accepted, while "42" gives `absent`.
    const QJsonValue value = snapshot.value(QLatin1String(property));
    return value.isDouble() ? value.toDouble() : absent;
}

// With a total of 16 and 4 free this gives (16 - 4) / 16 * 100 = 75. The total must not be zero;
// the callers check that it is positive first.
double usedPercent(double total, double free)
{
    return (total - free) / total * 100.0;
}

// A disk's share in use as df shows it: what files take, of what they take
// and what users may still write (the blocks kept for the system count as
// neither). Without the used figure, the share of the total.
double diskUsedPercent(double total, double available, std::optional<double> used)
{
    // With a total of 100, 50 available and 40 used, the result is 40 / 90, about 44.4 percent,
    // where the plain share of the total would be 50. A negative used figure, or a sum that is not
    // above zero, takes the plain share and so avoids dividing by zero.
    if (used && *used >= 0 && *used + available > 0)
        return *used / (*used + available) * 100.0;
    return usedPercent(total, available);
}

} // namespace

// Fixes the set of rows and their order for the life of the group, since set() only replaces
// values. Rows that no pass has filled yet stay hidden because they hold "N/A".
InfoGroup::InfoGroup(const QStringList &labels)
{
    m_rows.reserve(labels.size());
    for (const QString &label : labels)
        m_rows.append({label, kNotAvailable});
}

// Searches by exact, case-sensitive label. An existing row that has not been filled gives "N/A",
// which differs from the empty result for an unknown label.
std::optional<QString> InfoGroup::value(const QString &label) const
{
    for (const Row &row : m_rows)
        if (row.first == label)
            return row.second;
    return std::nullopt;
}

void InfoGroup::set(const QString &label, const QString &value)
{
    for (Row &row : m_rows)
        if (row.first == label) {
            // The row is changed in place, so it keeps its position, and the search ends at the
            // first match.
            row.second = value;
            return;
        }
}

QList<InfoGroup::Row> InfoGroup::visibleRows() const
{
    QList<Row> visible;
    for (const Row &row : m_rows) {
        // Trimming serves the test only; the row is passed on with its value as stored. A blank
        // value such as "  " is hidden, and "UNKNOWN" is hidden because that comparison ignores
        // case, whereas "n/a" in lower case would be shown.
        const QString trimmed = row.second.trimmed();
        if (!trimmed.isEmpty() && trimmed != kNotAvailable && trimmed.compare(kUnknownValue, Qt::CaseInsensitive) != 0)
            visible.append(row);
    }
    return visible;
}

// The groups start with all their rows at "N/A" and the three histories start empty, so nothing is
// visible until a pass has written something.
HardwareInfoData::HardwareInfoData()
    : performanceInfo(kPerformanceLabels), coreHardwareInfo(kCoreHardwareLabels),
      advancedHardwareInfo(kAdvancedHardwareLabels), networkInfo(kNetworkLabels), osInfo(kOsLabels),
      insightsInfo(kInsightsLabels)
{
}

bool HardwareInfoData::anyRowVisible() const
{
    // The list holds pointers so that the groups are not copied, and the loop stops at the first
    // group with a visible row.
    for (const InfoGroup *group :
         {&performanceInfo, &coreHardwareInfo, &advancedHardwareInfo, &networkInfo, &osInfo, &insightsInfo})
        if (!group->visibleRows().isEmpty())
            return true;
    return false;
}

const QString &diskUsageLabel()
{
    return kDiskUsageLabel;
}

const QStringList &snapshotPropertyNames()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the returned reference.
    static const QStringList names = {QStringLiteral("CpuLoad"),
                                      QStringLiteral("CpuName"),
                                      QStringLiteral("CpuBase"),
                                      QStringLiteral("CpuCurrent"),
                                      QStringLiteral("CpuMax"),
                                      QStringLiteral("LogicalProcessors"),
                                      QStringLiteral("Cores"),
                                      QStringLiteral("TotalMemory"),
                                      QStringLiteral("FreeMemory"),
                                      QStringLiteral("Uptime"),
                                      QStringLiteral("ProcessCount"),
                                      QStringLiteral("ThreadCount"),
                                      QStringLiteral("InstallDate"),
                                      QStringLiteral("LastBoot"),
                                      QStringLiteral("OS"),
                                      QStringLiteral("Version"),
                                      QStringLiteral("Architecture"),
                                      QStringLiteral("ComputerName"),
                                      QStringLiteral("Manufacturer"),
                                      QStringLiteral("Model"),
                                      QStringLiteral("Gpu"),
                                      QStringLiteral("GpuVRAM"),
                                      QStringLiteral("GpuDriver"),
                                      QStringLiteral("DiskTotal"),
                                      QStringLiteral("DiskFree"),
                                      QStringLiteral("SecureBoot"),
                                      QStringLiteral("TPM"),
                                      QStringLiteral("Virtualization"),
                                      QStringLiteral("Motherboard"),
                                      QStringLiteral("BIOSVersion"),
                                      QStringLiteral("BIOSDate"),
                                      QStringLiteral("PrimaryIPv4"),
                                      QStringLiteral("MACAddress"),
                                      QStringLiteral("NetInKB"),
                                      QStringLiteral("NetOutKB"),
                                      QStringLiteral("BuildNumber"),
                                      QStringLiteral("Edition"),
                                      QStringLiteral("PowerPlan"),
                                      QStringLiteral("BatteryCharge"),
                                      QStringLiteral("BatteryStatus"),
                                      QStringLiteral("UpdateLastSuccess"),
                                      QStringLiteral("TopProcess"),
                                      QStringLiteral("TopProcessCpuSeconds"),
                                      QStringLiteral("DiskHealth"),
                                      QStringLiteral("CpuTempC")};
    return names;
}

// The percentages start as unknown and the totals as 0, so a figure that a pass does not set ends
// up as "N/A" in its row.
PassFigures::PassFigures() : cpuPercent(kNaN), memoryPercent(kNaN), diskPercent(kNaN)
{
}

QString fmtPct(double value)
{
    // Without this check a NaN would be printed as a number text followed by a percent sign, and
    // visibleRows would not hide the row.
    if (!std::isfinite(value))
        return kNotAvailable;
    return QString::number(value, 'f', 1) + QLatin1Char('%');
}

QString formatGigabytes(double bytes)
{
    // Written as a negated comparison so that NaN is caught too: NaN <= 0 is false, but !(NaN > 0)
    // is true.
    if (!(bytes > 0))
        return kNotAvailable;
    // Dividing by 1024 three times turns 500107862016 bytes into "465.76 GB".
    return QString::number(bytes / 1024.0 / 1024.0 / 1024.0, 'f', 2) + QStringLiteral(" GB");
}

std::optional<QString> snapshotValueText(const QJsonValue &value)
{
    switch (value.type()) {
    // A property missing from a QJsonObject reads as Undefined, so a missing property and an
    // explicit null are treated alike. Callers choose the replacement text, mostly "N/A".
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // The JSON reader keeps whole numbers as integers (12.0 as 12, as the
        // snapshot script prints a whole real), fractions as reals.
        const QVariant number = value.toVariant();
        // Whole numbers are printed digit by digit, because the 'g' format below may switch to an
        // exponent for large values.
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        // The shortest form that reads back as the same number: 0.1 stays "0.1" and does not grow
        // a tail of digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    // Lists and objects are shown as one line of JSON, so a list of two names becomes ["A","B"].
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

// Removing before appending keeps the series at 30 values or fewer: a full one drops to 29 and is
// then back at 30. Storing 0 for NaN gives each pass its slot, and keeps NaN away from the minimum
// and maximum searches of the chart code.
void appendToHistory(QList<double> &series, double percent)
{
    while (series.size() >= HardwareInfoData::kHistoryLength)
        series.removeFirst();
    series.append(std::isnan(percent) ? 0.0 : percent);
}

// Handles a pass that has a snapshot. Rows fed by the tables are overwritten each time, so a
// property that has disappeared turns its row back to "N/A" and leaves no stale value.
PassFigures applySnapshot(HardwareInfoData &data, const QJsonObject &snapshot)
{
    PassFigures figures;
    figures.cpuPercent = numberOr(snapshot, "CpuLoad", kNaN);

    const double total = numberOr(snapshot, "TotalMemory", 0);
    const double free = numberOr(snapshot, "FreeMemory", 0);
    figures.memoryTotal = total;
    // Without a positive total the percentage stays NaN, which avoids a division by zero and shows
    // as "N/A".
    if (total > 0)
        figures.memoryPercent = usedPercent(total, free);

    const double diskTotal = numberOr(snapshot, "DiskTotal", 0);
    const double diskFree = numberOr(snapshot, "DiskFree", 0);
    figures.storageTotal = diskTotal;
    if (diskTotal > 0) {
        // "DiskUsed" is optional. When it is missing or not a number, diskUsedPercent works from
        // the total and the free space alone.
        const QJsonValue used = snapshot.value(QLatin1String("DiskUsed"));
        figures.diskPercent =
            diskUsedPercent(diskTotal, diskFree, used.isDouble() ? std::optional(used.toDouble()) : std::nullopt);
    }

    // The three series are extended together, once per snapshot, so the same index in each belongs
    // to the same pass.
    appendToHistory(data.cpuHistory, figures.cpuPercent);
    appendToHistory(data.memoryHistory, figures.memoryPercent);
    appendToHistory(data.diskHistory, figures.diskPercent);

    const QString cpuName = snapshotValueText(snapshot.value(QLatin1String("CpuName"))).value_or(QString()).trimmed();
    // Unlike the table rows, the processor name keeps its earlier value when this snapshot has
    // none or only blanks.
    if (!cpuName.isEmpty())
        data.coreHardwareInfo.set(QStringLiteral("Processor"), cpuName);

    // Carried in the figures and not set here, because applyPassFigures writes the graphics row
    // and would overwrite it.
    figures.graphics = snapshotValueText(snapshot.value(QLatin1String("Gpu"))).value_or(kNotAvailable);

    // The unit is added only to a present value: 3600 becomes "3600 MHz", while a missing speed
    // becomes plain "N/A", which visibleRows can recognise and hide.
    for (const auto &[property, label] : kSpeedRows) {
        const std::optional<QString> speed = snapshotValueText(snapshot.value(QLatin1String(property)));
        data.advancedHardwareInfo.set(QLatin1String(label), speed ? *speed + QStringLiteral(" MHz") : kNotAvailable);
    }
    for (const RowMapping &row : kTextRows)
        groupOf(data, row.group)
            .set(QString::fromUtf8(row.label),
                 snapshotValueText(snapshot.value(QLatin1String(row.property))).value_or(kNotAvailable));
    return figures;
}

// Handles a pass without a snapshot. It sets neither a processor load nor a graphics name, so
// those rows turn to "N/A" once applyPassFigures runs, while rows that only a snapshot fills keep
// their earlier text.
PassFigures applyFallback(HardwareInfoData &data, const FallbackFacts &facts)
{
    PassFigures figures;
    if (facts.memory) {
        figures.memoryTotal = double(facts.memory->total);
        // A total below 1 leaves the percentage unknown, so usedPercent is not asked to divide by
        // zero.
        if (facts.memory->total >= 1)
            figures.memoryPercent = usedPercent(double(facts.memory->total), double(facts.memory->free));
    }

    // The total may be missing at two levels, the reading itself or the value inside it; both
    // count as 0, which formatGigabytes shows as "N/A".
    const double diskTotal = facts.diskTotal ? facts.diskTotal->value_or(0) : 0;
    figures.storageTotal = diskTotal;
    // When there is no free-space reading, the storage size can still be shown while the
    // percentage stays unknown.
    if (facts.diskFree && diskTotal > 0)
        figures.diskPercent = diskUsedPercent(diskTotal, facts.diskFree->value_or(0), facts.diskUsed);

    if (facts.system) {
        const FallbackFacts::System &system = *facts.system;
        // value(0) gives an empty string when the list has no entries, where indexing would go out
        // of range. An empty name then overwrites the row with "N/A", unlike in applySnapshot.
        const QString cpuName = system.cpuNames.value(0);
        data.coreHardwareInfo.set(QStringLiteral("Processor"), cpuName.isEmpty() ? kNotAvailable : cpuName);
        data.osInfo.set(QStringLiteral("OS"), system.osName);
        data.osInfo.set(QStringLiteral("Version"), system.osVersion);
        data.osInfo.set(QStringLiteral("Architecture"), system.kernelArchitecture);
        data.osInfo.set(QStringLiteral("Computer Name"), system.hostName);
    }
    return figures;
}

// Has to run after applySnapshot or applyFallback, with the figures that call returned. Each row
// is written whether or not its figure is known, so an old percentage does not outlive a pass that
// could not measure it.
void applyPassFigures(HardwareInfoData &data, const PassFigures &figures)
{
    const QString memoryText = formatGigabytes(figures.memoryTotal);
    data.performanceInfo.set(QStringLiteral("CPU Usage"), fmtPct(figures.cpuPercent));
    data.performanceInfo.set(QStringLiteral("Memory Usage"), fmtPct(figures.memoryPercent));
    data.performanceInfo.set(kDiskUsageLabel, fmtPct(figures.diskPercent));
    data.coreHardwareInfo.set(QStringLiteral("Memory"), memoryText);
    data.coreHardwareInfo.set(QStringLiteral("Storage"), formatGigabytes(figures.storageTotal));
    data.coreHardwareInfo.set(QStringLiteral("Graphics"), figures.graphics);
    data.osInfo.set(QStringLiteral("Total Physical Memory"), memoryText);
}

} // namespace quillmark
