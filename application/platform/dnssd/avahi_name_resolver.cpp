/*
 * Resolves mDNS host names and service instances through the Avahi client library without blocking
 * the calling thread. The front, AvahiNameResolver, numbers each look-up, files a Pending under
 * that number and has AvahiLookupWorker start an Avahi resolver on a thread of its own. Avahi's
 * callbacks end in the worker's `answered` signal, which brings the answer back to the front by
 * its number and opens the gate the coroutine waits at. The Avahi client, its resolvers and the
 * worker's table are touched on the worker's thread only. Host names that mDNS does not settle go
 * on to the system resolver; services do not.
 */
#include "platform/dnssd/avahi_name_resolver.h"

#include "base/logging.h"
#include "base/signal_gate.h"
#include "base/worker_thread.h"
#include "platform/dnssd/avahi_qt_poll.h"
#include "platform/dnssd/system_name_lookup.h"

#include <QElapsedTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

namespace quillmark {

using Answer = AvahiNameResolver::Answer;

// Lives on the resolver's thread and does all the talking to Avahi there. It
// owns every resolver it starts and frees each when it answers, when it is
// cancelled, or with the client.
class AvahiLookupWorker : public QObject {
    Q_OBJECT
public:
    // Look-ups at once; more are refused rather than held without bound.
    static constexpr int kMaxLookups = 64;

    ~AvahiLookupWorker() override { shutDown(); }

    // Empty when the look-up runs (its answer comes as `answered`), else why
    // it does not. Both look-ups ask for an IPv4 address: a host's IPv6 one
    // is often link-local, which the probes could not use without its
    // interface, and the daemon answers with whichever record comes first.
    Answer startHost(int id, const QByteArray &name)
    {
        Answer refused;
        if (!mayStart(refused))
            return refused;
        // Avahi keeps this pointer and hands it to the callback, so it has to live as long as the
        // resolver. track() takes it over, whether the resolver was made or not.
        auto *context = new Context{this, id};
        AvahiHostNameResolver *resolver =
            avahi_host_name_resolver_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.constData(),
                                         AVAHI_PROTO_INET, AvahiLookupFlags(0), &AvahiLookupWorker::onHost, context);
        return track(id, context, resolver ? Lookup{resolver, nullptr, context} : Lookup{});
    }

    Answer startService(int id, const QByteArray &name, const QByteArray &type, const QByteArray &domain)
    {
        Answer refused;
        if (!mayStart(refused))
            return refused;
        // Held under the same rule as in startHost(): it lives until free() has ended the
        // resolver.
        auto *context = new Context{this, id};
        AvahiServiceResolver *resolver = avahi_service_resolver_new(
            m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.constData(), type.constData(), domain.constData(),
            AVAHI_PROTO_INET, AvahiLookupFlags(0), &AvahiLookupWorker::onService, context);
        return track(id, context, resolver ? Lookup{nullptr, resolver, context} : Lookup{});
    }

    // For an unknown id, take() gives an empty Lookup and free() then does nothing, so a cancel
    // that crosses with the answer is harmless.
    void cancel(int id) { free(m_lookups.take(id)); }

    // May run more than once: after a client failure and again in the destructor, where it finds
    // nothing left. Afterwards mayStart() can make a new client.
    void shutDown()
    {
        // The resolvers go before the client, because avahi_client_free() frees those it still
        // has, and the pointers in m_lookups would then be stale.
        for (const Lookup &lookup : std::as_const(m_lookups))
            free(lookup);
        m_lookups.clear();
        if (m_client) {
            avahi_client_free(m_client);
            m_client = nullptr;
        }
    }

Q_SIGNALS:
    // Emitted on the worker's thread, for a look-up that has ended and, when the client fails, for
    // each one still running.
    void answered(int id, const quillmark::AvahiNameResolver::Answer &answer);

private:
    // What a callback needs to find its way back from Avahi's untyped userdata: the worker and the
    // look-up's number.
    struct Context {
        AvahiLookupWorker *worker;
        int id;
    };
    // A running look-up has either `host` or `service` set, never both, and owns its context.
    struct Lookup {
        AvahiHostNameResolver *host = nullptr;
        AvahiServiceResolver *service = nullptr;
        Context *context = nullptr;
    };

