#include "printer_health/health_verdict.h"

namespace quillmark {

const QStringList &nonCriticalStepIds()
{
    static const QStringList ids = {QStringLiteral("snmp_tools"),  QStringLiteral("ping"),
                                    QStringLiteral("port_9100"),   QStringLiteral("web_ui"),
                                    QStringLiteral("diagnostics"), QStringLiteral("printer_attention")};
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
    counted.verdict = counted.critical > 0 ? QStringLiteral("Critical")
        : counted.warnings > 0             ? QStringLiteral("Good")
                                           : QStringLiteral("Health");
    return counted;
}

QString verdictMeaning(const QString &verdict)
{
    if (verdict == QLatin1String("Critical"))
        return QStringLiteral("printing is unavailable: critical issues");
    if (verdict == QLatin1String("Good"))
        return QStringLiteral("the printer works, with warnings");
    return QStringLiteral("all checks passed");
}

DiagnosticStep printerStatusStep(const Record &friendly)
{
    const QString label = textOf(friendly.value(QStringLiteral("friendly_label"))).value_or(QStringLiteral("Unknown"));
    const QString severity = textOf(friendly.value(QStringLiteral("severity"))).value_or(QString());
    const QStringList suggestions = textListOf(friendly.value(QStringLiteral("suggestions")));
    const QString advice = suggestions.isEmpty() ? label : label + QStringLiteral(": ") + suggestions.first();
    bool paused = false;
    for (const QString &word : textListOf(friendly.value(QStringLiteral("raw_status_list"))))
        paused = paused || word.compare(QLatin1String("Paused"), Qt::CaseInsensitive) == 0;

    DiagnosticStep step{QStringLiteral("printer_status"), QStringLiteral("Printer status"), StepStatus::done, label};
    if (paused) {
        step.status = StepStatus::failed;
        step.detail = QStringLiteral("Paused: the queue holds its jobs until it is resumed");
    } else if (severity == QLatin1String("error")) {
        step.status = StepStatus::failed;
        step.detail = advice;
    } else if (severity == QLatin1String("warning")) {
        step.id = QStringLiteral("printer_attention");
        step.status = StepStatus::failed;
        step.detail = advice;
    }
    return step;
}

} // namespace quillmark
