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
        double free = 0; // what users may still write
        double used = 0; // what files take (total less all free blocks, reserved ones too)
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
//
// Where a property names a Windows facility, the nearest Linux fact stands in:
//   FreeMemory        MemAvailable (what programs can still get), else MemFree
//   CpuBase / CpuMax  cpufreq base_frequency (else cpuinfo_max_freq) / cpuinfo_max_freq
//   Version           VERSION_ID of os-release; BuildNumber: the kernel release
//   OS, Edition       PRETTY_NAME of os-release; Architecture: the machine (x86_64)
//   InstallDate       the birth time of the root folder, else "Unknown"
//   DiskTotal/Free    statvfs of "/" (free: what users may still write)
//   DiskUsed          statvfs of "/": what files take, as df counts it
//   Gpu, GpuDriver    the first DRM card: its PCI id named from pci.ids; the kernel
//                     driver with its module version (else the kernel release)
//   GpuVRAM           mem_info_vram_total where the driver reports it, else "Unknown"
//   PowerPlan         the ACPI platform profile, else the CPU frequency governor
//   BatteryStatus     the power supply's status in the page's words
//   UpdateLastSuccess when the package database last changed (dpkg, rpm, pacman)
//   DiskHealth        "Unknown": a drive's own health needs a privileged query
//   CpuTempC          a processor sensor (coretemp, k10temp, …), else a thermal zone
//   Virtualization    vmx/svm among the processor flags; SecureBoot: the EFI variable
//   PrimaryIPv4       an address on the interface of the default route with the
//                     lowest metric; MACAddress: that interface's address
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
    void readProcessorFacts(StaticFacts &facts) const;
    void readBoardFacts(StaticFacts &facts) const;
    void readSystemRelease(StaticFacts &facts) const;
    void readFirmwareFacts(StaticFacts &facts) const;
    void readGraphicsFacts(StaticFacts &facts) const;
    std::optional<QString> pciName(quint16 vendor, quint16 device) const;
    std::optional<InterfaceAddress> primaryAddress() const;
    std::pair<double, double> networkRates(double uptime);

    void addProcessor(QJsonObject &snapshot, const ProcStat &stat);
    void addMemoryAndDisk(QJsonObject &snapshot, const QByteArray &memInfo);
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
