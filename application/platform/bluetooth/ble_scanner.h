#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace quillmark {

// One advertisement seen by a Bluetooth LE scan.
struct BleScanResult {
    QString deviceId;
    std::optional<QString> name;    // printable ASCII only, trimmed
    std::optional<QString> rawName; // as advertised
};

enum class BleAdapterState { PoweredOn, PoweredOff, Unavailable };

// How long the Bluetooth half of a Quick Setup scan takes; tests pass shorter ones.
namespace bluetooth_timings {
inline constexpr std::chrono::milliseconds scan{10000};         // one LE scan runs this long
inline constexpr std::chrono::milliseconds resultsAfter{10000}; // the scan's half waits this long for results
inline constexpr std::chrono::milliseconds answerLimit{5000};   // the most the adapter may take to answer a query
} // namespace bluetooth_timings

// The platform's Bluetooth LE scanner.
class BleScanner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The adapter's state; fails (throws) when it cannot be read.
    virtual QCoro::Task<BleAdapterState> adapterState() = 0;
    virtual QCoro::Task<> startScan() = 0; // may throw
    virtual QCoro::Task<> stopScan() = 0;  // may throw

Q_SIGNALS:
    void result(const quillmark::BleScanResult &result);
    void scanError(const QString &message);
    void finished();
};

// The advertised name with every character outside printable ASCII removed, trimmed.
QString printableAscii(const QString &name);

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::BleScanResult)
