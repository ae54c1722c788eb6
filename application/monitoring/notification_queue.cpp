/*
 * Holds printer events in one burst until two gates are open: the window timer has run out and the
 * service is ready. A change at either gate calls release(), which does nothing while the other
 * still holds.
 */
#include "monitoring/notification_queue.h"

namespace quillmark {

NotificationQueue::NotificationQueue(NotificationTimings timings, QObject *parent)
    : QObject(parent), m_timings(std::move(timings)), m_window(m_timings.timers())
{
    connect(m_window.get(), &PollTimer::timeout, this, [this] {
        m_windowOpen = false;
        release();
    });
}

NotificationQueue::~NotificationQueue() = default;

void NotificationQueue::add(const PrinterEvent &event)
{
    // A burst that waits for the service takes in what comes meanwhile.
    if (m_burst.isEmpty()) {
        m_windowOpen = true;
        m_window->start(m_timings.burstWindow);
    }
    m_burst.add(event);
}

void NotificationQueue::setServiceReady(bool ready)
{
    m_serviceReady = ready;
    release();
}

int NotificationQueue::discard()
{
    const int dropped = m_burst.events();
    m_burst = NotificationBurst();
    m_window->stop();
    m_windowOpen = false;
    return dropped;
}

void NotificationQueue::release()
{
    if (!m_serviceReady || m_windowOpen || m_burst.isEmpty())
        return;
    const DesktopNotification notification = m_burst.notification();
    // Emptied before the signal, so an event that a receiver adds during burstReady starts a new
    // burst with its own window.
    m_burst = NotificationBurst();
    Q_EMIT burstReady(notification);
}

} // namespace quillmark
