#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace quillmark {

// What a DNS look-up came back with.
struct HostLookupAnswer {
    QString error;         // empty: it was answered
    QStringList addresses; // in the resolver's order
};

// The platform's DNS resolver, started and aborted by id. `answered` runs once
// with the result, unless the look-up is aborted or `context` goes first.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    virtual int lookUp(const QString &host, QObject *context,
                       std::function<void(const HostLookupAnswer &)> answered) = 0;
    virtual void abort(int lookUpId) = 0;
};

// The system's resolver, the network module's (QtHostResolver), loaded by the
// first look-up. Without the module every look-up is answered, from the event
// loop, with the problem as its error.
std::unique_ptr<HostResolver> makeSystemHostResolver();

// Resolves `host` within `limit`: true when at least one address came back.
// A look-up still running at the limit is aborted, unless `resolverOwner`, the
// object that keeps `resolver` alive, is gone by then. On false, `failure`
// (when given) says why: the resolver's error, or that no answer came in time.
QCoro::Task<bool> resolvesWithin(HostResolver &resolver, QObject *resolverOwner, QString host,
                                 std::chrono::milliseconds limit, QString *failure = nullptr);

} // namespace quillmark
