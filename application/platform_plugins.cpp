/*
 * Picks, at compile time, what stands behind each seam and gives the service registry a factory
 * for it. One branch serves Windows and the other the remaining systems; both define the same
 * function names, so the registration at the end is written once. Where Windows has no backend,
 * the seam is still filled, either by a separate unavailable class or by the usual front class
 * around an unavailable backend.
 */
#include "platform_plugins.h"

#include "base/service_registry.h"
#include "platform/bluetooth/ble_scanner_module.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/system_name_lookup.h"
#include "platform/events/subscription_backend.h"
#include "platform/printing/native_printer_admin.h"
#include "platform/printing/native_printing_service.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "platform/sysinfo/snapshot_source.h"
#include "printer_health/printer_ffi_native.h"

#ifdef Q_OS_WIN
#include "platform/dnssd/unavailable_service_browser.h"
#include "platform/printing/unavailable_printing_service.h"
#include "platform/spooler/winspool_backend.h"
#include "platform/sysinfo/powershell_snapshot_source.h"
#else
#include "platform/cups/cups_library.h"
#include "platform/dnssd/dnssd_module.h"
#include "platform/sysinfo/linux_snapshot_source.h"
#endif

namespace quillmark {

// The platform's implementation of each seam. Where the program has none for
// a system yet, a stand-in reports "not available on this system" as a state,
// so the program still starts there.
#ifdef Q_OS_WIN
std::unique_ptr<events::SubscriptionBackend> makeSubscriptionBackend()
{
    // Unlike the static functions beside it, this one is not registered; callers make their own
    // through the header.
    return std::make_unique<events::UnavailableSubscriptionBackend>("printer events are not available on this system");
}
static std::unique_ptr<Spooler> makeSpooler()
{
    // The print API is loaded right here, as part of making the spooler, and the finished backend
    // is handed over. The other branch passes a factory instead, leaving the moment of loading to
    // NativeSpooler.
    return std::make_unique<NativeSpooler>(std::make_unique<spooler::WinspoolBackend>(spooler::loadWinspoolApi()));
}
static std::unique_ptr<PrintingService> makePrintingService()
{
    return makeUnavailablePrintingService();
}
static std::unique_ptr<ServiceBrowser> makeServiceBrowser()
{
    return std::make_unique<UnavailableServiceBrowser>();
}
static std::unique_ptr<NameResolver> makeNameResolver()
{
    // Resolving names does not depend on the browser, so this seam has a working class although
    // browsing has none.
    return std::make_unique<SystemNameResolver>();
}
static std::unique_ptr<PrinterDevice> makePrinterDevice()
{
    // The front class is the same as on other systems; only the backend its factory yields
    // differs, and that backend carries the text to report.
    return std::make_unique<NativePrinterDevice>([] {
        return std::make_unique<device::UnavailableDeviceBackend>(
            "asking a printer over IPP is not available on this system yet");
    });
}
static std::unique_ptr<PrinterAdmin> makePrinterAdmin()
{
    return std::make_unique<NativePrinterAdmin>([] {
        return std::make_unique<printing::UnavailableAdminBackend>(
            "Setting up printers is not available on this system yet.");
    });
}
static std::unique_ptr<SnapshotSource> makeSnapshotSource(ServiceRegistry &registry)
{
    // The source keeps a reference to the toolkit, not a copy, so the registry's toolkit has to
    // outlive it.
    return std::make_unique<PowerShellSnapshotSource>(registry.get<ProbeToolkit>());
}
#else
std::unique_ptr<events::SubscriptionBackend> makeSubscriptionBackend()
{
    return cups::loadSubscriptionBackend();
}
static std::unique_ptr<Spooler> makeSpooler()
{
    // NativeSpooler is built from a finished backend on Windows and from a factory here; naming
    // BackendFactory says which is meant.
    return std::make_unique<NativeSpooler>(NativeSpooler::BackendFactory(cups::loadSpoolerBackend));
}
static std::unique_ptr<PrintingService> makePrintingService()
{
    return std::make_unique<NativePrintingService>(NativePrintingService::BackendFactory(cups::loadPrintBackend));
}
static std::unique_ptr<ServiceBrowser> makeServiceBrowser()
{
    return makeModuleServiceBrowser();
}
static std::unique_ptr<NameResolver> makeNameResolver()
{
    return makeModuleNameResolver();
}
static std::unique_ptr<PrinterDevice> makePrinterDevice()
{
    return std::make_unique<NativePrinterDevice>(NativePrinterDevice::BackendFactory(cups::loadDeviceBackend));
}
static std::unique_ptr<PrinterAdmin> makePrinterAdmin()
{
    return std::make_unique<NativePrinterAdmin>(NativePrinterAdmin::BackendFactory(cups::loadAdminBackend));
}
// The registry goes unused, but the parameter keeps the signature equal to the Windows one, so the
// registration below compiles for both.
static std::unique_ptr<SnapshotSource> makeSnapshotSource(ServiceRegistry &)
{
    return std::make_unique<LinuxSnapshotSource>();
}
#endif

// A new seam needs a factory of the same name in both branches above as well as a line here, or
// one platform stops building.
void registerPlatformPlugins(ServiceRegistry &registry)
{
    // Every seam on every platform but the launcher, which needs the GUI
    // (registerDesktopPlugins): a look-up of an unregistered seam aborts.
    registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<QtProbeToolkit>(); });
    registry.registerLazySingleton<BleScanner>(makeBleScanner);
    registry.registerLazySingleton<Spooler>(makeSpooler);
    registry.registerLazySingleton<PrintingService>(makePrintingService);
    registry.registerLazySingleton<PrinterAdmin>(makePrinterAdmin);
    registry.registerLazySingleton<ServiceBrowser>(makeServiceBrowser);
    registry.registerLazySingleton<NameResolver>(makeNameResolver);
    registry.registerLazySingleton<PrinterDevice>(makePrinterDevice);
    // This factory needs the registry, so it is wrapped in a lambda. The toolkit look-up runs when
    // the factory is called, not during registration, and the captured reference requires the
    // registry to be alive then.
    registry.registerLazySingleton<SnapshotSource>([&registry] { return makeSnapshotSource(registry); });
}

} // namespace quillmark
