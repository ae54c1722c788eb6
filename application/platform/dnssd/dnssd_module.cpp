/*
 * Puts a resolver and a browser in front of a module that is loaded at run time. The two wrappers
 * share one load result, held in a function-local static, and each creates its real object from
 * the module on first use and forwards calls to it. Without the module, the resolver wrapper falls
 * back to SystemNameResolver and the browser wrapper answers with the load problem.
 */
#include "platform/dnssd/dnssd_module.h"

#include "base/logging.h"
#include "base/module_path.h"
#include "platform/dnssd/system_name_lookup.h"

namespace quillmark {

namespace {

// The module's two entry points, or why it could not be loaded. Loaded once,
// by whichever of the resolver and the browser is asked first.
struct DnssdModule {
    NameResolver *(*createResolver)() = nullptr;
    ServiceBrowser *(*createBrowser)() = nullptr;
    QString problem;
};

const DnssdModule &dnssdModule()
{
    // The static is initialised once even if several threads arrive together. A failure is kept as
    // well, so a module that did not load is not tried again while the program runs.
    static const DnssdModule module = [] {
        DnssdModule loaded;
        const QString file = QStringLiteral(QUILLMARK_DNSSD_MODULE);
        QString problem;
        loaded.createResolver =
            reinterpret_cast<NameResolver *(*)()>(moduleEntry(file, "quillmark_create_name_resolver", problem));
        // The second entry is looked up only after the first was found, so `problem` still tells
        // of the first failure.
        if (loaded.createResolver)
            loaded.createBrowser =
                reinterpret_cast<ServiceBrowser *(*)()>(moduleEntry(file, "quillmark_create_service_browser", problem));
        if (!loaded.createResolver || !loaded.createBrowser) {
            // Both entries or neither: with just one found, its pointer is cleared too, and both
            // wrappers take their fallback.
            loaded = {};
            loaded.problem = QStringLiteral("DNS-SD support could not be loaded (%1)").arg(problem);
            qCWarning(lcDiscovery).noquote() << loaded.problem;
        }
        return loaded;
    }();
    return module;
}

class ModuleNameResolver : public NameResolver {
public:
    QCoro::Task<HostResolution> resolveHost(QString hostName) override
    {
        if (NameResolver *resolver = loaded())
            co_return co_await resolver->resolveHost(std::move(hostName));
        HostResolution resolution = co_await m_system.resolveHost(std::move(hostName));
        // Only a failed look-up gets the load problem put in front, as in "DNS-SD support could
        // not be loaded (...); no address". An empty problem stays empty, so a name the system
        // resolved shows no error.
        resolution.problem = withLoadProblem(resolution.problem);
        co_return resolution;
    }
    QCoro::Task<ServiceResolution> resolveService(ServiceName service) override
    {
        if (NameResolver *resolver = loaded())
            co_return co_await resolver->resolveService(std::move(service));
        ServiceResolution resolution = co_await m_system.resolveService(std::move(service));
        resolution.problem = withLoadProblem(resolution.problem);
        co_return resolution;
    }

private:
    // Null means the module is missing, which sends the caller to m_system. Otherwise the object
    // is made once, owned here and reused by later calls.
    NameResolver *loaded()
    {
        if (!m_resolver && dnssdModule().createResolver)
            m_resolver.reset(dnssdModule().createResolver());
        return m_resolver.get();
    }
    static QString withLoadProblem(const QString &problem)
    {
        return problem.isEmpty() ? QString() : dnssdModule().problem + QStringLiteral("; ") + problem;
    }

    std::unique_ptr<NameResolver> m_resolver;
    SystemNameResolver m_system;
};

class ModuleServiceBrowser : public ServiceBrowser {
public:
    QCoro::Task<BrowseOrError> startBrowse(QString type) override
    {
        if (ServiceBrowser *browser = loaded())
            co_return co_await browser->startBrowse(std::move(type));
        co_return BrowseOrError(BrowseError{dnssdModule().problem, BrowseError::Kind::NotAvailable});
    }
    // Without the module startBrowse can't have handed out a browse, so there is nothing to stop
    // and the load problem is the answer.
    QCoro::Task<std::optional<QString>> stopBrowse(std::shared_ptr<ServiceBrowse> browse) override
    {
        if (ServiceBrowser *browser = loaded())
            co_return co_await browser->stopBrowse(std::move(browse));
        co_return std::optional<QString>(dnssdModule().problem);
    }

private:
    ServiceBrowser *loaded()
    {
        if (!m_browser && dnssdModule().createBrowser)
            m_browser.reset(dnssdModule().createBrowser());
        return m_browser.get();
    }

    std::unique_ptr<ServiceBrowser> m_browser;
};

} // namespace

std::unique_ptr<NameResolver> makeModuleNameResolver()
{
    return std::make_unique<ModuleNameResolver>();
}

std::unique_ptr<ServiceBrowser> makeModuleServiceBrowser()
{
    return std::make_unique<ModuleServiceBrowser>();
}

} // namespace quillmark
