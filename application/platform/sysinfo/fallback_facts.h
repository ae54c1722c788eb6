#pragma once

#include "platform/sysinfo/snapshot_source.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace quillmark {
class WorkerThread;
}

namespace quillmark::sysinfo {

// Asks the system-information facility (Qt's QSysInfo, /proc/meminfo and
// /proc/cpuinfo where they exist) and the disk-space facility (the root
// volume) for what the Hardware Info page falls back to. Blocks briefly on
// file reads: call it off the UI thread.
FallbackFacts readFallbackFacts();
// Reads them on `thread` (whatever its worker), waiting at most `limit`; no
// answer in time counts as every facility failing.
QCoro::Task<FallbackFacts> readFallbackFactsOn(WorkerThread &thread, std::chrono::milliseconds limit);

} // namespace quillmark::sysinfo
