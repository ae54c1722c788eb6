/*
 * Builds one JSON snapshot of the machine from files under a chosen root, plus addresses, machine
 * name and disk space obtained through replaceable functions. collect() reads the shared counters
 * first and hands them to the add... steps, each of which inserts its own keys. Facts taken as
 * fixed are read on first need and kept in m_static, while m_previousCpu and m_previousNetwork
 * carry the last pass's counters so that load and network rates cover the time between passes.
 * Nothing here locks this state, so one collector must not run on two threads at once.
 */
#include "platform/sysinfo/linux_system_collector.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace quillmark::sysinfo {

namespace {

const QString kUnknown = QStringLiteral("Unknown");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// roundTo(41.26, 1) scales to 412.6, rounds to 413 and returns 41.3.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Lets the snapshot tell a missing value (null) from a text.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString dateTimeText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toLocalTime().toString(kDateTimeFormat) : QString();
}

// Opens a file to read only when it is a regular one (as kernel files are):
// opening a FIFO put where a file should be would wait for a writer without
// end, and a device may never end its answer.
int openRegularFile(int directory, const char *path)
{
    // O_NONBLOCK makes opening a FIFO return at once, so that the check below gets to reject it.
    // O_NOCTTY keeps a terminal found at this path from becoming the process's controlling
    // terminal.
    const int fd = ::openat(directory, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status {};
    // The type is checked on the open descriptor and not on the path, so the file tested is the
    // very one that is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads at most `limit` bytes of a file (kernel files come in one or a few
// reads), `path` relative to the folder open as `directory` (or absolute).
std::optional<QByteArray> readFileBytes(int directory, const char *path, qsizetype limit)
{
    const int fd = openRegularFile(directory, path);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[4096];
    while (data.size() < limit) {
        // Asks only for what is left under the limit: with a limit of 10000 the requests are at
        // most 4096, 4096 and 1808 bytes.
        const ssize_t length =
            ::read(fd, buffer, size_t(std::min<qsizetype>(qsizetype(sizeof buffer), limit - data.size())));
        // 0 is the end of the file and a negative length an error. An error discards what was read
        // so far, so half a file is not parsed; the result is then empty bytes, while nullopt
        // means the file could not be opened.
        if (length <= 0) {
            if (length < 0)
                data.clear();
            break;
        }
        data.append(buffer, length);
    }
    ::close(fd);
    return data;
}

// Reads a one-record kernel file (/proc/[pid]/stat) with a single read: the
// kernel hands over the whole record at once. Saves the read that would only
// find the end, for every process on every pass.
std::optional<QByteArray> readRecord(int directory, const char *path)
{
    const int fd = openRegularFile(directory, path);
    if (fd < 0)
        return std::nullopt;
    // The parser needs only the 13 fields after the name, so a record cut at this size still
    // serves.
    char buffer[1024];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // A process can end between being listed and being read; its record is then simply absent.
    if (length <= 0)
        return std::nullopt;
    return QByteArray(buffer, length);
}

bool isOrdinaryAddress(const QString &address)
{
    return !address.startsWith(QLatin1String("169.254.")) && address != QLatin1String("127.0.0.1");
}

QList<InterfaceAddress> systemIpv4Addresses()
{
    QList<InterfaceAddress> addresses;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address is listed with a null ifa_addr, so the null test has to
        // come before the family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
            continue;
        // Name and address are copied into QStrings here, because the list they come from is freed
        // before returning.
        addresses.append({QString::fromUtf8(entry->ifa_name), QString::fromLatin1(text)});
    }
    freeifaddrs(list);
    return addresses;
}

} // namespace

// `root` moves the files and the measured volume, but the addresses and the machine name still
// come from the running system; a test with its own root has to replace those functions too.
LinuxSystemEnvironment LinuxSystemEnvironment::system(const QString &root)
{
    LinuxSystemEnvironment environment;
    environment.root = root;
    environment.ipv4Addresses = systemIpv4Addresses;
    environment.machine = [] {
        utsname names{};
        return uname(&names) == 0 ? QString::fromUtf8(names.machine) : QString();
    };
    environment.diskSpace = [](const QString &path) -> std::optional<DiskSpace> {
        struct statvfs space {};
        if (statvfs(QFile::encodeName(path).constData(), &space) != 0)
            return std::nullopt;
        // statvfs counts its blocks in units of f_frsize, not f_bsize.
        const double block = double(space.f_frsize);
        // Free counts what ordinary users may take, used counts everything not free: with 100
        // blocks, 10 free and 5 of them available, free is 5 and used is 90. The min() keeps the
        // unsigned subtraction from wrapping if a file system reports more free blocks than it
        // has.
        return DiskSpace{double(space.f_blocks) * block, double(space.f_bavail) * block,
                         double(space.f_blocks - std::min(space.f_bfree, space.f_blocks)) * block};
    };
    return environment;
}

