/*
 * Turns what the print system reports of a job into what the views show and offer. A job keeps its
 * raw status bits, and its status is derived again from the table below each time it is asked for;
 * the shown text, the paused-queue test and the actions offered start from that derived status.
 * The functions work on their arguments and one constant table, so they may be called in any
 * order.
 */
#include "platform/printing/print_records.h"

#include "base/utf8_text.h"
#include "platform/spooler/spooler_bits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillmark {

namespace {

// The spooler's job status bits in the order they decide a status.
constexpr std::array<std::pair<quint32, PrintJobStatus>, 14> kStatusOrder{{
    {JobStatus::Error, PrintJobStatus::error},
    {JobStatus::UserIntervention, PrintJobStatus::userIntervention},
    {JobStatus::PaperOut, PrintJobStatus::paperOut},
    {JobStatus::Offline, PrintJobStatus::offline},
    {JobStatus::BlockedDevq, PrintJobStatus::blocked},
    {JobStatus::Retained, PrintJobStatus::retained},
    {JobStatus::Complete, PrintJobStatus::completed},
    {JobStatus::Printed, PrintJobStatus::printed},
    {JobStatus::Deleted, PrintJobStatus::canceled},
    {JobStatus::Deleting, PrintJobStatus::deleting},
    {JobStatus::Restart, PrintJobStatus::restarting},
    {JobStatus::Paused, PrintJobStatus::held},
    {JobStatus::Printing, PrintJobStatus::processing},
    {JobStatus::Spooling, PrintJobStatus::spooling},
}};

} // namespace

// The table's order decides between bits set together: with Paused and Printing both set, Paused
// comes first and the job is held. Moving a row changes the status of such jobs, and with it the
// actions offered for them.
PrintJobStatus jobStatusFromBits(quint32 bits)
{
    // Without this test a job with no bit set would match no row and end up as unknown.
    if (bits == 0)
        return PrintJobStatus::pending;
    for (const auto &[bit, status] : kStatusOrder)
        if (bits & bit)
            return status;
    return PrintJobStatus::unknown;
}

QString jobStatusText(PrintJobStatus status)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // status added without a text.
    switch (status) {
    case PrintJobStatus::pending:
        return QStringLiteral("Pending");
    case PrintJobStatus::held:
        return QStringLiteral("Held");
    case PrintJobStatus::error:
        return QStringLiteral("Error");
    case PrintJobStatus::deleting:
        return QStringLiteral("Deleting");
    case PrintJobStatus::spooling:
        return QStringLiteral("Spooling");
    case PrintJobStatus::processing:
        return QStringLiteral("Processing");
    case PrintJobStatus::offline:
        return QStringLiteral("Offline");
    case PrintJobStatus::paperOut:
        return QStringLiteral("Paper Out");
    case PrintJobStatus::printed:
        return QStringLiteral("Printed");
    case PrintJobStatus::canceled:
        return QStringLiteral("Canceled");
    case PrintJobStatus::blocked:
        return QStringLiteral("Blocked");
    case PrintJobStatus::userIntervention:
        return QStringLiteral("User Intervention");
    case PrintJobStatus::restarting:
        return QStringLiteral("Restarting");
    case PrintJobStatus::completed:
        return QStringLiteral("Completed");
    case PrintJobStatus::retained:
        return QStringLiteral("Retained");
    case PrintJobStatus::aborted:
        return QStringLiteral("Aborted");
    case PrintJobStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// Retained and deleting give false, so jobActionsFor still offers cancel for a retained job and
// has to rule out a deleting one itself. A status added later counts as unfinished until it is
// listed here.
bool isTerminalJobStatus(PrintJobStatus status)
{
    switch (status) {
    case PrintJobStatus::completed:
    case PrintJobStatus::printed:
    case PrintJobStatus::canceled:
    case PrintJobStatus::aborted:
    case PrintJobStatus::error:
        return true;
    default:
        return false;
    }
}

bool PrintJob::waitsOnPausedQueue() const
{
    if (!queuePaused)
        return false;
    // Only the one derived status is tested, so a spooling job that also reports paper out shows
    // that and not the paused queue.
    switch (status()) {
    case PrintJobStatus::pending:
    case PrintJobStatus::spooling:
    case PrintJobStatus::blocked: // stopped mid-way with its queue
    case PrintJobStatus::restarting:
        return true;
    default: // held, printing, or finished: the queue is not what it waits for
        return false;
    }
}

QString PrintJob::shownStatus() const
{
    return waitsOnPausedQueue() ? QStringLiteral("Waiting: the printer is paused") : statusText();
}

PrintJob printJobFrom(const printing::JobEntry &entry)
{
    // The values fill the fields by position, so their order must match PrintJob's declaration.
    return {entry.id, fromUtf8(entry.title), entry.status, entry.queuePaused};
}

QList<JobAction> jobActionsFor(const PrintJob &job)
{
    const PrintJobStatus status = job.status();
    if (isTerminalJobStatus(status) || status == PrintJobStatus::deleting)
        return {};
    if (status == PrintJobStatus::held)
        return {JobAction::release, JobAction::cancel};
    // Held while printing, a job would start over from its first page.
    if (status == PrintJobStatus::pending || job.waitsOnPausedQueue())
        return {JobAction::hold, JobAction::cancel};
    // Left over are jobs such as one that is printing, out of paper, or blocked on a queue that is
    // not paused.
    return {JobAction::cancel};
}

QString jobActionName(JobAction action)
{
    switch (action) {
    case JobAction::hold:
        return QStringLiteral("Hold");
    case JobAction::release:
        return QStringLiteral("Release");
    case JobAction::cancel:
        break;
    }
    return QStringLiteral("Cancel");
}

QString jobActionRefusalText(JobAction action, int jobId, bool needsRights, const QString &words)
{
    const QString verb = jobActionName(action).toLower();
    // The words go in last, so a "%1" inside them is not taken for a place still to fill.
    if (needsRights)
        return QStringLiteral("You may not %1 job %2: only its owner or a printer administrator may%3.")
            .arg(verb)
            .arg(jobId)
            .arg(words.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(words));
    // The words bring their own ending here; the full stop is added only when there are none.
    return QStringLiteral("The print system did not %1 job %2%3")
        .arg(verb)
        .arg(jobId)
        .arg(words.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + words);
}

std::optional<Printer> preferredPrinter(const QList<Printer> &printers)
{
    const auto preferred = std::find_if(printers.begin(), printers.end(), [](const Printer &p) { return p.isDefault; });
    if (preferred != printers.end())
        return *preferred;
    if (!printers.isEmpty())
        return printers.first();
    return std::nullopt;
}

QString jobsShownText(qsizetype shown, qsizetype total)
{
    // Also true for 0 of 0, so an empty listing gets no text.
    if (shown >= total)
        return {};
    return QStringLiteral("Showing %1 of %2 jobs, newest first").arg(shown).arg(total);
}

} // namespace quillmark
