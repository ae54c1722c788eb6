#pragma once

#include "platform/bluetooth/ble_scanner.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>

namespace quillmark {

class ServiceRegistry;

// The shared Bluetooth LE scanner of the program: checks the adapter, runs
// one timed scan at a time, and forwards what the platform scanner reports.
class WindowsBluetooth : public QObject {
    Q_OBJECT
public:
    // The one instance, over the registry's platform scanner.
    static WindowsBluetooth &instance(ServiceRegistry &registry);

    // For the instance above and for tests: a scanner of its own.
    explicit WindowsBluetooth(BleScanner &scanner, std::chrono::milliseconds scanDuration = std::chrono::seconds(10),
                              QObject *parent = nullptr);

    bool isScanning() const { return m_isScanning; }
    // True when a scan ran (or one was running already), false when none could.
    QCoro::Task<bool> startScan();
    QCoro::Task<> stopScan();

Q_SIGNALS:
    // The results stream: everything the scanner reports while a scan runs.
    void result(const quillmark::BleScanResult &result);

private:
    // Drops the scanner subscriptions and marks the scan over.
    void endScan();
    QPointer<BleScanner> m_scanner;
    std::chrono::milliseconds m_scanDuration;
    bool m_isScanning = false;
    QList<QMetaObject::Connection> m_subscription;
};

} // namespace quillmark
