#pragma once

#include "platform/sysinfo/linux_proc_parsing.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace quillmark::sysinfo {

// An IPv4 address of a network interface.
struct InterfaceAddress {
    QString interfaceName;
    QString address;
};

// What the collector reads: the root of the /proc, /sys, /etc and /var trees
// (a fixture tree in tests), the interfaces' IPv4 addresses, the machine name
// (when <root>/proc/sys/kernel/arch is missing) and the space of a file system.
struct LinuxSystemEnvironment {
    struct DiskSpace {
        double total = 0;
        double free = 0;
    };
    QString root = QStringLiteral("/");
    std::function<QList<InterfaceAddress>()> ipv4Addresses;
    std::function<QString()> machine;
    std::function<std::optional<DiskSpace>(const QString &path)> diskSpace;
    // Where the PCI id list lies (names of graphics adapters).
    QStringList pciIdFiles = {QStringLiteral("/usr/share/misc/pci.ids"), QStringLiteral("/usr/share/hwdata/pci.ids")};

    // The running system's facilities (getifaddrs, uname, statvfs) over `root`.
    static LinuxSystemEnvironment system(const QString &root = QStringLiteral("/"));
};

// Takes the system snapshot from what Linux keeps in files: no program runs
// and nothing sleeps. CPU load and network rates are the difference to the
// previous pass (the average since boot on the first pass). Facts that do not
// change while the system runs (processor, board, firmware, graphics) are read
// on the first pass only. Every file may be missing: its properties are then
// null (or the "Unknown"-style text the property uses for an unknown value).
class LinuxSystemCollector {
public:
    explicit LinuxSystemCollector(LinuxSystemEnvironment environment = LinuxSystemEnvironment::system());

    // One pass; nothing when the root holds no /proc to read.
    std::optional<QJsonObject> collect();

private:
    struct StaticFacts;
    struct NetworkReading {
        double uptime = 0;
        QHash<QString, std::pair<quint64, quint64>> bytes; // interface → received, sent
    };

    QString path(const QString &relative) const;
    QString readText(const QString &relative, qsizetype limit = 64 * 1024) const;
    const StaticFacts &staticFacts();

    void addProcessor(QJsonObject &snapshot, const ProcStat &stat);
    void addMemoryAndDisk(QJsonObject &snapshot);
    void addTimes(QJsonObject &snapshot, double uptime, const ProcStat &stat);
    void addProcesses(QJsonObject &snapshot);
    void addOperatingSystem(QJsonObject &snapshot);
    void addHardware(QJsonObject &snapshot);
    void addNetwork(QJsonObject &snapshot, double uptime);
    void addPowerAndHealth(QJsonObject &snapshot);
    QJsonValue cpuTemperature() const;

    LinuxSystemEnvironment m_environment;
    std::shared_ptr<StaticFacts> m_static;
    std::optional<CpuTimes> m_previousCpu;
    std::optional<NetworkReading> m_previousNetwork;
    long m_ticksPerSecond;
};

} // namespace quillmark::sysinfo
