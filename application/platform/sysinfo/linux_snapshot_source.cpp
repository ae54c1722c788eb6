/*
 * Runs the collector on a worker thread that is created at the first request and then kept. Both
 * requests go through that one thread under the same time limit. The worker owns the collector, so
 * the previous counters its rates are computed from live on between passes.
 */
#include "platform/sysinfo/linux_snapshot_source.h"

#include "base/logging.h"
#include "base/worker_thread.h"
#include "platform/sysinfo/fallback_facts.h"

namespace quillmark {

namespace {

// The collector on its thread; it keeps the previous pass for the rates.
class CollectorWorker : public QObject {
public:
    explicit CollectorWorker(sysinfo::LinuxSystemEnvironment environment) : collector(std::move(environment)) {}
    sysinfo::LinuxSystemCollector collector;
};

} // namespace

LinuxSnapshotSource::LinuxSnapshotSource(sysinfo::LinuxSystemEnvironment environment, std::chrono::milliseconds limit)
    : m_environment(std::move(environment)), m_limit(limit)
{
}

LinuxSnapshotSource::~LinuxSnapshotSource() = default;

WorkerThread &LinuxSnapshotSource::thread()
{
    if (!m_thread)
        m_thread = std::make_unique<WorkerThread>(QStringLiteral("quillmark-sysinfo"),
                                                  std::make_unique<CollectorWorker>(m_environment));
    return *m_thread;
}

QCoro::Task<std::optional<QJsonObject>> LinuxSnapshotSource::fetchSnapshot()
{
    // Two levels of optional: the outer one is empty when no answer came in time, the inner one
    // when the collector found nothing to read. They are logged apart and returned alike.
    QCoro::Task<std::optional<std::optional<QJsonObject>>> pass =
        thread().call<CollectorWorker>([](CollectorWorker &worker) { return worker.collector.collect(); }, m_limit);
    const std::optional<std::optional<QJsonObject>> snapshot = co_await pass;
    if (!snapshot)
        qCWarning(lcHardware) << "the system snapshot did not come within" << m_limit.count() << "ms";
    else if (!*snapshot)
        qCWarning(lcHardware) << "no system snapshot: nothing readable under" << m_environment.root;
    co_return snapshot.value_or(std::nullopt);
}

QCoro::Task<FallbackFacts> LinuxSnapshotSource::readFallbackFacts()
{
    // Uses the collector's thread, starting it if no snapshot was asked for yet.
    QCoro::Task<FallbackFacts> reading = sysinfo::readFallbackFactsOn(thread(), m_limit);
    co_return co_await reading;
}

} // namespace quillmark
