#include "platform/dnssd/avahi_service_browser.h"

#include "core/logging.h"
#include "core/signal_gate.h"

#include <QDateTime>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/watch.h>

#include <sys/time.h>

// --- Avahi's poll API over Qt's event loop ---------------------------------

struct AvahiWatch {
    int fd;
    AvahiWatchCallback callback;
    void *userdata;
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
    AvahiWatchEvent lastEvent = AvahiWatchEvent(0);
};

struct AvahiTimeout {
    QTimer *timer;
    AvahiTimeoutCallback callback;
    void *userdata;
};

namespace {

void fire(AvahiWatch *watch, AvahiWatchEvent event)
{
    watch->lastEvent = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
    // The callback may have freed the watch; nothing may touch it here.
}

void watchUpdate(AvahiWatch *watch, AvahiWatchEvent events)
{
    if ((events & AVAHI_WATCH_IN) && !watch->read) {
        watch->read = new QSocketNotifier(watch->fd, QSocketNotifier::Read);
        QObject::connect(watch->read, &QSocketNotifier::activated, [watch] { fire(watch, AVAHI_WATCH_IN); });
    }
    if ((events & AVAHI_WATCH_OUT) && !watch->write) {
        watch->write = new QSocketNotifier(watch->fd, QSocketNotifier::Write);
        QObject::connect(watch->write, &QSocketNotifier::activated, [watch] { fire(watch, AVAHI_WATCH_OUT); });
    }
    if (watch->read)
        watch->read->setEnabled(events & AVAHI_WATCH_IN);
    if (watch->write)
        watch->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch *watchNew(const AvahiPoll *, int fd, AvahiWatchEvent events, AvahiWatchCallback callback, void *userdata)
{
    auto *watch = new AvahiWatch{fd, callback, userdata};
    watchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent watchGetEvents(AvahiWatch *watch)
{
    return watch->lastEvent;
}

void watchFree(AvahiWatch *watch)
{
    // May run inside the watch's own callback: the notifiers go later.
    for (QSocketNotifier *notifier : {watch->read, watch->write}) {
        if (!notifier)
            continue;
        notifier->setEnabled(false);
        QObject::disconnect(notifier, nullptr, nullptr, nullptr);
        notifier->deleteLater();
    }
    delete watch;
}

void timeoutUpdate(AvahiTimeout *timeout, const struct timeval *when)
{
    if (!when) {
        timeout->timer->stop();
        return;
    }
    struct timeval now;
    gettimeofday(&now, nullptr);
    const qint64 ms = (qint64(when->tv_sec) - now.tv_sec) * 1000 + (qint64(when->tv_usec) - now.tv_usec) / 1000;
    timeout->timer->start(int(qMax<qint64>(0, ms)));
}

AvahiTimeout *timeoutNew(const AvahiPoll *, const struct timeval *when, AvahiTimeoutCallback callback, void *userdata)
{
    auto *timeout = new AvahiTimeout{new QTimer, callback, userdata};
    timeout->timer->setSingleShot(true);
    QObject::connect(timeout->timer, &QTimer::timeout, [timeout] { timeout->callback(timeout, timeout->userdata); });
    timeoutUpdate(timeout, when);
    return timeout;
}

void timeoutFree(AvahiTimeout *timeout)
{
    timeout->timer->stop();
    QObject::disconnect(timeout->timer, nullptr, nullptr, nullptr);
    timeout->timer->deleteLater();
    delete timeout;
}

const AvahiPoll *qtPoll()
{
    static const AvahiPoll poll = {nullptr, watchNew, watchUpdate, watchGetEvents, watchFree,
                                   timeoutNew, timeoutUpdate, timeoutFree};
    return &poll;
}

} // namespace

namespace quillmark {

// Lives on the browser's thread and does all the talking to Avahi there.
class AvahiWorker : public QObject {
    Q_OBJECT
public:
    ~AvahiWorker() override { shutDown(); }

    Q_INVOKABLE void startBrowse(int id, const QString &type)
    {
        if (!ensureClient()) {
            Q_EMIT browseStarted(id, m_clientError);
            return;
        }
        auto *context = new BrowseContext{this, id};
        ::AvahiServiceBrowser *browser = avahi_service_browser_new(
            m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.toUtf8().constData(), nullptr, AvahiLookupFlags(0),
            &AvahiWorker::onBrowse, context);
        if (!browser) {
            delete context;
            Q_EMIT browseStarted(id, QString::fromUtf8(avahi_strerror(avahi_client_errno(m_client))));
            return;
        }
        m_browsers.insert(id, {browser, context});
        Q_EMIT browseStarted(id, QString());
    }

    Q_INVOKABLE void stopBrowse(int id)
    {
        auto it = m_browsers.find(id);
        if (it == m_browsers.end()) {
            Q_EMIT browseStopped(id, QStringLiteral("no such browse"));
            return;
        }
        avahi_service_browser_free(it->browser);
        delete it->context;
        m_browsers.erase(it);
        Q_EMIT browseStopped(id, QString());
    }

    Q_INVOKABLE void shutDown()
    {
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
    void browseStarted(int id, const QString &error);
    void browseStopped(int id, const QString &error);
    void serviceEvent(int id, const quillmark::ResolvedService &service, quillmark::ServiceStatus status);

private:
    struct BrowseContext {
        AvahiWorker *worker;
        int id;
    };
    struct Browse {
        ::AvahiServiceBrowser *browser;
        BrowseContext *context;
    };

    bool ensureClient()
    {
        if (m_client)
            return true;
        int error = 0;
        m_client = avahi_client_new(qtPoll(), AvahiClientFlags(0), &AvahiWorker::onClientState, this, &error);
        if (!m_client) {
            m_clientError = QString::fromUtf8(avahi_strerror(error));
            return false;
        }
        return true;
    }

    static void onClientState(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        if (state == AVAHI_CLIENT_FAILURE) {
            auto *worker = static_cast<AvahiWorker *>(userdata);
            qCWarning(lcDiscovery) << "Avahi client failed:" << avahi_strerror(avahi_client_errno(client));
            // Browses of a failed client report nothing more; the next start makes a new client.
            QMetaObject::invokeMethod(worker, &AvahiWorker::shutDown, Qt::QueuedConnection);
        }
    }

    static void onBrowse(::AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *context = static_cast<BrowseContext *>(userdata);
        AvahiWorker *worker = context->worker;
        if (event == AVAHI_BROWSER_NEW) {
            auto *resolveContext = new BrowseContext{*context};
            if (!avahi_service_resolver_new(worker->m_client, interface, protocol, name, type, domain,
                                            AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &AvahiWorker::onResolve,
                                            resolveContext))
                delete resolveContext;
        } else if (event == AVAHI_BROWSER_REMOVE) {
            ResolvedService service;
            if (name)
                service.name = QString::fromUtf8(name);
            service.type = QString::fromUtf8(type);
            Q_EMIT worker->serviceEvent(context->id, service, ServiceStatus::Lost);
        } else if (event == AVAHI_BROWSER_FAILURE) {
            qCWarning(lcDiscovery) << "browse failed:" << avahi_strerror(avahi_client_errno(worker->m_client));
        }
    }

    static void onResolve(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                          const char *name, const char *type, const char *, const char *host,
                          const AvahiAddress *address, uint16_t port, AvahiStringList *txt,
                          AvahiLookupResultFlags, void *userdata)
    {
        auto *context = static_cast<BrowseContext *>(userdata);
        if (event == AVAHI_RESOLVER_FOUND) {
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
                for (AvahiStringList *item = txt; item; item = avahi_string_list_get_next(item)) {
                    char *key = nullptr;
                    char *value = nullptr;
                    size_t size = 0;
                    if (avahi_string_list_get_pair(item, &key, &value, &size) < 0)
                        continue;
                    record.insert(QString::fromUtf8(key),
                                  value ? std::optional<QByteArray>(QByteArray(value, qsizetype(size))) : std::nullopt);
                    avahi_free(key);
                    avahi_free(value);
                }
                service.txt = record;
            }
            Q_EMIT context->worker->serviceEvent(context->id, service, ServiceStatus::Found);
        }
        avahi_service_resolver_free(resolver);
        delete context;
    }

    AvahiClient *m_client = nullptr;
    QString m_clientError;
    QHash<int, Browse> m_browsers;
};

AvahiBrowser::AvahiBrowser(int answerTimeoutMs) : m_answerTimeoutMs(answerTimeoutMs)
{
    qRegisterMetaType<ResolvedService>();
    qRegisterMetaType<ServiceStatus>();
    m_worker = new AvahiWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &AvahiWorker::serviceEvent, this,
            [this](int id, const ResolvedService &service, ServiceStatus status) {
                if (std::shared_ptr<ServiceBrowse> browse = m_browses.value(id).lock())
                    Q_EMIT browse->serviceEvent(service, status);
            });
    m_thread.setObjectName(QStringLiteral("avahi"));
    m_thread.start();
}

AvahiBrowser::~AvahiBrowser()
{
    QMetaObject::invokeMethod(m_worker, &AvahiWorker::shutDown, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait(5000);
}

QCoro::Task<ServiceBrowser::BrowseOrError> AvahiBrowser::startBrowse(QString type)
{
    const int id = m_nextId++;
    SignalGate answered;
    QString error;
    connect(m_worker, &AvahiWorker::browseStarted, &answered, [&answered, &error, id](int startedId, const QString &text) {
        if (startedId != id)
            return;
        error = text;
        answered.open();
    });
    QMetaObject::invokeMethod(m_worker, "startBrowse", Qt::QueuedConnection, Q_ARG(int, id), Q_ARG(QString, type));
    if (!co_await answered.wait(std::chrono::milliseconds(m_answerTimeoutMs)))
        co_return BrowseOrError(QStringLiteral("the DNS-SD service did not answer"));
    if (!error.isEmpty())
        co_return BrowseOrError(error);
    auto browse = std::make_shared<ServiceBrowse>(type);
    m_browses.insert(id, browse);
    m_ids.insert(browse.get(), id);
    co_return BrowseOrError(browse);
}

QCoro::Task<std::optional<QString>> AvahiBrowser::stopBrowse(std::shared_ptr<ServiceBrowse> browse)
{
    const int id = m_ids.take(browse.get());
    m_browses.remove(id);
    if (!id)
        co_return std::optional<QString>(QStringLiteral("not a running browse"));
    SignalGate answered;
    QString error;
    connect(m_worker, &AvahiWorker::browseStopped, &answered, [&answered, &error, id](int stoppedId, const QString &text) {
        if (stoppedId != id)
            return;
        error = text;
        answered.open();
    });
    QMetaObject::invokeMethod(m_worker, "stopBrowse", Qt::QueuedConnection, Q_ARG(int, id));
    if (!co_await answered.wait(std::chrono::milliseconds(m_answerTimeoutMs)))
        co_return std::optional<QString>(QStringLiteral("the DNS-SD service did not answer"));
    if (!error.isEmpty())
        co_return std::optional<QString>(error);
    co_return std::nullopt;
}

} // namespace quillmark

#include "avahi_service_browser.moc"
