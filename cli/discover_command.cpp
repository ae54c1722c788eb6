/*
 * Scans for printers on the network and over Bluetooth LE for a limited time and reports what it
 * found. One PrinterDiscovery gathers both sources; its changed signal drives the progress lines
 * in text mode and takes the time of the first printer in both modes. When the scan has ended, the
 * text path writes only a closing summary, while the JSON path asks for the installed queues and
 * writes one object holding the printers.
 */
#include "base/record.h"
#include "base/service_registry.h"
#include "cli_support.h"
#include "discovery/printer_discovery.h"
#include "platform/bluetooth/ble_scanner.h"
#include "platform/dnssd/service_browser.h"
#include "platform/printing/printer_admin.h"
#include "windows_bluetooth.h"

#include <QElapsedTimer>

namespace quillmark::cli {

namespace {

// An empty `installed` means that the print system did not answer, which is not the same as an
// empty list of queues; in both cases installed_queue comes out as null.
Record printerJson(const DiscoveredPrinter &printer, const std::optional<QList<InstalledPrinter>> &installed)
{
    Record record{{QStringLiteral("name"), printer.name},
                  {QStringLiteral("model"), printer.model},
                  {QStringLiteral("connections"), variantList(printer.connections)},
                  {QStringLiteral("ip"), printer.ip ? QVariant(*printer.ip) : nullValue()}};
    // The address and port keys are left out when there is no address, unlike ip, which is then
    // null.
    if (!printer.address.isEmpty()) {
        record.insert(QStringLiteral("address"), printer.address);
        record.insert(QStringLiteral("port"), qint64(printer.port));
    }
    // Whether it can be set up without a driver, and the queue that prints to
    // it already (null when none, or when the print system did not answer).
    record.insert(QStringLiteral("driverless"), printer.service && isDriverless(*printer.service));
    // A queue can be matched only through the announced service, so a printer without one, such as
    // a find that carries no service, has no installed queue and is not driverless.
    const std::optional<QString> queue =
        printer.service && installed ? installedQueueFor(*printer.service, *installed) : std::nullopt;
    record.insert(QStringLiteral("installed_queue"), queue ? QVariant(*queue) : nullValue());
    return record;
}

} // namespace

int runDiscover(const QStringList &arguments, Output &io)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Find printers on the network (DNS-SD: _ipp._tcp, _ipps._tcp, _pdl-datastream._tcp) and nearby over "
        "Bluetooth LE."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("How long to look, in seconds (default 15)."), QStringLiteral("S"),
                                     QStringLiteral("15"));
    parser.addOption(timeout);
    const QCommandLineOption stats(
        QStringLiteral("stats"), QStringLiteral("Also print how long after the scan's start the first printer came."));
    parser.addOption(stats);
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON (no progress lines)."));
    if (const int done = parseWithJson(parser, json, QStringLiteral("discover"), arguments, 0, io); done >= 0)
        return done;
    bool ok = false;
    const double seconds = parser.value(timeout).toDouble(&ok);
    // The upper limit itself is allowed and 0 is not: 3600 passes, while 0, 3601 and text that is
    // no number are usage errors.
    if (!ok || seconds <= 0 || seconds > 3600) {
        io.err << kProgram << " discover: --timeout takes a number of seconds between 0 and 3600\n";
        return UsageError;
    }
    const bool asJson = parser.isSet(json);
    // Fractions of a second count, to the nearest millisecond: 2.5 becomes 2500 ms.
    const auto span = std::chrono::milliseconds(qRound64(seconds * 1000));

    ServiceRegistry &registry = platform();
    // Declared before the discovery that is built on it, so it is destroyed after it. Both get the
    // same span.
    WindowsBluetooth bluetooth(registry.get<BleScanner>(), span);
    PrinterDiscovery discovery(registry.get<ServiceBrowser>(), bluetooth,
                               DiscoveryTimings{span, std::chrono::milliseconds(0)});
    // The number of entries already written, and so the index of the next one. Each signal writes
    // only what lies beyond it; an entry already written is not written again if it changes later.
    int printed = 0;
    QString lastBluetoothStatus;
    QElapsedTimer sinceStart;
    qint64 firstPrinterMs = -1;
    QObject::connect(&discovery, &PrinterDiscovery::changed, &discovery, [&] {
        // This stands before the return for JSON, so that --stats has its figure in both modes.
        // The -1 marks that no printer has come yet, and the first time taken is kept.
        if (firstPrinterMs < 0 && !discovery.printers().isEmpty())
            firstPrinterMs = sinceStart.elapsed();
        if (asJson)
            return;
        // The signal also comes for other changes, so the status is compared with the last one
        // written, and an empty status writes nothing.
        if (discovery.bluetoothStatus() != lastBluetoothStatus && !discovery.bluetoothStatus().isEmpty()) {
            lastBluetoothStatus = discovery.bluetoothStatus();
            io.out << "  (" << lastBluetoothStatus << ")\n";
        }
        const QList<DiscoveredPrinter> &printers = discovery.printers();
        for (; printed < printers.size(); ++printed) {
            const DiscoveredPrinter &printer = printers[printed];
            // Names, models and host names are whatever the devices announce.
            io.out << "+ " << terminalText(printer.name) << "  [" << terminalText(printer.model) << "]  "
                   << printer.connections.join(QStringLiteral(", "));
            if (printer.ip)
                io.out << "  " << terminalText(*printer.ip);
            if (!printer.address.isEmpty())
                io.out << "  " << terminalText(printer.address) << ':' << printer.port;
            io.out << '\n';
        }
        io.out.flush();
    });
    if (!asJson)
        io.out << "Scanning for network and Bluetooth printers...\n";
    // The clock has to run before the search starts, since the slot above reads it as soon as a
    // printer is there.
    sinceStart.start();
    blockingWait(discovery.findPrinters());

    if (asJson) {
        // Asked for after the scan, and only for JSON, as the text lines do not show the installed
        // queue.
        const std::optional<QList<InstalledPrinter>> installed =
            blockingWait(registry.get<PrinterAdmin>().installedPrinters());
        QVariantList printers;
        for (const DiscoveredPrinter &printer : discovery.printers())
            printers << fromRecord(printerJson(printer, installed));
        Record result{{QStringLiteral("printers"), printers}, {QStringLiteral("summary"), discovery.statusMessage()}};
        // A failed network search does not drop the printers: they stay in the result, with error
        // and hint beside them.
        if (discovery.networkUnavailable()) {
            result.insert(QStringLiteral("error"), discovery.networkProblem());
            result.insert(QStringLiteral("hint"), discovery.networkProblemHint());
        }
        // The key is there only with --stats, and is null when no printer came.
        if (parser.isSet(stats))
            result.insert(QStringLiteral("first_printer_ms"),
                          firstPrinterMs >= 0 ? QVariant(firstPrinterMs) : nullValue());
        io.out << toJsonText(fromRecord(result)) << '\n';
    } else {
        // Problems go to the error stream, so the list on the output stream stays usable by
        // itself. The hint has its own test and can appear without the line above it.
        if (discovery.networkUnavailable())
            io.err << kProgram << " discover: " << discovery.networkProblem() << '\n';
        if (!discovery.networkProblemHint().isEmpty())
            io.err << discovery.networkProblemHint() << '\n';
        // The summary is left out only when the network could not be searched and nothing was
        // found; printers found over Bluetooth alone still get it.
        if (!discovery.printers().isEmpty() || !discovery.networkUnavailable())
            io.out << discovery.statusMessage() << '\n';
        if (parser.isSet(stats))
            io.out << "Stats: first printer "
                   << (firstPrinterMs >= 0 ? QString::number(firstPrinterMs) + QStringLiteral(" ms")
                                           : QStringLiteral("none"))
                   << " after the scan started\n";
    }
    // A scan that could not look on the network at all could not check.
    return discovery.networkUnavailable() ? CouldNotCheck : Ok;
}

} // namespace quillmark::cli
