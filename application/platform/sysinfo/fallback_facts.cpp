/*
 * Gathers memory, root volume and system facts in one blocking pass, and offers the same pass on a
 * worker thread. Each fact is read on its own, so one that fails stays unset while the others are
 * still filled in. The coroutine turns a late answer into a default FallbackFacts, so its caller
 * gets a value in either case.
 */
#include "platform/sysinfo/fallback_facts.h"

#include "base/logging.h"
#include "base/worker_thread.h"

#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>

namespace quillmark::sysinfo {

namespace {

QByteArray readProcFile(const char *path)
{
    // A file that cannot be opened gives empty bytes, so the callers' loops find no matching line
    // and need no error path.
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.read(4 * 1024 * 1024) : QByteArray();
}

std::optional<FallbackFacts::Memory> physicalMemory()
{
    qint64 total = -1, available = -1;
    for (const QByteArray &line : readProcFile("/proc/meminfo").split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "MemTotal:")
            total = parts[1].toLongLong() * 1024;
        else if (parts[0] == "MemAvailable:")
            available = parts[1].toLongLong() * 1024;
    }
    // -1 marks a line that was not seen. Both are needed: a total without MemAvailable gives no
    // memory fact at all.
    if (total < 0 || available < 0)
        return std::nullopt;
    return FallbackFacts::Memory{total, available};
}

QStringList processorNames()
{
    QStringList names;
    for (const QByteArray &line : readProcFile("/proc/cpuinfo").split('\n'))
        if (line.startsWith("model name"))
            names << QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    return names;
}

} // namespace

FallbackFacts readFallbackFacts()
{
    FallbackFacts facts;
    facts.memory = physicalMemory();
    const QStorageInfo root = QStorageInfo::root();
    if (root.isValid()) {
        facts.diskTotal = std::optional<double>(double(root.bytesTotal()));
        facts.diskFree = std::optional<double>(double(root.bytesAvailable()));
        // Taken from bytesFree, which includes space reserved for the superuser, while diskFree
        // leaves that out; used and free can therefore add up to less than the total.
        facts.diskUsed = double(root.bytesTotal() - root.bytesFree());
    }
    facts.system = FallbackFacts::System{processorNames(), QSysInfo::prettyProductName(), QSysInfo::productVersion(),
                                         QSysInfo::currentCpuArchitecture(), QSysInfo::machineHostName()};
    return facts;
}

QCoro::Task<FallbackFacts> readFallbackFactsOn(WorkerThread &thread, std::chrono::milliseconds limit)
{
    QCoro::Task<std::optional<FallbackFacts>> reading =
        thread.call<QObject>([](QObject &) { return readFallbackFacts(); }, limit);
    std::optional<FallbackFacts> facts = co_await reading;
    if (!facts)
        qCWarning(lcHardware) << "the system information did not answer within" << limit.count() << "ms";
    co_return facts.value_or(FallbackFacts{});
}

} // namespace quillmark::sysinfo
