#pragma once

#include "base/record.h"
#include "printer_health/models.h"

#include <optional>

namespace quillmark {

// The steps whose failure is a warning, not a critical failure.
const QStringList &nonCriticalStepIds();

// The verdict of a run, as the page's header and metric pills count it.
struct HealthVerdict {
    int total = 0;
    int passed = 0;
    int warnings = 0;
    int critical = 0;
    QString verdict; // "Critical", "Good" or "Health"

    QString severity() const { return verdict.toLower(); }
    bool operator==(const HealthVerdict &) const = default;
};

// Over the steps; without steps, from the run summary (whose failures then
// count as critical).
HealthVerdict countVerdict(const QList<DiagnosticStep> &steps, const std::optional<Record> &summary);

// What a verdict means, in a few words ("all checks passed", …).
QString verdictMeaning(const QString &verdict);

// The printer's own status as a step of the run, read from the friendly
// details: a problem the printer calls an error, or a paused queue (it prints
// nothing), fails critically as "printer_status"; a warning fails as
// "printer_attention", which counts as a warning; anything else passes.
DiagnosticStep printerStatusStep(const Record &friendly);

} // namespace quillmark
