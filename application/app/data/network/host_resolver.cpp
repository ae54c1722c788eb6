#include "app/data/network/host_resolver.h"

#include "base/signal_gate.h"

#include <QPointer>

namespace quillmark {

QCoro::Task<bool> resolvesWithin(HostResolver &resolver, QObject *resolverOwner, QString host,
                                 std::chrono::milliseconds limit, QString *failure)
{
    const QPointer<QObject> owner(resolverOwner);
    SignalGate answered;
    QHostInfo answer;
    // The gate is the look-up's context: should this coroutine end first, the
    // answer is dropped with it.
    const int lookUpId = resolver.lookUp(host, &answered, [&](const QHostInfo &info) {
        answer = info;
        answered.open();
    });
    const bool inTime = co_await answered.wait(limit);
    QString problem;
    if (!inTime) {
        if (owner)
            resolver.abort(lookUpId);
        problem = QStringLiteral("no answer within %1 ms").arg(limit.count());
    } else if (answer.error() != QHostInfo::NoError) {
        problem = answer.errorString();
    } else {
        const QList<QHostAddress> addresses = answer.addresses();
        if (addresses.isEmpty() || addresses.first().isNull())
            problem = QStringLiteral("no address");
    }
    if (failure)
        *failure = problem;
    co_return problem.isEmpty();
}

} // namespace quillmark
