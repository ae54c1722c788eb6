#pragma once

#include "platform/dnssd/name_resolver.h"

#include <chrono>

namespace quillmark {

// A host name through the system resolver (QHostInfo, which has no time limit
// of its own: a look-up still running at `limit` is aborted). An IPv4 address
// is preferred where the name has both kinds. The look-up is the network
// module's (QtSystemHostLookup); without the module the name does not resolve
// and the problem says why.
QCoro::Task<HostResolution> lookUpWithSystem(QString hostName, std::chrono::milliseconds limit);

// Names through the system resolver alone, where the program has no way to
// the mDNS daemon: services do not resolve.
class SystemNameResolver : public NameResolver {
public:
    explicit SystemNameResolver(std::chrono::milliseconds limit = std::chrono::seconds(2)) : m_limit(limit) {}
    QCoro::Task<HostResolution> resolveHost(QString hostName) override;
    QCoro::Task<ServiceResolution> resolveService(ServiceName service) override;

protected:
    std::chrono::milliseconds m_limit;
};

} // namespace quillmark
