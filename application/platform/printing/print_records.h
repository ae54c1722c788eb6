#pragma once

// The records the printing service hands out: printers, jobs with their
// status and what may be done with them, and a printer's capabilities.
// Values and pure functions.

#include "platform/printing/print_backend.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillmark {

struct Printer {
    QString name;
    bool isDefault = false;
    bool operator==(const Printer &) const = default;
};

// The printer a view chooses first: the default one, else the first listed;
// none when the list is empty.
std::optional<Printer> preferredPrinter(const QList<Printer> &printers);

enum class PrintJobStatus {
    pending,
    held, // kept from printing until it is released
    error,
    deleting,
    spooling,
    processing,
    offline,
    paperOut,
    printed,
    canceled,
    blocked,
    userIntervention,
    restarting,
    completed,
    retained,
    aborted,
    unknown,
};

// A job's status from its spooler status bits (spooler_bits.h): the first bit
// set, in order of what matters most to the user; no bit at all is pending, and
// bits none of which we know are unknown. Aborted is never derived: the spooler
// has no bit for it (an aborted CUPS job carries the error bit).
PrintJobStatus jobStatusFromBits(quint32 bits);
// "Pending", "Paper Out", … as the views show a status.
QString jobStatusText(PrintJobStatus status);
// Completed, printed, canceled, aborted and error: the job will not change again.
bool isTerminalJobStatus(PrintJobStatus status);

struct PrintJob {
    int id = 0;
    QString title;
    quint32 rawStatus = 0;    // spooler job status bits
    bool queuePaused = false; // its queue is paused (not read for a finished job)
    PrintJobStatus status() const { return jobStatusFromBits(rawStatus); }
    QString statusText() const { return jobStatusText(status()); }
    // Whether nothing but its paused queue keeps the job from printing.
    bool waitsOnPausedQueue() const;
    // What the views show of the job: why it waits ("Waiting: the printer is
    // paused"), else its status.
    QString shownStatus() const;
    bool operator==(const PrintJob &) const = default;
};

// A job as the print system listed it, its title made text.
PrintJob printJobFrom(const printing::JobEntry &entry);

using printing::JobAction;
// What the user may ask of a job in its state, in the order the views offer
// it: hold or release, then cancel; nothing once it is finished or going.
QList<JobAction> jobActionsFor(const PrintJob &job);
// "Cancel", "Hold", "Release": the action as a button names it.
QString jobActionName(JobAction action);
// What the user reads when the print system refused `action` on job `jobId`,
// with its own words: that the user may not (`needsRights`), or that the
// print system did not.
QString jobActionRefusalText(JobAction action, int jobId, bool needsRights, const QString &words);

// A printer's unfinished jobs as one listing gives them: the newest, newest
// first (no more than the listing's limit), and how many it holds in all.
struct ListedJobs {
    QList<PrintJob> newest;
    qsizetype total = 0;
    bool operator==(const ListedJobs &) const = default;
};

// "Showing 1000 of 2000 jobs, newest first" when a listing of `total` jobs
// shows only `shown` of them; empty when it shows them all.
QString jobsShownText(qsizetype shown, qsizetype total);

struct PaperSize {
    QString id;   // what the print option carries (a PWG media name under CUPS)
    QString name; // what the user reads
    double widthMm = 0;
    double heightMm = 0;
    bool operator==(const PaperSize &) const = default;
};

// A paper source or a media type.
struct MediaChoice {
    QString id;
    QString name;
    bool operator==(const MediaChoice &) const = default;
};

struct PrintResolution {
    int xDpi = 0;
    int yDpi = 0;
    bool operator==(const PrintResolution &) const = default;
};

struct PrinterCapabilities {
    QList<PaperSize> paperSizes;
    QList<MediaChoice> paperSources;
    QList<MediaChoice> mediaTypes;
    QList<PrintResolution> resolutions;
    // The ids a print uses when it names none (the user's saved default, else
    // the printer's); empty when not known.
    QString defaultPaperSize;
    QString defaultPaperSource;
    bool operator==(const PrinterCapabilities &) const = default;
};

// One of a printer's options a user may choose a default for.
struct PrinterOption {
    QString name;  // as the print system names it ("media", "sides", …)
    QString label; // what the user reads
    QList<MediaChoice> choices;
    QString current; // the value in effect (the user's default, else the printer's)
    bool operator==(const PrinterOption &) const = default;
};

} // namespace quillmark
