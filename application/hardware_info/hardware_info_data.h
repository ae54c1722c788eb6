#pragma once

#include "platform/sysinfo/snapshot_facts.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quillmark {

// "N/A": a value that is not known. Rows holding it (or nothing) are hidden.
inline const QString kNotAvailable = QStringLiteral("N/A");
// What the system snapshot writes for a value it could not find out (a
// board, a drive's health, the video memory). It says nothing either, so
// rows holding it are hidden too.
inline const QString kUnknownValue = QStringLiteral("Unknown");

// An ordered group of rows, label → value. Created with every label mapped to
// "N/A"; rows are only ever overwritten, never added or removed.
class InfoGroup {
public:
    using Row = std::pair<QString, QString>;

    explicit InfoGroup(const QStringList &labels);

    const QList<Row> &rows() const { return m_rows; }
    // The value of a row; nothing when the group has no such row.
    std::optional<QString> value(const QString &label) const;
    // Overwrites a row's value; a label the group does not hold is ignored.
    void set(const QString &label, const QString &value);
    // The rows whose value, trimmed, is neither empty, "N/A" nor "Unknown", in order.
    QList<Row> visibleRows() const;

private:
    QList<Row> m_rows;
};

// What the Hardware Info page shows and keeps: six groups of rows and the three
// usage series of the last 30 passes (oldest first), which the performance
// graphs read.
struct HardwareInfoData {
    static constexpr int kHistoryLength = 30;

    HardwareInfoData();

    InfoGroup performanceInfo;
    InfoGroup coreHardwareInfo;
    InfoGroup advancedHardwareInfo;
    InfoGroup networkInfo;
    InfoGroup osInfo;
    InfoGroup insightsInfo;

    QList<double> cpuHistory;
    QList<double> memoryHistory;
    QList<double> diskHistory;

    bool anyRowVisible() const;
};

// The figures one pass has for the rows every pass rewrites.
struct PassFigures {
    double cpuPercent;
    double memoryPercent;
    double diskPercent;
    double memoryTotal = 0;
    double storageTotal = 0;
    QString graphics = kNotAvailable;
    PassFigures();
};

// The label of the disk usage row: "Disk Usage (C:)" on Windows, "Disk Usage (/)" elsewhere.
const QString &diskUsageLabel();

// The 45 properties of a system snapshot, in the order the script prints them.
const QStringList &snapshotPropertyNames();

// "42.0%"; "N/A" for NaN and infinity.
QString fmtPct(double value);
// Bytes as gibibytes with two decimals and " GB" ("16.00 GB"); "N/A" unless > 0.
QString formatGigabytes(double bytes);
// The display text of a snapshot value: a text as it is, an integer in
// decimal, a real in its shortest form. Nothing for an absent or null value.
std::optional<QString> snapshotValueText(const QJsonValue &value);

// Drops the oldest value once the series holds 30, then appends `percent`
// (0 for NaN).
void appendToHistory(QList<double> &series, double percent);

// One pass with a snapshot: writes the rows it maps, appends to the series and
// gives the figures of the rewritten rows.
PassFigures applySnapshot(HardwareInfoData &data, const QJsonObject &snapshot);
// One pass without a snapshot: the rows the fallback facilities can fill; the
// series stay as they are.
PassFigures applyFallback(HardwareInfoData &data, const FallbackFacts &facts);
// Writes the rows every pass rewrites (usage percentages, memory, storage, graphics).
void applyPassFigures(HardwareInfoData &data, const PassFigures &figures);

} // namespace quillmark
