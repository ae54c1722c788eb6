#pragma once

#include "platform/device/printer_device.h"

#include <functional>
#include <memory>

class QThreadPool;

namespace quillmark {

// Asks printers through a device backend (the CUPS one on Linux), each call on
// a thread of a small pool of its own, so that one silent printer never holds
// up another's answer nor the UI thread. The backend is made on a pool thread
// at the first call (loading the CUPS library there). A call whose backend
// does not return in time (its limits and a second more) is answered as "no
// answer" and left to end on its own. Going away, the device tells calls
// under way to give up and waits at most `closeWaitMs`.
class NativePrinterDevice : public PrinterDevice {
public:
    using BackendFactory = std::function<std::unique_ptr<device::DeviceBackend>()>;

    explicit NativePrinterDevice(BackendFactory factory, int closeWaitMs = 2000);
    ~NativePrinterDevice() override;

    QCoro::Task<device::PrinterAttributes> printerAttributes(device::AttributesRequest request) override;

    // Room for the queues' reading, which asks several printers at once
    // (kQueuesAtOnce, queue_metrics.h), beside a health check's own question:
    // a call that waits for a thread spends its limit waiting.
    static constexpr int kThreads = 12;

private:
    struct Backend;
    std::shared_ptr<Backend> m_backend;
    std::unique_ptr<QThreadPool> m_pool;
    int m_closeWaitMs;
};

} // namespace quillmark
