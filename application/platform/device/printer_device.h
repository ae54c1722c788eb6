#pragma once

#include "platform/device/device_backend.h"

#include <QCoro/QCoroTask>

namespace quillmark {

// The printer itself over IPP, as the health check asks it: one request for
// its state and supplies, answered within the request's limits (a printer
// that is off or silent gives an answer that says so, never a wait without
// end). Never on the UI thread's time: the call is awaited.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual QCoro::Task<device::PrinterAttributes> printerAttributes(device::AttributesRequest request) = 0;
};

} // namespace quillmark
