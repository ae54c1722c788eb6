// The longest time the UI thread goes without turning its event loop while
// the program works, page by page, each shown as a user sees it:
//   ui_stalls health PRINTER       a whole health check on the Printer Health page
//   ui_stalls scan SECONDS         a Quick Setup scan over the real DNS-SD browser
//   ui_stalls print PRINTER PDF    a print followed in the print status dialog
//   ui_stalls hwinfo PASSES        hardware sampling on the Hardware Info page
//   ui_stalls strip QUEUES         the Printer Health page opened on a print system
//                                  with QUEUES queues: its strip of all printers reads
//                                  them (one card each), then reads them again
// Prints "stall <what> longest_ms=N duration_ms=N". bench/stalls.sh runs each
// against the test services.

#include "AutoInstallPage.h"
#include "HardwareInfoPage.h"
#include "Print/print_status_dialog.h"
#include "base/stall_monitor.h"
#include "discovery/printer_discovery.h"
#include "hardware_info/hardware_info_page_state.h"
#include "platform/bluetooth/qt_ble_scanner.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/launcher/url_launcher.h"
#include "platform/printing/native_printing_service.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "platform/sysinfo/linux_snapshot_source.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_strip.h"
#include "ui/app_theme.h"
#include "windows_bluetooth.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// Turns the event loop until `done` holds or `limitMs` passes; whether it held.
bool turnUntil(const std::function<bool()> &done, qint64 limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

struct Measure {
    StallMonitor monitor{2};
    QElapsedTimer clock;
    Measure()
    {
        monitor.start();
        clock.start();
    }
    int report(const char *what, bool finished)
    {
        monitor.stop();
        std::printf("stall %s longest_ms=%lld duration_ms=%lld%s\n", what,
                    static_cast<long long>(monitor.longestStallMs()), static_cast<long long>(clock.elapsed()),
                    finished ? "" : " (did not finish)");
        return finished ? 0 : 1;
    }
};

// The benchmark presses nothing that opens another program.
class FakeLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &) override { return true; }
    bool openPrinterSettings(const QUrl &) override { return true; }
};

int health(const QString &printer)
{
    NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>());
    QtProbeToolkit toolkit;
    AvahiNameResolver resolver;
    AvahiBrowser browser;
    NativePrinterDevice device([] { return std::make_unique<cups::CupsDeviceBackend>(); });
    FakeLauncher launcher;
    PrinterHealthViewModel model(spooler, {toolkit, resolver, device, browser});
    PrinterHealthPage page(model, launcher);
    page.resize(1030, 672);
    page.show();
    // The page checks the selected printer by itself once shown; let that end.
    turnUntil([&] { return model.diagnosticsSummary().has_value() && !model.isRunning(); }, 60000);
    Measure measure;
    bool finished = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await model.runHealthCheck(printer);
        finished = true;
    };
    auto task = run();
    turnUntil([&] { return finished; }, 120000);
    return measure.report("health", finished);
}

int scan(int seconds)
{
    AvahiBrowser browser;
    QtBleScanner scanner;
    WindowsBluetooth bluetooth(scanner);
    PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{std::chrono::seconds(seconds), 0ms});
    IndexNotifier index(0);
    AutoInstallPage page(&index, discovery, nullptr, QuickSetupTimings{800, 0});
    page.resize(1030, 672);
    page.show();
    Measure measure;
    turnUntil([&] { return discovery.isScanning(); }, 5000);
    const bool finished = turnUntil([&] { return !discovery.isScanning(); }, (seconds + 30) * 1000);
    std::printf("printers_listed=%lld\n", static_cast<long long>(discovery.printers().size()));
    return measure.report("scan", finished);
}

int print(const QString &printer, const QString &file)
{
    NativePrintingService service([] { return std::make_unique<cups::CupsPrintBackend>(); });
    PrintRequest request;
    request.printer = printer;
    request.filePath = file;
    request.documentName = QStringLiteral("stall benchmark");
    Measure measure;
    PrintStatusDialog dialog(service.printPdfAndTrack(request), printer, {}, service);
    dialog.show();
    const bool finished = turnUntil([&] { return dialog.isFinished(); }, 120000);
    return measure.report("print", finished && dialog.isSuccess());
}

int hwinfo(int passes)
{
    LinuxSnapshotSource source;
    IndexNotifier index(1);
    constexpr auto period = 250ms;
    HardwareInfoPage page(&index, 1, source, nullptr, period);
    page.resize(1030, 672);
    page.show();
    Measure measure;
    const qint64 until = passes * period.count();
    turnUntil([] { return false; }, until);
    return measure.report("hwinfo", page.state().data().cpuHistory.size() >= 2);
}

int strip(int queues)
{
    NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>());
    QtProbeToolkit toolkit;
    AvahiNameResolver resolver;
    AvahiBrowser browser;
    NativePrinterDevice device([] { return std::make_unique<cups::CupsDeviceBackend>(); });
    FakeLauncher launcher;
    PrinterHealthViewModel model(spooler, {toolkit, resolver, device, browser});
    PrinterHealthPage page(model, launcher);
    page.resize(1030, 672);
    PrinterStrip *strip = page.printerStrip();
    bool finished = false;
    {
        // Opened: the page checks its printer and the strip reads every queue.
        Measure measure;
        page.show();
        finished = turnUntil([&] { return strip->readingsDone() >= 1; }, 120000);
        std::printf("cards=%lld\n", static_cast<long long>(strip->cards().size()));
        measure.report("strip_first_reading", finished && strip->cards().size() == queues);
    }
    turnUntil([&] { return !model.isRunning(); }, 60000);
    Measure measure;
    strip->refresh();
    finished = turnUntil([&] { return strip->readingsDone() >= 2; }, 120000);
    return measure.report("strip_reading_again", finished && strip->cards().size() == queues);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::applyTheme(ui::ThemeMode::Light);
    const QStringList arguments = app.arguments();
    const QString what = arguments.value(1);
    if (what == QLatin1String("health") && arguments.size() == 3)
        return health(arguments[2]);
    if (what == QLatin1String("scan") && arguments.size() == 3)
        return scan(arguments[2].toInt());
    if (what == QLatin1String("print") && arguments.size() == 4)
        return print(arguments[2], arguments[3]);
    if (what == QLatin1String("hwinfo") && arguments.size() == 3)
        return hwinfo(arguments[2].toInt());
    if (what == QLatin1String("strip") && arguments.size() == 3)
        return strip(arguments[2].toInt());
    std::fprintf(stderr,
                 "usage: ui_stalls health PRINTER | scan SECONDS | print PRINTER PDF | hwinfo PASSES | strip QUEUES\n");
    return 2;
}
