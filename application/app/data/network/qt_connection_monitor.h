#pragma once

#include "app/data/network/connection_monitor.h"

namespace quillmark {

// The monitor over QNetworkInformation, in the network module. Its platform
// backend is loaded when the monitor is made: the default one, else the GLib
// one (the default may be missing where NetworkManager does not run). Without
// any backend every question fails.
class QtConnectionMonitor : public ConnectionMonitor {
public:
    QtConnectionMonitor();
    QList<ConnectionKind> currentKinds() override;
};

} // namespace quillmark
