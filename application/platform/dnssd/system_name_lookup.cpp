/*
 * Resolves host names through an object that a separately loaded network module creates; service
 * requests get a fixed problem text instead. SystemNameResolver hands its limit to
 * lookUpWithSystem, which fetches the module's creating function once and reports a failed load as
 * the resolution's problem.
 */
#include "platform/dnssd/system_name_lookup.h"

#include "base/network_module.h"

#include <memory>
#include <utility>

namespace quillmark {

bool isMdnsHostName(const QString &hostName)
{
    // One trailing dot is dropped, so "Printer.local." passes; the size check refuses a bare
    // ".local", which is exactly 6 characters.
    QString name = hostName.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.endsWith(QLatin1String(".local")) && name.size() > 6;
}

QCoro::Task<HostResolution> lookUpWithSystem(QString hostName, std::chrono::milliseconds limit)
{
    using Create = NameResolver *(*)(std::chrono::milliseconds);
    // A static runs this once per process: a failed load is kept with its text and not tried
    // again.
    static const auto create = [] {
        QString problem;
        return std::pair(reinterpret_cast<Create>(networkModuleEntry("quillmark_create_system_host_lookup", problem)),
                         problem);
    }();
    if (!create.first)
        co_return HostResolution{hostName, std::nullopt, QStringLiteral("the system resolver"), create.second};
    const std::unique_ptr<NameResolver> lookup(create.first(limit));
    co_return co_await lookup->resolveHost(std::move(hostName));
}

QCoro::Task<HostResolution> SystemNameResolver::resolveHost(QString hostName)
{
    co_return co_await lookUpWithSystem(hostName, m_limit);
}

QCoro::Task<ServiceResolution> SystemNameResolver::resolveService(ServiceName service)
{
    ServiceResolution resolution;
    resolution.service = service;
    resolution.problem = QStringLiteral("DNS-SD services cannot be resolved on this system");
    co_return resolution;
}

} // namespace quillmark
