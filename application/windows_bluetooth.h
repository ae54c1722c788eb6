#pragma once

#include "platform/bluetooth/ble_scanner.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

namespace quillmark {

class ServiceRegistry;

// The shared Bluetooth LE scanner of the program: checks the adapter, runs
// one timed scan at a time, and forwards what the platform scanner reports.
// (The name is the one the program has on every system; on Linux it scans
// through BlueZ.)
class WindowsBluetooth : public QObject {
    Q_OBJECT
public:
    // The one instance, over the registry's platform scanner.
    static WindowsBluetooth &instance(ServiceRegistry &registry);

    // For the instance above and for tests: a scanner of its own.
    explicit WindowsBluetooth(BleScanner &scanner, std::chrono::milliseconds scanDuration = bluetooth_timings::scan,
                              QObject *parent = nullptr);

    bool isScanning() const { return m_isScanning; }
    // The number of the running (or last) scan; each scan startScan() begins
    // gets the next one.
    quint64 scanNumber() const { return m_scanNumber; }
    // True when a scan ran (or one was running already), false when none could.
    QCoro::Task<bool> startScan();
    // Stops the running scan; given a scan number, only when that scan is the
    // one running, so a caller whose scan is over cannot end another's.
    QCoro::Task<> stopScan(std::optional<quint64> onlyScan = std::nullopt);

Q_SIGNALS:
    // The results stream: everything the scanner reports while a scan runs.
    void result(const quillmark::BleScanResult &result);

private:
    // Drops the scanner subscriptions of `scan` and marks it over, when it is
    // still the current scan.
    void endScan(quint64 scan);
    QPointer<BleScanner> m_scanner;
    std::chrono::milliseconds m_scanDuration;
    bool m_isScanning = false;
    quint64 m_scanNumber = 0;
    QList<QMetaObject::Connection> m_subscription; // of the current scan
};

} // namespace quillmark
