#pragma once

#include <QCoro/QCoroTask>
#include <QHostInfo>

#include <chrono>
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

// Resolves `host` within `limit`: true when at least one address came back.
// A look-up still running at the limit is aborted, unless `resolverOwner`, the
// object that keeps `resolver` alive, is gone by then. On false, `failure`
// (when given) says why: the resolver's error, or that no answer came in time.
QCoro::Task<bool> resolvesWithin(HostResolver &resolver, QObject *resolverOwner, QString host,
                                 std::chrono::milliseconds limit, QString *failure = nullptr);

} // namespace quillmark
