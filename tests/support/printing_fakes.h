#pragma once

// A scripted printing service and scripted job streams, for the tests of the
// views above the service.

#include "base/signal_gate.h"
#include "platform/printing/printing_service.h"

#include <QPointer>

#include <functional>
#include <stdexcept>

namespace quillmark::test {

// A tracking stream the test drives: it sends what the test tells it to. (No
// Q_OBJECT: it adds no signals of its own.)
class ScriptedJobStream : public PrintJobStream {
public:
    bool listened = false;
    bool cancelled = false;
    void listen() override { listened = true; }
    void cancel() override { cancelled = true; }
    void send(const PrintJob &job) { Q_EMIT jobChanged(job); }
    void loseContact(const QString &reason) { Q_EMIT contactLost(reason); }
    void restoreContact() { Q_EMIT contactRestored(); }
    void fail(const QString &message) { Q_EMIT failed(message); }
    void close() { Q_EMIT closed(); }
};

// A job listing stream the test drives.
class ScriptedJobList : public JobListStream {
public:
    ScriptedJobList(QString printer, int limit) : printer(std::move(printer)), limit(limit) {}
    QString printer;
    int limit = 0;
    bool listened = false;
    bool paused = false;
    bool cancelled = false;
    int refreshes = 0;
    void listen() override { listened = true; }
    void pause() override { paused = true; }
    void resume() override { paused = false; }
    void refresh() override { ++refreshes; }
    void cancel() override { cancelled = true; }
    // `total` -1: the list is the whole queue.
    void send(const QList<PrintJob> &jobs, qsizetype total = -1)
    {
        Q_EMIT jobsListed(jobs, total < 0 ? jobs.size() : total);
    }
    void fail(const QString &message) { Q_EMIT failed(message); }
};

// A job action as the fake service was asked for it.
struct JobActionCall {
    QString printer;
    int jobId = 0;
    JobAction action = JobAction::cancel;
    bool operator==(const JobActionCall &) const = default;
};

// A printing service that answers from a script. The test may hold the
// printer listing or a job action until it opens the matching gate, and may
// make a call fail.
class FakePrintingService : public PrintingService {
public:
    QList<Printer> printers;
    std::optional<QString> listingError;
    bool holdListing = false;
    SignalGate listingGate;

    std::optional<JobActionOutcome> actionAnswer = JobActionOutcome{true}; // none: the action throws
    bool holdActions = false;
    SignalGate actionGate;
    QList<JobActionCall> actions;
    std::function<void(const JobActionCall &)> onAction; // the print system's side of an accepted action

    std::optional<PrinterCapabilities> capabilities; // what every printer reports
    std::optional<QString> capabilitiesError;
    QString holdCapabilitiesOf; // this printer's answer waits for the gate
    SignalGate capabilitiesGate;
    QStringList capabilityRequests;

    QList<PrinterOption> options; // what every printer offers
    std::optional<QString> optionsError;
    QList<std::pair<QString, QList<JobAttribute>>> savedDefaults;

    QList<QPointer<ScriptedJobList>> listings;
    QList<PrintRequest> printed;
    int startCount = 0;

    bool startPdfEngine() override
    {
        ++startCount;
        return true;
    }
    QCoro::Task<QList<Printer>> listPrinters() override
    {
        if (holdListing)
            co_await listingGate.wait(std::chrono::seconds(30));
        if (listingError)
            throw PrintingError(listingError->toStdString());
        co_return QList<Printer>(printers); // a copy: QCoro moves from what it is given
    }
    QCoro::Task<bool> isInstalled(QString printer) override
    {
        const QList<Printer> listed = co_await listPrinters();
        co_return std::any_of(listed.begin(), listed.end(), [&](const Printer &p) { return p.name == printer; });
    }
    QCoro::Task<bool> printPdf(PrintRequest request) override
    {
        printed << request;
        co_return true;
    }
    std::unique_ptr<PrintJobStream> printPdfAndTrack(PrintRequest request) override
    {
        printed << request;
        return std::make_unique<ScriptedJobStream>();
    }
    std::unique_ptr<JobListStream> jobListing(const QString &printer, int limit) override
    {
        auto stream = std::make_unique<ScriptedJobList>(printer, limit);
        listings << stream.get();
        return stream;
    }
    QCoro::Task<JobActionOutcome> actOnJob(QString printer, int jobId, JobAction action) override
    {
        const JobActionCall call{printer, jobId, action};
        actions.append(call);
        if (holdActions)
            co_await actionGate.wait(std::chrono::seconds(30));
        if (!actionAnswer)
            throw PrintingError("the scheduler went away");
        if (actionAnswer->accepted && onAction)
            onAction(call);
        co_return *actionAnswer;
    }
    QCoro::Task<std::optional<PrinterCapabilities>> printerCapabilities(QString printer) override
    {
        capabilityRequests << printer;
        if (printer == holdCapabilitiesOf)
            co_await capabilitiesGate.wait(std::chrono::seconds(30));
        if (capabilitiesError)
            throw PrintingError(capabilitiesError->toStdString());
        co_return capabilities;
    }
    QCoro::Task<QList<PrinterOption>> printerOptions(QString) override
    {
        if (optionsError)
            throw PrintingError(optionsError->toStdString());
        co_return options;
    }
    QCoro::Task<> savePrinterDefaults(QString printer, QList<JobAttribute> values) override
    {
        savedDefaults.append({printer, values});
        co_return;
    }

    ScriptedJobList *lastListing() const { return listings.isEmpty() ? nullptr : listings.last().data(); }
};

} // namespace quillmark::test
