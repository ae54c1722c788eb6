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

// One row of an SNMP walk as snmpwalk prints it: "OID = TYPE: VALUE".
struct WalkRow {
    QString index; // the table row: the OID's last two numbers ("1.3"), or "" when it has none
    QString type;  // "STRING", "INTEGER", "Gauge32", "Hex-STRING" …; "" for a bare value
    QString value; // as printed; a string without its quotes
};

struct WalkReading {
    QList<WalkRow> rows;
    QStringList notes; // what was skipped or cut, for the log
};

// The rows of a walk, at most `maxRows`; lines that are no row (a time-out
// notice, "No Such Object …") are left out, and the notes say so.
inline constexpr int kMaxWalkRows = 500;
WalkReading readWalk(const QString &output, int maxRows = kMaxWalkRows);
// A row's text: a string, or a hex string that reads as text; none otherwise.
std::optional<QString> rowText(const WalkRow &row);
// A row's number (INTEGER, Gauge32, Counter32/64, a bare number); none otherwise.
std::optional<qint64> rowNumber(const WalkRow &row);

// Supply levels below 0 that mean something in the Printer MIB.
inline constexpr int kLevelNoLimit = -1;
inline constexpr int kLevelUnknown = -2;
inline constexpr int kLevelSomeRemaining = -3;
// "No limit", "Unknown", "Some remaining"; "" for an ordinary level.
QString specialLevelText(int level);

// The supplies of the Printer MIB: descriptions, levels and maximum
// capacities paired by their table row, in the order of the levels. A supply
// whose description is empty keeps its place with an empty label.
struct SupplyReading {
    QStringList labels;       // one per level when there are levels; else one per description
    QStringList descriptions; // every non-empty description, in walk order
    QList<int> levels;        // as the printer gave them
    QList<int> capacities;    // one per level; negative when not known
    QStringList notes;
};
// Longer descriptions are cut to this many characters, the last one "…".
inline constexpr int kMaxSupplyLabel = 255;
SupplyReading readSupplies(const QString &descriptions, const QString &levels, const QString &capacities);

// The colorants of the Printer MIB's marker colorant table (its values:
// "black", "cyan", …), in walk order; rows that are no text are left out.
QStringList readColorants(const QString &output);

struct AlertScan {
    bool jam = false;
    bool colour = false;
};
// Jams and colour words (namesColour) in the alert walk (or in status words).
AlertScan scanAlerts(const QString &output);
// 0..100 percentages: a level is its share of the supply's maximum capacity.
// Without a capacity (none walked, or -1 other, -2 unknown, 0) a level is a
// count in units nobody told, a share of nothing: it reads as unknown. -1, -2
// and -3 stay as they are (no limit, unknown, some remaining); other negative
// values read as unknown.
QList<int> normalizeLevels(const QList<int> &levels, const QList<int> &capacities);
// Walk output shortened for a log line: trimmed non-empty lines, the first
// `maxLines`, joined with " | ", cut to `maxChars` with "..." appended.
QString shortOutput(const QString &text, int maxChars = 1000, int maxLines = 6);

} // namespace quillmark::probe_parsing
