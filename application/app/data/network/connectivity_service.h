#pragma once

#include "app/data/network/connection_monitor.h"
#include "app/data/network/host_resolver.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmark {

struct ConnectivityTimings {
    std::chrono::milliseconds verifyLimit{2000}; // the DNS look-up
    std::chrono::milliseconds memory{30000};     // how long a verified connection is trusted
};

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

// Whether the internet is reachable: the platform's connection kinds, checked
// by resolving a known host name. A verified connection is remembered for a
// short while, so that a platform answer without any connection kind does not
// cost a look-up every time. Neither operation ever fails.
class ConnectivityService : public QObject {
public:
    ConnectivityService(std::unique_ptr<ConnectionMonitor> monitor, std::unique_ptr<HostResolver> resolver,
                        QString verifyHost, ConnectivityTimings timings = {},
                        SteadyClock clock = &std::chrono::steady_clock::now);

    QCoro::Task<bool> hasInternet();
    // Resolves the verification host within the time limit: true when an
    // address came back.
    QCoro::Task<bool> verifyInternet();

private:
    // How old the remembered success is, when it is still to be trusted.
    std::optional<std::chrono::steady_clock::duration> trustedSuccessAge() const;
    void remember(bool connected);

    std::unique_ptr<ConnectionMonitor> m_monitor;
    std::unique_ptr<HostResolver> m_resolver;
    QString m_verifyHost;
    ConnectivityTimings m_timings;
    SteadyClock m_clock;
    bool m_lastResult = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastSuccess;
};

} // namespace quillmark
