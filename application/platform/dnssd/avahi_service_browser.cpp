/*
 * Runs DNS-SD browses in two halves joined by an integer id: AvahiWorker holds the Avahi objects
 * on its own thread, while AvahiBrowser maps ids to the ServiceBrowse objects its callers hold. A
 * found service passes from onBrowse through queueResolve and startResolves to onResolve, and only
 * then is reported; a lost one is reported directly. Worker signals cross back to AvahiBrowser's
 * thread, where those whose browse is gone are dropped.
 */
#include "platform/dnssd/avahi_service_browser.h"

#include "base/logging.h"
#include "base/worker_thread.h"
#include "platform/dnssd/avahi_qt_poll.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

namespace quillmark {

// Lives on the browser's thread and does all the talking to Avahi there. It
// owns every Avahi object it makes and frees them with the browse they serve,
// with the client, or when it is deleted.
class AvahiWorker : public QObject {
    Q_OBJECT
public:
    // Found services waiting for a resolver. A network that announces more
    // gets the rest dropped (and a log line) rather than memory without bound.
    static constexpr int kMaxWaiting = 512;

    ~AvahiWorker() override { shutDown(); }

    // Nothing when the browse runs, else the reason it does not.
    std::optional<BrowseError> startBrowse(int id, const QString &type)
    {
        // A failed attempt leaves m_client null, so each new browse tries again and can succeed
        // once the daemon is up.
        if (!ensureClient())
            return m_clientError;
        // Allocated separately because Avahi keeps this pointer for its callbacks, so the address
        // must hold still while entries of m_browsers may move.
        auto *context = new BrowseContext{this, id};
        ::AvahiServiceBrowser *browser =
            avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.toUtf8().constData(), nullptr,
                                      AvahiLookupFlags(0), &AvahiWorker::onBrowse, context);
        // No browser means no callback and no entry in m_browsers, so the context has to be freed
        // here.
        if (!browser) {
            delete context;
            return BrowseError{QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client)))};
        }
        m_browsers.insert(id, {browser, context});
        return std::nullopt;
    }

    // Empty when stopped, else the reason.
    QString stopBrowse(int id)
    {
        auto it = m_browsers.find(id);
        // Also reached when the client failed after the browse began: shutDown has then emptied
        // m_browsers.
        if (it == m_browsers.end())
            return QStringLiteral("no such browse");
        // The browser goes before its context, which onBrowse reads. Its resolves go too, running
        // and waiting, so that none reports under a stopped id.
        avahi_service_browser_free(it->browser);
        delete it->context;
        m_browsers.erase(it);
        dropResolves([id](const Resolve &resolve) { return resolve.browse == id; });
        return QString();
    }

    AvahiBrowser::Load load() const
    {
        return {int(m_browsers.size()), int(m_resolvers.size()), int(m_waiting.size()), m_mostResolvers};
    }

    // The client goes last, because freeing it frees the browsers and resolvers made from it and
    // would leave the pointers in the two hashes dangling. A second call finds empty containers
    // and a null client and does nothing, so the queued call after a failure and the one from the
    // destructor can both run.
    void shutDown()
    {
        dropResolves([](const Resolve &) { return true; });
        for (const Browse &browse : std::as_const(m_browsers)) {
            avahi_service_browser_free(browse.browser);
            delete browse.context;
        }
        m_browsers.clear();
        if (m_client) {
            avahi_client_free(m_client);
            m_client = nullptr;
        }
    }

Q_SIGNALS:
    void serviceEvent(int id, const quillmark::ResolvedService &service, quillmark::ServiceStatus status);
    // `kind` is a BrowseError::Kind.
    void browseEnded(int id, const QString &text, int kind);