// What is read once: the processor, board, firmware, graphics and system release.
struct LinuxSystemCollector::StaticFacts {
    CpuInfo cpu;
    std::optional<qint64> baseMhz;
    std::optional<qint64> maxMhz;
    QString manufacturer, model, motherboard, biosVersion, biosDate;
    // The initial values here and below are what the snapshot shows when the readers find nothing.
    QJsonValue gpu{QJsonValue::Null};
    QString gpuVram = kUnknown;
    QJsonValue gpuDriver{QJsonValue::Null};
    QString installDate = kUnknown;
    QString osName, osVersion, kernelRelease, architecture;
    QString secureBoot = kUnknown;
    QString tpm = QStringLiteral("Not Present");
};

LinuxSystemCollector::LinuxSystemCollector(LinuxSystemEnvironment environment)
    : m_environment(std::move(environment)), m_ticksPerSecond(sysconf(_SC_CLK_TCK))
{
    // sysconf gives -1 on failure. addProcesses() divides by this number, so it has to be
    // positive.
    if (m_ticksPerSecond <= 0)
        m_ticksPerSecond = 100;
}

QString LinuxSystemCollector::path(const QString &relative) const
{
    // filePath() returns an absolute path unchanged, so `relative` must not begin with a slash;
    // otherwise the root would be bypassed.
    return QDir(m_environment.root).filePath(relative);
}

QString LinuxSystemCollector::readText(const QString &relative, qsizetype limit) const
{
    const std::optional<QByteArray> bytes =
        readFileBytes(AT_FDCWD, QFile::encodeName(path(relative)).constData(), limit);
    // A missing, unreadable or empty file all give empty text, so callers test for emptiness or
    // for a failed number conversion. Trimming removes the newline that kernel files end with.
    return bytes ? QString::fromUtf8(*bytes).trimmed() : QString();
}

std::optional<QJsonObject> LinuxSystemCollector::collect()
{
    const std::optional<QByteArray> statText =
        readFileBytes(AT_FDCWD, QFile::encodeName(path(QStringLiteral("proc/stat"))).constData(), 256 * 1024);
    const std::optional<QByteArray> memoryText =
        readFileBytes(AT_FDCWD, QFile::encodeName(path(QStringLiteral("proc/meminfo"))).constData(), 64 * 1024);
    // One of the two is enough to go on, with the values of the other left out. Only when both are
    // missing is the root taken to hold no proc files.
    if (!statText && !memoryText)
        return std::nullopt;
    const ProcStat stat = parseProcStat(statText.value_or(QByteArray()));
    bool uptimeOk = false;
    // The file holds two numbers, "12345.67 54321.00"; the first is the time since boot.
    const double uptime = readText(QStringLiteral("proc/uptime")).section(QLatin1Char(' '), 0, 0).toDouble(&uptimeOk);

    QJsonObject snapshot;
    addProcessor(snapshot, stat);
    addMemoryAndDisk(snapshot, memoryText.value_or(QByteArray()));
    // -1 stands for an unknown uptime, since 0 is a possible reading.
    addTimes(snapshot, uptimeOk ? uptime : -1, stat);
    addProcesses(snapshot);
    addOperatingSystem(snapshot);
    addHardware(snapshot);
    addNetwork(snapshot, uptimeOk ? uptime : -1);
    addPowerAndHealth(snapshot);
    return snapshot;
}

const LinuxSystemCollector::StaticFacts &LinuxSystemCollector::staticFacts()
{
    if (!m_static) {
        auto facts = std::make_shared<StaticFacts>();
        readProcessorFacts(*facts);
        readBoardFacts(*facts);
        // Has to run before readGraphicsFacts(), which falls back to the kernelRelease set here
        // for the driver version.
        readSystemRelease(*facts);
        readFirmwareFacts(*facts);
        readGraphicsFacts(*facts);
        // Stored only once every reader has run, then reused for the collector's lifetime: a later
        // change to these files does not show until a new collector is made.
        m_static = facts;
    }
    return *m_static;
}

