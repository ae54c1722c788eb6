#pragma once

#include "base/record.h"
#include "printer_health/models.h"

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

} // namespace quillmark
