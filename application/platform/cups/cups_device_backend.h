#pragma once

#include "platform/device/device_backend.h"

#include <stop_token>

namespace quillmark::cups {

// A printer asked over IPP with libcups: a connection of its own for each
// call (so calls run side by side), Get-Printer-Attributes with the state,
// marker and supply attributes, through the bounded exchange that setting a
// printer up uses too (cups_device_exchange.h): within the request's time
// and byte limits, the certificate reported over TLS.
class CupsDeviceBackend : public device::DeviceBackend {
public:
    void abandon() override { m_closing.request_stop(); }
    device::PrinterAttributes printerAttributes(const device::AttributesRequest &request) override;

private:
    std::stop_source m_closing; // ends the exchanges under way
};

} // namespace quillmark::cups

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::device::DeviceBackend *
quillmark_create_cups_device_backend();