private:
    struct BrowseContext {
        AvahiWorker *worker;
        int id;
    };
    struct Browse {
        ::AvahiServiceBrowser *browser;
        BrowseContext *context;
    };
    // One found service to resolve: what the browse reported.
    struct Resolve {
        // Id of the browse that found it, which is how onResolve knows whom to report to.
        int browse;
        // A browse covers all interfaces and both IP versions, so one service seen on two
        // interfaces over IPv4 and IPv6 can arrive as four finds, each resolved and reported
        // separately.
        AvahiIfIndex interface;
        AvahiProtocol protocol;
        // Copies, because a find may wait long after the callback that delivered Avahi's strings
        // has returned.
        QByteArray name, type, domain;
        AvahiServiceResolver *resolver = nullptr; // once running
    };

    bool ensureClient()
    {
        if (m_client)
            return true;
        int error = 0;
        // Without the no-fail flag, Avahi refuses to make a client when no daemon runs instead of
        // waiting for one; that error becomes ServiceNotRunning below.
        m_client = avahi_client_new(qtAvahiPoll(), AvahiClientFlags(0), &AvahiWorker::onClientState, this, &error);
        if (!m_client) {
            m_clientError = {QString::fromUtf8(avahi_strerror(error)),
                             error == AVAHI_ERR_NO_DAEMON ? BrowseError::Kind::ServiceNotRunning
                                                          : BrowseError::Kind::Failed};
            return false;
        }
        return true;
    }

    // Tells every browse first and tears down afterwards, since shutDown empties the map the ids
    // come from. The teardown is queued because the client must not be freed inside its own
    // callback.
    static void onClientState(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        if (state == AVAHI_CLIENT_FAILURE) {
            auto *worker = static_cast<AvahiWorker *>(userdata);
            // Asks the client passed in, not m_client: Avahi can call this from within
            // avahi_client_new, before m_client is assigned.
            const int error = avahi_client_errno(client);
            qCWarning(lcDiscovery) << "Avahi client failed:" << avahi_strerror(error);
            const BrowseError::Kind kind =
                error == AVAHI_ERR_DISCONNECTED ? BrowseError::Kind::ServiceNotRunning : BrowseError::Kind::Failed;
            for (auto it = worker->m_browsers.cbegin(); it != worker->m_browsers.cend(); ++it)
                Q_EMIT worker->browseEnded(it.key(), QString::fromUtf8(avahi_strerror(error)), int(kind));
            // Browses of a failed client report nothing more; the next start makes a new client.
            QMetaObject::invokeMethod(worker, &AvahiWorker::shutDown, Qt::QueuedConnection);
        }
    }

    // Runs on the worker's thread for each change Avahi sees. Events other than new, remove and
    // failure, such as the end of the cached entries, are ignored.
    static void onBrowse(::AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *context = static_cast<BrowseContext *>(userdata);
        AvahiWorker *worker = context->worker;
        if (event == AVAHI_BROWSER_NEW) {
            worker->queueResolve(
                {context->id, interface, protocol, QByteArray(name), QByteArray(type), QByteArray(domain)});
        } else if (event == AVAHI_BROWSER_REMOVE) {
            // A service that has gone can't be resolved, so only name and type are filled in;
            // host, address and port say nothing here.
            ResolvedService service;
            if (name)
                service.name = QString::fromUtf8(name);
            service.type = QString::fromUtf8(type);
            Q_EMIT worker->serviceEvent(context->id, service, ServiceStatus::Lost);
        } else if (event == AVAHI_BROWSER_FAILURE) {
            const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(worker->m_client)));
            qCWarning(lcDiscovery).noquote() << "browse failed:" << error;
            // The browser and its context stay in m_browsers until stopBrowse or shutDown frees
            // them, so nothing is freed under the running callback.
            Q_EMIT worker->browseEnded(context->id, error, int(BrowseError::Kind::Failed));
        }
    }

    void queueResolve(Resolve resolve)
    {
        // Counts waiting finds only. With 16 resolvers running, up to 528 finds are held, and the
        // next one is dropped.
        if (m_waiting.size() >= kMaxWaiting) {
            qCWarning(lcDiscovery) << "too many services waiting to be resolved; dropping" << resolve.name;
            return;
        }
        m_waiting.append(std::move(resolve));
        startResolves();
    }

    // Starts waiting resolves while there is room.
    void startResolves()
    {
        // Takes the oldest find first. With 14 resolvers running and 5 finds waiting, two start
        // and three stay, to be taken up as onResolve frees slots.
        while (m_resolvers.size() < AvahiBrowser::kMaxResolvers && !m_waiting.isEmpty() && m_client) {
            Resolve resolve = m_waiting.takeFirst();
            // The find's own protocol says where to ask; the unspecified one after the domain lets
            // the answer carry either an IPv4 or an IPv6 address.
            resolve.resolver = avahi_service_resolver_new(
                m_client, resolve.interface, resolve.protocol, resolve.name.constData(), resolve.type.constData(),
                resolve.domain.constData(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &AvahiWorker::onResolve, this);
            // A find whose resolver can't be made is given up and the loop goes on, so it can't
            // hold up those behind it.
            if (resolve.resolver)
                m_resolvers.insert(resolve.resolver, resolve);
        }
        // A high-water mark for load(); shutDown does not reset it.
        m_mostResolvers = qMax(m_mostResolvers, int(m_resolvers.size()));
    }

    // Frees the running resolves that match and forgets the waiting ones, which have no Avahi
    // object yet. erase already returns the next entry, so the iterator advances only when nothing
    // was removed.
    template <typename Which>
    void dropResolves(Which which)
    {
        for (auto it = m_resolvers.begin(); it != m_resolvers.end();) {
            if (which(*it)) {
                avahi_service_resolver_free(it->resolver);
                it = m_resolvers.erase(it);
            } else {
                ++it;
            }
        }
        m_waiting.removeIf(which);
    }

    static void onResolve(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                          const char *name, const char *type, const char *, const char *host,
                          const AvahiAddress *address, uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags,
                          void *userdata)
    {
        auto *worker = static_cast<AvahiWorker *>(userdata);
        // The entry leaves the hash before the resolver is freed, so that dropResolves can never
        // free it a second time. Each resolver gives one answer: left alive, it would keep its
        // slot and go on reporting changes. When resolving fails nothing is emitted, but the slot
        // is still passed on.
        const int browse = worker->m_resolvers.take(resolver).browse;
        avahi_service_resolver_free(resolver);
        if (event == AVAHI_RESOLVER_FOUND)
            Q_EMIT worker->serviceEvent(browse, resolvedService(name, type, host, address, port, txt),
                                        ServiceStatus::Found);
        worker->startResolves();
    }

    static ResolvedService resolvedService(const char *name, const char *type, const char *host,
                                           const AvahiAddress *address, uint16_t port, AvahiStringList *txt)
    {
        ResolvedService service;
        if (name)
            service.name = QString::fromUtf8(name);
        service.type = QString::fromUtf8(type);
        if (host)
            service.host = QString::fromUtf8(host);
        service.port = port;
        if (address) {
            char text[AVAHI_ADDRESS_STR_MAX];
            avahi_address_snprint(text, sizeof(text), address);
            service.address = QString::fromUtf8(text);
        }
        if (txt) {
            QMap<QString, std::optional<QByteArray>> record;
            // An item "Color=T" gives the value "T", "Color=" an empty value, and a bare "Color"
            // no value at all, which is why the map holds optionals.
            for (AvahiStringList *item = txt; item; item = avahi_string_list_get_next(item)) {
                char *key = nullptr;
                char *value = nullptr;
                size_t size = 0;
                if (avahi_string_list_get_pair(item, &key, &value, &size) < 0)
                    continue;
                // Built with the explicit size because TXT values are raw bytes and may contain
                // zeros.
                record.insert(QString::fromUtf8(key),
                              value ? std::optional<QByteArray>(QByteArray(value, qsizetype(size))) : std::nullopt);
                // The pair was allocated by Avahi, so it goes back through Avahi's own free, once
                // per item.
                avahi_free(key);
                avahi_free(value);
            }
            service.txt = record;
        }
        return service;
    }

    AvahiClient *m_client = nullptr;
    // Meaningful only straight after ensureClient has returned false.
    BrowseError m_clientError;
    QHash<int, Browse> m_browsers;
    // Keyed by the resolver pointer, the one thing onResolve has to find its entry by.
    QHash<AvahiServiceResolver *, Resolve> m_resolvers;
    QList<Resolve> m_waiting;
    int m_mostResolvers = 0;
};

