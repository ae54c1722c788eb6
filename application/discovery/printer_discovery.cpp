#include "discovery/printer_discovery.h"

#include "base/logging.h"
#include "discovery/discovery_texts.h"
#include "windows_bluetooth.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

namespace quillmark {

PrinterDiscovery::PrinterDiscovery(ServiceBrowser &browser, WindowsBluetooth &bluetooth, DiscoveryTimings timings,
                                   QObject *parent)
    : QObject(parent), m_browser(browser), m_bluetooth(bluetooth), m_timings(timings)
{
}

PrinterDiscovery::~PrinterDiscovery()
{
    // Disposal stops the browses without waiting for them.
    for (const std::shared_ptr<ServiceBrowse> &browse : std::as_const(_activeDiscoveries)) {
        disconnect(browse.get(), nullptr, this, nullptr);
        QCoro::Task<std::optional<QString>> stopping = m_browser.stopBrowse(browse);
        Q_UNUSED(stopping);
    }
}

QString PrinterDiscovery::bluetoothNote() const
{
    return m_bluetoothUnavailable
        ? QStringLiteral("Bluetooth is not available or powered off. Please enable Bluetooth.")
        : QString();
}

QCoro::Task<> PrinterDiscovery::findPrinters()
{
    // After every wait: end quietly when this object is gone.
    const QPointer<PrinterDiscovery> self(this);
    QCoro::Task<> stopping = stopAllDiscoveries();
    co_await stopping;
    if (!self)
        co_return;
    _isScanning = true;
    _statusMessage = QStringLiteral("Scanning for network and Bluetooth printers...");
    _printers.clear();
    _seenServiceNames.clear();
    m_networkUnavailable.reset();
    m_bluetoothUnavailable = false;
    Q_EMIT changed();

    QCoro::Task<> network = _discoverNetworkPrinters();
    QCoro::Task<> bluetooth = _discoverBluetoothPrinters();
    co_await network;
    co_await bluetooth;
    if (!self)
        co_return;

    _isScanning = false;
    m_bluetoothStatus.clear();
    // With no DNS-SD service the network was never looked at: "no printers
    // found" would send the user to check cables and firewalls instead.
    if (!_printers.isEmpty())
        _statusMessage = QStringLiteral("Scan complete. Found %1 printer(s).").arg(_printers.size());
    else if (m_networkUnavailable)
        _statusMessage = networkProblem();
    else
        _statusMessage = QStringLiteral("Scan complete. No printers found. Check network settings and firewall.");
    Q_EMIT changed();
    QCoro::Task<> stoppingAgain = stopAllDiscoveries();
    co_await stoppingAgain;
}

QCoro::Task<> PrinterDiscovery::_discoverNetworkPrinters()
{
    const QPointer<PrinterDiscovery> self(this);
    // The browses start together and the half lasts its time from here: a
    // DNS-SD service slow to answer delays neither the other type nor the end.
    QDeadlineTimer deadline(m_timings.networkWait);
    QCoro::Task<> ipp = startBrowsing(QStringLiteral("_ipp._tcp"));
    QCoro::Task<> pdl = startBrowsing(QStringLiteral("_pdl-datastream._tcp"));
    // IPP over TLS: the preferred way to set up a printer that offers it.
    QCoro::Task<> ipps = startBrowsing(QStringLiteral("_ipps._tcp"));
    co_await ipp;
    co_await pdl;
    co_await ipps;
    if (!self)
        co_return;
    co_await QCoro::sleepFor(std::chrono::milliseconds(deadline.remainingTime()));
}

QCoro::Task<> PrinterDiscovery::startBrowsing(QString type)
{
    const QPointer<PrinterDiscovery> self(this);
    QCoro::Task<ServiceBrowser::BrowseOrError> starting = m_browser.startBrowse(type);
    const ServiceBrowser::BrowseOrError started = co_await starting;
    if (!self)
        co_return;
    if (const BrowseError *error = std::get_if<BrowseError>(&started)) {
        qCDebug(lcDiscovery).noquote() << "Could not start discovery for " + type + ": " + error->text;
        if (error->kind != BrowseError::Kind::Failed)
            m_networkUnavailable = error->kind;
        co_return;
    }
    const std::shared_ptr<ServiceBrowse> browse = std::get<std::shared_ptr<ServiceBrowse>>(started);
    _activeDiscoveries << browse;
    connect(browse.get(), &ServiceBrowse::serviceEvent, this, &PrinterDiscovery::onServiceEvent);
    // A service that goes away mid-scan ends the network half early: the
    // scan's end says so rather than passing what it had for all there is.
    connect(browse.get(), &ServiceBrowse::ended, this, [this, type](const BrowseError &error) {
        qCDebug(lcDiscovery).noquote() << "Discovery for " + type + " ended early: " + error.text;
        if (error.kind != BrowseError::Kind::Failed)
            m_networkUnavailable = error.kind;
    });
}

void PrinterDiscovery::onServiceEvent(const ResolvedService &service, ServiceStatus status)
{
    if (status != ServiceStatus::Found)
        return; // a lost service leaves its printer in the list
    QMap<QString, QString> txt;
    if (service.txt)
        for (auto it = service.txt->cbegin(); it != service.txt->cend(); ++it)
            txt.insert(it.key(), decodeTxt(it.value()));
    const QString model = deriveModel(txt, service.name);
    const NetworkService setup{service.type, service.host.value_or(QString()), service.address, service.port,
                               setupTxt(txt)};
    // A printer seen under its name already may still be announced in a way
    // that can set it up (driverless IPP, or IPP over TLS); the merge keeps
    // the better one.
    if (service.name && _seenServiceNames.contains(*service.name) && !isDriverless(setup))
        return;

    // The rest after the next turn of the loop, while results are still wanted.
    QPointer<PrinterDiscovery> self(this);
    QTimer::singleShot(0, this, [self, service, model, setup] {
        if (!self || !self->m_active)
            return;
        DiscoveredPrinter printer;
        printer.name = service.name.value_or(QStringLiteral("Unknown Printer"));
        printer.model = model;
        printer.ip = service.host;
        printer.connections = {QStringLiteral("Network")};
        printer.address = service.address;
        printer.port = service.port;
        printer.service = setup;
        self->_addOrMergePrinter(printer);
        if (service.name)
            self->_seenServiceNames.insert(*service.name);
    });
}

QString PrinterDiscovery::networkProblem() const
{
    if (!m_networkUnavailable)
        return QString();
    return *m_networkUnavailable == BrowseError::Kind::ServiceNotRunning
        ? QStringLiteral("The network discovery service is not running")
        : QStringLiteral("Network printer discovery is not available on this system");
}

QString PrinterDiscovery::networkProblemHint() const
{
    return m_networkUnavailable == BrowseError::Kind::ServiceNotRunning
        ? discoveryText(DiscoveryText::NetworkServiceStartHint)
        : QString();
}

QString PrinterDiscovery::statusHint() const
{
    if (!m_networkUnavailable || _isScanning)
        return QString();
    if (_printers.isEmpty())
        return networkProblemHint();
    return (networkProblem() + QStringLiteral(". ") + networkProblemHint()).trimmed();
}

void PrinterDiscovery::_addOrMergePrinter(const DiscoveredPrinter &printer)
{
    addOrMergePrinter(_printers, printer);
    Q_EMIT changed();
}

QCoro::Task<> PrinterDiscovery::_discoverBluetoothPrinters()
{
    const QPointer<PrinterDiscovery> self(this);
    QSet<QString> reported; // names listed in this run
    m_bluetoothStatus = discoveryText(DiscoveryText::BluetoothScanning);
    Q_EMIT changed();
    const QMetaObject::Connection subscription =
        connect(&m_bluetooth, &WindowsBluetooth::result, this,
                [this, &reported](const BleScanResult &result) { onBluetoothResult(result, reported); });

    const quint64 before = m_bluetooth.scanNumber();
    QCoro::Task<bool> scanning = m_bluetooth.startScan();
    // A run that joined a scan already going leaves its end to whoever began it.
    const std::optional<quint64> ownScan =
        m_bluetooth.scanNumber() != before ? std::optional<quint64>(m_bluetooth.scanNumber()) : std::nullopt;
    const bool ran = co_await scanning;
    if (!self)
        co_return;
    if (ran) {
        co_await QCoro::sleepFor(m_timings.bluetoothAfter);
        if (!self)
            co_return;
        if (ownScan) {
            QCoro::Task<> stopping = m_bluetooth.stopScan(ownScan);
            co_await stopping;
            if (!self)
                co_return;
        }
    } else if (m_active) {
        m_bluetoothUnavailable = true;
        m_bluetoothStatus = bluetoothNote();
        Q_EMIT changed();
    }
    disconnect(subscription);
}

void PrinterDiscovery::onBluetoothResult(const BleScanResult &result, QSet<QString> &reported)
{
    auto nonEmpty = [](const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); };
    QString name = nonEmpty(result.name) ? *result.name : nonEmpty(result.rawName) ? *result.rawName : result.deviceId;
    name = oneLineDeviceName(name).trimmed();
    if (name.isEmpty())
        return;
    if (!isLikelyBluetoothPrinter(name)) {
        qCDebug(lcDiscovery).noquote() << "Ignoring non-printer Bluetooth device: " + name;
        return;
    }
    if (reported.contains(name))
        return;
    reported.insert(name);
    if (!m_active)
        return;
    _printers << DiscoveredPrinter{name, name, {QStringLiteral("Bluetooth")}, std::nullopt, QString(), 0};
    Q_EMIT changed();
}

