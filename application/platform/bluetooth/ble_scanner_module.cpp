/*
 * Forwards the scanner calls to a scanner that a separately loaded module creates, and passes that
 * scanner's signals on as its own. Each call first goes through loaded(), which keeps either the
 * scanner or the text of the problem. A failed load shows as an unavailable adapter or as an
 * exception from startScan.
 */
#include "platform/bluetooth/ble_scanner_module.h"

#include "base/logging.h"
#include "base/module_path.h"

namespace quillmark {

namespace {

// Stands for the module's scanner, made on the first call.
class ModuleBleScanner : public BleScanner {
public:
    QCoro::Task<BleAdapterState> adapterState() override
    {
        BleScanner *scanner = loaded();
        if (!scanner)
            co_return BleAdapterState::Unavailable;
        co_return co_await scanner->adapterState();
    }
    QCoro::Task<> startScan() override
    {
        BleScanner *scanner = loaded();
        if (!scanner)
            throw std::runtime_error("Bluetooth support could not be loaded: " + m_problem.toStdString());
        co_await scanner->startScan();
    }
    QCoro::Task<> stopScan() override
    {
        // With no scanner there is nothing to stop, so a failed load is not an error here.
        if (BleScanner *scanner = loaded())
            co_await scanner->stopScan();
    }

private:
    BleScanner *loaded()
    {
        // A recorded problem is final: a failed load is not tried again.
        if (m_scanner || !m_problem.isEmpty())
            return m_scanner.get();
        using Create = BleScanner *(*)();
        const auto create = reinterpret_cast<Create>(
            moduleEntry(QStringLiteral(QUILLMARK_BLUETOOTH_MODULE), "quillmark_create_ble_scanner", m_problem));
        if (!create) {
            qCWarning(lcBluetooth) << "cannot load the Bluetooth module:" << m_problem;
            return nullptr;
        }
        m_scanner.reset(create());
        // Signals are chained to signals, so listeners can connect to this object before the
        // module is loaded.
        connect(m_scanner.get(), &BleScanner::result, this, &BleScanner::result);
        connect(m_scanner.get(), &BleScanner::scanError, this, &BleScanner::scanError);
        connect(m_scanner.get(), &BleScanner::finished, this, &BleScanner::finished);
        return m_scanner.get();
    }

    std::unique_ptr<BleScanner> m_scanner;
    QString m_problem;
};

} // namespace

std::unique_ptr<BleScanner> makeBleScanner()
{
    return std::make_unique<ModuleBleScanner>();
}

} // namespace quillmark
