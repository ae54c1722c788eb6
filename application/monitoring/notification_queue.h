#pragma once

// The printer events on their way to the desktop's notification service:
// gathered into bursts (every event within a short window of the first), each
// burst let out as one notification once its window has ended and the service
// has answered. While the service has not answered, events wait and join the
// burst: none is dropped. Its window runs on a timer the caller hands in.

#include "base/poll_timer.h"
#include "monitoring/notification_burst.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace quillmark {

struct NotificationTimings {
    std::chrono::milliseconds burstWindow{2000}; // events this close to a burst's first join it
    PollTimers timers = realPollTimers();
};

class NotificationQueue : public QObject {
    Q_OBJECT
public:
    explicit NotificationQueue(NotificationTimings timings = {}, QObject *parent = nullptr);
    ~NotificationQueue() override;

    void add(const PrinterEvent &event);
    // Whether the service takes notifications now; a burst whose window ended
    // is let out as soon as it does.
    void setServiceReady(bool ready);
    // Drops what waits (the service is not there); how many events that was.
    int discard();
    int waitingEvents() const { return m_burst.events(); }

Q_SIGNALS:
    void burstReady(const quillmark::DesktopNotification &notification);

private:
    void release();

    NotificationTimings m_timings;
    std::unique_ptr<PollTimer> m_window;
    bool m_windowOpen = false;
    bool m_serviceReady = false;
    NotificationBurst m_burst;
};

} // namespace quillmark
