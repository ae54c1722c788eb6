// What the service manager, the scheduler's status command and ping print.

#include "fuzz_input.h"
#include "printer_health/probe_parsing.h"

using namespace quillmark::probe_parsing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output = quillmark::fuzz::text(data, size);
    parseScQuery(output);
    parseScStartType(output);
    parsePowerShellStartMode(output);
    parseSystemctlActive(output);
    parseSystemctlEnabled(output);
    parseLpstatRunning(output);
    pingAnswered(output);

    // Runlevel entries as the rc directories list them, one per line.
    QList<QStringList> entries;
    for (const QString &line : output.split(u'\n'))
        entries << line.split(u' ', Qt::SkipEmptyParts);
    sysvStartType(entries, size % 2 == 0);
    return 0;
}
