// The connectivity probe: the platform's connection kinds, the DNS
// verification with its time limit, and the 30-second memory of a verified
// connection, over a fake platform and a clock the test moves.

#include "app/data/network/connectivity_service.h"
#include "app/data/network/qt_connection_monitor.h"
#include "base/blocking_wait.h"
#include "catalog_fakes.h"
#include "test_main.h"

#include <QNetworkInformation>
#include <QTest>

using namespace quillmark;
using namespace quillmark::test;
using namespace std::chrono_literals;

// This has to stand outside any namespace, because the macro specialises a template; hence the
// qualified name. The test table carries this list type in a column.
Q_DECLARE_METATYPE(QList<quillmark::ConnectionKind>)

namespace {

// The service under test with everything it depends on. Members are initialised in the order
// written here, and the service's initialiser uses the network and the clock, so both must stay
// above it.
struct Probe {
    // Shared with both fakes, so a test can change the platform's answer or the DNS result between
    // two calls of the same service.
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    ManualClock clock;
    // The look-up may take 50 ms, which keeps the silent DNS row short; a success is remembered
    // for 30 s of the manual clock.
    ConnectivityService service{std::make_unique<FakeConnectionMonitor>(network),
                                std::make_unique<FakeHostResolver>(network), QStringLiteral("verify.example"),
                                ConnectivityTimings{50ms, 30s}, clock.function()};

    bool hasInternet() { return blockingWait(service.hasInternet()); }
};

} // namespace

