/*
 * Shows printer events as desktop notifications through asynchronous D-Bus calls. An event enters
 * the queue, and the first one also asks the service for its capabilities; the queue is told that
 * the service is ready once that answer arrives. Bursts coming out of the queue become Notify
 * calls, and the id in the reply is remembered with the offered action and the printer. A later
 * action signal is matched against that memory and passed on. If the service turns out to be gone,
 * the state returns to unknown and the next event asks again.
 */
#include "monitoring/desktop_notifier.h"

#include "base/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace quillmark {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The words on the action's button; a summary of several printers opens the
// health check on none of them in particular.
QString actionText(const DesktopNotification &notification)
{
    if (notification.openQueue)
        return QStringLiteral("Open queue");
    return notification.printer.isEmpty() ? QStringLiteral("Check printers") : QStringLiteral("Check printer");
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, NotificationTimings timings, QObject *parent)
    : PrinterNotifier(parent), m_bus(std::move(bus)), m_queue(std::move(timings))
{
    // Qt matches these slots by name and argument types at run time, not when compiling. If a
    // slot's signature no longer fits the signal's, the connection fails and the actions stop
    // arriving.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
    connect(&m_queue, &NotificationQueue::burstReady, this, &DesktopNotifier::send);
}

void DesktopNotifier::notify(const PrinterEvent &event)
{
    // Queued before the question goes out, so this event is among those that the answer releases
    // or drops.
    m_queue.add(event);
    if (!m_capabilitiesKnown)
        askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    // One question at a time: events that arrive while the answer is pending just join the queue.
    if (m_capabilitiesAsked)
        return;
    m_capabilitiesAsked = true;
    // The watcher is a child of the notifier, so destroying the notifier also ends the wait, and
    // the handler does not run on a dead object.
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // Cleared on success and on failure alike. After a failure m_capabilitiesKnown is still
        // false, which is what makes the next notify() ask again.
        m_capabilitiesAsked = false;
        const QDBusPendingReply<QStringList> reply = *finished;
        if (reply.isError()) {
            // The warning appears once in the notifier's life, as the flag is not reset. Later
            // failures leave just the debug line.
            if (!m_saidUnavailable)
                qCWarning(lcPrinting).noquote() << "printer events: no desktop notification service ("
                                                << reply.error().name() << "); events are not shown as notifications";
            m_saidUnavailable = true;
            const int dropped = m_queue.discard();
            qCDebug(lcPrinting) << "printer events:" << dropped << "events not shown: no notification service";
            Q_EMIT serviceChecked(false);
            return; // asked again with the next event: a service may start later
        }
        m_capabilitiesKnown = true;
        // Must be set before the queue is told it is ready, because send() reads it for the bursts
        // that follow.
        m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        m_queue.setServiceReady(true);
        Q_EMIT serviceChecked(true);
    });
}

void DesktopNotifier::send(const DesktopNotification &notification)
{
    const QString action = notification.openQueue ? kOpenQueue : kCheckPrinter;
    // The urgency has to travel as a D-Bus byte, hence the uchar. A plain int would be sent as a
    // 32-bit integer.
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("app.quillmark.Quillmark")},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notification.urgent ? 2 : 1))},
        {QStringLiteral("category"), notification.onlyJobs ? QStringLiteral("transfer") : QStringLiteral("device")}};
    QDBusMessage message = call(QStringLiteral("Notify"));
    // The order and the exact types of these arguments form the method's signature, so the uint
    // and int casts matter. The 0 means that no earlier notification is replaced, and -1 leaves
    // the display time to the service. The body is escaped just for a service that reads markup:
    // there "A & B" must be sent as "A &amp; B", while another service would show those characters
    // literally.
    message << QStringLiteral("Quillmark") << uint(0) << QStringLiteral("printer") << notification.title
            << (m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body)
            << QStringList{action, actionText(notification)} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    // Copied for the handler, since the reply comes after this call has returned and the reference
    // may no longer be valid.
    const QString printer = notification.printer;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, action, printer](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    qCWarning(lcPrinting).noquote()
                        << "printer events: the notification was not shown:" << reply.error().message();
                    // Other errors leave the known capabilities in place. In either case this
                    // notification is not sent again.
                    if (reply.error().type() == QDBusError::ServiceUnknown) {
                        // The service went away: find out again with the next event.
                        m_capabilitiesKnown = false;
                        m_queue.setServiceReady(false);
                    }
                    return;
                }
                ++m_shown;
                remember(reply.value(), action, printer);
                Q_EMIT notificationShown(reply.value());
            });
}

// Keeps the newest 64 ids: the 65th pushes out the first. An id whose notification was closed
// earlier is still in m_order, and removing it from the hash a second time does nothing.
void DesktopNotifier::remember(uint id, const QString &action, const QString &printer)
{
    m_shownNotifications.insert(id, Shown{action, printer});
    m_order.push_back(id);
    while (m_order.size() > std::size_t(kRemembered)) {
        m_shownNotifications.remove(m_order.front());
        m_order.pop_front();
    }
}

void DesktopNotifier::onActionInvoked(uint id, const QString &actionKey)
{
    // The signal reaches every listener on the bus, so the id and the action key must both match
    // before it counts as ours.
    const auto shown = m_shownNotifications.constFind(id);
    if (shown == m_shownNotifications.constEnd() || shown->action != actionKey)
        return; // another program's notification, or an action we did not offer
    Q_EMIT actionInvoked(shown->action, shown->printer);
}

void DesktopNotifier::onClosed(uint id, uint)
{
    m_shownNotifications.remove(id); // its id stays in the order until it ages out
}

} // namespace quillmark

// The result has no parent, so the caller owns it. `timings` is dereferenced and must not be null.
quillmark::PrinterNotifier *quillmark_create_desktop_notifier(const quillmark::NotificationTimings *timings)
{
    return new quillmark::DesktopNotifier(QDBusConnection::sessionBus(), *timings);
}