QCoro::Task<> PrinterDiscovery::stopAllDiscoveries()
{
    const QList<std::shared_ptr<ServiceBrowse>> browses = _activeDiscoveries;
    _activeDiscoveries.clear();
    for (const std::shared_ptr<ServiceBrowse> &browse : browses) {
        QCoro::Task<std::optional<QString>> stopping = m_browser.stopBrowse(browse);
        const std::optional<QString> error = co_await stopping;
        if (error)
            qCDebug(lcDiscovery).noquote() << "Error stopping a discovery: " + *error;
    }
}

std::optional<PrinterSetup> setupFor(const DiscoveredPrinter &printer)
{
    if (!printer.service)
        return std::nullopt;
    const std::optional<QString> uri = deviceUriFor(*printer.service);
    if (!uri)
        return std::nullopt;
    PrinterSetup setup;
    setup.deviceUri = *uri;
    // The scan resolved the host already; the print system resolves it again
    // itself when it prints.
    setup.connectTo = printer.service->address;
    setup.name = queueNameFrom(printer.name);
    setup.info = printer.service->txt.value(QStringLiteral("ty"), printer.name);
    setup.location = printer.service->txt.value(QStringLiteral("note"));
    setup.service = printer.service;
    return setup;
}

} // namespace quillmark
