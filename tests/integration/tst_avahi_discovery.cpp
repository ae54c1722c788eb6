// Discovery against a real mDNS responder (avahi-daemon in a network namespace
// of its own, scripts/test-services) through the Avahi client library.

#include "case_figures.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "service_announcer.h"
#include "test_main.h"
#include "windows_bluetooth.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// The result points into the list passed in, so the caller must keep that list alive and unchanged
// while using it; a temporary would leave the pointer dangling. If several entries share a name,
// the first one wins. An absent name gives null, which is why the callers verify the pointer
// before they read through it.
const DiscoveredPrinter *named(const QList<DiscoveredPrinter> &printers, const QString &name)
{
    for (const DiscoveredPrinter &printer : printers)
        if (printer.name == name)
            return &printer;
    return nullptr;
}

} // namespace

// The tests share one responder, so what one announces, another can see. They cope in three ways:
// a passing service is withdrawn before the test ends, a large crowd gets a service type of its
// own, or only names with a known prefix are counted. The tests that expect exactly 3 printers
// depend on this, and on running before the ones that announce printers in bulk; Qt Test runs the
// slots in the order they are declared.
class TestAvahiDiscovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The bus address has to be in place before the first browser connects. Child processes
    // inherit it too, so the command line and avahi-publish-service reach the same private daemon
    // without further setup. A failure here makes Qt Test skip the remaining tests.
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("QUILLMARK_TEST_SERVICES_DIR").isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + qgetenv("QUILLMARK_TEST_SERVICES_DIR") + "/dbus.sock");
    }

    void findsTheAnnouncedPrintersMerged()
    {
        AvahiBrowser browser;
        test::FakeBleScanner scanner;
        // With the adapter unavailable, the entries can come from the network alone, and the exact
        // counts below do not depend on the machine's Bluetooth.
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{3000ms, 10ms});
        QCoro::waitFor(discovery.findPrinters());

        const QList<DiscoveredPrinter> printers = discovery.printers();
        // The count also proves the merging: the laser is announced under two service types, so
        // without it the list would hold at least four entries.
        QCOMPARE(printers.size(), 3);
        const DiscoveredPrinter *laser = named(printers, QStringLiteral("Lab Laser 4000"));
        QVERIFY(laser);
        // One entry for both service types, described by whichever announcement
        // the network delivered first: the _ipp one's product (parentheses
        // removed) or the _pdl-datastream one's ty.
        const QStringList models{QStringLiteral("Lab Laser 4000 Series"), QStringLiteral("Lab Laser 4000")};
        QVERIFY2(models.contains(laser->model), qPrintable(laser->model));
        // Two fields that are easily confused: ip carries the announced host name, while address
        // carries the numeric address it resolved to.
        QCOMPARE(laser->ip, std::optional<QString>(QStringLiteral("lab-laser.local")));
        QCOMPARE(laser->connections, QStringList{"Network"});
        QCOMPARE(laser->address, QStringLiteral("127.0.0.31"));
        const DiscoveredPrinter *buero = named(printers, QStringLiteral("Buero Drucker"));
        QVERIFY(buero);
        QCOMPARE(buero->model, QStringLiteral("N/A")); // a product that is not UTF-8
        const DiscoveredPrinter *bare = named(printers, QStringLiteral("Bare Printer"));
        QVERIFY(bare);
        QCOMPARE(bare->model, QStringLiteral("Bare Printer")); // no TXT: the instance name
        QCOMPARE(discovery.statusMessage(), QStringLiteral("Scan complete. Found 3 printer(s)."));
    }

    // Follows a single browse, below the level of PrinterDiscovery, through a service's whole
    // life: already announced, newly announced and withdrawn.
    void aLostServiceStaysInTheList()
    {
        AvahiBrowser browser;
        QCoro::Task<ServiceBrowser::BrowseOrError> starting = browser.startBrowse(QStringLiteral("_ipp._tcp"));
        const ServiceBrowser::BrowseOrError started = QCoro::waitFor(std::move(starting));
        // Checked before std::get, which would throw if the start had returned a BrowseError
        // instead.
        QVERIFY(std::holds_alternative<std::shared_ptr<ServiceBrowse>>(started));
        const auto browse = std::get<std::shared_ptr<ServiceBrowse>>(started);
        QStringList found;
        QStringList lost;
        // Connected before the QTRY macro below lets the event loop run again. The lambda writes
        // to local lists, so the browse is stopped at the end of the test, before they go away.
        // Each status other than Found counts as lost, and a service without a name is recorded as
        // an empty string.
        connect(browse.get(), &ServiceBrowse::serviceEvent, this,
                [&](const ResolvedService &service, ServiceStatus status) {
                    (status == ServiceStatus::Found ? found : lost) << service.name.value_or(QString());
                });
        // Seeing a service that was there beforehand shows that the browse works, so a later
        // timeout points at the new announcement.
        QTRY_VERIFY_WITH_TIMEOUT(found.contains(QStringLiteral("Bare Printer")), 5000);

        // A new announcement, then its withdrawal.
        QProcess publisher;
        publisher.start(QStringLiteral("avahi-publish-service"),
                        {QStringLiteral("-H"), QStringLiteral("bare.local"), QStringLiteral("Passing Printer"),
                         QStringLiteral("_ipp._tcp"), QStringLiteral("632")});
        QTRY_VERIFY_WITH_TIMEOUT(found.contains(QStringLiteral("Passing Printer")), 5000);
        // avahi-publish-service holds its announcement only while it runs, so ending the process
        // is what withdraws the service.
        publisher.terminate();
        publisher.waitForFinished(3000);
        QTRY_VERIFY_WITH_TIMEOUT(lost.contains(QStringLiteral("Passing Printer")), 5000);
        QCOMPARE(QCoro::waitFor(browser.stopBrowse(browse)), std::nullopt);
    }

    void aBrowseThatStartsTooLateIsStopped()
    {
        AvahiBrowser browser(0ms); // no answer can come in time
        const ServiceBrowser::BrowseOrError started = QCoro::waitFor(browser.startBrowse(QStringLiteral("_ipp._tcp")));
        // std::get throws if the browse did start in time, so this line also checks which
        // alternative was returned.
        QCOMPARE(std::get<BrowseError>(started).text, QStringLiteral("the DNS-SD service did not answer"));
        // The browse the daemon started after all is stopped when its answer comes.
        QTRY_VERIFY(QCoro::waitFor(browser.load()).value_or(AvahiBrowser::Load{1}).holdsNothing());
    }

    void manyServicesAreResolvedAFewAtATimeAndFreedWithTheirBrowse()
    {
        // Under a service type of their own, so the other tests never see them.
        QList<test::Announcement> crowd = test::ServiceAnnouncer::printers("Crowd Printer", 40);
        for (test::Announcement &announcement : crowd)
            announcement.type = "_quillmark-crowd._tcp";
        test::ServiceAnnouncer announcer;
        QVERIFY2(announcer.announce(crowd), qPrintable(announcer.error()));
        AvahiBrowser browser;
        const auto started = QCoro::waitFor(browser.startBrowse(QStringLiteral("_quillmark-crowd._tcp")));
        const auto browse = std::get<std::shared_ptr<ServiceBrowse>>(started);
        QSet<QString> found;
        // The set absorbs repeated events for one name, so reaching 40 means 40 different services
        // and not 40 events.
        connect(browse.get(), &ServiceBrowse::serviceEvent, this,
                [&](const ResolvedService &service, ServiceStatus) { found << service.name.value_or(QString()); });
        // More than the resolvers allowed at once: all of them are resolved in turn.
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 40, 15000);
        const std::optional<AvahiBrowser::Load> load = QCoro::waitFor(browser.load());
        // The peak must be above zero as well as within the limit; otherwise a counter that never
        // moved would pass.
        QVERIFY(load && load->mostResolvers > 0 && load->mostResolvers <= AvahiBrowser::kMaxResolvers);

        // Stopping the browse frees what it held.
        QCOMPARE(QCoro::waitFor(browser.stopBrowse(browse)), std::nullopt);
        // Checked once, not polled as in the late-start test: everything must be released by the
        // time stopBrowse has finished and the load is read.
        QVERIFY(QCoro::waitFor(browser.load()).value_or(AvahiBrowser::Load{1}).holdsNothing());
    }

    void theCommandLineFindsThemToo()
    {
        QProcess cli;
        cli.start(
            qEnvironmentVariable("QUILLMARK_CLI"),
            {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("3"), QStringLiteral("--json")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject result = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(result.value(QStringLiteral("printers")).toArray().size(), 3);
        QCOMPARE(result.value(QStringLiteral("summary")).toString(),
                 QStringLiteral("Scan complete. Found 3 printer(s)."));
    }

    void textOutputShowsControlCharactersVisibly()
    {
        // An announced name that would set the terminal's title, ring its bell
        // and forge a line of its own if printed raw.
        const QString evil = QStringLiteral("Evil\x1b]0;owned\x07 Printer\nForged line");
        QProcess publisher;
        publisher.setProcessChannelMode(QProcess::MergedChannels);
        // The name goes straight into the argument list with no shell between, so its control
        // characters reach the responder unchanged.
        publisher.start(QStringLiteral("avahi-publish-service"),
                        {evil, QStringLiteral("_ipp._tcp"), QStringLiteral("633")});
        QVERIFY(publisher.waitForStarted(5000));
        QByteArray said;
        // The condition is evaluated repeatedly and appends whatever has arrived, so the word is
        // found even if it comes split over two reads. The scans start only after it, since they
        // last just two seconds.
        QTRY_VERIFY_WITH_TIMEOUT((said += publisher.readAll()).contains("Established"), 5000);

        QProcess text;
        text.start(qEnvironmentVariable("QUILLMARK_CLI"),
                   {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("2")});
        // Both scans run side by side against the same announcement, which is withdrawn only after
        // both have finished.
        QProcess json;
        json.start(
            qEnvironmentVariable("QUILLMARK_CLI"),
            {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("2"), QStringLiteral("--json")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(json.waitForFinished(30000));
        publisher.terminate();
        publisher.waitForFinished(3000);

        const QByteArray out = text.readAllStandardOutput();
        // Each control character becomes a backslash, an x and two hex digits: escape turns into
        // \x1b, bell into \x07 and the newline into \x0a, so the whole name stays on one line.
        QVERIFY2(out.contains("+ Evil\\x1b]0;owned\\x07 Printer\\x0aForged line  ["), out.constData());
        // The newline is missing from this list because ordinary output lines end with it; the
        // check after the loop covers the forged line instead.
        for (const char control : {'\x1b', '\x07', '\r'})
            QVERIFY(!out.contains(control));
        QVERIFY(!out.contains("\nForged"));
        // JSON keeps the name as announced; its own escapes make it safe.
        bool listed = false;
        for (const QJsonValue printer :
             QJsonDocument::fromJson(json.readAllStandardOutput()).object().value(QStringLiteral("printers")).toArray())
            listed = listed || printer.toObject().value(QStringLiteral("name")).toString() == evil;
        QVERIFY(listed);
    }

    void withoutTheDaemonTheScanSaysSoAndFails()
    {
        // libdbus reads the bus address once per process: ask a process of its own.
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), qEnvironmentVariable("QUILLMARK_TEST_BARE_DBUS"));
        // The reason for the failed start is looked for on the error stream below, and this rule
        // switches on the debug messages of that category.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillmark.discovery.debug=true"));
        cli.setProcessEnvironment(env);
        cli.start(
            qEnvironmentVariable("QUILLMARK_CLI"),
            {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("0.3"), QStringLiteral("--json")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 3); // could not check
        const QJsonObject result = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QCOMPARE(result.value(QStringLiteral("printers")).toArray().size(), 0);
        QCOMPARE(result.value(QStringLiteral("summary")).toString(),
                 QStringLiteral("The network discovery service is not running"));
        QVERIFY(result.value(QStringLiteral("hint")).toString().contains(QStringLiteral("avahi-daemon")));
        QVERIFY(cli.readAllStandardError().contains("Could not start discovery for _ipp._tcp: Daemon not running"));

        // As text: the message on the error stream, and the same exit code.
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("QUILLMARK_CLI"),
                  {QStringLiteral("discover"), QStringLiteral("--timeout"), QStringLiteral("0.3")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 3);
        const QByteArray said = cli.readAllStandardError();
        QVERIFY2(said.contains("quillmark-cli discover: The network discovery service is not running\n"),
                 said.constData());
        // A scan that could not run must not read like one that ran and found nothing.
        QVERIFY(!cli.readAllStandardOutput().contains("No printers found"));
    }

    // A print server announces many printers on one host; each is an entry
    // of its own, found by its name. One device announced in two service
    // types under two names, with one UUID, is one entry.
    void aPrintServersPrintersStayApart()
    {
        QList<test::Announcement> queues;
        for (int i = 1; i <= 30; ++i) {
            test::Announcement queue;
            queue.name = "Load Printer " + QByteArray::number(i).rightJustified(3, '0');
            queue.host = "load-server.local";
            queue.address = i == 1 ? "127.200.9.1" : "";
            queue.port = 631;
            // Host and port are the same for all 30, so the name, the rp path and the UUID are
            // what tells them apart. For i = 15 they are "Load Printer 015", printers/load15 and a
            // UUID ending in 000000000015.
            queue.txt = {"rp=printers/load" + QByteArray::number(i), "pdl=image/pwg-raster",
                         "UUID=5e1d0000-0000-4000-8000-" + QByteArray::number(i).rightJustified(12, '0')};
            queues << queue;
        }
        test::Announcement twinIpp{
            "Twin Device", "twin.local", "127.200.9.2",
            "_ipp._tcp",   631,          {"pdl=image/pwg-raster", "UUID=7a1a0000-0000-4000-8000-000000000001"}};
        // The same UUID as the twin above, but in upper case and with the urn:uuid: prefix, so the
        // two match only if both differences are ignored.
        test::Announcement twinIpps{"Twin Device Secure",
                                    "twin.local",
                                    "",
                                    "_ipps._tcp",
                                    631,
                                    {"pdl=image/pwg-raster", "UUID=urn:uuid:7A1A0000-0000-4000-8000-000000000001"}};
        queues << twinIpp << twinIpps;
        test::ServiceAnnouncer announcer;
        QVERIFY2(announcer.announce(queues, 30000), qPrintable(announcer.error()));

        AvahiBrowser browser;
        test::FakeBleScanner scanner;
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{8000ms, 10ms});
        QCoro::waitFor(discovery.findPrinters());

        const QList<DiscoveredPrinter> printers = discovery.printers();
        int loadPrinters = 0;
        for (const DiscoveredPrinter &printer : printers)
            loadPrinters += printer.name.startsWith(QLatin1String("Load Printer "));
        QCOMPARE(loadPrinters, 30);
        const DiscoveredPrinter *fifteenth = named(printers, QStringLiteral("Load Printer 015"));
        QVERIFY(fifteenth);
        // Shows that the entry kept its own TXT record and did not take over that of another queue
        // on the same host.
        QCOMPARE(fifteenth->service->txt.value(QStringLiteral("rp")), QStringLiteral("printers/load15"));
        // The prefix fits both announced names, so either may be the one that survives the merge.
        int twins = 0;
        for (const DiscoveredPrinter &printer : printers)
            twins += printer.name.startsWith(QLatin1String("Twin Device"));
        QCOMPARE(twins, 1);
    }

    // A hundred printers at once, among them TXT records as large as DNS
    // allows (64 KB in 255-byte strings) and products that are not UTF-8:
    // the scan lists every one within its time, a model that cannot be read
    // reads "N/A", and no text grows past what one TXT string can hold.
    // (Last: the withdrawn services may linger in the responder's cache.)
    void aHundredPrintersWithHugeAndBrokenTxtRecords()
    {
        test::CaseFigures figures(QStringLiteral("100 announced printers with large and broken TXT records"));
        QList<test::Announcement> crowd = test::ServiceAnnouncer::printers("Flood Printer", 100);
        QByteArrayList huge;
        // Builds 254 strings of 253 to 255 bytes: "k0=" plus 250 letters is 253, "k253=" plus 250
        // is 255, the most one TXT string can hold. Together they make 64660 bytes. With a length
        // byte for each and the product string added below, the record comes to 65165 bytes, just
        // under the 65535 that DNS allows.
        for (int i = 0; huge.join().size() < 63 * 1024; ++i)
            huge << "k" + QByteArray::number(i) + '=' + QByteArray(250, char('a' + i % 26));
        for (int i = 0; i < crowd.size(); ++i) {
            // Three kinds take turns: unreadable product and ty, a huge record with a readable
            // product at its very end, and the announcer's own record left as it was.
            if (i % 3 == 0)
                crowd[i].txt = {QByteArray("product=(Flood \xff\xfe\xc3)"), QByteArray("ty=\x80\x81")};
            else if (i % 3 == 1)
                crowd[i].txt = huge + QByteArrayList{"product=(" + QByteArray(240, 'P') + ")"};
        }
        test::ServiceAnnouncer announcer;
        QVERIFY2(announcer.announce(crowd, 30000), qPrintable(announcer.error()));

        AvahiBrowser browser;
        test::FakeBleScanner scanner;
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{15000ms, 10ms});
        QCoro::waitFor(discovery.findPrinters());

        int flood = 0;
        for (const DiscoveredPrinter &printer : discovery.printers()) {
            if (!printer.name.startsWith(QLatin1String("Flood Printer ")))
                continue;
            ++flood;
            // Takes the part after the second space, so "Flood Printer 7" gives 7. Names count
            // from 1 and the crowd's index from 0, hence the number - 1 in the checks below, which
            // must follow the same i % 3 pattern as the setup.
            const int number = printer.name.section(u' ', 2).toInt();
            QVERIFY2(printer.model.size() <= 255, qPrintable(printer.name));
            if ((number - 1) % 3 == 0)
                QCOMPARE(printer.model, QStringLiteral("N/A"));
            else if ((number - 1) % 3 == 1)
                QCOMPARE(printer.model, QString(240, u'P'));
        }
        QCOMPARE(flood, 100);
        QVERIFY(!discovery.isScanning());
        // Only the start of the message is compared, because the total also includes the permanent
        // printers and perhaps some left over from earlier tests.
        QVERIFY2(discovery.statusMessage().startsWith(QStringLiteral("Scan complete. Found ")),
                 qPrintable(discovery.statusMessage()));
        QVERIFY(figures.peakGrowthWithin(96 * 1024));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestAvahiDiscovery)
#include "tst_avahi_discovery.moc"
