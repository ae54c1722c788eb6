// The hardware snapshot a collector program prints as JSON.

#include "fuzz_input.h"
#include "hardware_info/hardware_info_data.h"

#include <QJsonValue>

#include <cmath>

using namespace quillmark;

// Feeds the fuzz bytes through the snapshot parser and, when they parse, through the value
// formatter and the info update. The formatter's texts are dropped, so only a crash there counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> snapshot = parseSnapshotOutput(fuzz::text(data, size));
    if (!snapshot)
        return 0;
    for (auto it = snapshot->begin(); it != snapshot->end(); ++it)
        snapshotValueText(it.value());
    HardwareInfoData info;
    // The second pass applies the same snapshot to an info the first has already filled.
    for (int pass = 0; pass < 2; ++pass) {
        const PassFigures figures = applySnapshot(info, *snapshot);
        applyPassFigures(info, figures);
    }
    fuzz::require(info.cpuHistory.size() <= HardwareInfoData::kHistoryLength, "the history stays bounded");
    for (double percent : info.cpuHistory + info.memoryHistory + info.diskHistory)
        fuzz::require(!std::isnan(percent), "a graph never holds NaN");
    return 0;
}
