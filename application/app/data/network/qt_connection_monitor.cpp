/*
 * Translates Qt's network information into the connection kinds used by the rest of the network
 * code. The constructor tries to have a backend in place; each question then reads the current
 * reachability and, when there is some connection, the medium. An answer is a list of exactly one
 * kind, unless the question throws.
 */
#include "app/data/network/qt_connection_monitor.h"

#include "base/logging.h"

#include <QNetworkInformation>

#include <stdexcept>

namespace quillmark {

QtConnectionMonitor::QtConnectionMonitor()
{
    // The attempts run left to right and stop at the first success. QNetworkInformation has one
    // instance for the whole process, so one that already exists is used as it is.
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
        // None is an entry of its own, so the list is not empty, yet ConnectivityService does not
        // count it as connected.
        return {ConnectionKind::None};
    case QNetworkInformation::Reachability::Unknown:
        return {ConnectionKind::Other};
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        // Local and Site are treated like Online: Wi-Fi without a way out still reports Wifi, and
        // it is left to the DNS look-up to find that out.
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
    // The same answer as for unknown reachability, so a caller cannot tell an unnamed medium from
    // an unknown state.
    return {ConnectionKind::Other};
}

} // namespace quillmark
