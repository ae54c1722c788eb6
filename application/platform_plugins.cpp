#include "platform_plugins.h"

#include "base/service_registry.h"
#include "platform/bluetooth/qt_ble_scanner.h"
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
#include "base/logging.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/spooler/null_spooler_backend.h"
#include "platform/sysinfo/linux_snapshot_source.h"

#include <QCoreApplication>
#include <QLibrary>
#endif

namespace quillmark {

#ifndef Q_OS_WIN
// Loads the CUPS support library (next to the program, or in the build tree's
// lib folder) and makes the backend its entry point `symbol` creates, or
// returns none with the reason in `problem`. Runs on the caller's worker thread.
template <typename Backend>
static std::unique_ptr<Backend> loadFromCupsLibrary(const char *symbol, QString &problem)
{
    const QString file = QStringLiteral(QUILLMARK_CUPS_LIBRARY);
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + QLatin1Char('/') + file, here + QStringLiteral("/../lib/") + file,
                                     here + QStringLiteral("/../lib/quillmark/") + file}) {
        QLibrary library(candidate);
        if (!library.load()) {
            problem = library.errorString();
            continue;
        }
        using Create = Backend *(*)();
        if (auto create = reinterpret_cast<Create>(library.resolve(symbol)))
            return std::unique_ptr<Backend>(create());
        problem = library.errorString();
    }
    qCWarning(lcPrinting) << "cannot load the CUPS support library:" << problem;
    return nullptr;
}

static std::unique_ptr<spooler::SpoolerBackend> loadCupsBackend()
{
    QString problem;
    if (auto backend = loadFromCupsLibrary<spooler::SpoolerBackend>("quillmark_create_cups_backend", problem))
        return backend;
    return std::make_unique<spooler::NullSpoolerBackend>("the CUPS support library could not be loaded: "
                                                         + problem.toStdString());
}

static std::unique_ptr<printing::PrintBackend> loadCupsPrintBackend()
{
    QString problem;
    if (auto backend = loadFromCupsLibrary<printing::PrintBackend>("quillmark_create_cups_print_backend", problem))
        return backend;
    return std::make_unique<printing::UnavailablePrintBackend>("the CUPS support library could not be loaded: "
                                                               + problem.toStdString());
}

static std::unique_ptr<printing::AdminBackend> loadCupsAdminBackend()
{
    QString problem;
    if (auto backend = loadFromCupsLibrary<printing::AdminBackend>("quillmark_create_cups_admin_backend", problem))
        return backend;
    return std::make_unique<printing::UnavailableAdminBackend>("the CUPS support library could not be loaded: "
                                                               + problem.toStdString());
}
#endif

// The platform's implementation of each seam. Where the program has none for
// a system yet, a stand-in reports "not available on this system" as a state,
// so the program still starts there.
#ifdef Q_OS_WIN
std::unique_ptr<events::SubscriptionBackend> makeSubscriptionBackend()
{
    return std::make_unique<events::UnavailableSubscriptionBackend>("printer events are not available on this system");
}
static std::unique_ptr<Spooler> makeSpooler()
{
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
static std::unique_ptr<PrinterAdmin> makePrinterAdmin()
{
    return std::make_unique<NativePrinterAdmin>([] {
        return std::make_unique<printing::UnavailableAdminBackend>(
            "Setting up printers is not available on this system yet.");
    });
}
static std::unique_ptr<SnapshotSource> makeSnapshotSource(ServiceRegistry &registry)
{
    return std::make_unique<PowerShellSnapshotSource>(registry.get<ProbeToolkit>());
}
#else
std::unique_ptr<events::SubscriptionBackend> makeSubscriptionBackend()
{
    QString problem;
    if (auto backend =
            loadFromCupsLibrary<events::SubscriptionBackend>("quillmark_create_cups_subscription_backend", problem))
        return backend;
    return std::make_unique<events::UnavailableSubscriptionBackend>("the CUPS support library could not be loaded: "
                                                                    + problem.toStdString());
}
static std::unique_ptr<Spooler> makeSpooler()
{
    return std::make_unique<NativeSpooler>(NativeSpooler::BackendFactory(loadCupsBackend));
}
static std::unique_ptr<PrintingService> makePrintingService()
{
    return std::make_unique<NativePrintingService>(NativePrintingService::BackendFactory(loadCupsPrintBackend));
}
static std::unique_ptr<ServiceBrowser> makeServiceBrowser()
{
    return std::make_unique<AvahiBrowser>();
}
static std::unique_ptr<PrinterAdmin> makePrinterAdmin()
{
    return std::make_unique<NativePrinterAdmin>(NativePrinterAdmin::BackendFactory(loadCupsAdminBackend));
}
static std::unique_ptr<SnapshotSource> makeSnapshotSource(ServiceRegistry &)
{
    return std::make_unique<LinuxSnapshotSource>();
}
#endif

void registerPlatformPlugins(ServiceRegistry &registry)
{
    // Every seam on every platform but the launcher, which needs the GUI
    // (registerDesktopPlugins): a look-up of an unregistered seam aborts.
    registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<QtProbeToolkit>(); });
    registry.registerLazySingleton<BleScanner>([] { return std::make_unique<QtBleScanner>(); });
    registry.registerLazySingleton<Spooler>(makeSpooler);
    registry.registerLazySingleton<PrintingService>(makePrintingService);
    registry.registerLazySingleton<PrinterAdmin>(makePrinterAdmin);
    registry.registerLazySingleton<ServiceBrowser>(makeServiceBrowser);
    registry.registerLazySingleton<SnapshotSource>([&registry] { return makeSnapshotSource(registry); });
}

} // namespace quillmark
