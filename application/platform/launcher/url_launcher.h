#pragma once

#include <QUrl>

namespace quillmark {

// Opens things outside the program: web addresses in the default browser, and
// the system's printer settings.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    // The system's printer settings; where there is no settings program,
    // `schedulerPage`, the web page of the print scheduler in use (none:
    // nothing to open).
    virtual bool openPrinterSettings(const QUrl &schedulerPage) = 0;
};

} // namespace quillmark
