#include "platform/platform_plugins.h"

#include "core/service_registry.h"
#include "platform/launcher/url_launcher.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/printer_ffi_native.h"

#ifdef Q_OS_WIN
#include "platform/spooler/winspool_backend.h"
#else
#include "platform/printing/cups_printing_service.h"
#include "platform/spooler/cups_spooler_backend.h"
#endif

namespace quillmark {

void registerPlatformPlugins(ServiceRegistry &registry)
{
    registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<QtProbeToolkit>(); });
    registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<DesktopLauncher>(); });
#ifdef Q_OS_WIN
    registry.registerLazySingleton<Spooler>(
        [] { return std::make_unique<NativeSpooler>(std::make_unique<spooler::WinspoolBackend>(spooler::loadWinspoolApi())); });
#else
    registry.registerLazySingleton<PrintingService>([] { return std::make_unique<CupsPrintingService>(); });
    registry.registerLazySingleton<Spooler>(
        [] { return std::make_unique<NativeSpooler>(std::make_unique<spooler::CupsSpoolerBackend>()); });
#endif
}

} // namespace quillmark
