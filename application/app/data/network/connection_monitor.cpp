#include "app/data/network/connection_monitor.h"

#include "base/logging.h"

#include <QNetworkInformation>
#include <QStringList>

#include <stdexcept>

namespace quillmark {

QString connectionKindsText(const QList<ConnectionKind> &kinds)
{
    QStringList names;
    for (const ConnectionKind kind : kinds) {
        switch (kind) {
        case ConnectionKind::None:
            names << QStringLiteral("none");
            break;
        case ConnectionKind::Bluetooth:
            names << QStringLiteral("bluetooth");
            break;
        case ConnectionKind::Wifi:
            names << QStringLiteral("wifi");
            break;
        case ConnectionKind::Ethernet:
            names << QStringLiteral("ethernet");
            break;
        case ConnectionKind::Mobile:
            names << QStringLiteral("mobile");
            break;
        case ConnectionKind::Vpn:
            names << QStringLiteral("vpn");
            break;
        case ConnectionKind::Other:
            names << QStringLiteral("other");
            break;
        }
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QtConnectionMonitor::QtConnectionMonitor()
{
    if (QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend()
        || QNetworkInformation::loadBackendByName(u"glib"))
        return;
    qCWarning(lcCatalogNet) << "no connectivity backend could be loaded; available:"
                            << QNetworkInformation::availableBackends();
}

QList<ConnectionKind> QtConnectionMonitor::currentKinds()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        throw std::runtime_error("no connectivity backend is loaded");
    switch (information->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {ConnectionKind::None};
    case QNetworkInformation::Reachability::Unknown:
        return {ConnectionKind::Other};
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    // Some backends (GLib's) tell whether there is a connection, not over what.
    switch (information->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return {ConnectionKind::Ethernet};
    case QNetworkInformation::TransportMedium::WiFi:
        return {ConnectionKind::Wifi};
    case QNetworkInformation::TransportMedium::Cellular:
        return {ConnectionKind::Mobile};
    case QNetworkInformation::TransportMedium::Bluetooth:
        return {ConnectionKind::Bluetooth};
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return {ConnectionKind::Other};
}

} // namespace quillmark
