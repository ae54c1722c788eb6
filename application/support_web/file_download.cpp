/*
 * Words a failed download for the user and creates the downloader through an entry point looked up
 * by name in the network module.
 */
#include "support_web/file_download.h"

#include "base/network_module.h"

namespace quillmark::support_web {

QString downloadFailureMessage(bool socketLevel, const QString &errorText)
{
    if (socketLevel)
        return QStringLiteral("Network error: please check your internet connection and try again.");
    return QStringLiteral("Download failed: ") + errorText;
}

std::unique_ptr<FileDownload> makeWebDownload(QString folder, WebDownloadLimits limits, QString &problem)
{
    using Create = FileDownload *(*)(QString, WebDownloadLimits);
    // The cast is unchecked: Create must match the entry's real signature, or the call below is
    // undefined.
    const auto create = reinterpret_cast<Create>(networkModuleEntry("quillmark_create_web_download", problem));
    if (!create)
        return nullptr;
    return std::unique_ptr<FileDownload>(create(std::move(folder), limits));
}

} // namespace quillmark::support_web
