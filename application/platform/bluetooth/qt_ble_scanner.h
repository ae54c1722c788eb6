#pragma once

#include "platform/bluetooth/ble_scanner.h"

class QBluetoothDeviceDiscoveryAgent;

namespace quillmark {

// The Bluetooth LE scanner over QtBluetooth's device discovery (LE method).
class QtBleScanner : public BleScanner {
    Q_OBJECT
public:
    explicit QtBleScanner(QObject *parent = nullptr);
    QCoro::Task<BleAdapterState> adapterState() override;
    QCoro::Task<> startScan() override;
    QCoro::Task<> stopScan() override;

private:
    QBluetoothDeviceDiscoveryAgent *agent();
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
};

} // namespace quillmark
