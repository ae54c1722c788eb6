#include "app/di/app_bindings.h"

#include "app/data/repositories/printer_catalog_repository_impl.h"
#include "app/presentation/controllers/brands_controller.h"
#include "app/presentation/controllers/countries_controller.h"
#include "app/presentation/controllers/driver_controllers.h"
#include "app/presentation/controllers/os_controller.h"
#include "app/presentation/printer_catalog_presenter.h"
#include "base/deployment_settings.h"
#include "base/service_registry.h"

namespace quillmark {

CatalogEnvironment CatalogEnvironment::fromSettings(const DeploymentSettings &settings)
{
    CatalogEnvironment environment;
    environment.baseUrl = settings.catalogBaseUrl();
    environment.apiKey = settings.catalogApiKey();
    environment.verifyHost = settings.connectivityVerifyHost();
    environment.makeMonitor = makeSystemConnectionMonitor;
    environment.makeResolver = makeSystemHostResolver;
    return environment;
}

AppBindings::AppBindings()
    : m_environment([] { return CatalogEnvironment::fromSettings(DeploymentSettings::current()); })
{
}

// Here each call hands out a copy of the same fixed environment, so the process's settings are not
// consulted.
AppBindings::AppBindings(CatalogEnvironment environment)
    : m_environment([environment = std::move(environment)] { return environment; })
{
}

void AppBindings::dependencies(ServiceRegistry &registry)
{
    auto environment = m_environment;
    registry.registerLazySingleton<ApiClient>([environment] {
        const CatalogEnvironment env = environment();
        return std::make_unique<ApiClient>(env.baseUrl, env.apiKey, env.clientLimits);
    });
    registry.registerLazySingleton<ConnectivityService>([environment] {
        const CatalogEnvironment env = environment();
        return std::make_unique<ConnectivityService>(env.makeMonitor(), env.makeResolver(), env.verifyHost,
                                                     env.connectivityTimings, env.clock);
    });
    registry.registerLazySingleton<PrinterCatalogRepository>([&registry, environment] {
        return std::make_unique<PrinterCatalogRepositoryImpl>(registry.get<ApiClient>(),
                                                              registry.get<ConnectivityService>(), environment().retry);
    });
    registry.registerLazySingleton<PrinterCatalogPresenter>([&registry] {
        return std::make_unique<PrinterCatalogPresenterImpl>(registry.get<PrinterCatalogRepository>());
    });
    registry.registerLazySingleton<BrandsController>(
        [&registry] { return std::make_unique<BrandsController>(registry.get<PrinterCatalogPresenter>()); });
    registry.registerLazySingleton<CountriesController>(
        [&registry] { return std::make_unique<CountriesController>(registry.get<PrinterCatalogPresenter>()); });
    // These four take no presenter yet; looking it up makes the chain below
    // them all the same, ready for their loading operations.
    registry.registerLazySingleton<NimbrelController>([&registry] {
        registry.get<PrinterCatalogPresenter>();
        return std::make_unique<NimbrelController>();
    });
    registry.registerLazySingleton<AutoNimbrelsController>([&registry] {
        registry.get<PrinterCatalogPresenter>();
        return std::make_unique<AutoNimbrelsController>();
    });
    registry.registerLazySingleton<PrinterModelsController>([&registry] {
        registry.get<PrinterCatalogPresenter>();
        return std::make_unique<PrinterModelsController>();
    });
    registry.registerLazySingleton<OsController>(
        [&registry] { return std::make_unique<OsController>(registry.get<PrinterCatalogPresenter>()); });
    registry.registerLazySingleton<FinishDriverController>([&registry] {
        registry.get<PrinterCatalogPresenter>();
        return std::make_unique<FinishDriverController>();
    });
}

} // namespace quillmark
