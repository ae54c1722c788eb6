// A printer event's actions open the window where the event can be looked
// into: "Check printer" the Printer Health page with that printer chosen,
// "Open queue" the Print Queue page following its jobs, whether the printers
// have loaded yet or not.

#include "Print/PrintingQueuePage.h"
#include "base/service_registry.h"
#include "discovery_fakes.h"
#include "hardware_fakes.h"
#include "health_fakes.h"
#include "main.h"
#include "my_home_page.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printing_fakes.h"
#include "test_main.h"
#include "test_support.h"

#include <QTest>

using namespace quillmark;

// The test functions share one window, which initTestCase builds and cleanupTestCase deletes. They
// build on each other in the order written, which is the order Qt Test runs them in: the first
// waits for the printers, the last takes them as loaded.
class TestEventPages : public QObject {
    Q_OBJECT
private:
    // Outlives the window: cleanupTestCase deletes m_app, while this member goes with the test
    // object.
    ServiceRegistry m_registry;
    MyApp *m_app = nullptr;
    MyHomePage *home() const { return m_app->homePage(); }
    // Searched anew at each call; null while the home page holds no such page.
    PrinterHealthPage *healthPage() const { return home()->findChild<PrinterHealthPage *>(); }
    PrintingQueuePage *queuePage() const { return home()->findChild<PrintingQueuePage *>(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Fakes stand in for the printing, discovery and hardware services, registered before
        // appMain is given the registry.
        m_registry.registerLazySingleton<PrintingService>([] {
            auto service = std::make_unique<test::FakePrintingService>();
            service->printers = {{QStringLiteral("Office"), true}, {QStringLiteral("Back Room"), false}};
            return service;
        });
        m_registry.registerLazySingleton<Spooler>([] {
            auto spooler = std::make_unique<test::FakeSpooler>();
            spooler->printers = {QStringLiteral("Office"), QStringLiteral("Back Room")};
            // The tests ask for Back Room first, which is not the default, so a page that merely
            // took the default printer would fail.
            spooler->defaultPrinter = QStringLiteral("Office");
            return spooler;
        });
        m_registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<test::FakeProbeToolkit>(); });
        m_registry.registerLazySingleton<NameResolver>([] { return std::make_unique<test::FakeNameResolver>(); });
        m_registry.registerLazySingleton<PrinterDevice>([] { return std::make_unique<test::FakePrinterDevice>(); });
        m_registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<test::FakeLauncher>(); });
        m_registry.registerLazySingleton<ServiceBrowser>([] { return std::make_unique<test::FakeServiceBrowser>(); });
        m_registry.registerLazySingleton<BleScanner>([] { return std::make_unique<test::FakeBleScanner>(); });
        m_registry.registerLazySingleton<SnapshotSource>([] {
            auto source = std::make_unique<test::FakeSnapshotSource>();
            source->fallbackSnapshot = test::sampleSnapshot();
            return source;
        });
        m_app = appMain(m_registry);
        m_app->resize(1280, 800);
        // Asked before the window shows, as `Quillmark --check-printer` does.
        home()->openPrinterHealth(QStringLiteral("Back Room"));
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
    }
    void cleanupTestCase() { delete m_app; }

    // Looks at the request made in initTestCase before the window was shown.
    void checkPrinterBeforeThePrintersLoad()
    {
        QCOMPARE(home()->currentPage(), healthPage());
        // The page is current at once, but the printers may arrive later, so their count is waited
        // for; the choice must have survived their loading.
        QTRY_COMPARE(healthPage()->model().printers().size(), 2);
        QCOMPARE(healthPage()->model().selectedPrinter(), std::optional<QString>(QStringLiteral("Back Room")));
        test::saveScreenshot(m_app, QStringLiteral("event-check-printer"));
    }

    void openQueueFollowsThatPrinter()
    {
        home()->openPrintQueue(QStringLiteral("Back Room"));
        QCOMPARE(home()->currentPage(), queuePage());
        // Waits for a value first, since the next line reads through the optional; that line waits
        // too, as another printer may be selected for a moment.
        QTRY_VERIFY(queuePage()->selectedPrinter().has_value());
        QTRY_COMPARE(queuePage()->selectedPrinter()->name, QStringLiteral("Back Room"));
        test::saveScreenshot(m_app, QStringLiteral("event-open-queue"));
    }

    // Moves the choice from Back Room to Office and compares without waiting, as the printers are
    // there since checkPrinterBeforeThePrintersLoad.
    void checkPrinterOnceLoaded()
    {
        home()->openPrinterHealth(QStringLiteral("Office"));
        QCOMPARE(home()->currentPage(), healthPage());
        QCOMPARE(healthPage()->model().selectedPrinter(), std::optional<QString>(QStringLiteral("Office")));
    }
};

QUILLMARK_TEST_MAIN(TestEventPages)
#include "tst_event_pages.moc"
