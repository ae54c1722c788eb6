/*
 * Runs timed Bluetooth LE scans as coroutines, one at a time: check the adapter, stop whatever the
 * scanner was doing, subscribe, start, sleep for the scan duration, stop. Results go straight from
 * the scanner's signal to this class's own. Each scan takes a number, and endScan compares it with
 * the current one before it resets the flag and subscriptions that all scans share.
 */
#include "windows_bluetooth.h"

#include "base/errors.h"
#include "base/logging.h"
#include "base/service_registry.h"

#include <QCoro/QCoroTimer>

#include <exception>

namespace quillmark {

namespace {

QString stateName(BleAdapterState state)
{
    switch (state) {
    case BleAdapterState::PoweredOn:
        return QStringLiteral("on");
    case BleAdapterState::PoweredOff:
        return QStringLiteral("off");
    case BleAdapterState::Unavailable:
        break;
    }
    return QStringLiteral("unavailable");
}

} // namespace

WindowsBluetooth &WindowsBluetooth::instance(ServiceRegistry &registry)
{
    // Only the first call's registry is used; later calls get the same object, which is never
    // deleted.
    static WindowsBluetooth *shared = new WindowsBluetooth(registry.get<BleScanner>());
    return *shared;
}

WindowsBluetooth::WindowsBluetooth(BleScanner &scanner, std::chrono::milliseconds scanDuration, QObject *parent)
    : QObject(parent), m_scanner(&scanner), m_scanDuration(scanDuration)
{
}

QCoro::Task<bool> WindowsBluetooth::startScan()
{
    // A second caller gets true at once and does not wait for the running scan to end.
    if (m_isScanning)
        co_return true;
    // Set before the first co_await, so a call arriving during the adapter check already sees a
    // scan running.
    m_isScanning = true;
    const quint64 scan = ++m_scanNumber;
    if (!m_scanner) {
        endScan(scan);
        co_return false;
    }

    BleAdapterState state = BleAdapterState::Unavailable;
    try {
        QCoro::Task<BleAdapterState> asking = m_scanner->adapterState();
        state = co_await asking;
    } catch (...) {
        qCDebug(lcBluetooth).noquote() << "WindowsBluetooth availability check failed:"
                                       << errorText(std::current_exception());
        endScan(scan);
        co_return false;
    }
    if (state != BleAdapterState::PoweredOn) {
        qCDebug(lcBluetooth).noquote()
            << "WindowsBluetooth startScan aborted: Bluetooth not powered on or not available (state="
                + stateName(state) + QLatin1Char(')');
        endScan(scan);
        co_return false;
    }

    try {
        QCoro::Task<> stopping = m_scanner->stopScan();
        co_await stopping;
    } catch (...) {
        // whatever was running, it is not now
    }

    try {
        // Connected before the scanner starts, so results reported during the start are not lost.
        m_subscription << connect(m_scanner, &BleScanner::result, this, &WindowsBluetooth::result);
        m_subscription << connect(m_scanner, &BleScanner::scanError, this, [](const QString &message) {
            qCDebug(lcBluetooth).noquote() << "WindowsBluetooth scan error:" << message;
        });
        m_subscription << connect(m_scanner, &BleScanner::finished, this, [this, scan] { endScan(scan); });
        QCoro::Task<> starting = m_scanner->startScan();
        co_await starting;
        co_await QCoro::sleepFor(m_scanDuration);
        // The number matters after the sleep: if scan 1 was stopped early and scan 2 has begun,
        // stopScan(1) finds 2 current and returns, leaving scan 2 running.
        QCoro::Task<> stopping = stopScan(scan);
        co_await stopping;
        co_return true;
    } catch (...) {
        qCDebug(lcBluetooth).noquote() << "WindowsBluetooth startScan error:" << errorText(std::current_exception());
        endScan(scan);
        co_return false;
    }
}

QCoro::Task<> WindowsBluetooth::stopScan(std::optional<quint64> onlyScan)
{
    if (onlyScan && (*onlyScan != m_scanNumber || !m_isScanning))
        co_return; // that scan is over; another may be running now
    // Taken before the wait, since the finished signal may end this scan meanwhile and let a new
    // one start; endScan then ignores the old number.
    const quint64 scan = m_scanNumber;
    if (m_scanner) {
        try {
            QCoro::Task<> stopping = m_scanner->stopScan();
            co_await stopping;
        } catch (...) {
            qCDebug(lcBluetooth).noquote()
                << "WindowsBluetooth stopScan failed:" << errorText(std::current_exception());
        }
    }
    // Reached even when the scanner's stop threw, so a failed stop cannot leave isScanning() true
    // and block later scans.
    endScan(scan);
}

void WindowsBluetooth::endScan(quint64 scan)
{
    if (scan != m_scanNumber)
        return; // a later scan owns the subscriptions now
    for (const QMetaObject::Connection &connection : std::as_const(m_subscription))
        disconnect(connection);
    m_subscription.clear();
    m_isScanning = false;
}

} // namespace quillmark