    static void free(const Lookup &lookup)
    {
        if (lookup.host)
            avahi_host_name_resolver_free(lookup.host);
        if (lookup.service)
            avahi_service_resolver_free(lookup.service);
        // Deleted after the resolver, whose callback would use it; deleting null is fine for an
        // empty Lookup.
        delete lookup.context;
    }

    // Checks the limit and makes the shared client on first need. On false, `refused` carries the
    // reason.
    bool mayStart(Answer &refused)
    {
        // With 64 look-ups running, the next is refused; finish(), cancel() and shutDown() make
        // room again.
        if (m_lookups.size() >= kMaxLookups) {
            refused.problem = QStringLiteral("too many names being resolved at once");
            return false;
        }
        if (m_client)
            return true;
        int error = 0;
        m_client =
            avahi_client_new(qtAvahiPoll(), AvahiClientFlags(0), &AvahiLookupWorker::onClientState, this, &error);
        if (m_client)
            return true;
        // Kept apart from other errors so that the front can say plainly that the daemon is not
        // running.
        refused.daemonMissing = error == AVAHI_ERR_NO_DAEMON;
        refused.problem = refused.daemonMissing
            ? QStringLiteral("mDNS daemon not running")
            : QStringLiteral("mDNS daemon: ") + QString::fromUtf8(avahi_strerror(error));
        return false;
    }

    Answer track(int id, Context *context, const Lookup &lookup)
    {
        // Avahi made no resolver, so no callback will ever come and the context has no other
        // owner. The reason is read from the client, which stays in use.
        if (!lookup.host && !lookup.service) {
            delete context;
            return Answer{
                {},
                {},
                0,
                {},
                QStringLiteral("mDNS daemon: ") + QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client))),
                false};
        }
        m_lookups.insert(id, lookup);
        return {};
    }

    // Ends the look-up of `id` with its answer; its resolver goes with it.
    void finish(int id, const Answer &answer)
    {
        // The context is deleted here too, inside the resolver's own callback. `id` is a copy and
        // `answer` lives in the callback's frame, so both are still good for the signal.
        free(m_lookups.take(id));
        Q_EMIT answered(id, answer);
    }

    static QString failure(AvahiClient *client)
    {
        return QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
    }

    static QString addressText(const AvahiAddress *address)
    {
        char text[AVAHI_ADDRESS_STR_MAX];
        avahi_address_snprint(text, sizeof(text), address);
        return QString::fromUtf8(text);
    }

    // Avahi calls this for the first time from inside avahi_client_new(), before m_client is set,
    // so it works with the `client` it is given.
    static void onClientState(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        if (state != AVAHI_CLIENT_FAILURE)
            return;
        auto *worker = static_cast<AvahiLookupWorker *>(userdata);
        // A lost connection means that the daemon went away, so it is reported as a missing
        // daemon.
        const bool gone = avahi_client_errno(client) == AVAHI_ERR_DISCONNECTED;
        const Answer lost{
            {},
            {},
            0,
            {},
            gone ? QStringLiteral("mDNS daemon not running") : QStringLiteral("mDNS daemon: ") + failure(client),
            gone};
        qCWarning(lcDiscovery).noquote() << "Avahi client for name look-ups failed:" << lost.problem;
        // Every waiting caller is told first, since shutDown() empties the table. It is queued
        // because the client is still running this callback and must not be freed under it.
        for (const int id : worker->m_lookups.keys())
            Q_EMIT worker->answered(id, lost);
        // The next look-up makes a new client.
        QMetaObject::invokeMethod(worker, &AvahiLookupWorker::shutDown, Qt::QueuedConnection);
    }

    static void onHost(AvahiHostNameResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                       const char *name, const AvahiAddress *address, AvahiLookupResultFlags, void *userdata)
    {
        const auto *context = static_cast<Context *>(userdata);
        Answer answer;
        if (event == AVAHI_RESOLVER_FOUND && address) {
            answer.host = QString::fromUtf8(name);
            answer.address = addressText(address);
        } else {
            // The error text is read before finish(), which frees the resolver.
            answer.problem = failure(avahi_host_name_resolver_get_client(resolver));
        }
        context->worker->finish(context->id, answer);
    }

    static void onService(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                          const char *, const char *, const char *, const char *host, const AvahiAddress *address,
                          uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
    {
        const auto *context = static_cast<Context *>(userdata);
        Answer answer;
        if (event == AVAHI_RESOLVER_FOUND) {
            // A service can be found without a host or an address. That is no failure here;
            // resolveService() judges the empty address.
            answer.host = host ? QString::fromUtf8(host) : QString();
            answer.address = address ? addressText(address) : QString();
            answer.port = port;
            // The number of entries is capped, and each is read by its stated size because TXT
            // data may hold zero bytes.
            for (AvahiStringList *item = txt; item && answer.txt.size() < ServiceResolution::kMaxTxtKeys;
                 item = avahi_string_list_get_next(item))
                answer.txt << QString::fromUtf8(reinterpret_cast<const char *>(avahi_string_list_get_text(item)),
                                                qsizetype(avahi_string_list_get_size(item)));
        } else {
            answer.problem = failure(avahi_service_resolver_get_client(resolver));
        }
        context->worker->finish(context->id, answer);
    }

    // Null until the first look-up and again after shutDown().
    AvahiClient *m_client = nullptr;
    // The look-ups still running, under the numbers the front gave them.
    QHash<int, Lookup> m_lookups;
};

