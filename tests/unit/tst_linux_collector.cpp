// The Linux snapshot collector: its text readers, fixture /proc and /sys
// trees (a laptop, a second pass for the rates, a bare container), and this
// machine itself compared with /proc, statvfs and uname.

#include "hardware_info/hardware_info_data.h"
#include "platform/sysinfo/linux_proc_parsing.h"
#include "platform/sysinfo/linux_system_collector.h"
#include "test_main.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

using namespace quillmark;
using namespace quillmark::sysinfo;

namespace {

using Tree = QList<std::pair<QString, QByteArray>>;

// Paths are relative to root, and missing parent folders are made on the way. Files not named in
// the list stay as they were, so a test can lay down the whole laptop tree and then call this
// again with just the files that change between two passes.
void writeTree(const QString &root, const Tree &files)
{
    for (const auto &[path, content] : files) {
        const QString full = root + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        // Truncate matters on the second write: without it a shorter text would have to share the
        // file with the tail of the longer one. A failure here leaves only this helper, with the
        // running test marked as failed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
}

// Three logical processors on two cores: 0 and 1 share the pair physical id 0, core id 0, and 2
// has core id 1. Cores therefore has to come from distinct pairs, not from the number of blocks.
// The vmx flag is what makes Virtualization read as Enabled.
const QByteArray kCpuInfo =
    "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 2112.000\n"
    "physical id\t: 0\ncore id\t\t: 0\nflags\t\t: fpu vme vmx sse\n\n"
    "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 800.000\n"
    "physical id\t: 0\ncore id\t\t: 0\nflags\t\t: fpu vme vmx sse\n\n"
    "processor\t: 2\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 800.000\n"
    "physical id\t: 0\ncore id\t\t: 1\nflags\t\t: fpu vme vmx sse\n\n";

// Indentation carries the meaning: no tab is a vendor, one tab a device, two tabs a subsystem.
// Device 5917 stands under both 8086 and 8087, so a lookup that ignores the vendor could return
// the wrong name, and 1028 occurs only as a subsystem.
const QByteArray kPciIds = "# comment\n8086  Intel Corporation\n\t1234  Something Else\n\t5917  UHD Graphics 620\n"
                           "\t\t1028 0869  Latitude\n8087  Intel Corp. (other)\n\t5917  Wrong Vendor Device\n";

// The numbers are chosen so that a wrong source shows. MemFree differs from MemAvailable, acpitz
// is cooler than coretemp, loopback has far more traffic than wlan0, and wlan0 comes before eth0
// in the route table but with the worse metric. Process 42 has a closing bracket inside its name,
// and proc/self is a folder that must not count as a process.
Tree laptopTree()
{
    return {
        {"proc/stat", "cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 50 0 50 350 50 0 0 0 0 0\nbtime 1700000000\n"},
        {"proc/cpuinfo", kCpuInfo},
        {"proc/meminfo", "MemTotal:       16318480 kB\nMemFree:         1000000 kB\nMemAvailable:    8159240 kB\n"},
        {"proc/uptime", "273906.50 500000.00\n"},
        {"proc/loadavg", "0.52 0.58 0.59 3/1234 5678\n"},
        {"proc/1/stat", "1 (systemd) S 0 1 1 0 -1 4194560 1 2 3 4 150 50 0 0 20 0 1 0 10 1000 100\n"},
        {"proc/42/stat", "42 (evil) name) R 1 42 42 0 -1 4194560 1 2 3 4 1000 234 0 0 20 0 1 0 10 1000 100\n"},
        {"proc/self/stat", "not a process folder\n"},
        {"proc/sys/kernel/hostname", "lap-7490\n"},
        {"proc/sys/kernel/osrelease", "6.1.0-18-amd64\n"},
        {"proc/sys/kernel/arch", "x86_64\n"},
        {"proc/net/route",
         "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
         "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
         "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"},
        {"etc/os-release",
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"},
        {"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4200000\n"},
        {"sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "1900000\n"},
        {"sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "2112345\n"},
        {"sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n"},
        {"sys/class/dmi/id/sys_vendor", "Dell Inc.\n"},
        {"sys/class/dmi/id/product_name", "Latitude 7490\n"},
        {"sys/class/dmi/id/board_vendor", "Dell Inc.\n"},
        {"sys/class/dmi/id/board_name", "0KP0FT\n"},
        {"sys/class/dmi/id/bios_version", "1.21.0\n"},
        {"sys/class/dmi/id/bios_date", "03/15/2022\n"},
        {"sys/class/drm/card0-eDP-1/status", "connected\n"},
        {"sys/class/drm/card0/device/vendor", "0x8086\n"},
        {"sys/class/drm/card0/device/device", "0x5917\n"},
        {"sys/class/drm/card0/device/uevent", "DRIVER=i915\nPCI_CLASS=30000\n"},
        {"sys/class/power_supply/AC/type", "Mains\n"},
        {"sys/class/power_supply/BAT0/type", "Battery\n"},
        {"sys/class/power_supply/BAT0/capacity", "87\n"},
        {"sys/class/power_supply/BAT0/status", "Discharging\n"},
        {"sys/class/power_supply/BAT0/capacity_level", "Normal\n"},
        {"sys/class/hwmon/hwmon0/name", "acpitz\n"},
        {"sys/class/hwmon/hwmon0/temp1_input", "27800\n"},
        {"sys/class/hwmon/hwmon3/name", "coretemp\n"},
        {"sys/class/hwmon/hwmon3/temp1_input", "45250\n"},
        {"sys/class/net/lo/statistics/rx_bytes", "999999999\n"},
        {"sys/class/net/lo/statistics/tx_bytes", "999999999\n"},
        {"sys/class/net/eth0/address", "aa:bb:cc:dd:ee:ff\n"},
        {"sys/class/net/eth0/statistics/rx_bytes", "2804797440\n"},
        {"sys/class/net/eth0/statistics/tx_bytes", "280479744\n"},
        {"sys/class/net/wlan0/address", "11:22:33:44:55:66\n"},
        {"sys/class/net/wlan0/statistics/rx_bytes", "1000\n"},
        {"sys/class/net/wlan0/statistics/tx_bytes", "1000\n"},
        {"sys/class/tpm/tpm0/device/enabled", "1\n"},
        {"sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-e39d2c65e1a0", QByteArray("\x06\0\0\0\x01", 5)},
        {"var/lib/dpkg/status", "Package: base-files\n"},
        {"usr/share/misc/pci.ids", kPciIds},
    };
}

// Everything the collector would ask of the running system is answered here instead: files come
// from root, and the calls for addresses, machine name and disk space are replaced by fixed
// answers. The results then do not depend on the computer running the test.
LinuxSystemEnvironment fixtureEnvironment(const QString &root)
{
    LinuxSystemEnvironment environment;
    environment.root = root;
    environment.ipv4Addresses = [] {
        return QList<InterfaceAddress>{
            {"lo", "127.0.0.1"}, {"wlan0", "169.254.3.4"}, {"wlan0", "10.0.0.7"}, {"eth0", "192.168.1.20"}};
    };
    // The fixture has proc/sys/kernel/arch, which must be preferred. If this text turned up as
    // Architecture, the collector would have used the call although the file was there.
    environment.machine = [] { return QStringLiteral("not-read"); };
    // Total, free and used, in that order. Total minus free would be 384082642944, not the
    // 358477133824 given as used, so the DiskUsed row fails if the collector works it out by
    // subtraction.
    environment.diskSpace = [](const QString &) {
        return std::optional<LinuxSystemEnvironment::DiskSpace>({512110190592.0, 128027547648.0, 358477133824.0});
    };
    // Points into the fixture so that the GPU name is looked up in kPciIds and not in whatever
    // list the machine has installed.
    environment.pciIdFiles = {root + QStringLiteral("/usr/share/misc/pci.ids")};
    return environment;
}

// The marker keeps a value without text apart from an empty string, which some properties show on
// purpose, such as MACAddress in a bare container.
QString text(const QJsonObject &snapshot, const char *property)
{
    return snapshotValueText(snapshot.value(QLatin1String(property))).value_or(QStringLiteral("<null>"));
}

} // namespace

// Qt Test runs initTestCase before the other slots, and the snapshot it stores is read by
// laptopFixture and everyPropertyIsThereWithItsDates. The remaining tests build their own trees,
// because they change files or need a collector with a history of its own.
class TestLinuxCollector : public QObject {
    Q_OBJECT
    QTemporaryDir m_laptop;
    QJsonObject m_laptopSnapshot; // its first pass

private Q_SLOTS:
    // The collector is a temporary with no earlier pass to compare with, so load and network rates
    // in this snapshot are averages since boot. The folder stays for the life of the class, since
    // a later test reads a file time from it.
    void initTestCase()
    {
        writeTree(m_laptop.path(), laptopTree());
        const std::optional<QJsonObject> snapshot = LinuxSystemCollector(fixtureEnvironment(m_laptop.path())).collect();
        QVERIFY(snapshot);
        m_laptopSnapshot = *snapshot;
    }

    // The parsing functions on their own, without any tree: each gets the text of a file and gives
    // either a value or nothing.
    void readers()
    {
        QCOMPARE(formatUptime(273906.5), QStringLiteral("3d 04:05:06"));
        QCOMPARE(formatUptime(59), QStringLiteral("0d 00:00:59"));
        // The name runs from the first opening bracket to the last closing one, since a process
        // may have brackets and spaces in its name. Counted after that last bracket, the state is
        // field 1 and the two tick counts are fields 12 and 13, here 11 and 12.
        const std::optional<ProcessTimes> odd = parseProcessStat("7 (a) b (c)) S 1 2 3 4 5 6 7 8 9 10 11 12 13");
        QVERIFY(odd);
        QCOMPARE(odd->name, QStringLiteral("a) b (c)"));
        QCOMPARE(odd->ticks, quint64(11 + 12));
        QVERIFY(!parseProcessStat("garbage"));
        // Well-formed at the start but cut off before the tick counts, so there is no result
        // rather than a process with zero ticks.
        QVERIFY(!parseProcessStat("1 (short) S 1 2"));
        QCOMPARE(biosDate(QStringLiteral("03/15/2022")), QStringLiteral("2022-03-15"));
        // Just the month/day/year form is turned round; a date in another form gives an empty
        // string, even one that is already in the output's order.
        QCOMPARE(biosDate(QStringLiteral("2022-03-15")), QString());
        QCOMPARE(pciDeviceName(kPciIds, 0x8086, 0x5917).value_or(QString()),
                 QStringLiteral("Intel Corporation UHD Graphics 620"));
        QVERIFY(!pciDeviceName(kPciIds, 0x8086, 0x1028)); // a subsystem line, not a device
        // The device number exists in the list, but this vendor does not, so nothing may be found.
        QVERIFY(!pciDeviceName(kPciIds, 0x10de, 0x5917));
        // A critical level outranks the plain status. With an empty level the status alone
        // decides, and a status that is not known gives no text.
        QCOMPARE(batteryStatusText("Discharging", "Critical").value_or(QString()), QStringLiteral("Critical"));
        QCOMPARE(batteryStatusText("Full", "").value_or(QString()), QStringLiteral("Fully Charged"));
        QVERIFY(!batteryStatusText("Bogus", ""));
        // This kind of cpuinfo has neither physical id nor core id. The number of cores is then
        // left unknown instead of being set equal to the logical processors. Virtualization is a
        // definite false, not unknown, because a feature list was present and could be searched.
        const CpuInfo arm =
            parseCpuInfo("processor\t: 0\nFeatures\t: fp asimd\n\nprocessor\t: 1\nFeatures\t: fp asimd\n");
        QCOMPARE(arm.logicalProcessors, 2);
        QVERIFY(!arm.physicalCores);
        QCOMPARE(arm.virtualization, std::optional<bool>(false));
        // Each pair is busy ticks, then total ticks: 150 - 100 = 50 busy out of 1100 - 1000 = 100
        // passed, which is 50 percent.
        QCOMPARE(cpuLoadPercent(CpuTimes{100, 1000}, CpuTimes{150, 1100}), std::optional<double>(50.0));
        // Without an earlier reading the counters themselves are used, 1 busy of 3, and the result
        // is rounded to two decimals.
        QCOMPARE(cpuLoadPercent(std::nullopt, CpuTimes{1, 3}), std::optional<double>(33.33));
        // No ticks have passed, so the share would be 0 divided by 0; the function gives no value.
        QVERIFY(!cpuLoadPercent(CpuTimes{5, 10}, CpuTimes{5, 10}));
        // The later reading is smaller than the earlier one, so a difference would be negative.
        // The new counters are taken as a first reading instead: 10 of 20.
        QCOMPARE(cpuLoadPercent(CpuTimes{500, 1000}, CpuTimes{10, 20}),
                 std::optional<double>(50.0)); // counters restarted
    }

    // One row per property, named after it, so a failure names the property and the other rows
    // still run.
    void laptopFixture_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        // Some rows worked out: MemAvailable 8159240 kB times 1024 is 8355061760; 273906 seconds
        // are 3 days, 4 hours, 5 minutes and 6 seconds; 1000 + 234 ticks at 100 a second are 12.34
        // seconds; 45250 thousandths of a degree round to 45.3. For eth0, 2804797440 bytes over
        // that uptime are about 10 KB a second. Properties that hold dates are checked in the next
        // test, since their text depends on the time zone or the file system.
        const QList<std::pair<const char *, const char *>> rows = {
            {"CpuLoad", "20"}, // since boot: 200 busy of 1000
            {"CpuName", "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"},
            {"CpuBase", "1900"},
            {"CpuCurrent", "2112"},
            {"CpuMax", "4200"},
            {"LogicalProcessors", "3"},
            {"Cores", "2"},
            {"TotalMemory", "16710123520"},
            {"FreeMemory", "8355061760"},
            {"Uptime", "3d 04:05:06"},
            {"ProcessCount", "2"},
            {"ThreadCount", "1234"},
            {"OS", "Debian GNU/Linux 12 (bookworm)"},
            {"Edition", "Debian GNU/Linux 12 (bookworm)"},
            {"Version", "12"},
            {"Architecture", "x86_64"},
            {"BuildNumber", "6.1.0-18-amd64"},
            {"ComputerName", "lap-7490"},
            {"Manufacturer", "Dell Inc."},
            {"Model", "Latitude 7490"},
            {"Motherboard", "Dell Inc. 0KP0FT"},
            {"BIOSVersion", "1.21.0"},
            {"BIOSDate", "2022-03-15"},
            {"Gpu", "Intel Corporation UHD Graphics 620"},
            {"GpuVRAM", "Unknown"},
            {"GpuDriver", "i915 6.1.0-18-amd64"},
            {"DiskTotal", "512110190592"},
            {"DiskFree", "128027547648"},
            {"DiskUsed", "358477133824"},
            {"SecureBoot", "Enabled"},
            {"TPM", "Present & Enabled"},
            {"Virtualization", "Enabled"},
            {"PrimaryIPv4", "192.168.1.20"},
            {"MACAddress", "aa:bb:cc:dd:ee:ff"},
            {"NetInKB", "10"},
            {"NetOutKB", "1"}, // eth0 since boot, loopback left out
            {"PowerPlan", "powersave"},
            {"BatteryCharge", "87%"},
            {"BatteryStatus", "Discharging"},
            {"TopProcess", "evil) name"},
            {"TopProcessCpuSeconds", "12.34"},
            {"DiskHealth", "Unknown"},
            {"CpuTempC", "45.3"},
        };
        // The order of the streamed values must match the order in which the columns were added
        // above.
        for (const auto &[property, expected] : rows)
            QTest::newRow(property) << QString::fromLatin1(property) << QString::fromUtf8(expected);
    }
    void laptopFixture()
    {
        // QFETCH finds a column by the variable's name and type, so both must agree with the data
        // function.
        QFETCH(QString, property);
        QFETCH(QString, expected);
        QCOMPARE(text(m_laptopSnapshot, property.toLatin1().constData()), expected);
    }

    void everyPropertyIsThereWithItsDates()
    {
        const QJsonObject &snapshot = m_laptopSnapshot;
        // Comparing whole lists finds a property that is missing as well as one that nobody
        // declared, which the row-by-row test could not notice.
        QStringList keys = snapshot.keys();
        // And what files take of the disk, so its share in use reads as df's.
        QStringList names = snapshotPropertyNames() + QStringList{QStringLiteral("DiskUsed")};
        // The declared names come in an order of their own and the keys in that of the JSON
        // object; both are sorted so that only membership counts.
        keys.sort();
        names.sort();
        QCOMPARE(keys, names);
        // Expected and actual text both go through local time, so the check holds in any time
        // zone.
        QCOMPARE(text(snapshot, "LastBoot"), QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy-MM-dd HH:mm:ss"));
        // The last update is the time dpkg's status file was last written, which here is when the
        // fixture was laid down.
        QCOMPARE(text(snapshot, "UpdateLastSuccess"),
                 QFileInfo(m_laptop.filePath("var/lib/dpkg/status")).lastModified().toString("yyyy-MM-dd HH:mm:ss"));
        // A temporary folder cannot promise an installation date, so only the form is checked: a
        // valid date or the word Unknown.
        QVERIFY(QDateTime::fromString(text(snapshot, "InstallDate"), "yyyy-MM-dd HH:mm:ss").isValid()
                || text(snapshot, "InstallDate") == QLatin1String("Unknown"));
    }

    // One collector lives through all three passes, because it keeps the previous counters. The
    // time between passes comes from proc/uptime in the tree, so the test need not sleep.
    void ratesComeFromTheDifferenceToThePreviousPass()
    {
        QTemporaryDir root;
        writeTree(root.path(), laptopTree());
        LinuxSystemCollector collector(fixtureEnvironment(root.path()));
        QVERIFY(collector.collect());
        // Two seconds later: 300 of 400 ticks busy; wlan0 received most.
        writeTree(root.path(),
                  {{"proc/stat", "cpu  400 0 100 800 100 0 0 0 0 0\nbtime 1700000000\n"},
                   {"proc/uptime", "273908.50 500000.00\n"},
                   {"sys/class/net/eth0/statistics/rx_bytes", "2804799488\n"},
                   {"sys/class/net/wlan0/statistics/rx_bytes", "103400\n"},
                   {"sys/class/net/wlan0/statistics/tx_bytes", "21480\n"}});
        // Total ticks go from 1000 to 1400 and busy ones from 200 to 500, hence 300 of 400, or 75
        // percent. In two seconds wlan0 received 102400 bytes, 50 KB a second, and sent 20480, 10
        // KB a second. eth0 received 2048 bytes, 1 KB a second; a sum over interfaces would give
        // 51, so the 50 shows that one interface is reported.
        const QJsonObject second = *collector.collect();
        QCOMPARE(text(second, "CpuLoad"), QStringLiteral("75"));
        QCOMPARE(text(second, "NetInKB"), QStringLiteral("50"));
        QCOMPARE(text(second, "NetOutKB"), QStringLiteral("10"));
        // Nothing changed since: no load, no traffic.
        writeTree(root.path(), {{"proc/uptime", "273910.50 500000.00\n"}});
        // Equal tick counts give no percentage in cpuLoadPercent, yet the snapshot must show 0
        // here and not null.
        const QJsonObject third = *collector.collect();
        QCOMPARE(text(third, "CpuLoad"), QStringLiteral("0"));
        QCOMPARE(text(third, "NetInKB"), QStringLiteral("0"));
    }

    // Starts with an empty folder and then adds a single file, to separate the one case where
    // collecting fails from those where facts are merely absent.
    void aBareContainerGivesNullsNotErrors()
    {
        QTemporaryDir empty;
        LinuxSystemEnvironment environment;
        environment.root = empty.path();
        QVERIFY(!LinuxSystemCollector(environment).collect()); // no /proc at all

        // One readable file under proc is enough for a snapshot; what cannot be found then gets
        // its own substitute.
        writeTree(empty.path(), {{"proc/meminfo", "MemTotal: 1024 kB\n"}});
        const QJsonObject snapshot = *LinuxSystemCollector(environment).collect();
        // The size stays the same however little is known, so readers of the snapshot can rely on
        // the keys being there.
        QCOMPARE(snapshot.size(), 46); // every property, and DiskUsed
        QCOMPARE(text(snapshot, "CpuLoad"), QStringLiteral("0"));
        // Absence takes three forms, and each property keeps to its own: null, a word such as
        // Unknown, Offline or N/A, or an empty string as for MACAddress and CpuTempC.
        QCOMPARE(text(snapshot, "CpuName"), QStringLiteral("<null>"));
        // 1024 kB times 1024 is 1048576 bytes. With no MemAvailable in the file, FreeMemory stays
        // null instead of being derived from the total.
        QCOMPARE(text(snapshot, "TotalMemory"), QStringLiteral("1048576"));
        QCOMPARE(text(snapshot, "FreeMemory"), QStringLiteral("<null>"));
        QCOMPARE(text(snapshot, "DiskTotal"), QStringLiteral("<null>"));
        QCOMPARE(text(snapshot, "DiskUsed"), QStringLiteral("<null>"));
        QCOMPARE(text(snapshot, "Motherboard"), QStringLiteral("Unknown"));
        QCOMPARE(text(snapshot, "LastBoot"), QStringLiteral("Unknown"));
        QCOMPARE(text(snapshot, "PrimaryIPv4"), QStringLiteral("Offline"));
        QCOMPARE(text(snapshot, "MACAddress"), QString());
        QCOMPARE(text(snapshot, "TPM"), QStringLiteral("Not Present"));
        QCOMPARE(text(snapshot, "SecureBoot"), QStringLiteral("Unknown"));
        QCOMPARE(text(snapshot, "Virtualization"), QStringLiteral("Unknown"));
        QCOMPARE(text(snapshot, "BatteryStatus"), QStringLiteral("N/A"));
        QCOMPARE(text(snapshot, "CpuTempC"), QString());
        QCOMPARE(text(snapshot, "TopProcess"), QStringLiteral("<null>"));
    }

    // A FIFO where a file should be is never opened (that would wait for a
    // writer without end), an endless line is no fact, and a long one is cut.
    void oddFilesAreNeitherWaitedForNorShownWhole()
    {
        QTemporaryDir root;
        writeTree(root.path(), laptopTree());
        // The first model name is a line of one mebibyte and must be skipped, not cut. The second
        // is long but reasonable, so it is used and shortened.
        writeTree(root.path(),
                  {{"proc/cpuinfo",
                    "processor\t: 0\nmodel name\t: " + QByteArray(1024 * 1024, 'x') + "\nmodel name\t: Real CPU "
                        + QByteArray(300, 'm') + '\n'}});
        // The regular file has to go first, as mkfifo fails if the path already exists.
        for (const char *fifo : {"etc/os-release", "proc/sys/kernel/hostname"}) {
            const QByteArray path = QFile::encodeName(root.filePath(QString::fromLatin1(fifo)));
            QVERIFY(QFile::remove(QString::fromLocal8Bit(path)));
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        }
        // On its own thread, so that a reader that does wait fails this test
        // instead of hanging it: the FIFOs are then opened to let it go.
        std::optional<QJsonObject> snapshot;
        // The thread uses snapshot and root by reference, so it must be joined before either goes
        // out of scope. No check that could return early may stand between here and the join:
        // destroying a thread that is still joinable ends the program.
        std::thread collecting([&] { snapshot = LinuxSystemCollector(fixtureEnvironment(root.path())).collect(); });
        QDeadlineTimer bound(30000);
        while (!snapshot && !bound.hasExpired())
            QTest::qWait(10);
        if (!snapshot) {
            // Opening the writing end releases a reader that is blocked in open, and closing it
            // again gives that reader the end of the file. With O_NONBLOCK the open fails at once
            // if nobody is reading, so this side cannot get stuck either.
            for (const char *fifo : {"etc/os-release", "proc/sys/kernel/hostname"})
                ::close(::open(QFile::encodeName(root.filePath(QString::fromLatin1(fifo))).constData(),
                               O_WRONLY | O_NONBLOCK));
        }
        collecting.join();
        // Checked after the join, because a reader freed by the loop above may still deliver a
        // snapshot; the expired time limit is what tells the two cases apart.
        QVERIFY2(bound.remainingTime() > 0, "the collector waited on a FIFO");
        QVERIFY(snapshot);
        // Names are cut to 256 characters: "Real CPU " takes 9, which leaves 247 of the 300
        // letters.
        QCOMPARE(text(*snapshot, "CpuName"), QStringLiteral("Real CPU ") + QString(256 - 9, QLatin1Char('m')));
        QCOMPARE(text(*snapshot, "OS"), QStringLiteral("<null>"));
        QCOMPARE(text(*snapshot, "ComputerName"), QStringLiteral("<null>"));
    }

    // This machine: the snapshot agrees with what /proc, statvfs and uname say.
    void thisMachine()
    {
        // The default environment reads the real system. Expected values are worked out here by
        // separate code, so an error in the collector's parsers is not repeated on both sides.
        LinuxSystemCollector collector;
        const std::optional<QJsonObject> taken = collector.collect();
        QVERIFY(taken);
        const QJsonObject &snapshot = *taken;

        QFile cpuinfo("/proc/cpuinfo");
        QVERIFY(cpuinfo.open(QIODevice::ReadOnly));
        const QByteArray cpuText = cpuinfo.readAll();
        // Counts the word at the start of a line only. The first block has no line break before
        // it, so it is added separately.
        const int processors = int(cpuText.count("\nprocessor") + (cpuText.startsWith("processor") ? 1 : 0));
        QCOMPARE(snapshot.value("LogicalProcessors").toInt(), processors);
        // Some architectures have no such line in cpuinfo; the name is then not compared.
        const qsizetype nameAt = cpuText.indexOf("model name");
        if (nameAt >= 0) {
            const qsizetype colon = cpuText.indexOf(':', nameAt);
            QCOMPARE(snapshot.value("CpuName").toString(),
                     QString::fromUtf8(cpuText.mid(colon + 1, cpuText.indexOf('\n', colon) - colon - 1).trimmed()));
        }

        QFile meminfo("/proc/meminfo");
        QVERIFY(meminfo.open(QIODevice::ReadOnly));
        // MemTotal is the first line of the file. Once the runs of spaces are collapsed, the
        // number in kB is the second word.
        const QList<QByteArray> memTotal = meminfo.readLine().simplified().split(' ');
        QCOMPARE(qint64(snapshot.value("TotalMemory").toDouble()), memTotal.value(1).toLongLong() * 1024);

        QFile uptimeFile("/proc/uptime");
        QVERIFY(uptimeFile.open(QIODevice::ReadOnly));
        const double uptime = uptimeFile.readAll().split(' ').first().toDouble();
        // In "3d 04:05:06" the "d " counts as one separator, which gives exactly four parts: 3,
        // 04, 05 and 06.
        const QStringList shown = snapshot.value("Uptime").toString().split(QRegularExpression("[d :]+"));
        QCOMPARE(shown.size(), 4);
        const double shownSeconds =
            shown[0].toInt() * 86400.0 + shown[1].toInt() * 3600 + shown[2].toInt() * 60 + shown[3].toInt();
        // The file is read after the snapshot was taken and the shown text has whole seconds, so a
        // small gap is normal.
        QVERIFY2(std::abs(shownSeconds - uptime) <= 2, qPrintable(snapshot.value("Uptime").toString()));

        // A folder in /proc whose name is a number is a process; the others hold kernel data.
        int processes = 0;
        for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            entry.toInt(&numeric);
            processes += numeric ? 1 : 0;
        }
        // Processes start and end between the two counts, so they need only be close.
        QVERIFY2(std::abs(snapshot.value("ProcessCount").toInt() - processes) <= 10,
                 qPrintable(QString::number(snapshot.value("ProcessCount").toInt())));

        utsname names{};
        QCOMPARE(uname(&names), 0);
        QCOMPARE(snapshot.value("ComputerName").toString(), QString::fromUtf8(names.nodename));
        QCOMPARE(snapshot.value("Architecture").toString(), QString::fromUtf8(names.machine));
        QCOMPARE(snapshot.value("BuildNumber").toString(), QString::fromUtf8(names.release));

        // The word struct is required, because a function of the same name hides the type.
        struct statvfs root {};
        QCOMPARE(statvfs("/", &root), 0);
        // The size of the file system does not change while the test runs, so this may be compared
        // exactly, unlike the used space below.
        QCOMPARE(snapshot.value("DiskTotal").toDouble(), double(root.f_blocks) * double(root.f_frsize));
        // (Other programs write meanwhile: the two readings may differ a little.)
        const double used = double(root.f_blocks - root.f_bfree) * double(root.f_frsize);
        QVERIFY2(qAbs(snapshot.value("DiskUsed").toDouble() - used) < 256.0 * 1024 * 1024,
                 qPrintable(QString::number(snapshot.value("DiskUsed").toDouble() - used)));

        // The same collector again, almost at once: very few ticks may have passed, and the load
        // must still stay within 0 and 100.
        const QJsonObject second = *collector.collect();
        QVERIFY(second.value("CpuLoad").toDouble() >= 0 && second.value("CpuLoad").toDouble() <= 100);
    }
};

// The class with its Q_OBJECT macro is declared in a .cpp file, so moc's output has to be included
// after it.
QUILLMARK_GUILESS_TEST_MAIN(TestLinuxCollector)
#include "tst_linux_collector.moc"
