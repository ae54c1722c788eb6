#include "printer_health/health_verdict.h"

#include "printer_health/record_keys.h"

namespace quillmark {

const QStringList &nonCriticalStepIds()
{
    static const QStringList ids = {
        steps::snmpTools,       steps::ping, steps::port9100, steps::webUi, QStringLiteral("diagnostics"),
        steps::printerAttention};
    return ids;
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Critical:
        return QStringLiteral("Critical");
    case Verdict::Good:
        return QStringLiteral("Good");
    case Verdict::Health:
        break;
    }
    return QStringLiteral("Health");
}

QString verdictMeaning(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Critical:
        return QStringLiteral("printing is unavailable: critical issues");
    case Verdict::Good:
        return QStringLiteral("the printer works, with warnings");
    case Verdict::Health:
        break;
    }
    return QStringLiteral("all checks passed");
}

std::optional<Verdict> verdictOfSeverity(const QString &severity)
{
    if (severity == QLatin1String("ready"))
        return Verdict::Health;
    if (severity == QLatin1String("warning"))
        return Verdict::Good;
    if (severity == QLatin1String("error"))
        return Verdict::Critical;
    return std::nullopt;
}

QString severityOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Critical:
        return QStringLiteral("error");
    case Verdict::Good:
        return QStringLiteral("warning");
    case Verdict::Health:
        break;
    }
    return QStringLiteral("ready");
}

namespace {

void countFailure(HealthVerdict &counted, const QString &stepId)
{
    ++(nonCriticalStepIds().contains(stepId) ? counted.warnings : counted.critical);
}

} // namespace

HealthVerdict countVerdict(const QList<DiagnosticStep> &steps, const std::optional<Record> &summary)
{
    HealthVerdict counted;
    if (steps.isEmpty() && summary) {
        counted.total = int(integerOf(summary->value(QStringLiteral("total"))).value_or(0));
        counted.passed = int(integerOf(summary->value(QStringLiteral("done"))).value_or(0));
        const QVariantList failed = summary->value(keys::failedList).toList();
        if (failed.isEmpty())
            counted.critical = int(integerOf(summary->value(QStringLiteral("failed"))).value_or(0));
        for (const QVariant &entry : failed)
            countFailure(counted, recordOf(entry).value_or(Record{}).value(QStringLiteral("id")).toString());
    } else {
        counted.total = int(steps.size());
        for (const DiagnosticStep &step : steps) {
            if (step.status == StepStatus::done)
                ++counted.passed;
            else if (step.status == StepStatus::failed)
                countFailure(counted, step.id);
        }
    }
    counted.verdict = counted.critical > 0 ? Verdict::Critical : counted.warnings > 0 ? Verdict::Good : Verdict::Health;
    return counted;
}

DiagnosticStep printerStatusStep(const Record &friendly)
{
    const QString label = textOf(friendly.value(keys::friendlyLabel)).value_or(QStringLiteral("Unknown"));
    const QString severity = textOf(friendly.value(keys::severity)).value_or(QString());
    const QStringList suggestions = textListOf(friendly.value(QStringLiteral("suggestions")));
    const QString advice = suggestions.isEmpty() ? label : label + QStringLiteral(": ") + suggestions.first();
    bool paused = false;
    for (const QString &word : textListOf(friendly.value(keys::rawStatusList)))
        paused = paused || word.compare(QLatin1String("Paused"), Qt::CaseInsensitive) == 0;

    DiagnosticStep step{steps::printerStatus, QStringLiteral("Printer status"), StepStatus::done, label};
    if (paused) {
        step.status = StepStatus::failed;
        step.detail = QStringLiteral("Paused: the queue holds its jobs until it is resumed");
    } else if (severity == QLatin1String("error")) {
        step.status = StepStatus::failed;
        step.detail = advice;
    } else if (severity == QLatin1String("warning")) {
        step.id = steps::printerAttention;
        step.status = StepStatus::failed;
        step.detail = advice;
    }
    return step;
}

} // namespace quillmark
