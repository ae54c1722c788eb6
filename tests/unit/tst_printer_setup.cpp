// Setting a found printer up: driverless detection, queue names, device
// addresses, queues set up already, and addresses typed in by hand.

#include "discovery/discovered_printer.h"
#include "platform/cups/scheduler_text.h"
#include "platform/printing/queue_setup.h"
#include "test_main.h"

#include <QtTest>

using namespace quillmark;

namespace {

NetworkService ipp(QMap<QString, QString> txt, QString type = QStringLiteral("_ipp._tcp"))
{
    return NetworkService{type, QStringLiteral("laser.local."), QStringLiteral("10.0.0.7"), 631, std::move(txt)};
}

} // namespace

class TstPrinterSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void driverless_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pdl");
        QTest::addColumn<QString>("urf");
        QTest::addColumn<bool>("driverless");
        QTest::newRow("pwg raster") << "_ipp._tcp"
                                    << "application/octet-stream,image/pwg-raster"
                                    << "" << true;
        QTest::newRow("pdf over tls") << "_ipps._tcp"
                                      << "application/pdf"
                                      << "" << true;
        QTest::newRow("urf key only") << "_ipp._tcp"
                                      << "application/postscript"
                                      << "W8,SRGB24,RS300" << true;
        QTest::newRow("urf none") << "_ipp._tcp"
                                  << "application/postscript"
                                  << "none" << false;
        QTest::newRow("postscript only") << "_ipp._tcp"
                                         << "application/postscript,application/vnd.hp-PCL"
                                         << "" << false;
        QTest::newRow("raw printing") << "_pdl-datastream._tcp"
                                      << "image/pwg-raster"
                                      << "" << false;
    }
    void driverless()
    {
        QFETCH(QString, type);
        QFETCH(QString, pdl);
        QFETCH(QString, urf);
        QFETCH(bool, driverless);
        QMap<QString, QString> txt{{QStringLiteral("pdl"), pdl}};
        if (!urf.isEmpty())
            txt.insert(QStringLiteral("URF"), urf);
        const NetworkService service = ipp(txt, type);
        QCOMPARE(isDriverless(service), driverless);
        QCOMPARE(deviceUriFor(service).has_value(), driverless);
    }

    void theSetupKeysAreKeptAndBounded()
    {
        const QMap<QString, QString> kept = setupTxt({{QStringLiteral("rp"), QStringLiteral("ipp/print")},
                                                      {QStringLiteral("product"), QStringLiteral("(X)")},
                                                      {QStringLiteral("note"), QString(400, QLatin1Char('n'))}});
        QCOMPARE(kept.keys(), (QStringList{"note", "rp"}));
        QCOMPARE(kept.value(QStringLiteral("note")).size(), 255);
    }

    void deviceUris_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("rp");
        QTest::addColumn<QString>("uri");
        QTest::newRow("ipp") << "_ipp._tcp"
                             << "ipp/print"
                             << "ipp://laser.local:631/ipp/print";
        QTest::newRow("ipps") << "_ipps._tcp"
                              << "ipp/print"
                              << "ipps://laser.local:631/ipp/print";
        QTest::newRow("odd path") << "_ipp._tcp"
                                  << "/printers/Front Desk"
                                  << "ipp://laser.local:631/printers/Front%20Desk";
        QTest::newRow("no rp") << "_ipp._tcp" << QString() << "ipp://laser.local:631/ipp/print";
    }
    void deviceUris()
    {
        QFETCH(QString, type);
        QFETCH(QString, rp);
        QFETCH(QString, uri);
        QMap<QString, QString> txt{{QStringLiteral("pdl"), QStringLiteral("image/urf")}};
        if (!rp.isNull())
            txt.insert(QStringLiteral("rp"), rp);
        QCOMPARE(deviceUriFor(ipp(txt, type)), std::optional<QString>(uri));
    }

    void aHostThatFormsNoAddressGivesNone()
    {
        NetworkService service = ipp({{QStringLiteral("pdl"), QStringLiteral("image/urf")}});
        service.host = QStringLiteral("bad host/../x");
        QVERIFY(!deviceUriFor(service));
    }

    void queueNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("queue");
        QTest::newRow("spaces") << "HP OfficeJet Pro 9015"
                                << "HP_OfficeJet_Pro_9015";
        QTest::newRow("slash, hash, accents") << "Büro Drucker #2/Flur"
                                              << "Buro_Drucker_2_Flur";
        QTest::newRow("kept") << "Lab-Laser_4000"
                              << "Lab-Laser_4000";
        QTest::newRow("nothing usable") << "#/ ßø"
                                        << "Printer";
        QTest::newRow("control characters") << "Evil\x1b[2J\nName"
                                            << "Evil_2J_Name";
        QTest::newRow("long") << QString(300, QLatin1Char('a')) << QString(127, QLatin1Char('a'));
        QTest::newRow("reads as an option") << "-reverse"
                                            << "reverse";
        QTest::newRow("dashes and spaces first") << "-- _x"
                                                 << "x";
    }
    void queueNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, queue);
        QCOMPARE(queueNameFrom(name), queue);
    }

    // What reaches the scheduler's configuration from a printer or an
    // announcement: one line of plain text, bounded in bytes.
    void schedulerTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("plain") << QByteArray("Front office") << QByteArray("Front office");
        QTest::newRow("config lines") << QByteArray("Hall\n</Printer>\r\n<DefaultPrinter Evil>\nDeviceURI socket://x\n")
                                      << QByteArray("Hall </Printer> <DefaultPrinter Evil> DeviceURI socket://x");
        QTest::newRow("tabs, escape, delete") << QByteArray("\ta\x1b[2Jb\x7f c  ") << QByteArray("a [2Jb c");
        QTest::newRow("c1 and line separators") << QByteArray("a\xc2\x85"
                                                              "b\xe2\x80\xa8"
                                                              "c\xe2\x80\xa9"
                                                              "d")
                                                << QByteArray("a b c d");
        QTest::newRow("accents stay") << QByteArray("B\xc3\xbcro \xe6\x9d\xb1")
                                      << QByteArray("B\xc3\xbcro \xe6\x9d\xb1");
        QTest::newRow("not utf-8 dropped")
            << QByteArray("B\xfcro \xc0\xafx \xed\xa0\x80y \xe2\x82") << QByteArray("Bro x y");
        QTest::newRow("only controls") << QByteArray("\n\r\t") << QByteArray("");
        QTest::newRow("cut between characters")
            << QByteArray(254, 'a') + QByteArray("\xc3\xbc") << QByteArray(254, 'a');
        QTest::newRow("a space at the cut is not kept")
            << QByteArray(255, 'a') + QByteArray(" b") << QByteArray(255, 'a');
    }
    void schedulerTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        QCOMPARE(QByteArray::fromStdString(cups::schedulerText(text.toStdString())), stored);
    }

    void plainQueueNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("usual") << QByteArray("Office_HP-9015") << true;
        QTest::newRow("option-like") << QByteArray("-reverse") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("space") << QByteArray("Front Desk") << false;
        QTest::newRow("line break") << QByteArray("A\nB") << false;
        QTest::newRow("not ascii") << QByteArray("B\xc3\xbcro") << false;
        QTest::newRow("127") << QByteArray(127, 'q') << true;
        QTest::newRow("128") << QByteArray(128, 'q') << false;
    }
    void plainQueueNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, plain);
        QCOMPARE(cups::isPlainQueueName(name.toStdString()), plain);
        // Every name the reduction makes is one the print system takes.
        QVERIFY(cups::isPlainQueueName(queueNameFrom(QString::fromUtf8(name)).toStdString()));
    }

    void aClashGetsTheNextFreeSuffix()
    {
        QCOMPARE(uniqueQueueName(QStringLiteral("Lab"), {}), QStringLiteral("Lab"));
        QCOMPARE(uniqueQueueName(QStringLiteral("Lab"), {QStringLiteral("lab"), QStringLiteral("Lab_2")}),
                 QStringLiteral("Lab_3"));
        const QString longName(127, QLatin1Char('x'));
        const QString suffixed = uniqueQueueName(longName, {longName});
        QCOMPARE(suffixed.size(), 127);
        QVERIFY(suffixed.endsWith(QLatin1String("_2")));
    }

    void aQueueSetUpAlreadyIsFound_data()
    {
        QTest::addColumn<QString>("deviceUri");
        QTest::addColumn<bool>("found");
        QTest::newRow("same host and path") << "ipp://LASER.local:631/ipp/print" << true;
        QTest::newRow("over tls, other port") << "ipps://laser.local:443/ipp/print" << true;
        QTest::newRow("same uuid") << "dnssd://Laser._ipp._tcp.local/?uuid=1B2C3D4E-0000-1111-2222-333344445555"
                                   << true;
        QTest::newRow("other path") << "ipp://laser.local/ipp/fax" << false;
        QTest::newRow("other host") << "ipp://other.local/ipp/print" << false;
    }
    void aQueueSetUpAlreadyIsFound()
    {
        QFETCH(QString, deviceUri);
        QFETCH(bool, found);
        const NetworkService service =
            ipp({{QStringLiteral("rp"), QStringLiteral("ipp/print")},
                 {QStringLiteral("UUID"), QStringLiteral("1b2c3d4e-0000-1111-2222-333344445555")}});
        const std::optional<QString> laser = found ? std::optional<QString>(QStringLiteral("Laser")) : std::nullopt;
        // A queue without a driver cannot print: it is not set up already,
        // but the one the driverless set-up puts right.
        for (const bool raw : {false, true}) {
            const QList<InstalledPrinter> queues{{QStringLiteral("Other"), QStringLiteral("socket://10.0.0.9")},
                                                 {QStringLiteral("Laser"), deviceUri, raw}};
            QCOMPARE(installedQueueFor(service, queues), raw ? std::nullopt : laser);
            QCOMPARE(rawQueueFor(service, queues), raw ? laser : std::nullopt);
        }
    }

    void typedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("uri");
        QTest::newRow("host name") << " printer.example "
                                   << "ipp://printer.example:631/ipp/print";
        QTest::newRow("ip address") << "192.168.1.20"
                                    << "ipp://192.168.1.20:631/ipp/print";
        QTest::newRow("ipp with path") << "ipp://10.0.0.5:8631/printers/front"
                                       << "ipp://10.0.0.5:8631/printers/front";
        QTest::newRow("ipps without path") << "IPPS://10.0.0.5"
                                           << "ipps://10.0.0.5:631/ipp/print";
        QTest::newRow("other scheme") << "http://10.0.0.5/"
                                      << "";
        QTest::newRow("space in host") << "my printer"
                                       << "";
        QTest::newRow("user info") << "ipp://admin:secret@10.0.0.5/ipp/print"
                                   << "";
        QTest::newRow("empty") << "   "
                               << "";
    }
    void typedAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, uri);
        QCOMPARE(printerAddressUri(typed), uri.isEmpty() ? std::nullopt : std::optional<QString>(uri));
    }

    void theBetterAnnouncementWinsTheMerge()
    {
        // The same printer on raw printing, then IPP, then IPP over TLS.
        const QMap<QString, QString> pdl{{QStringLiteral("pdl"), QStringLiteral("image/pwg-raster")}};
        QList<DiscoveredPrinter> printers;
        for (const QString &type :
             {QStringLiteral("_pdl-datastream._tcp"), QStringLiteral("_ipps._tcp"), QStringLiteral("_ipp._tcp")}) {
            DiscoveredPrinter printer{QStringLiteral("Laser"),
                                      QStringLiteral("Laser"),
                                      {QStringLiteral("Network")},
                                      QStringLiteral("laser.local"),
                                      QString(),
                                      0,
                                      ipp(pdl, type)};
            addOrMergePrinter(printers, printer);
        }
        QCOMPARE(printers.size(), 1);
        QCOMPARE(printers.first().service->type, QStringLiteral("_ipps._tcp"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TstPrinterSetup)
#include "tst_printer_setup.moc"