void LinuxSystemCollector::readProcessorFacts(StaticFacts &facts) const
{
    // The limit is far above the default because the file repeats a full entry for each logical
    // processor, and cutting it would lower the counts.
    facts.cpu = parseCpuInfo(readText(QStringLiteral("proc/cpuinfo"), 4 * 1024 * 1024).toUtf8());
    const QString cpufreq = QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/");
    auto megahertz = [&](const QString &file) -> std::optional<qint64> {
        bool ok = false;
        // cpufreq files hold kilohertz: 3600000 becomes 3600 MHz. Zero and unreadable values count
        // as missing.
        const qint64 kilohertz = readText(cpufreq + file).toLongLong(&ok);
        return ok && kilohertz > 0 ? std::optional<qint64>(qRound64(kilohertz / 1000.0)) : std::nullopt;
    };
    facts.maxMhz = megahertz(QStringLiteral("cpuinfo_max_freq"));
    facts.baseMhz = megahertz(QStringLiteral("base_frequency"));
    // Not every frequency driver offers base_frequency; the maximum then stands in, so both keys
    // show the same number.
    if (!facts.baseMhz)
        facts.baseMhz = facts.maxMhz;
}

void LinuxSystemCollector::readBoardFacts(StaticFacts &facts) const
{
    const QString dmi = QStringLiteral("sys/class/dmi/id/");
    facts.manufacturer = readText(dmi + QStringLiteral("sys_vendor"));
    facts.model = readText(dmi + QStringLiteral("product_name"));
    const QString boardVendor = readText(dmi + QStringLiteral("board_vendor"));
    const QString boardName = readText(dmi + QStringLiteral("board_name"));
    // Needs both parts: a vendor without a board name, or the reverse, shows as unknown.
    facts.motherboard =
        !boardVendor.isEmpty() && !boardName.isEmpty() ? boardVendor + QLatin1Char(' ') + boardName : kUnknown;
    facts.biosVersion = readText(dmi + QStringLiteral("bios_version"));
    facts.biosDate = biosDate(readText(dmi + QStringLiteral("bios_date")));
}

void LinuxSystemCollector::readSystemRelease(StaticFacts &facts) const
{
    // The creation time of the root folder serves as the install date. A file system that records
    // no creation time leaves it unknown.
    const QDateTime installed = QFileInfo(path(QStringLiteral("."))).birthTime();
    if (installed.isValid())
        facts.installDate = dateTimeText(installed);
    const QHash<QString, QString> release = parseOsRelease(readText(QStringLiteral("etc/os-release")).toUtf8());
    // The second argument is used only when the first key is absent from the file, not when its
    // value is empty.
    facts.osName = release.value(QStringLiteral("PRETTY_NAME"), release.value(QStringLiteral("NAME")));
    facts.osVersion = release.value(QStringLiteral("VERSION_ID"), release.value(QStringLiteral("VERSION")));
    facts.kernelRelease = readText(QStringLiteral("proc/sys/kernel/osrelease"));
    facts.architecture = readText(QStringLiteral("proc/sys/kernel/arch"));
    // Kernels without the arch file leave this empty, and the machine function is asked instead,
    // if one is set.
    if (facts.architecture.isEmpty() && m_environment.machine)
        facts.architecture = m_environment.machine();
}

void LinuxSystemCollector::readFirmwareFacts(StaticFacts &facts) const
{
    // Secure Boot: the variable's value follows its 4 attribute bytes.
    const std::optional<QByteArray> secureBoot = readFileBytes(
        AT_FDCWD,
        QFile::encodeName(
            path(QStringLiteral("sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-e39d2c65e1a0")))
            .constData(),
        16);
    // Four attribute bytes and one value byte make the minimum of 5: 06 00 00 00 01 reads as
    // enabled. Without the variable, as on a machine started without UEFI, the state stays
    // unknown.
    if (secureBoot && secureBoot->size() >= 5)
        facts.secureBoot = secureBoot->at(4) == 1 ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
    // The folder alone proves the chip is there. An "enabled" file that is missing or holds
    // something other than 1 gives plain "Present".
    if (QFileInfo::exists(path(QStringLiteral("sys/class/tpm/tpm0"))))
        facts.tpm = readText(QStringLiteral("sys/class/tpm/tpm0/device/enabled")) == QLatin1String("1")
            ? QStringLiteral("Present & Enabled")
            : QStringLiteral("Present");
}

