#pragma once

#include "base/record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmark {

// ISO 8601 local time without a zone designator, to the millisecond
// ("2026-12-15T09:30:05.120").
QString isoLocalText(const QDateTime &time);

// The result of one native check or of a combined run.
class PrinterReport {
public:
    PrinterReport() : PrinterReport({}, {}, {}) {}
    PrinterReport(QString summary, Record metrics, QStringList logs,
                  QDateTime timestamp = QDateTime::currentDateTime());

    QString summary;
    Record metrics;
    QStringList logs;
    QDateTime timestamp;

    // "summary", "metrics", "logs", "timestamp" (ISO 8601 local time).
    Record toJson() const;
    // That JSON with an indent of two spaces.
    QString toText() const;
};

// A progress notice from a native check to its caller.
struct PrinterProgress {
    double fraction = 0.0;
    QString message;
    bool operator==(const PrinterProgress &other) const
    {
        return qFuzzyCompare(fraction + 1.0, other.fraction + 1.0) && message == other.message;
    }
};

// The keys of a printer record, in their order; the diagnostics add "jobs_list".
const QStringList &printerRecordKeys();
// The keys of a job record, in their order. "processing_since" is when the job
// began processing, in seconds since the epoch (UTC), 0 when not begun or not
// known.
const QStringList &jobRecordKeys();

// One line of the diagnostics checklist.
struct DiagnosticStep {
    QString id;
    QString label;
    QString status = QStringLiteral("pending"); // "pending", "running", "done", "failed"
    QString detail;

    Record toRecord() const;
    bool operator==(const DiagnosticStep &) const = default;
};

namespace StepStatus {
inline const QString pending = QStringLiteral("pending");
inline const QString running = QStringLiteral("running");
inline const QString done = QStringLiteral("done");
inline const QString failed = QStringLiteral("failed");
} // namespace StepStatus

// The ten steps every combined run starts with, all pending.
QList<DiagnosticStep> initialDiagnosticSteps();
// The steps of the network probes (ping, the port the queue prints to when
// it names one, port 9100 unless that is it, web interface, SNMP), pending; a
// run adds them after the print service step when the printer has a network
// address. A queue that prints to an announced service has a print port
// too, which only resolving the service tells.
QList<DiagnosticStep> networkProbeSteps(int printPort = 0, bool announcedService = false);

// The summary of a finished run: "overall", "total", "done", "failed",
// "failed_list", "passed_list", "duration_ms", "completed_at".
Record makeDiagnosticsSummary(const QList<DiagnosticStep> &steps, const QDateTime &startedAt,
                              const QDateTime &completedAt);

} // namespace quillmark
