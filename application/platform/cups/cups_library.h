#pragma once

// The CUPS support library (libquillmark_cups), loaded at run time on the
// worker thread that first needs it: libcups brings GnuTLS, Kerberos and
// p11-kit, whose start-up work must not delay the first frame. Each call
// makes one backend from the library's entry points; when the library cannot
// be loaded, a stand-in that fails every call with the reason.

#include "platform/device/device_backend.h"
#include "platform/events/subscription_backend.h"
#include "platform/printing/admin_backend.h"
#include "platform/printing/print_backend.h"
#include "platform/spooler/spooler_backend.h"

#include <memory>

namespace quillmark::cups {

std::unique_ptr<spooler::SpoolerBackend> loadSpoolerBackend();
std::unique_ptr<printing::PrintBackend> loadPrintBackend();
std::unique_ptr<printing::AdminBackend> loadAdminBackend();
std::unique_ptr<events::SubscriptionBackend> loadSubscriptionBackend();
std::unique_ptr<device::DeviceBackend> loadDeviceBackend();

} // namespace quillmark::cups
