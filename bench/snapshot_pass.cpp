// One system snapshot pass on Linux, timed in-process: the first pass (which
// also reads the facts that never change), then many passes as the page takes
// them, wall and CPU time each, and the same through the snapshot source (the
// hop to its thread and back). Prints one "name value" line per figure.
//   snapshot_pass [PASSES]

#include "base/blocking_wait.h"
#include "platform/sysinfo/linux_snapshot_source.h"
#include "platform/sysinfo/linux_system_collector.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double nowMs(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    using quillmark::sysinfo::LinuxSystemCollector;

    LinuxSystemCollector collector;
    const double firstStart = nowMs(CLOCK_MONOTONIC);
    const std::optional<QJsonObject> first = collector.collect();
    const double firstMs = nowMs(CLOCK_MONOTONIC) - firstStart;
    if (!first) {
        std::fprintf(stderr, "no snapshot: /proc is not readable\n");
        return 1;
    }

    std::vector<double> wall, cpu;
    for (int i = 0; i < passes; ++i) {
        const double wallStart = nowMs(CLOCK_MONOTONIC);
        const double cpuStart = nowMs(CLOCK_THREAD_CPUTIME_ID);
        collector.collect();
        cpu.push_back(nowMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        wall.push_back(nowMs(CLOCK_MONOTONIC) - wallStart);
    }

    quillmark::LinuxSnapshotSource source;
    std::vector<double> throughSource;
    for (int i = 0; i < passes / 4; ++i) {
        const double start = nowMs(CLOCK_MONOTONIC);
        quillmark::blockingWait(source.fetchSnapshot());
        throughSource.push_back(nowMs(CLOCK_MONOTONIC) - start);
    }

    const double cpuMedian = percentile(cpu, 0.5);
    std::printf("passes %d\n", passes);
    std::printf("first_pass_ms %.3f\n", firstMs);
    std::printf("pass_median_ms %.3f\n", percentile(wall, 0.5));
    std::printf("pass_p95_ms %.3f\n", percentile(wall, 0.95));
    std::printf("pass_cpu_median_ms %.3f\n", cpuMedian);
    std::printf("source_median_ms %.3f\n", percentile(throughSource, 0.5));
    std::printf("core_share_at_2s_percent %.4f\n", cpuMedian / 2000.0 * 100.0);
    std::printf("processes %d\n", first->value(QStringLiteral("ProcessCount")).toInt());
    return 0;
}
