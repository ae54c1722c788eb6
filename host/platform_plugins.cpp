/*
 * Binds PrintingService to CupsPrintingService; the registry receives a factory, not a ready
 * object.
 */
#include "platform_plugins.h"

#include "core/service_registry.h"
#include "platform/printing/cups_printing_service.h"

namespace quillmark {

void registerPlatformPlugins(ServiceRegistry &registry)
{
    registry.registerLazySingleton<PrintingService>([] { return std::make_unique<CupsPrintingService>(); });
}

} // namespace quillmark