AvahiBrowser::AvahiBrowser(std::chrono::milliseconds answerLimit) : m_answerLimit(answerLimit)
{
    // Both types travel in queued signals between threads, which needs them known to the meta-type
    // system.
    qRegisterMetaType<ResolvedService>();
    qRegisterMetaType<ServiceStatus>();
    auto worker = std::make_unique<AvahiWorker>();
    // With `this` as context, the slots run on the browser's thread although the worker emits on
    // its own, so m_browses needs no lock.
    connect(worker.get(), &AvahiWorker::serviceEvent, this,
            [this](int id, const ResolvedService &service, ServiceStatus status) {
                // Events may still be queued when a browse is stopped or let go; value() then
                // gives an empty pointer, or lock() fails, and the event is dropped.
                if (std::shared_ptr<ServiceBrowse> browse = m_browses.value(id).lock())
                    Q_EMIT browse->serviceEvent(service, status);
            });
    connect(worker.get(), &AvahiWorker::browseEnded, this, [this](int id, const QString &text, int kind) {
        if (std::shared_ptr<ServiceBrowse> browse = m_browses.value(id).lock())
            Q_EMIT browse->ended(BrowseError{text, BrowseError::Kind(kind)});
    });
    m_thread = std::make_unique<WorkerThread>(QStringLiteral("avahi"), std::move(worker));
}

