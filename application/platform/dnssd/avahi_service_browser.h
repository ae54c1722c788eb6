#pragma once

#include "platform/dnssd/service_browser.h"

#include <QHash>

#include <chrono>

namespace quillmark {

class WorkerThread;

// The DNS-SD browser over the Avahi daemon (through its client library). The
// client's D-Bus calls can block for as long as D-Bus lets a call take when
// the daemon stalls, so the client lives on a thread of its own, bridged onto
// that thread's Qt event loop; events come back to the UI thread, and every
// wait for the daemon has a limit.
class AvahiBrowser : public QObject, public ServiceBrowser {
    Q_OBJECT
public:
    explicit AvahiBrowser(std::chrono::milliseconds answerLimit = std::chrono::seconds(5));
    ~AvahiBrowser() override;

    QCoro::Task<BrowseOrError> startBrowse(QString type) override;
    QCoro::Task<std::optional<QString>> stopBrowse(std::shared_ptr<ServiceBrowse> browse) override;

    // Found services are resolved this many at a time; the rest wait their turn.
    static constexpr int kMaxResolvers = 16;

    // What the client holds on the daemon: running browses and resolvers, found
    // services waiting for a resolver, and the most resolvers that ran at once.
    // Nothing when the thread does not answer.
    struct Load {
        int browses = 0;
        int resolvers = 0;
        int waiting = 0;
        int mostResolvers = 0;
        bool holdsNothing() const { return browses == 0 && resolvers == 0 && waiting == 0; }
    };
    QCoro::Task<std::optional<Load>> load(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    std::chrono::milliseconds m_answerLimit;
    std::unique_ptr<WorkerThread> m_thread;
    int m_nextId = 1;
    QHash<int, std::weak_ptr<ServiceBrowse>> m_browses;
    QHash<const ServiceBrowse *, int> m_ids;
};

} // namespace quillmark
