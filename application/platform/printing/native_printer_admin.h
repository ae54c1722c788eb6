#pragma once

#include "base/serial_worker.h"
#include "platform/printing/admin_backend.h"
#include "platform/printing/printer_admin.h"

#include <functional>
#include <memory>

namespace quillmark {

// Queue administration over a print system backend (CUPS, winspool). The
// backend's blocking calls run one at a time on a worker thread of their own
// and are awaited; the backend bounds each exchange.
class NativePrinterAdmin : public PrinterAdmin {
public:
    using BackendFactory = std::function<std::unique_ptr<printing::AdminBackend>()>;
    // The backend is made by `factory` on the worker thread, at the first call.
    explicit NativePrinterAdmin(BackendFactory factory, int closeWaitMs = 2000,
                                std::chrono::milliseconds pollInterval = std::chrono::milliseconds(2000));

    QCoro::Task<std::optional<QList<InstalledPrinter>>> installedPrinters(QString *failure = nullptr) override;
    QCoro::Task<AdminOutcome> addPrinter(PrinterSetup setup) override;
    QCoro::Task<AdminOutcome> resumePrinter(QString queue) override;
    QCoro::Task<AdminOutcome> pendingJobs(QString queue) override;
    QCoro::Task<AdminOutcome> cancelJobs(QString queue, QList<int> jobIds) override;
    QCoro::Task<AdminOutcome> printTestPage(QString queue) override;
    std::unique_ptr<PrintJobStream> printTestPageAndTrack(QString queue) override;
    QCoro::Task<DeviceCheck> checkDevice(QString uri) override;

private:
    using Worker = SerialWorker<printing::AdminBackend>;
    std::shared_ptr<Worker> m_worker;
    std::chrono::milliseconds m_pollInterval;
};

} // namespace quillmark
