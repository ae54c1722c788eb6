#pragma once

#include "platform/bluetooth/ble_scanner.h"

#include <chrono>
#include <memory>

namespace quillmark {

class WorkerThread;

// The Bluetooth LE scanner over QtBluetooth's device discovery (LE method),
// in a library of its own that the core loads on the first scan
// (ble_scanner_module.h), so a start that scans nothing never loads QtBluetooth.
// On Linux QtBluetooth asks BlueZ over D-Bus and waits for the answers, which
// can take as long as D-Bus lets a call take when BlueZ stalls: the adapter
// queries and the discovery agent live on a thread of their own, and every
// wait for them has a limit.
class QtBleScanner : public BleScanner {
    Q_OBJECT
public:
    explicit QtBleScanner(std::chrono::milliseconds answerLimit = bluetooth_timings::answerLimit,
                          QObject *parent = nullptr);
    ~QtBleScanner() override;
    QCoro::Task<BleAdapterState> adapterState() override;
    QCoro::Task<> startScan() override;
    QCoro::Task<> stopScan() override;

private:
    WorkerThread &thread();

    std::chrono::milliseconds m_answerLimit;
    std::unique_ptr<WorkerThread> m_thread; // started on first use
};

} // namespace quillmark

// The entry point of the module this scanner is built into (libquillmark_bluetooth),
// resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::BleScanner *quillmark_create_ble_scanner();
