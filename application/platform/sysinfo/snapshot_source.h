#pragma once

#include "platform/sysinfo/snapshot_facts.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <optional>

namespace quillmark {

// Where the Hardware Info page's facts come from: one system snapshot per
// sampling pass (the JSON object of 45 properties the page reads), and the
// system-information and disk-space facts it falls back to when a pass gives
// no snapshot. Neither call blocks the calling thread, and each ends within
// its source's time limit.
class SnapshotSource {
public:
    virtual ~SnapshotSource() = default;

    // The snapshot of this pass, or nothing when none could be taken.
    virtual QCoro::Task<std::optional<QJsonObject>> fetchSnapshot() = 0;
    // What the fallback facilities answer; a facility that failed stays empty.
    virtual QCoro::Task<FallbackFacts> readFallbackFacts() = 0;
};

} // namespace quillmark
