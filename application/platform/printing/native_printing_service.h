#pragma once

#include "base/poll_timer.h"
#include "base/serial_worker.h"
#include "platform/printing/print_backend.h"
#include "platform/printing/printing_service.h"

#include <chrono>
#include <functional>
#include <memory>

namespace quillmark {

struct PrintingTimings {
    std::chrono::milliseconds pollInterval{2000}; // job tracking and job lists
    int closeWaitMs = 2000;                       // how long closing waits for a call under way to give up
    PollTimers pollTimers = realPollTimers();     // the streams' pauses between polls
    // A tracking poll not back by then counts as no answer, before the
    // scheduler's connection gives up on it (after 10 s); a busy scheduler
    // answers within a second or two.
    std::chrono::milliseconds lateAnswer{5000};
};

// The printing service over a print system backend (CUPS, winspool). The
// backend's blocking calls run one at a time on a worker thread of their own
// and are awaited, so the UI thread never waits on the print system; the
// streams poll through the same worker and keep it alive while they run.
class NativePrintingService : public PrintingService {
public:
    using BackendFactory = std::function<std::unique_ptr<printing::PrintBackend>()>;

    // The backend is made by `factory` on the worker thread, at the first call.
    explicit NativePrintingService(BackendFactory factory)
        : NativePrintingService(std::move(factory), PrintingTimings{})
    {
    }
    NativePrintingService(BackendFactory factory, PrintingTimings timings);

    bool startPdfEngine() override;
    bool pdfEngineStarted() const { return m_pdfEngineStarted; }

    QCoro::Task<QList<Printer>> listPrinters() override;
    QCoro::Task<bool> isInstalled(QString printer) override;
    QCoro::Task<bool> printPdf(PrintRequest request) override;
    std::unique_ptr<PrintJobStream> printPdfAndTrack(PrintRequest request) override;
    std::unique_ptr<JobListStream> jobListing(const QString &printer, int limit) override;
    QCoro::Task<JobActionOutcome> actOnJob(QString printer, int jobId, JobAction action) override;
    QCoro::Task<std::optional<PrinterCapabilities>> printerCapabilities(QString printer) override;
    QCoro::Task<QList<PrinterOption>> printerOptions(QString printer) override;
    QCoro::Task<> savePrinterDefaults(QString printer, QList<JobAttribute> values) override;

private:
    using Worker = SerialWorker<printing::PrintBackend>;

    std::shared_ptr<Worker> m_worker;
    PrintingTimings m_timings;
    bool m_pdfEngineStarted = false;
};

} // namespace quillmark
