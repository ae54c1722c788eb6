#include "platform/device/native_printer_device.h"

#include "base/signal_gate.h"

#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <vector>

namespace quillmark {

// The backend, made once by whichever pool thread comes first.
struct NativePrinterDevice::Backend {
    BackendFactory factory;
    std::once_flag made;
    std::unique_ptr<device::DeviceBackend> backend;
    std::atomic<device::DeviceBackend *> live{nullptr}; // for abandon() from the owner's thread

    device::DeviceBackend &get()
    {
        std::call_once(made, [this] {
            backend = factory();
            live = backend.get();
        });
        return *backend;
    }
};

namespace {

// How much longer than its own limits a call may take before its answer is
// given up on.
constexpr int kGraceMs = 1000;

} // namespace

NativePrinterDevice::NativePrinterDevice(BackendFactory factory, int closeWaitMs)
    : m_backend(std::make_shared<Backend>()), m_pool(std::make_unique<QThreadPool>()), m_closeWaitMs(closeWaitMs)
{
    m_backend->factory = std::move(factory);
    m_pool->setMaxThreadCount(kThreads);
}

NativePrinterDevice::~NativePrinterDevice()
{
    if (device::DeviceBackend *live = m_backend->live.load())
        live->abandon();
    if (m_pool->waitForDone(m_closeWaitMs))
        return;
    // A call still inside the backend keeps its pool and backend: they are
    // left to it rather than destroyed under it.
    static auto *const abandoned = new std::vector<std::pair<std::unique_ptr<QThreadPool>, std::shared_ptr<Backend>>>;
    abandoned->emplace_back(std::move(m_pool), m_backend);
}

QCoro::Task<device::PrinterAttributes> NativePrinterDevice::printerAttributes(device::AttributesRequest request)
{
    const int limitMs = request.connectMs + request.answerMs + kGraceMs;
    QFuture<device::PrinterAttributes> future = QtConcurrent::run(
        m_pool.get(), [backend = m_backend, request] { return backend->get().printerAttributes(request); });
    SignalGate answered;
    QPointer<SignalGate> waiting(&answered);
    // Delivered on this thread, and dropped with the gate once nobody waits.
    future.then(&answered, [waiting](const device::PrinterAttributes &) {
        if (waiting)
            waiting->open();
    });
    QCoro::Task<bool> waitingTask = answered.wait(std::chrono::milliseconds(limitMs));
    if (co_await waitingTask)
        co_return future.result();
    device::PrinterAttributes late;
    late.problem = "no answer within " + std::to_string(limitMs) + " ms";
    co_return late;
}

} // namespace quillmark
