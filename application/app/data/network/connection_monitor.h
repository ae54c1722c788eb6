#pragma once

#include <QList>
#include <QString>

namespace quillmark {

// The kinds of connection the platform reports.
enum class ConnectionKind { None, Bluetooth, Wifi, Ethernet, Mobile, Vpn, Other };

// "[wifi, ethernet]"
QString connectionKindsText(const QList<ConnectionKind> &kinds);

// The platform's connectivity monitor: which kinds of connection are up now.
// May throw when the platform cannot tell.
class ConnectionMonitor {
public:
    virtual ~ConnectionMonitor() = default;
    virtual QList<ConnectionKind> currentKinds() = 0;
};

// The monitor over QNetworkInformation. Its platform backend is loaded when
// the monitor is made: the default one, else the GLib one (the default may be
// missing where NetworkManager does not run). Without any backend every
// question fails.
class QtConnectionMonitor : public ConnectionMonitor {
public:
    QtConnectionMonitor();
    QList<ConnectionKind> currentKinds() override;
};

} // namespace quillmark
