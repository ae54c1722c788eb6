#pragma once

// Fakes of the DNS-SD browser and the Bluetooth LE scanner, for the tests of
// discovery and of the Quick Setup page.

#include "platform/bluetooth/ble_scanner.h"
#include "platform/dnssd/service_browser.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QTimer>

#include <stdexcept>

namespace quillmark::test {

// A browser whose browses the test drives: `announce` and `withdraw` send
// events to the running browses of a type.
class FakeServiceBrowser : public ServiceBrowser {
public:
    QStringList failingTypes;
    BrowseError::Kind failure = BrowseError::Kind::ServiceNotRunning; // of the failing types
    QStringList started;
    int stopped = 0;
    QList<std::shared_ptr<ServiceBrowse>> running;
    std::chrono::milliseconds startDelay{0}; // how long each start takes to answer
    // Services every new browse of their type finds, once it has been handed out.
    QList<ResolvedService> present;
    int startsInFlight = 0;
    int mostStartsInFlight = 0;

    QCoro::Task<BrowseOrError> startBrowse(QString type) override
    {
        started << type;
        mostStartsInFlight = qMax(mostStartsInFlight, ++startsInFlight);
        if (startDelay.count() > 0)
            co_await QCoro::sleepFor(startDelay);
        --startsInFlight;
        if (failingTypes.contains(type))
            co_return BrowseOrError(BrowseError{QStringLiteral("Daemon not running"), failure});
        auto browse = std::make_shared<ServiceBrowse>(type);
        running << browse;
        for (const ResolvedService &service : std::as_const(present))
            if (service.type == type)
                QTimer::singleShot(0, browse.get(), [raw = browse.get(), service] {
                    Q_EMIT raw->serviceEvent(service, ServiceStatus::Found);
                });
        co_return BrowseOrError(browse);
    }
    QCoro::Task<std::optional<QString>> stopBrowse(std::shared_ptr<ServiceBrowse> browse) override
    {
        ++stopped;
        running.removeAll(browse);
        co_return std::nullopt;
    }

    void announce(const ResolvedService &service, ServiceStatus status = ServiceStatus::Found)
    {
        for (const std::shared_ptr<ServiceBrowse> &browse : std::as_const(running))
            if (browse->type() == service.type)
                Q_EMIT browse->serviceEvent(service, status);
    }
};

inline ResolvedService service(const QString &name, const QString &type, const QString &host,
                               QMap<QString, std::optional<QByteArray>> txt = {})
{
    ResolvedService resolved;
    if (!name.isEmpty())
        resolved.name = name;
    resolved.type = type;
    if (!host.isEmpty())
        resolved.host = host;
    resolved.port = 631;
    resolved.address = QStringLiteral("10.0.0.9");
    if (!txt.isEmpty())
        resolved.txt = txt;
    return resolved;
}

// A scanner that reports what the test gives it while it scans.
class FakeBleScanner : public BleScanner {
public:
    BleAdapterState state = BleAdapterState::PoweredOn;
    bool stateThrows = false;
    bool scanning = false;
    int starts = 0;

    QCoro::Task<BleAdapterState> adapterState() override
    {
        if (stateThrows)
            throw std::runtime_error("adapter state unreadable");
        co_return BleAdapterState(state);
    }
    QCoro::Task<> startScan() override
    {
        ++starts;
        scanning = true;
        co_return;
    }
    QCoro::Task<> stopScan() override
    {
        scanning = false;
        co_return;
    }
    void advertise(const QString &id, const std::optional<QString> &name,
                   const std::optional<QString> &raw = std::nullopt)
    {
        if (scanning)
            Q_EMIT result(BleScanResult{id, name, raw});
    }
};

} // namespace quillmark::test
