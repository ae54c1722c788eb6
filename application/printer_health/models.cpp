/*
 * Builds the plain data of a check run: the report and its JSON form, the record key lists, the
 * checklist steps and the closing summary. Steps begin as pending entries from the two step
 * functions; once their statuses are set, makeDiagnosticsSummary sorts them into failed and passed
 * lists. countVerdict can work from that summary when it has no steps.
 */
#include "printer_health/models.h"

#include "printer_health/platform_texts.h"
#include "printer_health/record_keys.h"

namespace quillmark {

// An invalid time gives an empty string.
QString isoLocalText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Inside the parentheses each name means the parameter, outside them the member. The parameters
// are moved from, so code added to the body must not read them expecting their values.
PrinterReport::PrinterReport(QString summary, Record metrics, QStringList logs, QDateTime timestamp)
    : summary(std::move(summary)), metrics(std::move(metrics)), logs(std::move(logs)), timestamp(std::move(timestamp))
{
}

Record PrinterReport::toJson() const
{
    return Record{
        {QStringLiteral("summary"), summary},
        {QStringLiteral("metrics"), fromRecord(metrics)},
        {QStringLiteral("logs"), toVariantList(logs)},
        {QStringLiteral("timestamp"), isoLocalText(timestamp)},
    };
}

QString PrinterReport::toText() const
{
    return toJsonText(fromRecord(toJson()), 2);
}

const QStringList &printerRecordKeys()
{
    // This local does not hide the namespace of the same name: a name before "::" is looked up
    // only among namespaces and types.
    static const QStringList keys = {
        keys::printerName,          QStringLiteral("status"),  keys::statusText,     QStringLiteral("attributes"),
        keys::attributesText,       keys::driverName,          keys::portName,       keys::shareName,
        QStringLiteral("location"), QStringLiteral("comment"), keys::printProcessor, QStringLiteral("datatype"),
        QStringLiteral("jobs"),     keys::averagePpm,          keys::stateReasons,
    };
    return keys;
}

const QStringList &jobRecordKeys()
{
    static const QStringList keys = {keys::jobId,
                                     QStringLiteral("owner"),
                                     QStringLiteral("document"),
                                     QStringLiteral("status"),
                                     QStringLiteral("total_pages"),
                                     keys::processingSince};
    return keys;
}

Record DiagnosticStep::toRecord() const
{
    return Record{{QStringLiteral("id"), id},
                  {QStringLiteral("label"), label},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("detail"), detail}};
}

QList<DiagnosticStep> initialDiagnosticSteps()
{
    static const std::pair<const char *, const char *> table[] = {
        {"init", "Initialize"},
        {"enum", "Enumerate printers"},
        {"default", "Check default printer"},
        {"openprinter", "Query target printer"},
        {"jobs", "Enumerate queued jobs"},
        {"diagnostics", "Run in-depth diagnostics"},
        {"spooler", "Check Print Spooler service"},
        {"driver_present", "Driver installed"},
        {"permissions", "Permissions to query printer"},
        {"finalize", "Finalize report"},
    };
    QList<DiagnosticStep> steps;
    // Only id and label are given; the status falls back to "pending" and the detail stays empty.
    for (const auto &[id, label] : table)
        steps.append({QString::fromLatin1(id), QString::fromLatin1(label)});
    // Index 6 is the "spooler" row, counted from 0. Adding, removing or moving a row before it
    // means changing this index, or another step gets the label.
    steps[6].label = platformText(PlatformText::SpoolerStepLabel); // names the system's print service
    return steps;
}

QList<DiagnosticStep> networkProbeSteps(int printPort, bool announcedService)
{
    QList<DiagnosticStep> list{{steps::ping, QStringLiteral("Ping printer")}};
    if (printPort > 0)
        list.append({steps::printPort, QStringLiteral("Print port %1").arg(printPort)});
    else if (announcedService)
        list.append({steps::printPort, QStringLiteral("Announced print port")});
    // Port 9100 is not probed twice: with printPort 9100 the list has four steps, with 631 it has
    // five. The print port keeps its own id, which is not among the non-critical ones, while a
    // failed port9100 step is only a warning.
    if (printPort != 9100)
        list.append({steps::port9100, QStringLiteral("Raw print port 9100")});
    list.append({steps::webUi, QStringLiteral("Printer web page")});
    list.append({steps::snmpTools, QStringLiteral("SNMP supplies and alerts")});
    return list;
}

Record makeDiagnosticsSummary(const QList<DiagnosticStep> &steps, const QDateTime &startedAt,
                              const QDateTime &completedAt)
{
    QVariantList failedList;
    QVariantList passedList;
    for (const DiagnosticStep &step : steps) {
        const Record brief{{QStringLiteral("id"), step.id},
                           {QStringLiteral("label"), step.label},
                           {QStringLiteral("detail"), step.detail}};
        // Steps still pending or running go into neither list, yet they count in "total".
        if (step.status == StepStatus::failed)
            failedList << fromRecord(brief);
        else if (step.status == StepStatus::done)
            passedList << fromRecord(brief);
    }
    // Warnings count as failures here: a failed ping alone gives "Issues found", while
    // countVerdict rates it Good. The entry names must match those countVerdict reads.
    return Record{
        {QStringLiteral("overall"),
         failedList.isEmpty() ? QStringLiteral("All checks passed") : QStringLiteral("Issues found")},
        {QStringLiteral("total"), qint64(steps.size())},
        {QStringLiteral("done"), qint64(passedList.size())},
        {QStringLiteral("failed"), qint64(failedList.size())},
        {keys::failedList, failedList},
        {QStringLiteral("passed_list"), passedList},
        {keys::durationMs, startedAt.msecsTo(completedAt)},
        {keys::completedAt, isoLocalText(completedAt)},
    };
}

} // namespace quillmark
