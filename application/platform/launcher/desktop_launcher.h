#pragma once

#include "platform/launcher/url_launcher.h"

namespace quillmark {

// The desktop's launcher (QDesktopServices, the desktop's printer settings).
// It needs the GUI: it is built into the widgets library.
class DesktopLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
    bool openPrinterSettings(const QUrl &schedulerPage) override;
};

} // namespace quillmark
