#pragma once

#include "platform/printing/print_backend.h"
#include "platform/printing/print_options.h"
#include "platform/printing/print_records.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quillmark {

// The most jobs a job listing holds: a printer's newest this many.
inline constexpr int kMaxListedJobs = int(printing::kMaxEntries);

// A failure of the printing service; what() is a message for the user.
class PrintingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// How asking the print system to act on a job ended: accepted, or refused,
// with what the user reads about it.
struct JobActionOutcome {
    bool accepted = false;
    QString message; // when refused
    bool operator==(const JobActionOutcome &) const = default;
};

// One job followed from its submission to its end. Nothing happens until
// listen(); then the job is submitted and polled, and jobChanged() comes
// whenever its status bits, or whether its queue is paused, differ from the
// last ones sent. The stream closes
// (closed()) after a final status, after an error (failed() first), and when
// the job has left the queue (sent once more as printed first, unless its last
// status was final).
//
// A poll that fails says nothing of the job, which lives on in the queue: the
// stream says contactLost() once, asks again at every interval, and says
// contactRestored() when the print system answers again. It does not give up
// by itself; whoever follows the job bounds how long it waits. A job that has
// left the queue while the print system did not answer is a failure: the
// stream cannot tell that it printed.
class PrintJobStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void listen() = 0;
    // Stops for good: no more polling, no more signals.
    virtual void cancel() = 0;

Q_SIGNALS:
    void jobChanged(const quillmark::PrintJob &job);
    void contactLost(const QString &reason);
    void contactRestored();
    void failed(const QString &message);
    void closed();
};

// A printer's newest unfinished jobs, newest first, and how many it holds:
// the list at once on listen(), then again at every poll. A failed poll is
// reported (failed()) and polling goes on.
class JobListStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void listen() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Lists again as soon as it can (after a poll under way), then polls on
    // from there: after a change the list should show without a wait.
    virtual void refresh() = 0;
    // Stops for good: no more polling, no more signals.
    virtual void cancel() = 0;

Q_SIGNALS:
    void jobsListed(const QList<quillmark::PrintJob> &newest, qsizetype total);
    void failed(const QString &message);
};

// The printing service: lists printers, prints PDF files with options, follows
// jobs and cancels, holds and releases them, reports capabilities, and offers a printer's options to
// set as the user's defaults (the print pages show them: printer_options_dialog). One shared instance, registered by the host program at start-up.
// The asynchronous calls fail with PrintingError.
class PrintingService {
public:
    virtual ~PrintingService() = default;

    // Prepares the PDF engine the service prints and previews with. Called once
    // per process at start-up, before any screen exists; later calls do nothing.
    // Returns whether the engine is ready.
    virtual bool startPdfEngine() = 0;

    // The installed printers; empty when there are none.
    virtual QCoro::Task<QList<Printer>> listPrinters() = 0;
    // Whether `printer` is among listPrinters(), spelt as there.
    virtual QCoro::Task<bool> isInstalled(QString printer) = 0;
    // True when the print system took the job.
    virtual QCoro::Task<bool> printPdf(PrintRequest request) = 0;
    // The tracking stream of a job to submit; the request's document name is
    // the file's name when empty.
    virtual std::unique_ptr<PrintJobStream> printPdfAndTrack(PrintRequest request) = 0;
    // The listing of `printer`'s newest jobs, at most `limit` of them (from 1
    // to kMaxListedJobs).
    virtual std::unique_ptr<JobListStream> jobListing(const QString &printer, int limit) = 0;
    // Asks the print system to cancel, hold or release a job of `printer`;
    // fails (PrintingError) when it did not answer.
    virtual QCoro::Task<JobActionOutcome> actOnJob(QString printer, int jobId, JobAction action) = 0;
    // None when there is no such printer.
    virtual QCoro::Task<std::optional<PrinterCapabilities>> printerCapabilities(QString printer) = 0;
    // The printer's options a user may set, with the values in effect for them.
    virtual QCoro::Task<QList<PrinterOption>> printerOptions(QString printer) = 0;
    // Keeps `values` as the user's defaults for the printer.
    virtual QCoro::Task<> savePrinterDefaults(QString printer, QList<JobAttribute> values) = 0;
};

} // namespace quillmark
