#pragma once

// Printer events as desktop notifications, through the freedesktop
// notification service on the session bus: the printer's name as the title,
// the friendly text as the body, and an action that opens Quillmark where the
// event can be looked into ("Check printer", or "Open queue" for a job). The
// events of a burst make one notification (NotificationQueue), and wait for
// the service's first answer. Every call is asynchronous and bounded; without
// a notification service the notifier says so once in the log and carries on.

#include "monitoring/notification_queue.h"
#include "monitoring/printer_notifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

#include <deque>

class QDBusPendingCallWatcher;

namespace quillmark {

class DesktopNotifier : public PrinterNotifier {
    Q_OBJECT
public:
    // How long a call to the service may take.
    static constexpr int kCallTimeoutMs = 5000;
    // How many shown notifications it remembers for their actions.
    static constexpr int kRemembered = 64;

    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), NotificationTimings timings = {},
                             QObject *parent = nullptr);

    void notify(const PrinterEvent &event) override;
    // Shown (accepted by the service) so far.
    int shown() const { return m_shown; }

Q_SIGNALS:
    void notificationShown(uint id);
    // The notification service answered whether it is there (asked with the
    // first event, and again after it was missing).
    void serviceChecked(bool available);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onClosed(uint id, uint reason);

private:
    void askCapabilities();
    void send(const DesktopNotification &notification);
    void remember(uint id, const QString &action, const QString &printer);

    QDBusConnection m_bus;
    bool m_capabilitiesAsked = false;
    bool m_capabilitiesKnown = false;
    bool m_bodyMarkup = false;
    bool m_saidUnavailable = false;
    NotificationQueue m_queue;
    struct Shown {
        QString action;
        QString printer;
    };
    QHash<uint, Shown> m_shownNotifications;
    std::deque<uint> m_order;
    int m_shown = 0;
};

} // namespace quillmark

// The module's entry point (printer_notifier.h): a notifier on the session bus.
extern "C" __attribute__((visibility("default"))) quillmark::PrinterNotifier *quillmark_create_desktop_notifier(
    const quillmark::NotificationTimings *timings);
