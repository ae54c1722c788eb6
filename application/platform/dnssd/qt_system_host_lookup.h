#pragma once

#include "platform/dnssd/system_name_lookup.h"

namespace quillmark {

// The system resolver's look-up over QHostInfo (in the network module): what
// lookUpWithSystem runs once the module is loaded.
class QtSystemHostLookup : public SystemNameResolver {
public:
    using SystemNameResolver::SystemNameResolver;
    QCoro::Task<HostResolution> resolveHost(QString hostName) override;
};

} // namespace quillmark
