/*
 * Looks up a host name with QHostInfo, waiting on a SignalGate for at most m_limit. Failures come
 * back in the resolution's problem, with no address set.
 */
#include "platform/dnssd/qt_system_host_lookup.h"

#include "base/signal_gate.h"

#include <QHostInfo>

namespace quillmark {

QCoro::Task<HostResolution> QtSystemHostLookup::resolveHost(QString hostName)
{
    const std::chrono::milliseconds limit = m_limit;
    HostResolution resolution{hostName, std::nullopt, QStringLiteral("the system resolver"), QString()};
    SignalGate answered;
    QHostInfo answer;
    // The gate is the look-up's context: should this coroutine end first, the
    // answer is dropped with it.
    const int lookUp = QHostInfo::lookupHost(hostName, &answered, [&](const QHostInfo &info) {
        answer = info;
        answered.open();
    });
    if (!co_await answered.wait(limit)) {
        // Giving up on the wait doesn't end the look-up itself, so it is cancelled by its id.
        QHostInfo::abortHostLookup(lookUp);
        resolution.problem = QStringLiteral("no answer within %1 ms").arg(limit.count());
        co_return resolution;
    }
    if (answer.error() != QHostInfo::NoError) {
        resolution.problem = answer.errorString();
        co_return resolution;
    }
    for (const QHostAddress &address : answer.addresses()) {
        if (address.isNull())
            continue;
        // Prefers IPv4: for IPv6, IPv4, IPv4 the first is taken, the second replaces it, and the
        // loop stops before the third. With IPv6 alone, the first one stays.
        if (!resolution.address || address.protocol() == QAbstractSocket::IPv4Protocol)
            resolution.address = address.toString();
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            break;
    }
    if (!resolution.address)
        resolution.problem = QStringLiteral("no address");
    co_return resolution;
}

} // namespace quillmark
