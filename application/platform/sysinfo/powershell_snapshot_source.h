#pragma once

#include "platform/sysinfo/snapshot_source.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace quillmark {

class ProbeToolkit;
class WorkerThread;
struct ProcessOutcome;

// The snapshot on Windows: a PowerShell script that reads the management
// classes, counters and registry values and prints one JSON object.
class PowerShellSnapshotSource : public SnapshotSource {
public:
    static constexpr std::chrono::milliseconds kDefaultLimit{30000};

    // The programs tried in order, and the script they run.
    static const QStringList &candidates();
    static const QString &script();
    static QStringList arguments();

    explicit PowerShellSnapshotSource(ProbeToolkit &toolkit, std::chrono::milliseconds limit = kDefaultLimit);
    ~PowerShellSnapshotSource() override;

    // The first candidate that ran, exited with 0 and printed something.
    QCoro::Task<std::optional<ProcessOutcome>> _runPowerShell();

    QCoro::Task<std::optional<QJsonObject>> fetchSnapshot() override;
    QCoro::Task<FallbackFacts> readFallbackFacts() override;

private:
    ProbeToolkit &m_toolkit;
    std::chrono::milliseconds m_limit;
    std::unique_ptr<WorkerThread> m_fallbackThread;
};

} // namespace quillmark
