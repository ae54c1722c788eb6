/*
 * Fills the caller's registry in two steps: the platform's registrations first, then a factory
 * making the desktop's URL launcher.
 */
#include "desktop_plugins.h"

#include "base/service_registry.h"
#include "platform/launcher/desktop_launcher.h"
#include "platform_plugins.h"

namespace quillmark {

void registerDesktopPlugins(ServiceRegistry &registry)
{
    registerPlatformPlugins(registry);
    registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<DesktopLauncher>(); });
}

} // namespace quillmark
