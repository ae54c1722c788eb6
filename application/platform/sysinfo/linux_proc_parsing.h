#pragma once

// Readers of the texts Linux keeps under /proc, /sys and /etc: pure functions
// over the text, so that each format is tested on its own.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace quillmark::sysinfo {

struct CpuInfo {
    QString modelName;                  // of the first processor
    int logicalProcessors = 0;          // "processor" entries
    std::optional<int> physicalCores;   // distinct (physical id, core id) pairs
    std::optional<double> firstMhz;     // "cpu MHz" of the first processor
    std::optional<bool> virtualization; // vmx/svm among the flags; nothing without a flags line
};
CpuInfo parseCpuInfo(const QByteArray &text);

// "MemTotal: 16318480 kB" → MemTotal → 16318480 × 1024 bytes.
QHash<QByteArray, qint64> parseMemInfo(const QByteArray &text);

struct CpuTimes {
    quint64 busy = 0; // everything but idle and iowait
    quint64 total = 0;
};
struct ProcStat {
    std::optional<CpuTimes> cpu;    // the "cpu" line over all processors
    std::optional<qint64> bootTime; // "btime", seconds since the epoch
};
ProcStat parseProcStat(const QByteArray &text);

// The share of busy time between two readings (or since boot without an
// earlier one), in percent rounded to 2 decimals; nothing when no time passed.
std::optional<double> cpuLoadPercent(const std::optional<CpuTimes> &previous, const CpuTimes &now);

// KEY=value lines, values unquoted.
QHash<QString, QString> parseOsRelease(const QByteArray &text);

// Seconds as "Nd HH:MM:SS" (whole days, then two digits each).
QString formatUptime(double seconds);

// /proc/[pid]/stat: the command name (between the first "(" and the last ")")
// and user + system time in clock ticks.
struct ProcessTimes {
    QString name;
    quint64 ticks = 0;
};
std::optional<ProcessTimes> parseProcessStat(const QByteArray &text);

// /proc/net/route: the interface of the default route with the lowest metric.
std::optional<QString> defaultRouteInterface(const QByteArray &text);

// DMI's "MM/DD/YYYY" as "yyyy-MM-dd"; empty when it is not such a date.
QString biosDate(const QString &dmiDate);

// The vendor and device names of a PCI id from the pci.ids list
// ("Intel Corporation UHD Graphics 620"); nothing when the list lacks them.
std::optional<QString> pciDeviceName(const QByteArray &pciIds, quint16 vendor, quint16 device);

// A battery's "status" (and "capacity_level") as the status words of the page.
std::optional<QString> batteryStatusText(const QString &status, const QString &capacityLevel);

} // namespace quillmark::sysinfo
