// The platform's registrations: every seam the application looks up is
// registered on every platform (a look-up of a missing one aborts the
// program), nothing is built at registration, and the stand-ins for what a
// platform lacks report "not available on this system" as a state.

#include "base/blocking_wait.h"
#include "base/service_registry.h"
#include "desktop_plugins.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "platform/bluetooth/ble_scanner.h"
#include "platform/device/printer_device.h"
#include "platform/dnssd/name_resolver.h"
#include "platform/dnssd/unavailable_service_browser.h"
#include "platform/launcher/url_launcher.h"
#include "platform/printing/unavailable_printing_service.h"
#include "platform/probes/probe_toolkit.h"
#include "platform/sysinfo/snapshot_source.h"
#include "platform_plugins.h"
#include "printer_health/printer_ffi_interface.h"
#include "test_main.h"
#include "windows_bluetooth.h"

#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

class TestPlatformPlugins : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySeamIsRegisteredAndNothingBuilt()
    {
        ServiceRegistry registry;
        registerDesktopPlugins(registry);
        QVERIFY(registry.isRegistered<Spooler>());
        QVERIFY(registry.isRegistered<PrintingService>());
        QVERIFY(registry.isRegistered<ServiceBrowser>());
        QVERIFY(registry.isRegistered<NameResolver>());
        QVERIFY(registry.isRegistered<PrinterDevice>());
        QVERIFY(registry.isRegistered<BleScanner>());
        QVERIFY(registry.isRegistered<ProbeToolkit>());
        QVERIFY(registry.isRegistered<UrlLauncher>());
        QVERIFY(registry.isRegistered<SnapshotSource>());
        QCOMPARE(registry.instanceCount(), 0);
    }

    void standInsReportNotAvailable()
    {
        const auto printing = makeUnavailablePrintingService();
        bool failed = false;
        try {
            blockingWait(printing->listPrinters());
        } catch (const std::exception &error) {
            failed = QString::fromUtf8(error.what()).contains(QStringLiteral("not available on this system"));
        }
        QVERIFY(failed);

        UnavailableServiceBrowser browser;
        const ServiceBrowser::BrowseOrError started = QCoro::waitFor(browser.startBrowse(QStringLiteral("_ipp._tcp")));
        QCOMPARE(std::get<BrowseError>(started).kind, BrowseError::Kind::NotAvailable);

        // A scan over it ends in a state, not an error.
        test::FakeBleScanner scanner;
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{10ms, 0ms});
        QCoro::waitFor(discovery.findPrinters());
        QCOMPARE(discovery.statusMessage(),
                 QStringLiteral("Network printer discovery is not available on this system"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestPlatformPlugins)
#include "tst_platform_plugins.moc"
