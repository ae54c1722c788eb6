#pragma once

#include "base/record.h"
#include "printer_health/models.h"
#include "printer_health/printer_ffi_interface.h"

#include <optional>

namespace quillmark {

// The steps whose failure is a warning, not a critical failure.
const QStringList &nonCriticalStepIds();

// What a run found: nothing wrong, warnings only, or a critical failure.
enum class Verdict { Health, Good, Critical };
// "Health", "Good", "Critical": the words the page, the detail view, the
// command line and the metrics show.
QString verdictText(Verdict verdict);
// What a verdict means, in a few words ("all checks passed", …).
QString verdictMeaning(Verdict verdict);
// What every reader says when the print system has no printer installed:
// there is nothing to check, so there is no verdict ("No printer is
// installed"), and the way to set one up.
QString noPrinterInstalledText();
QString noPrinterInstalledAdvice();
// The verdict of a friendly status' severity ("ready", "warning", "error");
// none for another severity.
std::optional<Verdict> verdictOfSeverity(const QString &severity);
// The severity of a verdict, the other way round.
QString severityOf(Verdict verdict);

// The verdict of a run with its counts, as every reader shows it: the page's
// header and metric pills, the detail view, the command line, the metrics.
struct HealthVerdict {
    int total = 0;
    int passed = 0;
    int warnings = 0;
    int critical = 0;
    Verdict verdict = Verdict::Health;

    QString text() const { return verdictText(verdict); }
    // The text lower-cased: the badge's severity.
    QString severity() const { return text().toLower(); }
    bool operator==(const HealthVerdict &) const = default;
};

// Over the steps (a failed step is a warning when its id is non-critical,
// else critical). Without steps, from the run summary: each entry of its
// failed list the same way, or, when it lists none, its counts (failures as
// critical).
HealthVerdict countVerdict(const QList<DiagnosticStep> &steps, const std::optional<Record> &summary);

// The printer's own status as a step of the run, read from the friendly
// details: a problem the printer calls an error, or a paused queue (it prints
// nothing), fails critically as "printer_status"; a warning fails as
// "printer_attention", which counts as a warning; anything else passes.
DiagnosticStep printerStatusStep(const Record &friendly);

// One supply as the verdict weighs it: its name, its level in per cent
// (negative: not known as a share) and the device's own low mark in per cent
// (negative: none given).
struct SupplyGauge {
    QString name;
    int percent = -1;
    int lowMark = -1;
    bool operator==(const SupplyGauge &) const = default;
};

// Below this share a supply is low when its device gives no low mark of its own.
inline constexpr int kDefaultLowPercent = 10;

// The gauges in the friendly details ("supply_labels", "supply_levels" and,
// where the device gave them, "supply_low_levels"), each level read and each
// nameless supply named as every reader does (supply_readings.h).
QList<SupplyGauge> supplyGaugesOf(const Record &friendly);
// The gauges of the print system's or the device's supplies, each with the
// device's own low mark where it gave one.
QList<SupplyGauge> supplyGaugesOf(const QList<SupplyLevel> &supplies);

// The supplies as a step of the run, following the gauges: one at 0 % fails
// critically as "supplies" and names it; one at or below its low mark (else
// 10 %) fails as "supplies_low", which counts as a warning; otherwise the
// step passes. None without a gauge that reads as a share.
std::optional<DiagnosticStep> suppliesStep(const QList<SupplyGauge> &gauges);
// The word the details show for the supplies after that step: "Empty", "Low"
// or "OK".
QString suppliesWord(const DiagnosticStep &step);

} // namespace quillmark
