/*
 * Runs Bluetooth LE discovery on a worker thread and brings what it finds back to the scanner's
 * own thread. Requests go to the worker as calls that are awaited for at most m_answerLimit; an
 * empty optional means no answer came in time and becomes an exception. Results travel the other
 * way as signals, from the discovery agent through the worker to the scanner. The first state
 * query or start creates the thread, and the first start creates the agent on it.
 */
#include "platform/bluetooth/qt_ble_scanner.h"

#include "base/worker_thread.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>

#include <stdexcept>

namespace quillmark {

// Lives on the scanner's thread: every QtBluetooth call happens here.
class BleAgentWorker : public QObject {
    Q_OBJECT
public:
    // Ends a running scan before the agent, a child of this object, is deleted with it.
    ~BleAgentWorker() override { stop(); }

    BleAdapterState adapterState()
    {
        const QList<QBluetoothHostInfo> adapters = QBluetoothLocalDevice::allDevices();
        if (adapters.isEmpty())
            return BleAdapterState::Unavailable;
        // Only the first adapter listed counts, also when there are several.
        QBluetoothLocalDevice local(adapters.first().address());
        if (!local.isValid())
            return BleAdapterState::Unavailable;
        // Any mode but powered off is on, whether connectable or discoverable.
        return local.hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::PoweredOff
                                                                         : BleAdapterState::PoweredOn;
    }

    // Empty when the scan started, else the reason it did not.
    QString start()
    {
        QBluetoothDeviceDiscoveryAgent *discovery = agent();
        discovery->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // Catches a start that fails at once; later errors arrive through scanError.
        if (discovery->error() != QBluetoothDeviceDiscoveryAgent::NoError)
            return discovery->errorString();
        return QString();
    }

    void stop()
    {
        if (m_agent && m_agent->isActive())
            m_agent->stop();
    }

Q_SIGNALS:
    void result(const quillmark::BleScanResult &result);
    void scanError(const QString &message);
    void finished();

private:
    // Made on first use, not in the constructor, because the worker is constructed on the caller's
    // thread.
    QBluetoothDeviceDiscoveryAgent *agent()
    {
        if (m_agent)
            return m_agent;
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        m_agent->setLowEnergyDiscoveryTimeout(0); // the caller stops it
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &BleAgentWorker::report);
        // A device already reported is reported again when its data changes, so listeners can get
        // the same deviceId repeatedly.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { report(info); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error) { Q_EMIT scanError(m_agent->errorString()); });
        // A stopped scan ends as canceled, one that ends by itself as finished; listeners get
        // finished for both.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &BleAgentWorker::finished);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, &BleAgentWorker::finished);
        return m_agent;
    }

    void report(const QBluetoothDeviceInfo &info)
    {
        // Tests one bit, so a device with both classic and LE passes and a classic-only one is
        // dropped.
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        BleScanResult scanned;
        // macOS gives no device addresses; there the UUID identifies the device.
        scanned.deviceId =
            info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
        scanned.rawName = info.name();
        // "Café 2 " becomes "Caf 2" here and stays whole in rawName. A device without a name gets
        // empty strings, not empty optionals.
        scanned.name = printableAscii(info.name());
        Q_EMIT result(scanned);
    }

    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
};

QtBleScanner::QtBleScanner(std::chrono::milliseconds answerLimit, QObject *parent)
    : BleScanner(parent), m_answerLimit(answerLimit)
{
    // The result signal is queued between threads, which needs its argument type registered.
    qRegisterMetaType<BleScanResult>();
}

// Defined here because the header only declares WorkerThread, and unique_ptr needs the full type
// to delete it.
QtBleScanner::~QtBleScanner() = default;

WorkerThread &QtBleScanner::thread()
{
    if (m_thread)
        return *m_thread;
    // Connected before the thread takes the worker, so no signal is missed; Qt chooses direct or
    // queued delivery at each emit.
    auto worker = std::make_unique<BleAgentWorker>();
    // What the agent reports comes over to this (the UI) thread.
    connect(worker.get(), &BleAgentWorker::result, this, &BleScanner::result);
    connect(worker.get(), &BleAgentWorker::scanError, this, &BleScanner::scanError);
    connect(worker.get(), &BleAgentWorker::finished, this, &BleScanner::finished);
    m_thread = std::make_unique<WorkerThread>(QStringLiteral("bluetooth"), std::move(worker));
    return *m_thread;
}

QCoro::Task<BleAdapterState> QtBleScanner::adapterState()
{
    QCoro::Task<std::optional<BleAdapterState>> asking =
        thread().call<BleAgentWorker>([](BleAgentWorker &agent) { return agent.adapterState(); }, m_answerLimit);
    const std::optional<BleAdapterState> state = co_await asking;
    if (!state)
        throw std::runtime_error("the Bluetooth service did not answer");
    co_return *state;
}

QCoro::Task<> QtBleScanner::startScan()
{
    WorkerThread &worker = thread();
    // A start that answers after the limit is stopped again: nobody follows it.
    QCoro::Task<std::optional<QString>> starting =
        worker.call<BleAgentWorker>([](BleAgentWorker &agent) { return agent.start(); }, m_answerLimit,
                                    [&worker](const QString &lateError) {
                                        // An empty text means the scan did start; after a late
                                        // failure there is nothing to stop.
                                        if (lateError.isEmpty())
                                            worker.post<BleAgentWorker>([](BleAgentWorker &agent) { agent.stop(); });
                                    });
    const std::optional<QString> error = co_await starting;
    // No value is a timeout, an empty text a running scan, and any other text the reason for
    // failure.
    if (!error)
        throw std::runtime_error("the Bluetooth service did not answer");
    if (!error->isEmpty())
        throw std::runtime_error(error->toStdString());
}

QCoro::Task<> QtBleScanner::stopScan()
{
    // Without a thread no scan was ever started, so none is created just to stop it.
    if (!m_thread)
        co_return;
    QCoro::Task<std::optional<bool>> stopping = m_thread->call<BleAgentWorker>(
        [](BleAgentWorker &agent) {
            agent.stop();
            // Agent stop() returns nothing; the value only tells an answer from a timeout.
            return true;
        },
        m_answerLimit);
    const std::optional<bool> stopped = co_await stopping;
    if (!stopped)
        throw std::runtime_error("the Bluetooth service did not answer");
}

} // namespace quillmark

#include "qt_ble_scanner.moc"

quillmark::BleScanner *quillmark_create_ble_scanner()
{
    // The caller owns the scanner, which has no parent and the default answer limit of 5000 ms.
    return new quillmark::QtBleScanner();
}
