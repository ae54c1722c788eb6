#pragma once

#include "platform/dnssd/name_resolver.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <memory>

namespace quillmark {

class WorkerThread;

// How long a name may take: the mDNS daemon's answer, then the system
// resolver's for a host name the daemon did not resolve.
struct NameResolverTimings {
    std::chrono::milliseconds mdns{2000};
    std::chrono::milliseconds system{2000};
};

// Names through the Avahi daemon (its host-name and service resolvers), with
// the system resolver after it for host names. The Avahi client lives on a
// thread of its own, as the browser's does (avahi_service_browser.h): its
// D-Bus calls may block while the daemon stalls. A daemon that is not running
// is an answer at once: "mDNS daemon not running".
class AvahiNameResolver : public QObject, public NameResolver {
    Q_OBJECT
public:
    explicit AvahiNameResolver(NameResolverTimings timings = {});
    ~AvahiNameResolver() override;

    QCoro::Task<HostResolution> resolveHost(QString hostName) override;
    QCoro::Task<ServiceResolution> resolveService(ServiceName service) override;

    // What the daemon answered for one look-up (the worker's words).
    struct Answer {
        QString host;
        QString address;
        int port = 0;
        QStringList txt; // "key=value" strings, as announced
        QString problem;
        bool daemonMissing = false;
    };

private:
    struct Pending;
    // Starts `start` on the worker and waits for its answer, within the limit.
    template <typename Start>
    QCoro::Task<Answer> ask(Start start);

    NameResolverTimings m_timings;
    std::unique_ptr<WorkerThread> m_thread;
    int m_nextId = 1;
    QHash<int, std::shared_ptr<Pending>> m_pending;
};

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::AvahiNameResolver::Answer)