// The first DRM card on a PCI device: its name, driver and memory.
void LinuxSystemCollector::readGraphicsFacts(StaticFacts &facts) const
{
    const QDir drm(path(QStringLiteral("sys/class/drm")));
    for (const QString &card :
         drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (card.contains(QLatin1Char('-')))
            continue; // a connector (card0-HDMI-A-1)
        const QString device = QStringLiteral("sys/class/drm/") + card + QStringLiteral("/device/");
        auto hexId = [&](const QString &file, bool *ok) {
            QString id = readText(device + file);
            if (id.startsWith(QLatin1String("0x")))
                id.remove(0, 2);
            return id.toUInt(ok, 16);
        };
        bool vendorOk = false, deviceOk = false;
        const uint vendorId = hexId(QStringLiteral("vendor"), &vendorOk);
        const uint deviceId = hexId(QStringLiteral("device"), &deviceOk);
        // A card that is not on the PCI bus has no such ids; the search goes on to the next one.
        if (!vendorOk || !deviceOk)
            continue;
        const std::optional<QString> name = pciName(quint16(vendorId), quint16(deviceId));
        // With no name in the lists the ids themselves are shown, padded to four hex digits: "PCI
        // device 8086:3ea0".
        facts.gpu = name ? *name
                         : QStringLiteral("PCI device %1:%2")
                               .arg(vendorId, 4, 16, QLatin1Char('0'))
                               .arg(deviceId, 4, 16, QLatin1Char('0'));
        QString driver;
        // uevent holds KEY=value lines; 7 is the length of "DRIVER=".
        for (const QString &line : readText(device + QStringLiteral("uevent")).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("DRIVER=")))
                driver = line.mid(7);
        if (!driver.isEmpty()) {
            // Modules built with the kernel often carry no version of their own, so the kernel
            // release takes its place.
            const QString version = readText(QStringLiteral("sys/module/") + driver + QStringLiteral("/version"));
            facts.gpuDriver = driver + QLatin1Char(' ') + (version.isEmpty() ? facts.kernelRelease : version);
        }
        bool vramOk = false;
        // The value is in bytes: 8589934592 is shown as "8 GB". Drivers that do not offer this
        // file leave the memory unknown.
        const double vram = readText(device + QStringLiteral("mem_info_vram_total")).toDouble(&vramOk);
        if (vramOk && vram > 0)
            facts.gpuVram = QString::number(roundTo(vram / (1024.0 * 1024.0 * 1024.0), 2)) + QStringLiteral(" GB");
        // The first card with readable ids settles the matter, even if its driver or memory was
        // not found.
        return;
    }
}

std::optional<QString> LinuxSystemCollector::pciName(quint16 vendor, quint16 device) const
{
    for (const QString &list : m_environment.pciIdFiles) {
        QFile ids(list);
        if (!ids.open(QIODevice::ReadOnly))
            continue;
        // A list that knows the vendor but not the device gives nothing, so the next list still
        // gets its turn.
        if (std::optional<QString> name = pciDeviceName(ids.read(8 * 1024 * 1024), vendor, device))
            return name;
    }
    return std::nullopt;
}

