#pragma once

#include <QHostInfo>
#include <functional>

namespace quillmark {

// The platform's DNS resolver, started and aborted by id. `answered` runs once
// with the result, unless the look-up is aborted or `context` goes first.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    virtual int lookUp(const QString &host, QObject *context, std::function<void(const QHostInfo &)> answered) = 0;
    virtual void abort(int lookUpId) = 0;
};

// The resolver over QHostInfo (which has no time limit of its own).
class QtHostResolver : public HostResolver {
public:
    int lookUp(const QString &host, QObject *context, std::function<void(const QHostInfo &)> answered) override
    {
        return QHostInfo::lookupHost(host, context, std::move(answered));
    }
    void abort(int lookUpId) override { QHostInfo::abortHostLookup(lookUpId); }
};

} // namespace quillmark
