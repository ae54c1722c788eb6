#pragma once

#include "platform/printing/printing_service.h"
#include "platform/printing/queue_setup.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <stop_token>

namespace quillmark {

// How an administration step ended, with what the user reads about it.
struct AdminOutcome {
    enum class Status {
        Done,
        NeedsRights,   // the print system refused: the user may not administer printers
        NotDriverless, // the printer cannot be set up without a driver
        Failed,        // the print system or the printer said no, or did not answer
        Unfinished,    // adding: the queue was still being set up; a new one refuses jobs until it is
    };
    Status status = Status::Failed;
    QString message;      // the print system's (or printer's) words; for NeedsRights, what is needed too
    QString queue;        // the queue acted on (added: its name)
    bool existed = false; // adding: the printer had a queue already, none was made
    int count = 0;        // jobs waiting, or jobs cancelled
    QList<int> jobIds;    // the jobs waiting, by number
    int jobId = 0;        // the test page's job

    bool ok() const { return status == Status::Done; }
};

// A printer to set up as a driverless queue.
struct PrinterSetup {
    QString deviceUri;                     // ipp://HOST:PORT/RP or ipps://…
    QString connectTo;                     // where it answers, when the URI's host needs mDNS to resolve
    QString name;                          // the queue name wanted (already reduced); made unique unless `exactName`
    bool exactName = false;                // the user chose the name: a clash is an error, not a suffix
    QString info;                          // the description ("ty")
    QString location;                      // "note"
    std::optional<NetworkService> service; // when found by a scan: to recognise a queue set up already
    // Asked for (from any thread), the set-up stops and removes the queue it
    // made, once the print system is done with it (one it is not done with
    // in time stays, as Unfinished).
    std::stop_token stop;
};

// What a printer asked over IPP said about itself.
struct DeviceCheck {
    bool answered = false;
    bool driverless = false;
    QString makeAndModel;
    QString info;
    QString location;
    QString message; // why it did not answer
};

// Looking after the print system's queues: set up a found printer driverless,
// resume a paused queue, clear its jobs, print a test page. Every call runs
// off the UI thread, is bounded, and ends in an outcome (it never throws).
class PrinterAdmin {
public:
    virtual ~PrinterAdmin() = default;
    // The installed queues with their device addresses; none when the print
    // system did not answer (then `failure` says why, when given).
    virtual QCoro::Task<std::optional<QList<InstalledPrinter>>> installedPrinters(QString *failure = nullptr) = 0;
    virtual QCoro::Task<AdminOutcome> addPrinter(PrinterSetup setup) = 0;
    virtual QCoro::Task<AdminOutcome> resumePrinter(QString queue) = 0;
    // count and jobIds = the jobs not yet finished.
    virtual QCoro::Task<AdminOutcome> pendingJobs(QString queue) = 0;
    // Cancels these jobs of the queue (those the user agreed to, never one
    // that came after); count = how many of them were cancelled, not those
    // that ended meanwhile.
    virtual QCoro::Task<AdminOutcome> cancelJobs(QString queue, QList<int> jobIds) = 0;
    virtual QCoro::Task<AdminOutcome> printTestPage(QString queue) = 0;
    // The test page as a tracking stream (sent on listen(), then followed),
    // for the print status dialog.
    virtual std::unique_ptr<PrintJobStream> printTestPageAndTrack(QString queue) = 0;
    virtual QCoro::Task<DeviceCheck> checkDevice(QString uri) = 0;
};

// What the user is told when the print system refuses for lack of rights.
QString adminRightsText();
// The set-up of a printer typed in by address (`uri`), from what it said of
// itself: its description (else its make and model, else its host) names the
// queue.
PrinterSetup setupForAddress(const QString &uri, const DeviceCheck &check);

} // namespace quillmark
