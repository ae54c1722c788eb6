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
constexpr std::size_t kMaxWaiting = 32;
constexpr int kMaxTextLength = 300;

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

bool isProblem(const PrinterEvent &event)
{
    return event.kind == PrinterEvent::Kind::Problem || event.kind == PrinterEvent::Kind::Stopped
        || event.kind == PrinterEvent::Kind::JobAborted;
}

// Outside text as one bounded line: control characters become spaces.
QString plainLine(const QString &text)
{
    QString line = text.left(kMaxTextLength);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    return line;
}

} // namespace

QString notificationTitle(const PrinterEvent &event)
{
    return plainLine(event.printer);
}

QString notificationBody(const PrinterEvent &event, bool bodyMarkup)
{
    QString body = event.isJob()
        ? QStringLiteral("Job \u201c%1\u201d: %2").arg(plainLine(event.jobName), plainLine(event.text))
        : plainLine(event.text);
    return bodyMarkup ? body.toHtmlEscaped() : body;
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::notify(const PrinterEvent &event)
{
    if (m_capabilitiesKnown) {
        send(event);
        return;
    }
    if (m_waiting.size() < kMaxWaiting)
        m_waiting.push_back(event);
    if (m_capabilitiesAsked)
        return;
    m_capabilitiesAsked = true;
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_capabilitiesAsked = false;
        const QDBusPendingReply<QStringList> reply = *finished;
        std::deque<PrinterEvent> waiting;
        waiting.swap(m_waiting);
        if (reply.isError()) {
            if (!m_saidUnavailable)
                qCWarning(lcPrinting).noquote() << "printer events: no desktop notification service ("
                                                << reply.error().name() << "); events are not shown as notifications";
            m_saidUnavailable = true;
            Q_EMIT serviceChecked(false);
            return; // asked again with the next event: a service may start later
        }
        m_capabilitiesKnown = true;
        m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        for (const PrinterEvent &event : waiting)
            send(event);
        Q_EMIT serviceChecked(true);
    });
}

void DesktopNotifier::send(const PrinterEvent &event)
{
    const QString action = event.isJob() ? kOpenQueue : kCheckPrinter;
    const QString actionText = event.isJob() ? QStringLiteral("Open queue") : QStringLiteral("Check printer");
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("app.quillmark.Quillmark")},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(isProblem(event) ? 2 : 1))},
        {QStringLiteral("category"), event.isJob() ? QStringLiteral("transfer") : QStringLiteral("device")}};
    QDBusMessage message = call(QStringLiteral("Notify"));
    message << QStringLiteral("Quillmark") << uint(0) << QStringLiteral("printer") << notificationTitle(event)
            << notificationBody(event, m_bodyMarkup) << QStringList{action, actionText} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    const QString printer = event.printer;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, action, printer](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    qCWarning(lcPrinting).noquote()
                        << "printer events: the notification was not shown:" << reply.error().message();
                    if (reply.error().type() == QDBusError::ServiceUnknown)
                        m_capabilitiesKnown = false; // the service went away: find out again next time
                    return;
                }
                ++m_shown;
                remember(reply.value(), action, printer);
                Q_EMIT notificationShown(reply.value());
            });
}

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
