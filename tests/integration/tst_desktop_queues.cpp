// The health check of queues as a Linux desktop sets them up, run as a user
// runs it (quillmark-cli, and the health page), against real services: the
// set-up scheduler (scripts/test-services), a simulated IPP printer of the
// test's own, and the set-up mDNS responder, which announces the printer under
// ".local" names and as DNS-SD services. This machine has no mDNS name-service
// module: the system resolver knows none of these names, only the daemon
// does. Every name resolves to 127.0.0.1, where the simulated printer answers
// with no SNMP agent beside it, and no job was ever printed to these queues:
// their supplies can only come from the printer itself.

#include "cli_run.h"
#include "health_fakes.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/dnssd/system_name_lookup.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "printer_health/supply_tile.h"
#include "printer_health/target_resolution.h"
#include "private_printer.h"
#include "service_announcer.h"
#include "test_main.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace quillmark;

namespace {

const QString kSetupHost = QStringLiteral("quillmark-setup.local");
const QString kArrow = QStringLiteral(" \u2192 ");

struct Checked {
    int exitCode = -1;
    QJsonObject details;
    QHash<QString, QString> steps; // id -> "status detail"
    QStringList logs;
    QString raw;
};

// `quillmark-cli health QUEUE --json` with the set-up scheduler and the D-Bus
// bus `bus` (the set-up responder's, unless another is given).
Checked health(const QString &queue, const QString &bus = qEnvironmentVariable("QUILLMARK_TEST_SETUP_DBUS"))
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.toUtf8()); // the program's, inherited
    const test::CliRun run = test::runCli({QStringLiteral("health"), queue, QStringLiteral("--json")},
                                          qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("QUILLMARK_TEST_SETUP_DBUS"));
    Checked checked;
    checked.exitCode = run.exitCode;
    checked.raw = QString::fromUtf8(run.out + run.err);
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    checked.details = json.value(QStringLiteral("friendly_details")).toObject();
    for (const QJsonValue step : json.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject object = step.toObject();
        checked.steps.insert(object.value(QStringLiteral("id")).toString(),
                             object.value(QStringLiteral("status")).toString() + QLatin1Char(' ')
                                 + object.value(QStringLiteral("detail")).toString());
    }
    for (const QJsonValue line : json.value(QStringLiteral("logs")).toArray())
        checked.logs << line.toString();
    return checked;
}

