#pragma once

#include "base/serial_worker.h"
#include "platform/spooler/spooler_backend.h"
#include "printer_health/printer_ffi_interface.h"

#include <QFuture>

#include <functional>
#include <memory>

namespace quillmark {

// The pauses between the phases of the native checks, which give the event
// loop room to repaint and deliver progress. Tests shorten them.
struct SpoolerTimings {
    int phasePauseMs = 50;      // between health check phases, after enumeration
    int perPrinterPauseMs = 60; // after each printer of the diagnostics
    int closeWaitMs = 2000;     // how long closing waits for a call under way to give up
};

// The native checks over a print system backend (CUPS, winspool). The backend's
// blocking calls run one at a time on a worker thread of their own and are
// awaited, so the UI thread never waits on the print system.
class NativeSpooler : public Spooler {
public:
    using BackendFactory = std::function<std::unique_ptr<spooler::SpoolerBackend>()>;

    explicit NativeSpooler(std::unique_ptr<spooler::SpoolerBackend> backend, SpoolerTimings timings = {});
    // The backend is made by `factory` on the worker thread, at the first call.
    explicit NativeSpooler(BackendFactory factory, SpoolerTimings timings = {});
    ~NativeSpooler() override;

    QCoro::Task<QStringList> listPrinters() override;
    QCoro::Task<std::optional<QString>> getDefaultPrinterName() override;
    QCoro::Task<PrinterReport> runHealthCheck(ProgressCallback onProgress, std::optional<QString> printerName) override;
    QCoro::Task<PrinterReport> runDiagnostics(ProgressCallback onProgress, std::optional<QString> printerName) override;
    QCoro::Task<QList<SupplyLevel>> printerSupplies(QString printerName) override;
    QCoro::Task<std::optional<Record>> printerRecord(QString printerName) override;
    QCoro::Task<SchedulerState> schedulerState() override;

    // A backend's printer as a printer record (fourteen keys, plus "jobs_list"
    // when `withJobs`).
    static Record printerRecord(const spooler::PrinterInfo &info, bool withJobs);

private:
    // What a backend call gave, and the print system's failure if it failed.
    template <typename T>
    struct Answer {
        T value;
        std::optional<QString> schedulerError;
    };
    // Runs `work(backend)` on the worker thread.
    template <typename Work>
    auto ask(Work work) -> QFuture<Answer<decltype(work(std::declval<spooler::SpoolerBackend &>()))>>;
    QCoro::Task<> pause(int ms);
    QCoro::Task<Answer<QStringList>> enumerate();
    QCoro::Task<Answer<std::optional<QString>>> defaultName();
    // Queries one printer; appends its log line; the record when one was made.
    // A failure of the print system itself lands in `schedulerError`.
    QCoro::Task<std::optional<Record>> queryPrinter(const QString &name, bool withJobs, QStringList &logs,
                                                    std::optional<QString> &schedulerError);

    SpoolerTimings m_timings;
    // The backend's calls, one at a time on a thread of their own, so the
    // backend can keep its connection to the print system between them.
    std::unique_ptr<SerialWorker<spooler::SpoolerBackend>> m_worker;
};

} // namespace quillmark
