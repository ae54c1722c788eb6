#include "platform/spooler/cups_state_mapping.h"
#include "platform/spooler/device_uri.h"
#include "printer_health/printer_decoding.h"

#include <QTest>

using namespace quillmark;
using spooler::CupsPrinterFacts;

Q_DECLARE_METATYPE(std::uint32_t)

class TestPrinterDecoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<std::uint32_t>("bits");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("nothing") << 0u << QStringList{"Ready"};
        QTest::newRow("paper problem has no word") << 0x40u << QStringList{"Ready"};
        QTest::newRow("paper out and toner low") << 0x20010u << QStringList{"Paper out", "Toner low"};
        QTest::newRow("paused, offline, door") << (0x1u | 0x80u | 0x400000u)
                                               << QStringList{"Paused", "Offline", "Door open"};
        QTest::newRow("power save and a bit above it") << (0x1000000u | 0x2000000u) << QStringList{"Power save"};
        QTest::newRow("only bits above") << 0x80000000u << QStringList{"Ready"};
    }
    void status()
    {
        QFETCH(std::uint32_t, bits);
        QFETCH(QStringList, words);
        QCOMPARE(decodePrinterStatus(bits), words);
    }

    void attributes_data()
    {
        QTest::addColumn<std::uint32_t>("bits");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("nothing") << 0u << QStringList{"None"};
        QTest::newRow("0x244") << 0x244u << QStringList{"Default", "Local", "Do complete first"};
        QTest::newRow("queued shared network bidi") << (0x1u | 0x8u | 0x10u | 0x800u)
                                                    << QStringList{"Queued", "Shared", "Network", "Bi-directional"};
        QTest::newRow("only bits above 0x800") << 0x1000u << QStringList{"None"};
    }
    void attributes()
    {
        QFETCH(std::uint32_t, bits);
        QFETCH(QStringList, words);
        QCOMPARE(decodePrinterAttributes(bits), words);
    }

    // The scheduler's state and reasons, read as the spooler's status words.
    void cupsState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("idle") << 3 << QStringList{"none"} << true << "" << QStringList{"Ready"};
        QTest::newRow("processing") << 4 << QStringList{} << true << "" << QStringList{"Printing"};
        QTest::newRow("stopped") << 5 << QStringList{"paused"} << true << "" << QStringList{"Paused"};
        QTest::newRow("not accepting") << 3 << QStringList{} << false << "" << QStringList{"Not available"};
        QTest::newRow("media empty, toner low")
            << 3 << QStringList{"media-empty-error", "toner-low-warning"} << true << ""
            << QStringList{"Paper out", "Toner low"};
        QTest::newRow("media needed report is only information")
            << 3 << QStringList{"media-needed-report"} << true << "" << QStringList{"Ready"};
        QTest::newRow("media needed warning") << 3 << QStringList{"media-needed-warning"} << true << ""
                                              << QStringList{"Paper out"};
        QTest::newRow("media needed, no suffix") << 3 << QStringList{"media-needed"} << true << ""
                                                 << QStringList{"Paper out"};
        QTest::newRow("jam") << 5 << QStringList{"media-jam-error"} << true << ""
                             << QStringList{"Paused", "Paper jam"};
        QTest::newRow("marker supply low/empty")
            << 3 << QStringList{"marker-supply-low-warning", "marker-supply-empty-error"} << true << ""
            << QStringList{"Toner low", "No toner"};
        QTest::newRow("toner empty") << 3 << QStringList{"toner-empty-error"} << true << "" << QStringList{"No toner"};
        QTest::newRow("offline report") << 3 << QStringList{"offline-report"} << true << ""
                                        << QStringList{"Offline"};
        QTest::newRow("device unreachable")
            << 4 << QStringList{"connecting-to-device"} << true
            << "The printer may not exist or is unavailable at this time." << QStringList{"Offline", "Printing"};
        QTest::newRow("merely connecting") << 4 << QStringList{"connecting-to-device"} << true
                                           << "Connecting to printer." << QStringList{"Printing"};
        QTest::newRow("door and cover") << 3 << QStringList{"door-open-error", "cover-open-warning"} << true << ""
                                        << QStringList{"Door open"};
        QTest::newRow("output full") << 3 << QStringList{"output-area-full-warning"} << true << ""
                                     << QStringList{"Output bin full"};
        QTest::newRow("other error") << 3 << QStringList{"fuser-over-temp-error"} << true << ""
                                     << QStringList{"Error"};
        QTest::newRow("other warning ignored") << 3 << QStringList{"media-low-warning", "cups-insecure-filter-warning"}
                                               << true << "" << QStringList{"Ready"};
        QTest::newRow("spool full") << 3 << QStringList{"spool-area-full"} << true << ""
                                    << QStringList{"Out of memory"};
    }
    void cupsState()
    {
        QFETCH(int, state);
        QFETCH(QStringList, reasons);
        QFETCH(bool, accepting);
        QFETCH(QString, message);
        QFETCH(QStringList, words);
        CupsPrinterFacts facts;
        facts.state = state;
        for (const QString &reason : reasons)
            facts.reasons.push_back(reason.toStdString());
        facts.acceptingJobs = accepting;
        facts.stateMessage = message.toStdString();
        QCOMPARE(decodePrinterStatus(spooler::cupsStatusBits(facts)), words);
    }

    void cupsAttributes_data()
    {
        QTest::addColumn<QString>("deviceUri");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("usb, default") << "usb://Maker/Model?serial=1" << true << false
                                      << QStringList{"Queued", "Default", "Local"};
        QTest::newRow("ipp, shared") << "ipp://10.0.0.5/ipp/print" << false << true
                                     << QStringList{"Queued", "Shared", "Network"};
        QTest::newRow("socket") << "socket://printer.local:9100" << false << false
                                << QStringList{"Queued", "Network"};
        QTest::newRow("file") << "file:///dev/null" << false << false << QStringList{"Queued", "Local"};
        QTest::newRow("IPP over USB") << "ipp://localhost:60000/ipp/print" << false << false
                                      << QStringList{"Queued", "Local"};
        QTest::newRow("hp usb") << "hp:/usb/OfficeJet_Pro?serial=CN1" << false << false
                                << QStringList{"Queued", "Local"};
        QTest::newRow("announced service") << "dnssd://HP._ipp._tcp.local/?uuid=1" << false << false
                                           << QStringList{"Queued", "Network"};
    }

    // One table says how a device URI reaches its printer.
    void deviceUris_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("transport");
        const int local = int(spooler::DeviceLink::Local);
        const int network = int(spooler::DeviceLink::Network);
        const int service = int(spooler::DeviceLink::NetworkService);
        const int unknown = int(spooler::DeviceLink::Unknown);
        QTest::newRow("ipp by address") << "ipp://10.0.0.5/ipp/print" << network << "10.0.0.5" << "Network";
        QTest::newRow("ipps by name, port") << "ipps://Printer.local:631/ipp/print" << network << "printer.local"
                                            << "Network";
        QTest::newRow("ipp IPv6") << "ipp://[fe80::1]:631/ipp/print" << network << "fe80::1" << "Network";
        QTest::newRow("socket with user") << "socket://admin@10.0.0.7:9100" << network << "10.0.0.7" << "Network";
        QTest::newRow("lpd") << "lpd://10.0.0.8/queue" << network << "10.0.0.8" << "Network";
        QTest::newRow("smb") << "smb://server/printer" << network << "server" << "Network";
        QTest::newRow("host that does not read") << "socket://-v:9100" << network << "" << "Network";
        QTest::newRow("no host at all") << "ipp:///ipp/print" << network << "" << "Network";
        QTest::newRow("IPP over USB") << "ipp://localhost:60000/ipp/print" << local << "" << "USB";
        QTest::newRow("this machine, another port") << "ipp://127.0.0.1:8631/ipp/print" << local << ""
                                                    << "Standard";
        QTest::newRow("socket on this machine") << "socket://[::1]:9100" << local << "" << "Standard";
        QTest::newRow("another loopback address") << "socket://127.5.0.11:9100" << network << "127.5.0.11"
                                                  << "Network";
        QTest::newRow("usb") << "usb://Brother/HL-L2350DW?serial=E7" << local << "" << "USB";
        QTest::newRow("hp usb") << "hp:/usb/HP_LaserJet?serial=CN1" << local << "" << "USB";
        QTest::newRow("hpfax usb") << "hpfax:/usb/HP_LaserJet?serial=CN1" << local << "" << "USB";
        QTest::newRow("hp parallel") << "hp:/par/HP_LaserJet?device=/dev/parport0" << local << "" << "Standard";
        QTest::newRow("hp network by address") << "hp:/net/HP_LaserJet?ip=10.0.0.9" << network << "10.0.0.9"
                                               << "Network";
        QTest::newRow("hp network by name") << "hp:/net/HP_LaserJet?zc=NPI1" << network << "npi1.local"
                                            << "Network";
        QTest::newRow("file") << "file:///dev/null" << local << "" << "Standard";
        QTest::newRow("parallel") << "parallel:/dev/lp0" << local << "" << "Standard";
        QTest::newRow("dnssd") << "dnssd://HP%20LaserJet._ipp._tcp.local/?uuid=1" << service << "" << "Network";
        QTest::newRow("cluster") << "implicitclass://HP_LaserJet/" << service << "" << "Network";
        QTest::newRow("backend error handler") << "beh:/1/3/5/socket://10.0.0.7:9100" << network << "10.0.0.7"
                                               << "Network";
        QTest::newRow("Windows port name") << "IP_192.168.1.20" << unknown << "" << "Standard";
        QTest::newRow("unknown scheme") << "frobnicate://x" << unknown << "" << "Standard";
        QTest::newRow("empty") << "" << unknown << "" << "Standard";
    }
    void deviceUris()
    {
        QFETCH(QString, uri);
        QFETCH(int, link);
        QFETCH(QString, host);
        QFETCH(QString, transport);
        const spooler::DeviceUri device = spooler::parseDeviceUri(uri.toStdString());
        QCOMPARE(int(device.link), link);
        QCOMPARE(QString::fromStdString(device.host), host);
        QCOMPARE(QString::fromLatin1(device.transport), transport);
    }
    void cupsAttributes()
    {
        QFETCH(QString, deviceUri);
        QFETCH(bool, isDefault);
        QFETCH(bool, shared);
        QFETCH(QStringList, words);
        CupsPrinterFacts facts;
        facts.deviceUri = deviceUri.toStdString();
        facts.isDefault = isDefault;
        facts.shared = shared;
        QCOMPARE(decodePrinterAttributes(spooler::cupsAttributeBits(facts)), words);
    }

    void cupsJobStates_data()
    {
        QTest::addColumn<int>("jobState");
        QTest::addColumn<std::uint32_t>("bits");
        QTest::newRow("pending") << 3 << 0u;
        QTest::newRow("held") << 4 << std::uint32_t(JobStatus::Paused);
        QTest::newRow("processing") << 5 << std::uint32_t(JobStatus::Printing);
        QTest::newRow("stopped") << 6 << std::uint32_t(JobStatus::BlockedDevq);
        QTest::newRow("canceled") << 7 << std::uint32_t(JobStatus::Deleted);
        QTest::newRow("aborted") << 8 << std::uint32_t(JobStatus::Error);
        QTest::newRow("completed") << 9 << std::uint32_t(JobStatus::Complete | JobStatus::Printed);
    }
    void cupsJobStates()
    {
        QFETCH(int, jobState);
        QFETCH(std::uint32_t, bits);
        QCOMPARE(spooler::cupsJobStatusBits(jobState), bits);
    }
};

QTEST_GUILESS_MAIN(TestPrinterDecoding)
#include "tst_printer_decoding.moc"
