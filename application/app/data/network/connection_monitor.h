#pragma once

#include <QList>
#include <QString>

#include <memory>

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

// The platform's monitor, the network module's (QtConnectionMonitor), made by
// the first question; without the module every question fails saying why.
std::unique_ptr<ConnectionMonitor> makeSystemConnectionMonitor();

} // namespace quillmark
