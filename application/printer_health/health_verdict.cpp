#include "printer_health/health_verdict.h"

namespace quillmark {

const QStringList &nonCriticalStepIds()
{
    static const QStringList ids = {QStringLiteral("snmp_tools"), QStringLiteral("ping"), QStringLiteral("port_9100"),
                                    QStringLiteral("web_ui"), QStringLiteral("diagnostics")};
    return ids;
}

HealthVerdict countVerdict(const QList<DiagnosticStep> &steps, const std::optional<Record> &summary)
{
    HealthVerdict counted;
    if (steps.isEmpty() && summary) {
        counted.total = int(integerOf(summary->value(QStringLiteral("total"))).value_or(0));
        counted.passed = int(integerOf(summary->value(QStringLiteral("done"))).value_or(0));
        counted.critical = int(integerOf(summary->value(QStringLiteral("failed"))).value_or(0));
    } else {
        counted.total = int(steps.size());
        for (const DiagnosticStep &step : steps) {
            if (step.status == StepStatus::done)
                ++counted.passed;
            else if (step.status == StepStatus::failed)
                ++(nonCriticalStepIds().contains(step.id) ? counted.warnings : counted.critical);
        }
    }
    counted.verdict = counted.critical > 0   ? QStringLiteral("Critical")
                      : counted.warnings > 0 ? QStringLiteral("Good")
                                             : QStringLiteral("Health");
    return counted;
}

} // namespace quillmark