AvahiBrowser::~AvahiBrowser() = default; // the worker frees the client on its own thread

QCoro::Task<ServiceBrowser::BrowseOrError> AvahiBrowser::startBrowse(QString type)
{
    // Ids start at 1, which leaves 0 free to mean "unknown" in stopBrowse.
    const int id = m_nextId++;
    WorkerThread &thread = *m_thread;
    // A browse that starts after the limit has nobody to report to: stop it.
    QCoro::Task<std::optional<std::optional<BrowseError>>> starting = thread.call<AvahiWorker>(
        [id, type](AvahiWorker &worker) { return worker.startBrowse(id, type); }, m_answerLimit,
        [&thread, id](const std::optional<BrowseError> &lateError) {
            if (!lateError)
                thread.post<AvahiWorker>([id](AvahiWorker &worker) { worker.stopBrowse(id); });
        });
    // The outer optional is empty when the limit passed without an answer; the inner one is empty
    // when the browse started and otherwise holds the reason it did not.
    const std::optional<std::optional<BrowseError>> answer = co_await starting;
    if (!answer)
        co_return BrowseOrError(BrowseError{QStringLiteral("the DNS-SD service did not answer")});
    if (*answer)
        co_return BrowseOrError(**answer);
    auto browse = std::make_shared<ServiceBrowse>(type);
    // Held weakly: the caller owns the browse, and this map must not keep it alive.
    m_browses.insert(id, browse);
    m_ids.insert(browse.get(), id);
    co_return BrowseOrError(browse);
}

QCoro::Task<std::optional<QString>> AvahiBrowser::stopBrowse(std::shared_ptr<ServiceBrowse> browse)
{
    // Both entries go before the worker is asked, so events already on their way no longer reach
    // the browse. take() gives 0 for a null, foreign or already stopped browse, and the worker is
    // then not asked at all.
    const int id = m_ids.take(browse.get());
    m_browses.remove(id);
    if (!id)
        co_return std::optional<QString>(QStringLiteral("not a running browse"));
    QCoro::Task<std::optional<QString>> stopping =
        m_thread->call<AvahiWorker>([id](AvahiWorker &worker) { return worker.stopBrowse(id); }, m_answerLimit);
    // The worker's empty string means stopped, while an empty optional means it did not answer in
    // time. For the caller it is the other way round: an empty optional is success.
    const std::optional<QString> error = co_await stopping;
    if (!error)
        co_return std::optional<QString>(QStringLiteral("the DNS-SD service did not answer"));
    if (!error->isEmpty())
        co_return std::optional<QString>(*error);
    co_return std::nullopt;
}

// The counts are read on the worker's thread, between its other work, so they belong together
// without a lock.
QCoro::Task<std::optional<AvahiBrowser::Load>> AvahiBrowser::load(std::chrono::milliseconds limit)
{
    return m_thread->call<AvahiWorker>([](AvahiWorker &worker) { return worker.load(); }, limit);
}

} // namespace quillmark

#include "avahi_service_browser.moc"
