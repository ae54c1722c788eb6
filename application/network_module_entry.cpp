#include "app/data/network/qt_connection_monitor.h"
#include "app/data/network/qt_host_resolver.h"
#include "app/data/network/qt_http_getter.h"
#include "platform/dnssd/qt_system_host_lookup.h"
#include "platform/probes/qt_connection_probes.h"
#include "support_web/web_download.h"

#include <QNetworkAccessManager>

// The network module's entry points (base/network_module.h): each makes one
// object the caller owns, through the base class the core knows.
extern "C" Q_DECL_EXPORT quillmark::ConnectionProbes *quillmark_create_connection_probes()
{
    return new quillmark::QtConnectionProbes();
}

extern "C" Q_DECL_EXPORT quillmark::NameResolver *quillmark_create_system_host_lookup(std::chrono::milliseconds limit)
{
    return new quillmark::QtSystemHostLookup(limit);
}

extern "C" Q_DECL_EXPORT quillmark::ConnectionMonitor *quillmark_create_connection_monitor()
{
    return new quillmark::QtConnectionMonitor();
}

extern "C" Q_DECL_EXPORT quillmark::HostResolver *quillmark_create_host_resolver()
{
    return new quillmark::QtHostResolver();
}

extern "C" Q_DECL_EXPORT quillmark::HttpGetter *quillmark_create_http_getter()
{
    return new quillmark::QtHttpGetter();
}

extern "C" Q_DECL_EXPORT quillmark::support_web::FileDownload *quillmark_create_web_download(
    QString folder, quillmark::support_web::WebDownloadLimits limits)
{
    // The download owns its manager: it goes with the download, and with it
    // whatever reply is still open.
    auto *network = new QNetworkAccessManager();
    auto *download = new quillmark::support_web::WebDownload(*network, std::move(folder), limits);
    network->setParent(download);
    return download;
}