// Each test builds its own service, so nothing is remembered from one row to the next. The tests
// set the fake network's answers, ask the service, and then compare the verdict, the recorded
// look-ups and the log lines.
class TestCatalogConnectivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void platformAnswerAndLookUp_data()
    {
        QTest::addColumn<QList<ConnectionKind>>("kinds");
        QTest::addColumn<int>("dns");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("checkLine");

        // The table carries the DNS behaviour as an int; the test casts it back to the enum.
        const int resolves = int(FakeNetwork::Dns::Resolves);
        const int notFound = int(FakeNetwork::Dns::NotFound);
        const int silent = int(FakeNetwork::Dns::Silent);
        using K = ConnectionKind;
        QTest::newRow("wifi, resolves") << QList<K>{K::Wifi} << resolves << true
                                        << "Connectivity check: [wifi] => platformConnected=true";
        // A connected platform is not enough: the failed look-up makes the answer false.
        QTest::newRow("ethernet and vpn, not found") << QList<K>{K::Ethernet, K::Vpn} << notFound << false
                                                     << "Connectivity check: [ethernet, vpn] => platformConnected=true";
        QTest::newRow("mobile, silent DNS")
            << QList<K>{K::Mobile} << silent << false << "Connectivity check: [mobile] => platformConnected=true";
        // Without a connected kind and nothing remembered, the look-up decides.
        QTest::newRow("none, resolves") << QList<K>{K::None} << resolves << true
                                        << "Connectivity check: [none] => platformConnected=false";
        QTest::newRow("bluetooth, not found") << QList<K>{K::Bluetooth} << notFound << false
                                              << "Connectivity check: [bluetooth] => platformConnected=false";
        // Like Bluetooth, this kind does not count as connected, yet a successful look-up still
        // makes the answer true.
        QTest::newRow("other, resolves") << QList<K>{K::Other} << resolves << true
                                         << "Connectivity check: [other] => platformConnected=false";
    }
    void platformAnswerAndLookUp()
    {
        QFETCH(QList<ConnectionKind>, kinds);
        QFETCH(int, dns);
        QFETCH(bool, connected);
        QFETCH(QString, checkLine);
        CatalogLogCapture log;
        Probe probe;
        probe.network->kinds = kinds;
        probe.network->dns = FakeNetwork::Dns(dns);

        QCOMPARE(probe.hasInternet(), connected);
        // Exactly one look-up, of the configured host, whichever kinds the platform reports.
        QCOMPARE(probe.network->lookedUp, QStringList{QStringLiteral("verify.example")});
        QVERIFY(log.contains(QStringLiteral("quillmark.catalog.net: ") + checkLine));
        const QString verdict = dns == int(FakeNetwork::Dns::Resolves)
            ? QStringLiteral("Internet verification lookup -> true")
            : dns == int(FakeNetwork::Dns::NotFound)
            ? QStringLiteral("Internet verification failed: Host not found")
            : QStringLiteral("Internet verification failed: no answer within 50 ms");
        QVERIFY2(log.contains(QStringLiteral("quillmark.catalog.net: ") + verdict), qPrintable(log.lines().join('\n')));
        // A look-up that never answers is given up, not left running.
        QCOMPARE(probe.network->aborted.size(), dns == int(FakeNetwork::Dns::Silent) ? 1 : 0);
    }

    void memoryOfAVerifiedConnection_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("lookUpAgain");
        QTest::newRow("29 s later") << 29 << false;
        // The limit is inclusive: at an age of exactly 30 s the memory still counts, at 31 s it
        // does not.
        QTest::newRow("30 s later") << 30 << false;
        QTest::newRow("31 s later") << 31 << true;
    }
    void memoryOfAVerifiedConnection()
    {
        QFETCH(int, secondsLater);
        QFETCH(bool, lookUpAgain);
        CatalogLogCapture log;
        Probe probe;
        // Needs one real success first, since that is what fills the memory.
        QVERIFY(probe.hasInternet());

        // The platform now reports nothing and DNS fails: only the memory says yes.
        probe.network->kinds = {ConnectionKind::None};
        probe.network->dns = FakeNetwork::Dns::NotFound;
        // Moving the clock ages the memory without any waiting.
        probe.clock.now += std::chrono::seconds(secondsLater);
        QCOMPARE(probe.hasInternet(), !lookUpAgain);
        // An answer from memory costs no second look-up; an expired one leads to a new look-up,
        // which fails here.
        QCOMPARE(probe.network->lookedUp.size(), lookUpAgain ? 2 : 1);
        const QString cached = QStringLiteral(
            "quillmark.catalog.net: Connectivity check: [none] => returning cached connected=true (age=%1s)");
        QCOMPARE(log.contains(cached.arg(secondsLater)), !lookUpAgain);
    }

    void failedVerificationIsNotRemembered()
    {
        Probe probe;
        probe.network->dns = FakeNetwork::Dns::NotFound;
        QVERIFY(!probe.hasInternet());
        probe.network->kinds = {ConnectionKind::None};
        probe.network->dns = FakeNetwork::Dns::Resolves;
        // Had the failure been remembered, this call would answer from memory. Instead it looks up
        // again and succeeds, which the count of 2 confirms.
        QVERIFY(probe.hasInternet());
        QCOMPARE(probe.network->lookedUp.size(), 2);

        // A later failure while the platform reports a connection forgets the success.
        probe.network->kinds = {ConnectionKind::Wifi};
        probe.network->dns = FakeNetwork::Dns::NotFound;
        // The success is still fresh, but with Wi-Fi reported the service verifies anew instead of
        // using its memory.
        QVERIFY(!probe.hasInternet());
        probe.network->kinds = {ConnectionKind::None};
        // The clock has not moved, so the earlier success would still be young enough to count.
        // The answer false and the fourth look-up show that it was dropped.
        QVERIFY(!probe.hasInternet());
        QCOMPARE(probe.network->lookedUp.size(), 4);
    }

    void failingMonitorAnswersFromMemory_data()
    {
        QTest::addColumn<bool>("verifiedBefore");
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("connected");
        QTest::newRow("nothing verified") << false << 0 << false;
        QTest::newRow("verified 10 s before") << true << 10 << true;
        // 40 s is past the 30 s limit, so a failing monitor does not extend the memory.
        QTest::newRow("verified 40 s before") << true << 40 << false;
    }
    void failingMonitorAnswersFromMemory()
    {
        QFETCH(bool, verifiedBefore);
        QFETCH(int, secondsLater);
        QFETCH(bool, connected);
        CatalogLogCapture log;
        Probe probe;
        if (verifiedBefore)
            QVERIFY(probe.hasInternet());
        probe.network->monitorFails = true;
        probe.clock.now += std::chrono::seconds(secondsLater);
        // Counted after the optional first check, so it is 1 or 0 depending on the row.
        const int lookUps = int(probe.network->lookedUp.size());

        QCOMPARE(probe.hasInternet(), connected);
        // When the monitor throws, the service does not fall back on a look-up, unlike when the
        // platform reports no connection; the memory alone decides.
        QCOMPARE(probe.network->lookedUp.size(), lookUps);
        QVERIFY(log.contains(
            QStringLiteral("quillmark.catalog.net: ERROR: Connectivity check failed | the monitor is gone")));
    }

    // The real resolver, on names that need no network.
    void systemResolver_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("resolved");
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("no name") << "" << false;
    }
    void systemResolver()
    {
        QFETCH(QString, host);
        QFETCH(bool, resolved);
        auto network = std::make_shared<FakeNetwork>();
        // Only the resolver is real here. Timings and clock are left to the constructor's
        // defaults, so the 50 ms of the other tests do not apply.
        ConnectivityService service(std::make_unique<FakeConnectionMonitor>(network), makeSystemHostResolver(), host);
        QCOMPARE(blockingWait(service.verifyInternet()), resolved);
    }

    void platformMonitorTellsOrFails()
    {
        QtConnectionMonitor monitor;
        // Whether Qt has a network information backend depends on the system, so both outcomes are
        // accepted. The instance stays null until a backend is loaded, which is why it is asked
        // for only after the monitor has been built.
        if (!QNetworkInformation::instance()) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, monitor.currentKinds());
            return;
        }
        // The kind itself depends on the machine; only the size of the list is fixed.
        QCOMPARE(monitor.currentKinds().size(), 1);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestCatalogConnectivity)
#include "tst_catalog_connectivity.moc"
