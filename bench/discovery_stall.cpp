// Discovery benchmark, the page's half: the Quick Setup page over the real
// DNS-SD browser while many printers are announced at once, each on a host of
// its own. Prints how long until all are listed and the longest time the UI
// thread went without turning its event loop meanwhile.
//   discovery_stall [COUNT]   (run by bench/discovery.sh against the test services)

#include "AutoInstallPage.h"
#include "base/stall_monitor.h"
#include "discovery/printer_discovery.h"
#include "platform/bluetooth/qt_ble_scanner.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "service_announcer.h"
#include "ui/app_theme.h"
#include "widget/printer_list.h"
#include "windows_bluetooth.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <thread>

using namespace quillmark;
using namespace std::chrono_literals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    ui::applyTheme(ui::ThemeMode::Light);

    AvahiBrowser browser;
    QtBleScanner scanner;
    WindowsBluetooth bluetooth(scanner);
    PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{60s, 0ms});
    IndexNotifier index(0);
    AutoInstallPage page(&index, discovery, nullptr, QuickSetupTimings{800, 0});
    page.resize(1030, 672); // the page area of a 1280 x 720 window
    page.show();
    QElapsedTimer waited;
    waited.start();
    while (!discovery.isScanning() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The browses are up once the first (test services') printers are listed.
    while (discovery.printers().isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    auto benchPrinters = [&discovery] {
        int listed = 0;
        for (const DiscoveredPrinter &printer : discovery.printers())
            listed += printer.name.startsWith(QLatin1String("Bench Printer "));
        return listed;
    };

    StallMonitor monitor(2);
    monitor.start();
    QElapsedTimer sinceAnnounced;
    sinceAnnounced.start();
    // The announcer waits for the responder; not on the thread being measured.
    test::ServiceAnnouncer announcer;
    bool announced = false;
    std::thread announcing(
        [&] { announced = announcer.announce(test::ServiceAnnouncer::printers("Bench Printer", count)); });
    // Until every printer is listed and has its card on the page.
    auto allShown = [&] {
        return benchPrinters() == count && page.printerList()->cards().size() == discovery.printers().size();
    };
    while (!allShown() && sinceAnnounced.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 listedMs = sinceAnnounced.elapsed();
    monitor.stop();
    announcing.join();
    if (!announced) {
        std::fprintf(stderr, "discovery_stall: %s\n", qPrintable(announcer.error()));
        return 1;
    }
    std::printf("services=%d listed=%d all_listed_ms=%lld longest_stall_ms=%lld\n", count, benchPrinters(),
                static_cast<long long>(listedMs), static_cast<long long>(monitor.longestStallMs()));
    return 0;
}
