#include "printer_health/platform_texts.h"

#include "printer_health/record_keys.h"

#include <QList>
#include <QString>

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
    {PlatformText::SpoolerNotAnswering, "Spooler not answering"},
    {PlatformText::SpoolerRemote, "Spooler running at "},
    {PlatformText::SpoolerStartUnknown, "Spooler running (Startup: Unknown)"},
    {PlatformText::CapabilitiesFailed, "Failed to get Windows capabilities: "},
};
#else
constexpr std::pair<PlatformText, const char *> kTexts[] = {
    {PlatformText::SpoolerStepLabel, "Check CUPS print service"},
    {PlatformText::SpoolerChecking, "Checking CUPS print service"},
    {PlatformText::SpoolerRunningAuto, "CUPS running (Startup: Automatic)"},
    {PlatformText::SpoolerNotRunning, "CUPS not running"},
    {PlatformText::SpoolerNotAutomatic, "CUPS running but startup is not Automatic"},
    {PlatformText::SpoolerQueryFailed, "Could not query CUPS"},
    {PlatformText::SpoolerNotAnswering, "CUPS not answering"},
    {PlatformText::SpoolerRemote, "CUPS running at "},
    {PlatformText::SpoolerStartUnknown, "CUPS running (Startup: Unknown)"},
    {PlatformText::CapabilitiesFailed, "Failed to get the printer's capabilities: "},
};
#endif

struct HintRow {
    const char *id;
    const char *importance;
    const char *explanation;
    const char *fix;
};

#ifdef Q_OS_WIN
constexpr HintRow kHints[] = {
    {"spooler", "critical",
     "Windows Print Spooler must be running for Windows printing to work. If stopped, print jobs won't complete.",
     "Open Services (services.msc), start Print Spooler and set Startup type to Automatic."},
    {"driver_present", "critical",
     "Printer driver missing or incompatible; without it Windows cannot format print jobs.",
     "Install manufacturer driver from vendor site or Windows Update."},
    {"permissions", "critical", "Insufficient permissions to query or manage printer state.",
     "Run this app as Administrator or grant printer access rights to your account."},
#else
constexpr HintRow kHints[] = {
    {"spooler", "critical",
     "The CUPS print service must be running for Linux printing to work. If stopped, print jobs won't complete.",
     "Open a terminal, run \"sudo systemctl enable --now cups\" to start CUPS and set it to start automatically."},
    {"driver_present", "critical", "Printer driver missing or incompatible; without it CUPS cannot format print jobs.",
     "Install manufacturer driver from vendor site or your distribution's packages."},
    {"permissions", "critical", "Insufficient permissions to query or manage printer state.",
     "Run this app as a member of the lpadmin group or grant printer access rights to your account."},
#endif
    {"snmp_tools", "important",
     "SNMP missing: advanced telemetry (ink/toner, alerts) can be unavailable, but printing may still work.",
     "Install Net-SNMP tools (snmpwalk) or enable SNMP on the device."},
    {"ping", "important", "Ping failed: basic network reachability to printer may be broken.",
     "Verify printer IP, network cable or Wi\u2011Fi connection, and firewall rules."},
    {"print_port", "critical",
     "The printer does not answer on the port its queue prints to: jobs wait in the queue and never print.",
     "Check the printer's power and its network cable or Wi\u2011Fi; if its address has changed, set the printer up "
     "again."},
    {"port_9100", "important", "Port 9100 closed: raw socket printing may fail for network printers.",
     "Allow TCP 9100 to the printer IP on firewall/router."},
    {"web_ui", "important", "Web UI unreachable: management interface cannot be contacted.",
     "Open {web_page} in a browser and check connectivity."},
    {"diagnostics", "important", "Internal diagnostic probe.", ""},
    {"printer_status", "critical",
     "The printer reports a problem that stops printing, or its queue is paused and prints nothing.",
     "Do what the printer asks (above); resume a paused queue in the printer settings."},
    {"printer_attention", "important", "The printer reports a condition that can stop printing soon.",
     "Do what the printer asks (above)."},
    {"supplies", "critical",
     "A supply is empty: the printer cannot print, or prints blank pages, until it is replaced.",
     "Replace the empty cartridge, toner or ink tank named above."},
    {"supplies_low", "important", "A supply is running low: prints may fade or stop soon.",
     "Keep a replacement for the supply named above at hand."},
};

// The web interface answered, with an error: it is there, and not working.
constexpr HintRow kWebUiAnsweredWithError = {
    "web_ui", "important",
    "The printer's web page answered with an error (%1): its management interface is there but not working.",
    "Open {web_page} in a browser; if the error stays, restart the printer."};

// Where a fix names the printer's web page, and what it says without one.
constexpr const char *kWebPageMark = "{web_page}";
constexpr const char *kUnknownWebPage = "http://<printer-ip>/";

StepHint hintOf(const HintRow &row)
{
    return StepHint{QString::fromLatin1(row.importance), QString::fromUtf8(row.explanation),
                    QString::fromUtf8(row.fix)};
}

} // namespace

const StepHint *stepHint(const QString &stepId)
{
    static const QList<std::pair<QString, StepHint>> hints = [] {
        QList<std::pair<QString, StepHint>> list;
        for (const HintRow &row : kHints)
            list.append({QString::fromLatin1(row.id), hintOf(row)});
        return list;
    }();
    for (const auto &[id, hint] : hints)
        if (id == stepId)
            return &hint;
    return nullptr;
}

std::optional<StepHint> stepHintFor(const QString &stepId, const Record &details)
{
    const StepHint *found = stepHint(stepId);
    if (!found)
        return std::nullopt;
    StepHint hint = *found;
    const std::optional<qint64> webStatus = integerOf(details.value(keys::webStatus));
    if (stepId == steps::webUi && webStatus) {
        hint = hintOf(kWebUiAnsweredWithError);
        hint.explanation = hint.explanation.arg(*webStatus);
    }
    const QString webPage = textOf(details.value(QStringLiteral("webpage"))).value_or(QString()).trimmed();
    hint.fix.replace(QLatin1String(kWebPageMark), webPage.isEmpty() ? QString::fromLatin1(kUnknownWebPage) : webPage);
    return hint;
}

QString platformText(PlatformText text)
{
    for (const auto &[id, value] : kTexts)
        if (id == text)
            return QString::fromUtf8(value);
    return {};
}

} // namespace quillmark
