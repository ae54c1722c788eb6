#include "printer_health/queue_actions.h"

#include "platform/spooler/spooler_bits.h"
#include "printer_health/record_keys.h"

namespace quillmark {

QueueActions queueActionsFor(const Record &printerRecord, const QDateTime &now, qint64 stuckAfterSecs)
{
    QueueActions actions;
    const quint32 status = quint32(printerRecord.value(QStringLiteral("status")).toLongLong());
    const bool stopped = status & PrinterStatus::Paused;
    const bool refusing = status & PrinterStatus::NotAvailable;
    actions.jobs = printerRecord.value(QStringLiteral("jobs")).toLongLong();
    actions.resume = stopped || refusing;
    // A job the scheduler stopped under it counts as stuck even when the
    // queue itself reads as running again; so does one that has been printing
    // for longer than any ordinary document takes (a start time of 0 is not
    // known, and a start after `now` is a clock apart from ours: neither is
    // held against the job).
    const qint64 nowSecs = now.toSecsSinceEpoch();
    bool stuckJob = false;
    for (const QVariant &entry : printerRecord.value(keys::jobsList).toList()) {
        const Record job = recordOf(entry).value_or(Record{});
        const quint32 jobStatus = quint32(job.value(QStringLiteral("status")).toLongLong());
        const qint64 since = job.value(keys::processingSince).toLongLong();
        const bool processingLong = (jobStatus & JobStatus::Printing) && since > 0 && nowSecs - since > stuckAfterSecs;
        stuckJob = stuckJob || (jobStatus & JobStatus::BlockedDevq) || processingLong;
    }
    actions.cancelJobs = (actions.jobs > 0 || stuckJob) && (stopped || stuckJob);
    return actions;
}

} // namespace quillmark
