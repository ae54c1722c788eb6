/*
 * Turns the outcome of a printer check into a verdict with counts, and builds the steps for the
 * printer's own status and its supplies. A step's id carries its weight: the step builders pick a
 * critical or a non-critical id, and countVerdict looks it up in nonCriticalStepIds to choose the
 * counter. Those steps therefore have to be in the list before it is counted. Supplies take two
 * stages, gauges from either source and then one step from the gauges.
 */
#include "printer_health/health_verdict.h"

#include "printer_health/record_keys.h"
#include "printer_health/supply_readings.h"

namespace quillmark {

// An id that is not listed counts as critical, so a new step whose failure should only warn has to
// be added here.
const QStringList &nonCriticalStepIds()
{
    static const QStringList ids = {
        steps::snmpTools,        steps::ping,       steps::port9100, steps::webUi, QStringLiteral("diagnostics"),
        steps::printerAttention, steps::suppliesLow};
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

QString noPrinterInstalledText()
{
    return QStringLiteral("No printer is installed");
}

QString noPrinterInstalledAdvice()
{
    return QStringLiteral("Set one up on the Quick Setup page: it finds the printers on your network and adds them.");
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

// Returns the exact, case-sensitive strings that verdictOfSeverity accepts, so the two must change
// together. HealthVerdict::severity() differs: Critical is "error" here and "critical" there.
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
    // Both branches name an int member, so the increment lands in the chosen counter itself.
    ++(nonCriticalStepIds().contains(stepId) ? counted.warnings : counted.critical);
}

} // namespace

HealthVerdict countVerdict(const QList<DiagnosticStep> &steps, const std::optional<Record> &summary)
{
    HealthVerdict counted;
    // The summary serves only when there are no steps. With neither, the else branch leaves the
    // counts at 0 and the verdict at Health.
    if (steps.isEmpty() && summary) {
        counted.total = int(integerOf(summary->value(QStringLiteral("total"))).value_or(0));
        counted.passed = int(integerOf(summary->value(QStringLiteral("done"))).value_or(0));
        const QVariantList failed = summary->value(keys::failedList).toList();
        // The bare number is used only when nothing is listed; adding it to listed failures would
        // count them twice.
        if (failed.isEmpty())
            counted.critical = int(integerOf(summary->value(QStringLiteral("failed"))).value_or(0));
        for (const QVariant &entry : failed)
            countFailure(counted, recordOf(entry).value_or(Record{}).value(QStringLiteral("id")).toString());
    } else {
        counted.total = int(steps.size());
        // Pending and running steps count in the total alone, so the other three counts can add up
        // to less than it.
        for (const DiagnosticStep &step : steps) {
            if (step.status == StepStatus::done)
                ++counted.passed;
            else if (step.status == StepStatus::failed)
                countFailure(counted, step.id);
        }
    }
    // One critical failure outweighs the warnings: 3 warnings and 1 critical give Critical, 3
    // warnings alone give Good.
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
    // A pause is tested before the severity, so even a "ready" printer fails here under the
    // critical id set above.
    if (paused) {
        step.status = StepStatus::failed;
        step.detail = QStringLiteral("Paused: the queue holds its jobs until it is resumed");
        // A problem of the printer's own behind the pause is named first:
        // resuming alone will not make it print.
        if (severity == QLatin1String("error") && !label.startsWith(QLatin1String("Paused")))
            step.detail = advice + QStringLiteral(" (") + step.detail + QLatin1Char(')');
    } else if (severity == QLatin1String("error")) {
        step.status = StepStatus::failed;
        step.detail = advice;
    } else if (severity == QLatin1String("warning")) {
        // The changed id is what makes countVerdict count this failure as a warning.
        step.id = steps::printerAttention;
        step.status = StepStatus::failed;
        step.detail = advice;
    }
    return step;
}

QList<SupplyGauge> supplyGaugesOf(const Record &friendly)
{
    const QStringList labels = textListOf(friendly.value(keys::supplyLabels));
    const QVariantList levels = friendly.value(keys::supplyLevels).toList();
    const QVariantList lowMarks = friendly.value(keys::supplyLowLevels).toList();
    QList<SupplyGauge> gauges;
    // The levels decide how many gauges there are. Names and low marks are matched by index, and
    // value(i) accepts an index past the end of a shorter list.
    for (qsizetype i = 0; i < levels.size(); ++i)
        gauges.append({supplyName(labels.value(i).trimmed(), QString(), int(i)),
                       supplyReadout(levels[i]).percent().value_or(-1),
                       int(integerOf(lowMarks.value(i)).value_or(-1))});
    return gauges;
}

QList<SupplyGauge> supplyGaugesOf(const QList<SupplyLevel> &supplies)
{
    QList<SupplyGauge> gauges;
    for (qsizetype i = 0; i < supplies.size(); ++i)
        gauges.append({supplyName(supplies[i].name.trimmed(), supplies[i].colour, int(i)),
                       supplyReadout(supplies[i].level).percent().value_or(-1), supplies[i].lowLevel});
    return gauges;
}

std::optional<DiagnosticStep> suppliesStep(const QList<SupplyGauge> &gauges)
{
    QStringList empty;
    QStringList low;
    bool anyRead = false;
    for (const SupplyGauge &gauge : gauges) {
        if (gauge.percent < 0 || gauge.percent > 100)
            continue; // a level that is no share says nothing about running out
        anyRead = true;
        const int lowMark = gauge.lowMark >= 0 && gauge.lowMark <= 100 ? gauge.lowMark : kDefaultLowPercent;
        // Zero is tested first, so an empty supply never lands among the low ones, even with a low
        // mark of 0. Without a usable mark the limit is 10: 10 % is low, 11 % is not.
        if (gauge.percent == 0)
            empty << gauge.name;
        else if (gauge.percent <= lowMark)
            low << QStringLiteral("%1 %2 %").arg(gauge.name).arg(gauge.percent);
    }
    if (!anyRead)
        return std::nullopt;
    DiagnosticStep step{steps::supplies, QStringLiteral("Supplies"), StepStatus::done, QStringLiteral("Supplies OK")};
    // One empty supply keeps the critical id for the whole step; low ones are only appended, as in
    // "Empty: Black; low: Cyan 5 %".
    if (!empty.isEmpty()) {
        step.status = StepStatus::failed;
        step.detail = QStringLiteral("Empty: ") + empty.join(QStringLiteral(", "));
        if (!low.isEmpty())
            step.detail += QStringLiteral("; low: ") + low.join(QStringLiteral(", "));
    } else if (!low.isEmpty()) {
        step.id = steps::suppliesLow;
        step.status = StepStatus::failed;
        step.detail = QStringLiteral("Low: ") + low.join(QStringLiteral(", "));
    }
    return step;
}

// Expects a step from suppliesStep: a failed step with any other id reads as "Empty".
QString suppliesWord(const DiagnosticStep &step)
{
    if (step.status != StepStatus::failed)
        return QStringLiteral("OK");
    return step.id == steps::suppliesLow ? QStringLiteral("Low") : QStringLiteral("Empty");
}

} // namespace quillmark
