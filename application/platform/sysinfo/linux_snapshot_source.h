#pragma once

#include "platform/sysinfo/linux_system_collector.h"
#include "platform/sysinfo/snapshot_source.h"

#include <chrono>
#include <memory>

namespace quillmark {

class WorkerThread;

// The snapshot on Linux: the native collector, run on a thread of its own
// (started with the first pass) so that no file read blocks the UI thread.
// A pass that does not end within the limit gives no snapshot.
class LinuxSnapshotSource : public SnapshotSource {
public:
    static constexpr std::chrono::milliseconds kDefaultLimit{5000};

    explicit LinuxSnapshotSource(
        sysinfo::LinuxSystemEnvironment environment = sysinfo::LinuxSystemEnvironment::system(),
        std::chrono::milliseconds limit = kDefaultLimit);
    ~LinuxSnapshotSource() override;

    QCoro::Task<std::optional<QJsonObject>> fetchSnapshot() override;
    QCoro::Task<FallbackFacts> readFallbackFacts() override;

private:
    WorkerThread &thread();

    sysinfo::LinuxSystemEnvironment m_environment;
    std::chrono::milliseconds m_limit;
    std::unique_ptr<WorkerThread> m_thread;
};

} // namespace quillmark
