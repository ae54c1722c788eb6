#pragma once

#include "app/data/network/host_resolver.h"

namespace quillmark {

// The resolver over QHostInfo (which has no time limit of its own), in the
// network module.
class QtHostResolver : public HostResolver {
public:
    int lookUp(const QString &host, QObject *context, std::function<void(const HostLookupAnswer &)> answered) override;
    void abort(int lookUpId) override;
};

} // namespace quillmark
