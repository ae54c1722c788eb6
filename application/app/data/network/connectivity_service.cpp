/*
 * Decides whether the internet is reachable by combining the platform's report, a remembered
 * success and a DNS look-up. hasInternet asks the monitor first; the memory is consulted only when
 * the platform reports no usable connection or an exception is caught, and otherwise the look-up
 * decides. hasInternet stores the look-up's outcome for later calls, while verifyInternet called
 * directly stores nothing.
 */
#include "app/data/network/connectivity_service.h"

#include "app/core/logger/app_logger.h"

#include <QPointer>

namespace quillmark {

using namespace std::chrono;

static QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

static bool isConnectedKind(ConnectionKind kind)
{
    // Bluetooth and Other do not count, so a backend that cannot name the medium leads to the
    // memory and then, without a fresh success, to the look-up rather than to a plain no.
    return kind == ConnectionKind::Mobile || kind == ConnectionKind::Wifi || kind == ConnectionKind::Ethernet
        || kind == ConnectionKind::Vpn;
}

ConnectivityService::ConnectivityService(std::unique_ptr<ConnectionMonitor> monitor,
                                         std::unique_ptr<HostResolver> resolver, QString verifyHost,
                                         ConnectivityTimings timings, SteadyClock clock)
    : m_monitor(std::move(monitor)), m_resolver(std::move(resolver)), m_verifyHost(std::move(verifyHost)),
      m_timings(timings), m_clock(std::move(clock))
{
}

QCoro::Task<bool> ConnectivityService::hasInternet()
{
    // The service may be destroyed while the look-up is awaited; this pointer tells the code after
    // the wait whether members may still be touched.
    QPointer<ConnectivityService> self(this);
    try {
        const QList<ConnectionKind> kinds = m_monitor->currentKinds();
        const bool platformConnected = std::any_of(kinds.begin(), kinds.end(), isConnectedKind);
        const QString kindsText = connectionKindsText(kinds);
        AppLogger::d(QStringLiteral("Connectivity check: %1 => platformConnected=%2")
                         .arg(kindsText, boolText(platformConnected)),
                     LogTag::Net);
        if (!platformConnected) {
            if (const auto age = trustedSuccessAge()) {
                AppLogger::d(QStringLiteral("Connectivity check: %1 => returning cached connected=true (age=%2s)")
                                 .arg(kindsText)
                                 .arg(duration_cast<seconds>(*age).count()),
                             LogTag::Net);
                co_return true;
            }
        }
        // Reached also when the platform reports no connection and no fresh success is remembered,
        // so a successful look-up overrules the platform.
        const bool verified = co_await verifyInternet();
        if (self)
            remember(verified);
        co_return verified;
    } catch (...) {
        AppLogger::e(QStringLiteral("Connectivity check failed"), std::current_exception(), LogTag::Net);
        // When the monitor throws, no look-up is made and the last success alone decides. self is
        // tested first because trustedSuccessAge reads members.
        co_return self &&trustedSuccessAge().has_value();
    }
}

QCoro::Task<bool> ConnectivityService::verifyInternet()
{
    QString failure;
    // The service is named as the resolver's owner, so that a time-out after its destruction does
    // not reach for the resolver destroyed with it.
    const bool resolved = co_await resolvesWithin(*m_resolver, this, m_verifyHost, m_timings.verifyLimit, &failure);
    // Having no address is an ordinary negative answer and is logged as a result; errors and
    // time-outs are logged with their reason. The text compared here must stay the same as the one
    // set in resolvesWithin.
    if (!resolved && !failure.isEmpty() && failure != QLatin1String("no address"))
        AppLogger::d(QStringLiteral("Internet verification failed: ") + failure, LogTag::Net);
    else
        AppLogger::d(QStringLiteral("Internet verification lookup -> ") + boolText(resolved), LogTag::Net);
    co_return resolved;
}

std::optional<steady_clock::duration> ConnectivityService::trustedSuccessAge() const
{
    // One failed check withdraws the trust at once, however recent the last success; its time
    // stays stored but is not used.
    if (!m_lastResult || !m_lastSuccess)
        return std::nullopt;
    const steady_clock::duration age = m_clock() - *m_lastSuccess;
    // With the default memory of 30000 ms, a success 12 s old is trusted, one of exactly 30 s
    // still is, and one of 31 s is not.
    if (age > m_timings.memory)
        return std::nullopt;
    return age;
}

void ConnectivityService::remember(bool connected)
{
    m_lastResult = connected;
    if (connected)
        m_lastSuccess = m_clock();
}

} // namespace quillmark
