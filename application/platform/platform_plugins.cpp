#include "platform/platform_plugins.h"

#include "core/service_registry.h"
#include "platform/bluetooth/qt_ble_scanner.h"
#include "platform/launcher/url_launcher.h"
#include "platform/printing/native_printing_service.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/printer_ffi_native.h"

#ifdef Q_OS_WIN
#include "platform/spooler/winspool_backend.h"
#else
#include "core/logging.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/spooler/null_spooler_backend.h"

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
    // The first candidate that both loads and has the symbol wins. Each failure overwrites
    // `problem`, so the warning and the caller's text describe the last path tried.
    for (const QString &candidate : {here + QLatin1Char('/') + file, here + QStringLiteral("/../lib/") + file,
                                     here + QStringLiteral("/../lib/quillmark/") + file}) {
        // Destroying a QLibrary does not unload the library, so the backend's code stays in memory
        // after this local object is gone.
        QLibrary library(candidate);
        if (!library.load()) {
            problem = library.errorString();
            continue;
        }
        using Create = Backend *(*)();
        // The cast is unchecked: `symbol` must name a function that returns exactly a `Backend *`.
        // The new object belongs to the unique_ptr from here on.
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
#endif

void registerPlatformPlugins(ServiceRegistry &registry)
{
    registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<QtProbeToolkit>(); });
    registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<DesktopLauncher>(); });
    registry.registerLazySingleton<BleScanner>([] { return std::make_unique<QtBleScanner>(); });
#ifdef Q_OS_WIN
    registry.registerLazySingleton<Spooler>(
        [] { return std::make_unique<NativeSpooler>(std::make_unique<spooler::WinspoolBackend>(spooler::loadWinspoolApi())); });
#else
    registry.registerLazySingleton<PrintingService>([] {
        // The function is handed over, not its result, so building the service does not by itself
        // load the CUPS library.
        return std::make_unique<NativePrintingService>(NativePrintingService::BackendFactory(loadCupsPrintBackend));
    });
    registry.registerLazySingleton<ServiceBrowser>([] { return std::make_unique<AvahiBrowser>(); });
    registry.registerLazySingleton<Spooler>(
        [] { return std::make_unique<NativeSpooler>(NativeSpooler::BackendFactory(loadCupsBackend)); });
#endif
}

} // namespace quillmark
