#include "platform/dnssd/system_name_lookup.h"

#include "base/signal_gate.h"

#include <QHostInfo>

namespace quillmark {

bool isMdnsHostName(const QString &hostName)
{
    QString name = hostName.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.endsWith(QLatin1String(".local")) && name.size() > 6;
}

QCoro::Task<HostResolution> lookUpWithSystem(QString hostName, std::chrono::milliseconds limit)
{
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
        if (!resolution.address || address.protocol() == QAbstractSocket::IPv4Protocol)
            resolution.address = address.toString();
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            break;
    }
    if (!resolution.address)
        resolution.problem = QStringLiteral("no address");
    co_return resolution;
}

QCoro::Task<HostResolution> SystemNameResolver::resolveHost(QString hostName)
{
    co_return co_await lookUpWithSystem(hostName, m_limit);
}

QCoro::Task<ServiceResolution> SystemNameResolver::resolveService(ServiceName service)
{
    ServiceResolution resolution;
    resolution.service = service;
    resolution.problem = QStringLiteral("DNS-SD services cannot be resolved on this system");
    co_return resolution;
}

} // namespace quillmark
