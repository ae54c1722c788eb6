/*
 * Looks up host names through the network module's resolver and puts a time limit on the wait.
 * ModuleHostResolver loads the real resolver on demand and forwards to it. resolvesWithin works
 * with any HostResolver: it turns the callback into something a coroutine can await and sorts the
 * outcome into success, error, no address or time-out.
 */
#include "app/data/network/host_resolver.h"

#include "base/network_module.h"
#include "base/signal_gate.h"

#include <QPointer>
#include <QTimer>

namespace quillmark {

namespace {

// Stands for the module's resolver, made on the first look-up.
class ModuleHostResolver : public HostResolver {
public:
    int lookUp(const QString &host, QObject *context, std::function<void(const HostLookupAnswer &)> answered) override
    {
        // loaded() has to run first because it may fill m_problem, which the timer below copies.
        // The callback is moved away in this branch only, so it is still whole for the timer.
        if (HostResolver *resolver = loaded())
            return resolver->lookUp(host, context, std::move(answered));
        // Answered as a resolver answers, from the event loop.
        QTimer::singleShot(0, context, [answered = std::move(answered), problem = m_problem] {
            answered(HostLookupAnswer{problem, {}});
        });
        // No look-up was started, so there is no id to abort; abort() does nothing as long as no
        // resolver is loaded.
        return -1;
    }
    void abort(int lookUpId) override
    {
        if (m_resolver)
            m_resolver->abort(lookUpId);
    }

private:
    HostResolver *loaded()
    {
        if (m_resolver || !m_problem.isEmpty())
            return m_resolver.get();
        using Create = HostResolver *(*)();
        if (const auto create =
                reinterpret_cast<Create>(networkModuleEntry("quillmark_create_host_resolver", m_problem)))
            m_resolver.reset(create());
        return m_resolver.get();
    }

    std::unique_ptr<HostResolver> m_resolver;
    QString m_problem;
};

} // namespace

std::unique_ptr<HostResolver> makeSystemHostResolver()
{
    return std::make_unique<ModuleHostResolver>();
}

QCoro::Task<bool> resolvesWithin(HostResolver &resolver, QObject *resolverOwner, QString host,
                                 std::chrono::milliseconds limit, QString *failure)
{
    // Becomes null when the owner is destroyed during the wait; from then on the resolver
    // reference must not be used.
    const QPointer<QObject> owner(resolverOwner);
    SignalGate answered;
    HostLookupAnswer answer;
    // The gate is the look-up's context: should this coroutine end first, the
    // answer is dropped with it.
    const int lookUpId = resolver.lookUp(host, &answered, [&](const HostLookupAnswer &given) {
        answer = given;
        answered.open();
    });
    const bool inTime = co_await answered.wait(limit);
    QString problem;
    // The time limit is judged first: after a time-out the answer is still blank and would
    // otherwise be reported as "no address".
    if (!inTime) {
        if (owner)
            resolver.abort(lookUpId);
        problem = QStringLiteral("no answer within %1 ms").arg(limit.count());
    } else if (!answer.error.isEmpty()) {
        problem = answer.error;
    } else if (answer.addresses.isEmpty() || answer.addresses.first().isEmpty()) {
        problem = QStringLiteral("no address");
    }
    // On success this writes an empty text, so a caller's earlier content does not linger.
    if (failure)
        *failure = problem;
    co_return problem.isEmpty();
}

} // namespace quillmark