void LinuxSystemCollector::addProcessor(QJsonObject &snapshot, const ProcStat &stat)
{
    const StaticFacts &facts = staticFacts();
    std::optional<double> load;
    if (stat.cpu) {
        // On the first pass there is no earlier reading, so the load is the average since boot.
        // The stored counters may be replaced only after this call, or the span would be zero.
        load = cpuLoadPercent(m_previousCpu, *stat.cpu);
        m_previousCpu = stat.cpu;
    }
    // Without a reading, or when no tick passed since the last pass, the load shows as 0 and not
    // as null.
    snapshot.insert(QStringLiteral("CpuLoad"), load.value_or(0.0));
    snapshot.insert(QStringLiteral("CpuName"), textOrNull(facts.cpu.modelName));
    auto megahertz = [](const std::optional<qint64> &value) { return value ? QJsonValue(*value) : QJsonValue(); };
    snapshot.insert(QStringLiteral("CpuBase"), megahertz(facts.baseMhz));
    bool currentOk = false;
    const qint64 currentKhz =
        readText(QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq")).toLongLong(&currentOk);
    std::optional<qint64> current;
    if (currentOk && currentKhz > 0) {
        current = qRound64(currentKhz / 1000.0);
    } else {
        // Without frequency scaling the first processor's entry has the speed.
        const CpuInfo first = parseCpuInfo(
            readText(QStringLiteral("proc/cpuinfo"), 8 * 1024).section(QStringLiteral("\n\n"), 0, 0).toUtf8());
        if (first.firstMhz)
            current = qRound64(*first.firstMhz);
    }
    snapshot.insert(QStringLiteral("CpuCurrent"), megahertz(current));
    snapshot.insert(QStringLiteral("CpuMax"), megahertz(facts.maxMhz));
    snapshot.insert(QStringLiteral("LogicalProcessors"),
                    facts.cpu.logicalProcessors > 0 ? QJsonValue(facts.cpu.logicalProcessors) : QJsonValue());
    snapshot.insert(QStringLiteral("Cores"),
                    facts.cpu.physicalCores ? QJsonValue(*facts.cpu.physicalCores) : QJsonValue());
    // Three outcomes: no flags line at all gives the unknown word, otherwise the flag decides.
    snapshot.insert(QStringLiteral("Virtualization"),
                    !facts.cpu.virtualization       ? kUnknown
                        : *facts.cpu.virtualization ? QStringLiteral("Enabled")
                                                    : QStringLiteral("Disabled"));
}

void LinuxSystemCollector::addMemoryAndDisk(QJsonObject &snapshot, const QByteArray &memInfo)
{
    const QHash<QByteArray, qint64> memory = parseMemInfo(memInfo);
    // A key missing from the file becomes null, so that it is not mistaken for 0 bytes.
    auto bytes = [&](const QByteArray &key) {
        return memory.contains(key) ? QJsonValue(double(memory.value(key))) : QJsonValue();
    };
    snapshot.insert(QStringLiteral("TotalMemory"), bytes("MemTotal"));
    // MemAvailable includes cache the kernel can give back, so it is nearer to what programs can
    // still use. MemFree serves only where the kernel does not report it.
    snapshot.insert(QStringLiteral("FreeMemory"), bytes(memory.contains("MemAvailable") ? "MemAvailable" : "MemFree"));
    std::optional<LinuxSystemEnvironment::DiskSpace> disk;
    // The function may be unset; the three disk keys are then inserted as null.
    if (m_environment.diskSpace)
        disk = m_environment.diskSpace(m_environment.root);
    snapshot.insert(QStringLiteral("DiskTotal"), disk ? QJsonValue(disk->total) : QJsonValue());
    snapshot.insert(QStringLiteral("DiskFree"), disk ? QJsonValue(disk->free) : QJsonValue());
    snapshot.insert(QStringLiteral("DiskUsed"), disk ? QJsonValue(disk->used) : QJsonValue());
}

void LinuxSystemCollector::addTimes(QJsonObject &snapshot, double uptime, const ProcStat &stat)
{
    const StaticFacts &facts = staticFacts();
    snapshot.insert(QStringLiteral("Uptime"), uptime >= 0 ? QJsonValue(formatUptime(uptime)) : QJsonValue());
    snapshot.insert(QStringLiteral("InstallDate"), facts.installDate);
    snapshot.insert(QStringLiteral("LastBoot"),
                    stat.bootTime ? dateTimeText(QDateTime::fromSecsSinceEpoch(*stat.bootTime)) : kUnknown);
    // The last change to the package database: the last software update that went through.
    QString updated;
    for (const char *database : {"var/lib/dpkg/status", "var/lib/rpm/rpmdb.sqlite", "var/lib/rpm/Packages",
                                 "var/lib/pacman/local/ALPM_DB_VERSION"}) {
        // The first database that exists wins, so on a system with several the order of the list
        // decides. With none of them the text stays empty.
        const QFileInfo file(path(QString::fromLatin1(database)));
        if (file.exists()) {
            updated = dateTimeText(file.lastModified());
            break;
        }
    }
    snapshot.insert(QStringLiteral("UpdateLastSuccess"), updated);
}

void LinuxSystemCollector::addProcesses(QJsonObject &snapshot)
{
    const QByteArray procPath = QFile::encodeName(path(QStringLiteral("proc")));
    int count = 0;
    std::optional<ProcessTimes> top;
    if (DIR *proc = opendir(procPath.constData())) {
        // Room for the longest entry name, "/stat" and the terminating zero.
        char statPath[NAME_MAX + 8];
        while (const dirent *entry = readdir(proc)) {
            const char *name = entry->d_name;
            // Process folders are the entries whose names start with a digit from 1 to 9; the
            // others hold kernel data.
            if (*name < '1' || *name > '9')
                continue;
            // Counted before the record is read, so a process that ends in between, or whose
            // record does not parse, is still in the count.
            ++count;
            std::snprintf(statPath, sizeof statPath, "%s/stat", name);
            // The path is relative to the open folder, which spares resolving the full path for
            // each process. The descriptor belongs to `proc`, so closedir() has to wait until the
            // loop is over.
            const std::optional<QByteArray> text = readRecord(dirfd(proc), statPath);
            const std::optional<ProcessTimes> times = text ? parseProcessStat(*text) : std::nullopt;
            // Ticks cover a process's whole life, so this finds the one with the most processor
            // time in total, not the busiest at the moment. On a tie the first one listed stays.
            if (times && (!top || times->ticks > top->ticks))
                top = times;
        }
        closedir(proc);
    }
    snapshot.insert(QStringLiteral("ProcessCount"), count > 0 ? QJsonValue(count) : QJsonValue());
    // In "0.20 0.18 0.12 1/80 11206" the fourth part is "1/80", running over existing threads; 80
    // is taken.
    const QString threads =
        readText(QStringLiteral("proc/loadavg")).section(QLatin1Char(' '), 3, 3).section(QLatin1Char('/'), 1, 1);
    bool threadsOk = false;
    const int threadCount = threads.toInt(&threadsOk);
    snapshot.insert(QStringLiteral("ThreadCount"), threadsOk ? QJsonValue(threadCount) : QJsonValue());
    snapshot.insert(QStringLiteral("TopProcess"), top ? QJsonValue(top->name) : QJsonValue());
    // Ticks to seconds: 1234 ticks at 100 per second give 12.34.
    snapshot.insert(QStringLiteral("TopProcessCpuSeconds"),
                    top ? QJsonValue(roundTo(double(top->ticks) / double(m_ticksPerSecond), 2)) : QJsonValue());
}

void LinuxSystemCollector::addOperatingSystem(QJsonObject &snapshot)
{
    const StaticFacts &facts = staticFacts();
    snapshot.insert(QStringLiteral("OS"), textOrNull(facts.osName));
    snapshot.insert(QStringLiteral("Version"), textOrNull(facts.osVersion));
    snapshot.insert(QStringLiteral("Architecture"), textOrNull(facts.architecture));
    // Read on each pass and not kept with the static facts, so a renamed machine shows its new
    // name.
    snapshot.insert(QStringLiteral("ComputerName"), textOrNull(readText(QStringLiteral("proc/sys/kernel/hostname"))));
    snapshot.insert(QStringLiteral("BuildNumber"), textOrNull(facts.kernelRelease));
    // Repeats the value of "OS", so the two keys are null together.
    snapshot.insert(QStringLiteral("Edition"), textOrNull(facts.osName));
    snapshot.insert(QStringLiteral("SecureBoot"), facts.secureBoot);
    snapshot.insert(QStringLiteral("TPM"), facts.tpm);
}

void LinuxSystemCollector::addHardware(QJsonObject &snapshot)
{
    const StaticFacts &facts = staticFacts();
    snapshot.insert(QStringLiteral("Manufacturer"), textOrNull(facts.manufacturer));
    snapshot.insert(QStringLiteral("Model"), textOrNull(facts.model));
    snapshot.insert(QStringLiteral("Gpu"), facts.gpu);
    snapshot.insert(QStringLiteral("GpuVRAM"), facts.gpuVram);
    snapshot.insert(QStringLiteral("GpuDriver"), facts.gpuDriver);
    snapshot.insert(QStringLiteral("Motherboard"), facts.motherboard);
    snapshot.insert(QStringLiteral("BIOSVersion"), textOrNull(facts.biosVersion));
    // Inserted without textOrNull(): a date that could not be read shows as empty text, where the
    // BIOS version above would be null.
    snapshot.insert(QStringLiteral("BIOSDate"), facts.biosDate);
}

void LinuxSystemCollector::addNetwork(QJsonObject &snapshot, double uptime)
{
    const std::optional<InterfaceAddress> primary = primaryAddress();
    snapshot.insert(QStringLiteral("PrimaryIPv4"), primary ? primary->address : QStringLiteral("Offline"));
    // Taken from the interface that holds the address shown above, so the two belong together;
    // empty when offline.
    snapshot.insert(
        QStringLiteral("MACAddress"),
        primary ? readText(QStringLiteral("sys/class/net/") + primary->interfaceName + QStringLiteral("/address"))
                : QString());
    const auto [inbound, outbound] = networkRates(uptime);
    snapshot.insert(QStringLiteral("NetInKB"), roundTo(inbound, 2));
    snapshot.insert(QStringLiteral("NetOutKB"), roundTo(outbound, 2));
}

// An ordinary IPv4 address, one on the default route's interface when there is one.
std::optional<InterfaceAddress> LinuxSystemCollector::primaryAddress() const
{
    const QList<InterfaceAddress> addresses =
        m_environment.ipv4Addresses ? m_environment.ipv4Addresses() : QList<InterfaceAddress>();
    // Reads the route table for the interface only; without a default route the first ordinary
    // address wins.
    const std::optional<QString> routed = defaultRouteInterface(readText(QStringLiteral("proc/net/route")).toUtf8());
    std::optional<InterfaceAddress> primary;
    for (const InterfaceAddress &candidate : addresses) {
        if (!isOrdinaryAddress(candidate.address) || candidate.interfaceName == QLatin1String("lo"))
            continue;
        // The first candidate is taken, and one on the routed interface may replace it once. With
        // eth0 listed before wlan0 and the route on wlan0, eth0 is picked and then replaced;
        // further wlan0 addresses change nothing.
        if (!primary || (routed && candidate.interfaceName == *routed && primary->interfaceName != *routed))
            primary = candidate;
    }
    return primary;
}

// KB/s received and sent by the interface that received the most since the
// previous pass (since boot on the first), loopback left out.
std::pair<double, double> LinuxSystemCollector::networkRates(double uptime)
{
    NetworkReading reading;
    reading.uptime = uptime;
    const QDir net(path(QStringLiteral("sys/class/net")));
    for (const QString &interface : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (interface == QLatin1String("lo"))
            continue;
        const QString statistics = QStringLiteral("sys/class/net/") + interface + QStringLiteral("/statistics/");
        bool receivedOk = false, sentOk = false;
        const quint64 received = readText(statistics + QStringLiteral("rx_bytes")).toULongLong(&receivedOk);
        const quint64 sent = readText(statistics + QStringLiteral("tx_bytes")).toULongLong(&sentOk);
        // An interface counts only if both counters were read, so a pair is not half made up of
        // zeros.
        if (receivedOk && sentOk)
            reading.bytes.insert(interface, {received, sent});
    }
    double inbound = 0, outbound = 0;
    // A rate needs a span above zero, so the earlier reading is used only if uptime has grown
    // since.
    const bool fromPrevious = m_previousNetwork && uptime > m_previousNetwork->uptime;
    const double seconds = fromPrevious ? uptime - m_previousNetwork->uptime : uptime;
    // With an unknown uptime `seconds` is -1, the loop does not run and both rates stay 0.
    for (auto it = reading.bytes.cbegin(); seconds > 0 && it != reading.bytes.cend(); ++it) {
        auto [received, sent] = it.value();
        if (fromPrevious) {
            // An interface that was absent in the previous pass is compared with itself and so
            // shows no traffic yet, instead of its whole history squeezed into one interval.
            const auto before = m_previousNetwork->bytes.value(it.key(), it.value());
            // A counter that went backwards, as after a driver reset, gives 0; the unsigned
            // subtraction would otherwise wrap.
            received = received >= before.first ? received - before.first : 0;
            sent = sent >= before.second ? sent - before.second : 0;
        }
        // 1024000 more bytes over 10 seconds make 100 KB/s.
        const double in = double(received) / seconds / 1024.0;
        // The second condition lets an interface that only sends be chosen while nothing else has
        // shown traffic. Outbound follows the chosen interface and is not a maximum of its own.
        if (in > inbound || (inbound == 0 && outbound == 0)) {
            inbound = in;
            outbound = double(sent) / seconds / 1024.0;
        }
    }
    // Replaced only after the loop, which still compares against the older counters.
    m_previousNetwork = reading;
    return {inbound, outbound};
}

void LinuxSystemCollector::addPowerAndHealth(QJsonObject &snapshot)
{
    // The firmware's platform profile comes first; where there is none, the first processor's
    // frequency governor names the plan.
    QString plan = readText(QStringLiteral("sys/firmware/acpi/platform_profile"));
    if (plan.isEmpty())
        plan = readText(QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/scaling_governor"));
    snapshot.insert(QStringLiteral("PowerPlan"), textOrNull(plan));

    QString charge = QStringLiteral("N/A");
    QJsonValue status = QStringLiteral("N/A");
    const QDir supplies(path(QStringLiteral("sys/class/power_supply")));
    for (const QString &supply : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString base = QStringLiteral("sys/class/power_supply/") + supply + QLatin1Char('/');
        // Chargers and other supplies are listed in the same folder, so the type decides.
        if (readText(base + QStringLiteral("type")) != QLatin1String("Battery"))
            continue;
        const int capacity = readText(base + QStringLiteral("capacity")).toInt();
        if (capacity > 0)
            charge = QString::number(capacity) + QLatin1Char('%');
        const QString state = readText(base + QStringLiteral("status"));
        if (!state.isEmpty()) {
            const std::optional<QString> text =
                batteryStatusText(state, readText(base + QStringLiteral("capacity_level")));
            // A status that batteryStatusText() does not know becomes null, while a missing status
            // leaves "N/A".
            status = text ? QJsonValue(*text) : QJsonValue();
        }
        // Only the first battery by name is reported, even if some of its values could not be
        // read.
        break;
    }
    snapshot.insert(QStringLiteral("BatteryCharge"), charge);
    snapshot.insert(QStringLiteral("BatteryStatus"), status);
    // Drive health needs the drive's own self-test log, which only a privileged
    // query reads: not known here.
    snapshot.insert(QStringLiteral("DiskHealth"), kUnknown);
    snapshot.insert(QStringLiteral("CpuTempC"), cpuTemperature());
}

// The processor's sensor in °C (1 decimal): a hardware monitor of the
// processor, else a thermal zone of it; empty text when there is none.
QJsonValue LinuxSystemCollector::cpuTemperature() const
{
    // The order is a ranking: sensors of the processor itself come first, the broader ACPI zone
    // last.
    static const QStringList sensorNames = {QStringLiteral("coretemp"),    QStringLiteral("k10temp"),
                                            QStringLiteral("zenpower"),    QStringLiteral("cpu_thermal"),
                                            QStringLiteral("soc_thermal"), QStringLiteral("acpitz")};
    static const QStringList zoneTypes = {QStringLiteral("x86_pkg_temp"), QStringLiteral("cpu-thermal"),
                                          QStringLiteral("cpu_thermal"), QStringLiteral("soc_thermal"),
                                          QStringLiteral("acpitz")};
    auto reading = [this](const QString &file) -> std::optional<double> {
        bool ok = false;
        // The kernel reports thousandths of a degree: 45500 becomes 45.5.
        const double millidegrees = readText(file).toDouble(&ok);
        return ok ? std::optional<double>(roundTo(millidegrees / 1000.0, 1)) : std::nullopt;
    };
    auto firstMatching = [&](const QString &folder, const QString &pattern, const QString &nameFile,
                             const QStringList &names, const QString &valueFile) -> std::optional<double> {
        const QStringList entries =
            QDir(path(folder)).entryList({pattern}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Names form the outer loop so that the ranking beats the folder order: with acpitz in
        // hwmon0 and coretemp in hwmon1, coretemp is used. A matching sensor whose value cannot be
        // read is passed over and the search goes on.
        for (const QString &name : names)
            for (const QString &entry : entries)
                if (readText(folder + entry + nameFile) == name)
                    if (const std::optional<double> value = reading(folder + entry + valueFile))
                        return value;
        return std::nullopt;
    };
    std::optional<double> celsius = firstMatching(QStringLiteral("sys/class/hwmon/"), QStringLiteral("hwmon*"),
                                                  QStringLiteral("/name"), sensorNames, QStringLiteral("/temp1_input"));
    // Thermal zones are looked at only when no hardware monitor gave a value.
    if (!celsius)
        celsius = firstMatching(QStringLiteral("sys/class/thermal/"), QStringLiteral("thermal_zone*"),
                                QStringLiteral("/type"), zoneTypes, QStringLiteral("/temp"));
    return celsius ? QJsonValue(*celsius) : QJsonValue(QString());
}

} // namespace quillmark::sysinfo