// One look-up the front waits for.
struct AvahiNameResolver::Pending {
    // Opened only after `answer` is filled in, so whoever passes the gate finds it complete.
    SignalGate answered;
    Answer answer;
};

AvahiNameResolver::AvahiNameResolver(NameResolverTimings timings) : m_timings(timings)
{
    // The signal crosses threads, and Qt can queue an argument only if its type is registered.
    qRegisterMetaType<Answer>();
    auto worker = std::make_unique<AvahiLookupWorker>();
    connect(worker.get(), &AvahiLookupWorker::answered, this, [this](int id, const Answer &answer) {
        // An answer whose caller has given up finds no entry and is dropped. The shared pointer
        // keeps the entry alive while it is being filled in.
        if (const std::shared_ptr<Pending> pending = m_pending.value(id)) {
            pending->answer = answer;
            pending->answered.open();
        }
    });
    m_thread = std::make_unique<WorkerThread>(QStringLiteral("avahi-names"), std::move(worker));
}

AvahiNameResolver::~AvahiNameResolver() = default; // the worker frees the client on its own thread

// Runs one look-up from start to answer within m_timings.mdns. `start` runs on the worker's
// thread, so it has to carry its own copies of what it uses.
template <typename Start>
QCoro::Task<Answer> AvahiNameResolver::ask(Start start)
{
    const int id = m_nextId++;
    auto pending = std::make_shared<Pending>();
    // Entered before the look-up starts, so that even the quickest answer finds its entry.
    m_pending.insert(id, pending);
    QElapsedTimer clock;
    clock.start();
    WorkerThread &thread = *m_thread;
    // A look-up that starts after the limit has nobody to answer: cancel it.
    QCoro::Task<std::optional<Answer>> starting = thread.call<AvahiLookupWorker>(
        [id, start](AvahiLookupWorker &worker) { return start(worker, id); }, m_timings.mdns,
        [&thread, id](const Answer &late) {
            // A late start that was refused has no resolver to cancel.
            if (late.problem.isEmpty())
                thread.post<AvahiLookupWorker>([id](AvahiLookupWorker &worker) { worker.cancel(id); });
        });
    const std::optional<Answer> started = co_await starting;
    Answer answer;
    // No value means that the worker did not get to finish the start within the limit; a value
    // with a problem is a refusal, for which no signal will follow.
    if (!started) {
        answer.problem = QStringLiteral("the mDNS daemon did not answer");
    } else if (!started->problem.isEmpty()) {
        answer = *started;
    } else {
        // Start and answer share one limit: if the limit is 2000 ms and the start took 300, 1700
        // remain. The lower bound of 0 keeps an overrun from giving a negative wait.
        const auto left = std::max<std::chrono::milliseconds::rep>(0, m_timings.mdns.count() - clock.elapsed());
        QCoro::Task<bool> waiting = pending->answered.wait(std::chrono::milliseconds(left));
        if (co_await waiting) {
            answer = pending->answer;
        } else {
            // Frees the resolver, which would otherwise go on counting towards kMaxLookups.
            thread.post<AvahiLookupWorker>([id](AvahiLookupWorker &worker) { worker.cancel(id); });
            answer.problem = QStringLiteral("no answer from the mDNS daemon within %1 ms").arg(m_timings.mdns.count());
        }
    }
    m_pending.remove(id);
    co_return answer;
}

