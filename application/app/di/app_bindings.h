#pragma once

#include "app/core/utils/retry.h"
#include "app/data/network/api_client.h"
#include "app/data/network/connectivity_service.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quillmark {

class DeploymentSettings;
class ServiceRegistry;

// What the catalog layer is built from: the deployment's addresses and key,
// the time limits, and the platform's connectivity monitor and resolver.
struct CatalogEnvironment {
    QUrl baseUrl;
    QString apiKey;
    QString verifyHost;
    ApiClientLimits clientLimits;
    ConnectivityTimings connectivityTimings;
    RetryPolicy retry;
    SteadyClock clock = &std::chrono::steady_clock::now;
    std::function<std::unique_ptr<ConnectionMonitor>()> makeMonitor;
    std::function<std::unique_ptr<HostResolver>()> makeResolver;

    // The deployment's settings over the real monitor and resolver.
    static CatalogEnvironment fromSettings(const DeploymentSettings &settings);
};

// The lazy registrations of the printer catalog's data layer: the client, the
// connectivity probe, the repository, the presenter and the seven
// controllers. Registering creates nothing; each object is made on the first
// look-up of its type (and the settings are read then, not at start-up).
class AppBindings {
public:
    AppBindings(); // from the deployment settings of this process
    explicit AppBindings(CatalogEnvironment environment);

    void dependencies(ServiceRegistry &registry);

private:
    std::function<CatalogEnvironment()> m_environment;
};

} // namespace quillmark
