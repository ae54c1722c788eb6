// Timestamps as the scheduler and the catalog give them (ISO 8601 text or
// seconds since the epoch).

#include "fuzz_input.h"
#include "printer_health/format_utils.h"

#include <QVariant>

#include <cstring>

using namespace quillmark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    formatTimestamp(QVariant(fuzz::text(data, size)));
    if (size >= sizeof(qint64)) {
        qint64 seconds;
        std::memcpy(&seconds, data, sizeof seconds);
        formatTimestamp(QVariant(seconds));
        double real;
        std::memcpy(&real, data, sizeof real);
        formatTimestamp(QVariant(real));
    }
    return 0;
}
