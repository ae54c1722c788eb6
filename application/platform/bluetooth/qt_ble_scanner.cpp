#include "platform/bluetooth/qt_ble_scanner.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <stdexcept>

namespace quillmark {

QString printableAscii(const QString &name)
{
    QString kept;
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            kept += c;
    return kept.trimmed();
}

QtBleScanner::QtBleScanner(QObject *parent) : BleScanner(parent)
{
    qRegisterMetaType<BleScanResult>();
}

QBluetoothDeviceDiscoveryAgent *QtBleScanner::agent()
{
    if (m_agent)
        return m_agent;
    m_agent = new QBluetoothDeviceDiscoveryAgent(this);
    m_agent->setLowEnergyDiscoveryTimeout(0); // we stop it ourselves
    auto report = [this](const QBluetoothDeviceInfo &info) {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        BleScanResult scanned;
        scanned.deviceId = info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                                   : info.address().toString();
        scanned.rawName = info.name();
        scanned.name = printableAscii(info.name());
        Q_EMIT result(scanned);
    };
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, report);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
            [report](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { report(info); });
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [this](QBluetoothDeviceDiscoveryAgent::Error) { Q_EMIT scanError(m_agent->errorString()); });
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &BleScanner::finished);
    connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, &BleScanner::finished);
    return m_agent;
}

QCoro::Task<BleAdapterState> QtBleScanner::adapterState()
{
    const QList<QBluetoothHostInfo> adapters = QBluetoothLocalDevice::allDevices();
    if (adapters.isEmpty())
        co_return BleAdapterState::Unavailable;
    QBluetoothLocalDevice local(adapters.first().address());
    if (!local.isValid())
        co_return BleAdapterState::Unavailable;
    co_return local.hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::PoweredOff
                                                                       : BleAdapterState::PoweredOn;
}

QCoro::Task<> QtBleScanner::startScan()
{
    QBluetoothDeviceDiscoveryAgent *discovery = agent();
    discovery->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    if (discovery->error() != QBluetoothDeviceDiscoveryAgent::NoError)
        throw std::runtime_error(discovery->errorString().toStdString());
    co_return;
}

QCoro::Task<> QtBleScanner::stopScan()
{
    if (m_agent && m_agent->isActive())
        m_agent->stop();
    co_return;
}

} // namespace quillmark
