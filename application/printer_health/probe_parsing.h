#pragma once

// Reading what the probe programs print: the print service's state and start
// type, a ping's answer, the Printer MIB walks. Pure functions over texts.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillmark::probe_parsing {

// Windows service numbers, also used for the CUPS scheduler on Linux.
inline constexpr int kServiceStopped = 1;
inline constexpr int kServiceRunning = 4;

struct ServiceState {
    std::optional<int> code; // the numeric state, when the output holds one
    bool running = false;
};

// `sc query spooler`: "STATE : 4 RUNNING".
ServiceState parseScQuery(const QString &output);
// `sc qc spooler`: "START_TYPE : 2 AUTO_START" -> "Auto", 3 "Manual", 4
// "Disabled", another code its lower-cased word ("Unknown" when empty).
std::optional<QString> parseScStartType(const QString &output);
// The PowerShell start mode query: its first line, trimmed, when not empty.
std::optional<QString> parsePowerShellStartMode(const QString &output);

// `systemctl is-active cups.service`: "active" means running.
ServiceState parseSystemctlActive(const QString &output);
// `systemctl is-enabled cups.service cups.socket`, one word a line: "Auto"
// when started at boot or on demand (enabled, enabled-runtime, alias), "Manual"
// for static or indirect units, "Disabled" when disabled or masked.
std::optional<QString> parseSystemctlEnabled(const QString &output);
// Start type under System V init: "Auto" when a runlevel 2..5 folder starts
// CUPS (S..cups), "Manual" when only the init script exists, else not known.
std::optional<QString> sysvStartType(const QList<QStringList> &runlevelEntries, bool initScriptExists);
// `lpstat -r`: "scheduler is running" / "scheduler is not running".
std::optional<ServiceState> parseLpstatRunning(const QString &output);

// A ping that got an answer prints a TTL ("ttl=") or "Reply from".
bool pingAnswered(const QString &output);

// Printer MIB supply descriptions, one label a line, in walk order.
QStringList parseSupplyLabels(const QString &output);
// Printer MIB supply levels, one integer a line, in walk order.
QList<int> parseSupplyLevels(const QString &output);

struct AlertScan {
    bool jam = false;
    bool colour = false;
};
// Jams and colour words in the alert walk (or in status words).
AlertScan scanAlerts(const QString &output);
// Colour words in supply labels.
bool labelsNameColour(const QStringList &labels);
// 0..100 percentages: as given up to 100, tenths up to 1000, else scaled to
// the largest value; negative values count as 0.
QList<int> normalizeLevels(const QList<int> &levels);
// Walk output shortened for a log line: trimmed non-empty lines, the first
// `maxLines`, joined with " | ", cut to `maxChars` with "..." appended.
QString shortOutput(const QString &text, int maxChars = 1000, int maxLines = 6);

} // namespace quillmark::probe_parsing
