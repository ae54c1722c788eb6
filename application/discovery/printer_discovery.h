#pragma once

#include "discovery/discovered_printer.h"
#include "platform/bluetooth/ble_scanner.h"
#include "platform/dnssd/service_browser.h"
#include "platform/printing/printer_admin.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <chrono>
#include <memory>

namespace quillmark {

class WindowsBluetooth;
struct BleScanResult;

// The durations of a scan; tests shorten them.
struct DiscoveryTimings {
    std::chrono::milliseconds networkWait{15000};                               // the network half lasts this long
    std::chrono::milliseconds bluetoothAfter = bluetooth_timings::resultsAfter; // the Bluetooth half waits this long
};

// One Quick Setup scan and its result: DNS-SD browses of "_ipp._tcp" and
// "_pdl-datastream._tcp" and a Bluetooth LE scan, run together; printers are
// added (and merged) as they are found.
class PrinterDiscovery : public QObject {
    Q_OBJECT
public:
    PrinterDiscovery(ServiceBrowser &browser, WindowsBluetooth &bluetooth, DiscoveryTimings timings = {},
                     QObject *parent = nullptr);
    ~PrinterDiscovery() override;

    const QList<DiscoveredPrinter> &printers() const { return _printers; }
    bool isScanning() const { return _isScanning; }
    QString statusMessage() const { return _statusMessage; }
    // Why the last scan could not look on the network (the system's DNS-SD
    // service is not running, or there is none), when that was so.
    std::optional<BrowseError::Kind> networkUnavailable() const { return m_networkUnavailable; }
    // That reason in words, and what the user can do about it; empty when the
    // network half ran.
    QString networkProblem() const;
    QString networkProblemHint() const;
    // The line under the summary once a scan is over: the hint when nothing
    // was found (the summary names the problem), else problem and hint.
    QString statusHint() const;
    // The status of the Bluetooth half while a scan runs (for display beside
    // the progress indicator).
    QString bluetoothStatus() const { return m_bluetoothStatus; }
    // Why the last scan found nothing over Bluetooth, said where its printers
    // are listed once the scan is over; empty when the Bluetooth half ran.
    QString bluetoothNote() const;
    // Whether results are still wanted (the page is shown); set false to drop them.
    void setActive(bool active) { m_active = active; }

    QCoro::Task<> findPrinters();
    QCoro::Task<> stopAllDiscoveries();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> _discoverNetworkPrinters();
    QCoro::Task<> startBrowsing(QString type);
    QCoro::Task<> _discoverBluetoothPrinters();
    void onServiceEvent(const ResolvedService &service, ServiceStatus status);
    void onBluetoothResult(const BleScanResult &result, QSet<QString> &reported);
    void _addOrMergePrinter(const DiscoveredPrinter &printer);

    ServiceBrowser &m_browser;
    WindowsBluetooth &m_bluetooth;
    DiscoveryTimings m_timings;
    bool m_active = true;

    QList<DiscoveredPrinter> _printers;
    QSet<QString> _seenServiceNames;
    QList<std::shared_ptr<ServiceBrowse>> _activeDiscoveries;
    bool _isScanning = false;
    QString _statusMessage;
    QString m_bluetoothStatus;
    bool m_bluetoothUnavailable = false;
    std::optional<BrowseError::Kind> m_networkUnavailable;
};

// The set-up of a printer a scan found: none when it is not driverless.
std::optional<PrinterSetup> setupFor(const DiscoveredPrinter &printer);

} // namespace quillmark
