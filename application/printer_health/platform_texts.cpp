#include "printer_health/platform_texts.h"

#include <utility>

namespace quillmark {

namespace {

#ifdef Q_OS_WIN
constexpr std::pair<PlatformText, const char *> kTexts[] = {
    {PlatformText::SpoolerStepLabel, "Check Print Spooler service"},
    {PlatformText::SpoolerChecking, "Checking spooler service"},
    {PlatformText::SpoolerRunningAuto, "Spooler running (Startup: Automatic)"},
    {PlatformText::SpoolerNotRunning, "Spooler not running"},
    {PlatformText::SpoolerNotAutomatic, "Spooler running but startup is not Automatic"},
    {PlatformText::SpoolerQueryFailed, "Could not query spooler"},
};
#else
constexpr std::pair<PlatformText, const char *> kTexts[] = {
    {PlatformText::SpoolerStepLabel, "Check CUPS print service"},
    {PlatformText::SpoolerChecking, "Checking CUPS print service"},
    {PlatformText::SpoolerRunningAuto, "CUPS running (Startup: Automatic)"},
    {PlatformText::SpoolerNotRunning, "CUPS not running"},
    {PlatformText::SpoolerNotAutomatic, "CUPS running but startup is not Automatic"},
    {PlatformText::SpoolerQueryFailed, "Could not query CUPS"},
};
#endif

} // namespace

QString platformText(PlatformText text)
{
    for (const auto &[id, value] : kTexts)
        if (id == text)
            return QString::fromUtf8(value);
    return {};
}

} // namespace quillmark
