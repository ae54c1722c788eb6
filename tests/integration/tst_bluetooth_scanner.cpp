// The Bluetooth LE scanner over QtBluetooth when BlueZ stalls: QtBluetooth asks
// BlueZ over D-Bus and waits for the answers, so a BlueZ that answers late must
// cost the UI thread nothing and the scan no more than the scanner's limit.
// The "BlueZ" here owns org.bluez on a private system bus and answers every
// call only after a while.

#include "base/worker_thread.h"
#include "platform/bluetooth/qt_ble_scanner.h"
#include "test_main.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

class StallingBluez : public QDBusVirtualObject {
public:
    explicit StallingBluez(QDBusConnection connection) : m_connection(std::move(connection)) {}
    std::atomic_int calls = 0;
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        ++calls;
        message.setDelayedReply(true);
        // The answer waits on this (the test's) thread, whichever thread
        // QtDBus hands the call over on.
        QMetaObject::invokeMethod(&m_answers, [this, message] {
            auto *answer = new QTimer(&m_answers);
            answer->setSingleShot(true);
            connect(answer, &QTimer::timeout, answer, [this, message, answer] {
                m_connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("stalled")));
                answer->deleteLater();
            });
            answer->start(m_answerDelay);
        });
        return true;
    }
    // From now on every call, and every call still waiting, is answered at once.
    void answerAtOnce()
    {
        m_answerDelay = 0ms;
        for (QTimer *pending : m_answers.findChildren<QTimer *>())
            if (pending->isActive())
                pending->start(0);
    }

private:
    QDBusConnection m_connection;
    std::chrono::milliseconds m_answerDelay = 500ms;
    QObject m_answers; // the pending answers' timers
};

// Whether a task ends in an exception (QCoro::waitFor would never return
// from a task that throws).
template <typename T>
QCoro::Task<bool> endsInFailure(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (const std::exception &) {
        co_return true;
    }
    co_return false;
}

} // namespace

class TestBluetoothScanner : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<StallingBluez> m_bluez;

private Q_SLOTS:
    void initTestCase()
    {
        const QString bus = qEnvironmentVariable("QUILLMARK_TEST_BARE_DBUS");
        QVERIFY(!bus.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.toUtf8()); // before QtBluetooth first looks
        QDBusConnection connection = QDBusConnection::connectToBus(bus, QStringLiteral("stalling-bluez"));
        QVERIFY(connection.isConnected());
        m_bluez = std::make_unique<StallingBluez>(connection);
        QVERIFY(connection.registerVirtualObject(QStringLiteral("/"), m_bluez.get(), QDBusConnection::SubPath));
        QVERIFY(connection.registerService(QStringLiteral("org.bluez")));
    }
    void cleanupTestCase()
    {
        // The scanner left its thread inside QtBluetooth's call to the
        // stalling BlueZ; it must have ended before the process tears down
        // the D-Bus globals that call uses.
        m_bluez->answerAtOnce();
        QTRY_COMPARE_WITH_TIMEOUT(WorkerThread::leftBehind(), 0, 30000);
        QDBusConnection connection(QStringLiteral("stalling-bluez"));
        connection.unregisterService(QStringLiteral("org.bluez"));
        connection.unregisterObject(QStringLiteral("/"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stalling-bluez"));
    }

    void aStallingBluezCostsTheUiThreadNothing()
    {
        QtBleScanner scanner(100ms);
        QCoro::Task<BleAdapterState> asking = scanner.adapterState();
        // The call came back at once; the question is still out.
        QVERIFY(!asking.isReady());
        bool turned = false;
        QTimer::singleShot(0, this, [&turned] { turned = true; });
        QTRY_VERIFY(turned);
        QVERIFY(!asking.isReady());

        // The scanner's limit ends the wait: the adapter counts as unreadable.
        QVERIFY(QCoro::waitFor(endsInFailure(std::move(asking))));
        QVERIFY(m_bluez->calls >= 1); // it did ask BlueZ
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestBluetoothScanner)
#include "tst_bluetooth_scanner.moc"
