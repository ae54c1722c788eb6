#pragma once

#include "platform/dnssd/service_browser.h"

#include <QHash>
#include <QThread>
#include <QWeakPointer>

namespace quillmark {

class AvahiWorker;

// The DNS-SD browser over the Avahi daemon (through its client library). The
// client and its D-Bus calls live on a thread of their own, bridged onto that
// thread's Qt event loop; events come back to the UI thread. Every wait for
// the daemon is bounded.
class AvahiBrowser : public QObject, public ServiceBrowser {
    Q_OBJECT
public:
    explicit AvahiBrowser(int answerTimeoutMs = 5000);
    ~AvahiBrowser() override;

    QCoro::Task<BrowseOrError> startBrowse(QString type) override;
    QCoro::Task<std::optional<QString>> stopBrowse(std::shared_ptr<ServiceBrowse> browse) override;

private:
    QThread m_thread;
    AvahiWorker *m_worker;
    int m_answerTimeoutMs;
    int m_nextId = 1;
    QHash<int, std::weak_ptr<ServiceBrowse>> m_browses;
    QHash<const ServiceBrowse *, int> m_ids;
};

} // namespace quillmark
