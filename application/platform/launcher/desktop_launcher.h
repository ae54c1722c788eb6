#pragma once

#include "platform/launcher/url_launcher.h"

namespace quillmark {

class ServiceRegistry;

// The desktop's launcher (QDesktopServices, the desktop's printer settings).
// It needs the GUI, so it lives with the widgets, not with the platform's
// other implementations.
class DesktopLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
    bool openPrinterSettings() override;
};

// Every seam a windowed program uses: the platform's implementations
// (registerPlatformPlugins) and the desktop's launcher.
void registerDesktopPlugins(ServiceRegistry &registry);

} // namespace quillmark