// Tries mDNS first for names of that kind, then the system, each with its own limit, so the two
// waits can add up. The name is taken by value because the coroutine outlives the call that starts
// it.
QCoro::Task<HostResolution> AvahiNameResolver::resolveHost(QString hostName)
{
    HostResolution resolution{hostName, std::nullopt, QStringLiteral("mDNS"), QString()};
    QString mdnsProblem;
    bool daemonMissing = false;
    if (isMdnsHostName(hostName)) {
        const QByteArray name = hostName.toUtf8();
        QCoro::Task<Answer> asking =
            ask([name](AvahiLookupWorker &worker, int id) { return worker.startHost(id, name); });
        const Answer answer = co_await asking;
        // The address decides, not the absence of a problem.
        if (!answer.address.isEmpty()) {
            resolution.address = answer.address;
            co_return resolution;
        }
        mdnsProblem = answer.problem;
        daemonMissing = answer.daemonMissing;
    }
    // The system may know the name all the same (a hosts file, an mDNS
    // name-service module, a DNS server that serves the domain).
    QCoro::Task<HostResolution> system = lookUpWithSystem(hostName, m_timings.system);
    HostResolution fromSystem = co_await system;
    if (fromSystem.address) {
        // A success can therefore carry a problem: the address came from the system, and the text
        // tells why mDNS gave none. Callers have to test the address.
        fromSystem.problem = mdnsProblem;
        co_return fromSystem;
    }
    // A missing daemon is named alone; otherwise both failures are given, or just the system's
    // when mDNS was not asked.
    if (daemonMissing)
        resolution.problem = QStringLiteral("mDNS daemon not running: cannot resolve ") + hostName;
    else if (!mdnsProblem.isEmpty())
        resolution.problem = QStringLiteral("cannot resolve ") + hostName + QStringLiteral(" (mDNS: ") + mdnsProblem
            + QStringLiteral("; the system resolver: ") + fromSystem.problem + QLatin1Char(')');
    else
        resolution.problem = QStringLiteral("cannot resolve ") + hostName + QStringLiteral(": ") + fromSystem.problem;
    co_return resolution;
}

QCoro::Task<ServiceResolution> AvahiNameResolver::resolveService(ServiceName service)
{
    ServiceResolution resolution;
    resolution.service = service;
    const QByteArray name = service.name.toUtf8();
    const QByteArray type = service.type.toUtf8();
    const QByteArray domain = service.domain.toUtf8();
    QCoro::Task<Answer> asking = ask([name, type, domain](AvahiLookupWorker &worker, int id) {
        return worker.startService(id, name, type, domain);
    });
    const Answer answer = co_await asking;
    // Covers refusals, time-outs, failures and a service found without an address; only the last
    // has no problem text, hence "no address".
    if (answer.address.isEmpty()) {
        const QString what = QLatin1Char('"') + service.name + QStringLiteral("\" (") + service.type + QLatin1Char(')');
        resolution.problem = answer.daemonMissing ? QStringLiteral("mDNS daemon not running: cannot resolve ") + what
                                                  : QStringLiteral("cannot resolve ") + what + QStringLiteral(": ")
                + (answer.problem.isEmpty() ? QStringLiteral("no address") : answer.problem);
        co_return resolution;
    }
    resolution.host = answer.host.isEmpty() ? std::nullopt : std::optional<QString>(answer.host);
    resolution.address = answer.address;
    resolution.port = quint16(answer.port);
    for (const QString &item : answer.txt) {
        // Splits at the first '=' only: "Note=a=b" gives the key "note" with the value "a=b". An
        // entry without '=' is a key with no value, and "=b" has no key and is skipped. Keys are
        // lowered because DNS-SD treats them without regard to case.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? item : item.left(equals)).toLower();
        if (key.isEmpty() || resolution.txt.contains(key))
            continue; // the first of a repeated key counts
        resolution.txt.insert(key, equals < 0 ? QString() : item.mid(equals + 1).left(ServiceResolution::kMaxTxtValue));
    }
    co_return resolution;
}

} // namespace quillmark

#include "avahi_name_resolver.moc"