bool lpadmin(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("lpadmin"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << "lpadmin" << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace

class TestDesktopQueues : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<test::PrivatePrinter> m_printer;
    std::unique_ptr<test::ServiceAnnouncer> m_announcer;
    QString m_service; // the printer's announced name
    QString m_ownHost; // a host name of the printer's own, announced with its address
    QStringList m_queues;

    QString port() const { return QString::number(m_printer->port()); }
    bool addQueue(const QString &name, const QString &device, const QString &model)
    {
        if (!lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), device,
                      QStringLiteral("-m"), model}))
            return false;
        m_queues << name;
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString bus = qEnvironmentVariable("QUILLMARK_TEST_SETUP_DBUS");
        QVERIFY(!bus.isEmpty());
        // Before anything in this process speaks to D-Bus: the announcer's bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.toUtf8());
        // The premise: the system resolver does not know the daemon's names.
        const HostResolution system = QCoro::waitFor(lookUpWithSystem(kSetupHost, std::chrono::milliseconds(5000)));
        QVERIFY2(!system.address, "this machine resolves .local names without the mDNS daemon");

        const QString tag = QString::number(QCoreApplication::applicationPid());
        m_printer = std::make_unique<test::PrivatePrinter>(
            test::PrinterIdentity{QStringLiteral("Desk Sim ") + tag, QStringLiteral("Quillmark"),
                                  QStringLiteral("Desk 3000"), QStringLiteral("Study")});
        QVERIFY(m_printer->start(bus));
        QVERIFY(m_printer->setSupplies({40, 61, 42, 17, 8}));
        m_service = QStringLiteral("Desk Sim ") + tag;
        m_ownHost = QStringLiteral("desk-sim-") + tag + QStringLiteral(".local");

        // The printer as its own firmware announces it: IPP and IPP over TLS
        // on the daemon's host, and a host name of its own with its address.
        const QByteArray name = m_service.toUtf8();
        const QByteArrayList txt{"rp=ipp/print", "ty=Quillmark Desk 3000", "pdl=application/pdf,image/pwg-raster"};
        QList<test::Announcement> announced{
            {name, kSetupHost.toUtf8(), {}, "_ipp._tcp", m_printer->port(), txt},
            {name, kSetupHost.toUtf8(), {}, "_ipps._tcp", m_printer->port(), txt},
            {name + " Own Host", m_ownHost.toUtf8(), "127.0.0.1", "_ipp._tcp", m_printer->port(), txt},
        };
        m_announcer = std::make_unique<test::ServiceAnnouncer>();
        QVERIFY2(m_announcer->announce(announced), qPrintable(m_announcer->error()));

        const QString escaped = QString::fromUtf8(QUrl::toPercentEncoding(m_service));
        const QString generic = QStringLiteral("drv:///sample.drv/generic.ppd");
        // Set up from a scan: the scheduler resolves its host (its hosts file).
        QVERIFY(addQueue(QStringLiteral("Desk_Scan"), QStringLiteral("ipp://%1:%2/ipp/print").arg(kSetupHost, port()),
                         QStringLiteral("everywhere")));
        // As desktop printer settings and driverless set-up make them.
        QVERIFY(addQueue(
            QStringLiteral("Desk_Dnssd"),
            QStringLiteral("dnssd://%1._ipp._tcp.local/?uuid=7c1d2a8e-0000-4c36-9a35-000000000001").arg(escaped),
            generic));
        QVERIFY(addQueue(
            QStringLiteral("Desk_Dnssd_Tls"),
            QStringLiteral("dnssd://%1._ipps._tcp.local/?uuid=7c1d2a8e-0000-4c36-9a35-000000000001").arg(escaped),
            generic));
        QVERIFY(addQueue(QStringLiteral("Desk_Own_Host_Tls"),
                         QStringLiteral("ipps://%1:%2/ipp/print").arg(m_ownHost, port()), generic));
    }

    void cleanupTestCase()
    {
        for (const QString &queue : std::as_const(m_queues))
            lpadmin({QStringLiteral("-x"), queue});
        m_announcer.reset();
        m_printer.reset();
    }

    // Each kind of desktop queue is resolved through the mDNS daemon, and the
    // probes reach the printer at the address the name came to.
    void desktopQueuesAreResolvedAndReached_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("resolution");
        QTest::newRow("set up from a scan") << "Desk_Scan" << kSetupHost + kArrow + "127.0.0.1 (mDNS)";
        QTest::newRow("DNS-SD") << "Desk_Dnssd"
                                << "\"%1\" (_ipp._tcp)" + kArrow + kSetupHost + ":%2" + kArrow + "127.0.0.1 (mDNS)";
        QTest::newRow("DNS-SD over TLS") << "Desk_Dnssd_Tls"
                                         << "\"%1\" (_ipps._tcp)" + kArrow + kSetupHost + ":%2" + kArrow
                + "127.0.0.1 (mDNS)";
        QTest::newRow("a host of its own, over TLS") << "Desk_Own_Host_Tls"
                                                     << "%3" + kArrow + "127.0.0.1 (mDNS)";
    }
    void desktopQueuesAreResolvedAndReached()
    {
        QFETCH(QString, queue);
        QFETCH(QString, resolution);
        const Checked checked = health(queue);
        QVERIFY2(checked.exitCode >= 0, qPrintable(checked.raw));
        const QString expected = resolution.replace(QStringLiteral("%1"), m_service)
                                     .replace(QStringLiteral("%2"), port())
                                     .replace(QStringLiteral("%3"), m_ownHost);
        QCOMPARE(checked.details.value(QStringLiteral("name_resolution")).toString(), expected);

        // Asked itself over IPP: its supplies (no job ever printed to the
        // queue, and no SNMP agent answers), and its state.
        QCOMPARE(checked.details.value(QStringLiteral("ipp_device")).toString(), QStringLiteral("answered: idle"));
        QCOMPARE(checked.details.value(QStringLiteral("supply_source")).toString(), QStringLiteral("device (IPP)"));
        QCOMPARE(checked.details.value(QStringLiteral("supply_labels")).toArray(),
                 QJsonArray({"Black Ink", "Cyan Ink", "Magenta Ink", "Yellow Ink"}));
        QCOMPARE(checked.details.value(QStringLiteral("supply_levels")).toArray(), QJsonArray({61, 42, 17, 8}));
        QCOMPARE(checked.steps.value(QStringLiteral("supplies_low")), QStringLiteral("failed Low: Yellow Ink 8 %"));
        QCOMPARE(checked.steps.value(QStringLiteral("snmp_tools")),
                 QStringLiteral("done No SNMP answer from 127.0.0.1; supplies from the device (IPP)"));
        // Nothing answers SNMP there: once the printer had answered, the walks
        // were not waited for to their end.
        QVERIFY2(checked.logs.contains(QStringLiteral("[SNMP] no answer from 127.0.0.1 within 1000 ms of the "
                                                      "printer's IPP answer: the walks were cut short")),
                 qPrintable(checked.logs.join(QLatin1Char('\n'))));
        const bool tls = queue.endsWith(QLatin1String("_Tls"));
        QCOMPARE(checked.details.value(QStringLiteral("device_tls"))
                     .toString()
                     .startsWith(QStringLiteral("Encrypted (TLS); its own self-signed certificate")),
                 tls);
        QCOMPARE(checked.details.value(QStringLiteral("ip_address")).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(checked.steps.value(QStringLiteral("ping")), QStringLiteral("done Ping responded"));
        QCOMPARE(checked.steps.value(QStringLiteral("print_port")),
                 QStringLiteral("done 127.0.0.1:%1 answers").arg(port()));
        QCOMPARE(checked.steps.value(QStringLiteral("port_9100")),
                 QStringLiteral("done Port 9100 closed (not used by this queue)"));
        QVERIFY(checked.details.value(QStringLiteral("connectivity")).toString() != QLatin1String("Offline"));
        QVERIFY2(checked.logs.contains(QStringLiteral("[PrinterHealth] Resolved ")
                                       + expected.section(kArrow + QStringLiteral("127.0.0.1"), 0, 0)
                                       + QStringLiteral(" to 127.0.0.1 through the mDNS daemon")),
                 qPrintable(checked.logs.join(QLatin1Char('\n'))));
    }

    // A desktop's implicitclass queue stands for the announced printer of its
    // name. (The scheduler here has no implicitclass backend to make such a
    // queue with: the target is read as the check reads the queue's.)
    void anImplicitClassFindsTheAnnouncedPrinter()
    {
        AvahiNameResolver resolver;
        AvahiBrowser browser;
        ProbeTarget target;
        target.deviceUri = QStringLiteral("implicitclass://%1/").arg(QString(m_service).replace(' ', '_'));
        const ResolvedTarget resolved = QCoro::waitFor(resolveTarget(NameLookup{resolver, &browser}, target));
        QVERIFY2(resolved.ipp.has_value(), qPrintable(resolved.problem));
        QCOMPARE(resolved.address, std::optional<QString>(QStringLiteral("127.0.0.1")));
        QCOMPARE(resolved.printPort, int(m_printer->port()));
        QCOMPARE(resolved.ipp->resource, QStringLiteral("/ipp/print"));
        QCOMPARE(resolved.ipp->hostName, kSetupHost);
    }

    // A USB printer that the IPP-over-USB daemon serves at a port of this
    // machine (a printer of the test's own stands in for it) is asked there:
    // its state and supplies, though it has no address to ping.
    void aUsbPrinterServedOverIppIsAskedThere()
    {
        test::PrivatePrinter usb(
            test::PrinterIdentity{QStringLiteral("Usb Sim ") + QString::number(QCoreApplication::applicationPid()),
                                  QStringLiteral("Quillmark"), QStringLiteral("Desk 3000")},
            60000);
        QVERIFY(usb.port() >= 60000 && usb.port() < 61000);
        QVERIFY(usb.start(qEnvironmentVariable("QUILLMARK_TEST_SETUP_DBUS")));
        QVERIFY(usb.setSupplies({40, 55, 42, 17, 3}));
        QVERIFY(addQueue(QStringLiteral("Desk_Usb"), QStringLiteral("ipp://localhost:%1/ipp/print").arg(usb.port()),
                         QStringLiteral("everywhere")));
        const Checked checked = health(QStringLiteral("Desk_Usb"));
        QVERIFY2(checked.exitCode >= 0, qPrintable(checked.raw));
        QCOMPARE(checked.details.value(QStringLiteral("transport")).toString(), QStringLiteral("USB"));
        QCOMPARE(checked.details.value(QStringLiteral("ipp_device")).toString(), QStringLiteral("answered: idle"));
        QCOMPARE(checked.details.value(QStringLiteral("supply_source")).toString(), QStringLiteral("device (IPP)"));
        QCOMPARE(checked.details.value(QStringLiteral("supply_levels")).toArray(), QJsonArray({55, 42, 17, 3}));
        QCOMPARE(checked.steps.value(QStringLiteral("supplies_low")), QStringLiteral("failed Low: Yellow Ink 3 %"));
        QVERIFY(!checked.steps.contains(QStringLiteral("ping")));
    }

    // The metrics read the printers' own supplies too.
    void metricsShowTheDevicesSupplies()
    {
        const test::CliRun run =
            test::runCli({QStringLiteral("metrics")}, qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
        const QString text = QString::fromUtf8(run.out);
        for (const char *queue : {"Desk_Scan", "Desk_Dnssd", "Desk_Own_Host_Tls"})
            QVERIFY2(
                text.contains(QStringLiteral("quillmark_supply_level_percent{printer=\"%1\",supply=\"Yellow Ink\"} 8\n")
                                  .arg(QString::fromLatin1(queue))),
                qPrintable(text));
    }

    // The health page's supply tiles show them.
    void theHealthPageShowsTheDevicesSupplies()
    {
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
        NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>(), SpoolerTimings{0, 0});
        QtProbeToolkit toolkit;
        AvahiNameResolver resolver;
        AvahiBrowser browser;
        NativePrinterDevice device([] { return std::make_unique<cups::CupsDeviceBackend>(); });
        test::FakeLauncher launcher;
        PrinterHealthViewModel model(spooler, {toolkit, resolver, device, browser});
        PrinterHealthPage page(model, launcher);
        page.resize(1030, 1100);
        page.show();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isRunning() && model.diagnosticsSummary(), 60000);
        QCoro::waitFor(model.runHealthCheck(QStringLiteral("Desk_Dnssd")));
        QTRY_VERIFY_WITH_TIMEOUT(page.detailView(), 30000);
        QStringList tiles;
        for (const SupplyTile *tile : page.detailView()->supplyTiles())
            tiles << tile->label() + QLatin1Char(' ') + tile->levelText();
        QCOMPARE(tiles, (QStringList{"Black Ink 61%", "Cyan Ink 42%", "Magenta Ink 17%", "Yellow Ink 8%"}));
        test::saveScreenshot(&page, QStringLiteral("health-page-device-supplies"));
    }

    // Without the daemon the names cannot resolve: each probe that needed
    // them says so, and the run ends at once instead of waiting.
    void withoutTheDaemonTheStepsSaySo()
    {
        const QString bare = qEnvironmentVariable("QUILLMARK_TEST_BARE_DBUS");
        const Checked scan = health(QStringLiteral("Desk_Scan"), bare);
        const QString missing = QStringLiteral("failed mDNS daemon not running: cannot resolve ") + kSetupHost;
        for (const char *step : {"ping", "print_port", "port_9100", "web_ui"})
            QCOMPARE(scan.steps.value(QString::fromLatin1(step)), missing);
        const Checked announced = health(QStringLiteral("Desk_Dnssd"), bare);
        QCOMPARE(announced.steps.value(QStringLiteral("ping")),
                 QStringLiteral("failed mDNS daemon not running: cannot resolve \"%1\" (_ipp._tcp)").arg(m_service));
    }
};

QUILLMARK_TEST_MAIN(TestDesktopQueues)
#include "tst_desktop_queues.moc"
