#pragma once

#include "platform/device/device_backend.h"

#include <atomic>

namespace quillmark::cups {

// A printer asked over IPP with libcups: a connection of its own for each
// call (so calls run side by side), Get-Printer-Attributes with the state,
// marker and supply attributes, and the answer read by hand up to the
// request's byte limit, all within its time limits. Over TLS the printer's
// certificate is accepted whatever its trust, as the print system accepts a
// printer's own (the trust is reported), and never stored.
class CupsDeviceBackend : public device::DeviceBackend {
public:
    void abandon() override { m_abandoned = true; }
    device::PrinterAttributes printerAttributes(const device::AttributesRequest &request) override;

private:
    std::atomic<bool> m_abandoned{false};
};

} // namespace quillmark::cups

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::device::DeviceBackend *
quillmark_create_cups_device_backend();
