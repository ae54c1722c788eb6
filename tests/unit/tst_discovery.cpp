// Discovery logic: TXT decoding, models, identity keys and merging, the
// Bluetooth name test, brand and model number, and a whole scan over a
// scripted browser and Bluetooth scanner.

#include "discovery/discovered_printer.h"
#include "discovery/discovery_texts.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "test_main.h"
#include "windows_bluetooth.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

// Qt Test keeps each table cell in a meta-type, so a column type has to be known to that system.
// The TXT table needs std::optional<QByteArray> as a column to tell a missing key from a key with
// an empty value.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDiscovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with txtValues by the _data suffix and runs txtValues once per row,
    // so the two must be renamed together. The rows separate three cases: no value and undecodable
    // bytes both give "N/A", while a present but empty value stays empty.
    void txtValues_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << std::optional<QByteArray>() << "N/A";
        QTest::newRow("utf-8") << std::optional<QByteArray>(QByteArray("HP LaserJet \xc3\xa9"))
                               << QString::fromUtf8("HP LaserJet \u00e9");
        // The byte 0xff cannot occur in UTF-8. One bad byte rejects the whole value; the readable
        // " bad" after it is not salvaged.
        QTest::newRow("malformed") << std::optional<QByteArray>(QByteArray("\xff\xfe bad")) << "N/A";
        // The optional is engaged around an empty array, which is a key announced without a value,
        // so the result is empty text and not "N/A".
        QTest::newRow("empty") << std::optional<QByteArray>(QByteArray()) << "";
    }
    void txtValues()
    {
        QFETCH(std::optional<QByteArray>, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTxt(bytes), text);
    }

    void models_data()
    {
        QTest::addColumn<QStringList>("txt"); // key=value pairs
        QTest::addColumn<QString>("name");    // "" : no instance name
        QTest::addColumn<QString>("model");
        // Both the outer and the inner parentheses go, so "(HP (Office) Jet)" becomes "HP Office
        // Jet". The row also carries a ty entry to show that product is preferred to it.
        QTest::newRow("product without parentheses") << QStringList{"product=(HP (Office) Jet)", "ty=Other"} << "X"
                                                     << "HP Office Jet";
        QTest::newRow("ty") << QStringList{"ty=Brother HL-L2350DW"} << "X"
                            << "Brother HL-L2350DW";
        // The presence of product decides, not its content: with an empty value neither ty=T nor
        // the instance name "X" is used, and the model is empty.
        QTest::newRow("empty product does not fall through") << QStringList{"product=", "ty=T"} << "X"
                                                             << "";
        QTest::newRow("instance name") << QStringList{} << "Office Printer"
                                       << "Office Printer";
        QTest::newRow("nothing") << QStringList{} << ""
                                 << "Unknown Model";
        // "Product" is not found as "product", so the record counts as having no model and the
        // instance name "N" is used.
        QTest::newRow("keys are case-sensitive") << QStringList{"Product=P"} << "N"
                                                 << "N";
    }
    void models()
    {
        QFETCH(QStringList, txt);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QMap<QString, QString> record;
        // Only the first '=' separates key from value: section(1) with no end returns everything
        // after it, including further '=' signs. "product=" still inserts its key with an empty
        // value, which the row about the empty product depends on.
        for (const QString &pair : txt)
            record.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        // The column is a plain QString, so an empty cell has to be turned into nullopt here to
        // stand for a service without an instance name.
        QCOMPARE(deriveModel(record, name.isEmpty() ? std::nullopt : std::optional<QString>(name)), model);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("key");
        // Case, underscores, hyphens and spaces all disappear, and with no host the key has no '|'
        // part.
        QTest::newRow("mixed") << "  HP_Office-Jet   Pro 9015 "
                               << ""
                               << "hpofficejetpro9015";
        // The host follows a '|' and keeps its dot; only the name part is stripped of its
        // separators.
        QTest::newRow("with host") << "HP Office"
                                   << "hp.local"
                                   << "hpoffice|hp.local";
        // The letter is dropped, not transliterated: "Büro" becomes "bro", not "buro".
        QTest::newRow("non-ascii removed") << QString::fromUtf8("Drucker B\u00fcro") << ""
                                           << "druckerbro";
    }
    void keys()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, key);
        QCOMPARE(normalizeKey(name, ip.isEmpty() ? std::nullopt : std::optional<QString>(ip)), key);
    }

    // addOrMergePrinter returns the index of the entry the printer ended up in, whether it was
    // appended or merged. The steps share one list, so each expected index depends on the steps
    // before it.
    void merging()
    {
        QList<DiscoveredPrinter> printers;
        const DiscoveredPrinter ipp{"HP A", "Model A", {"Network"}, QStringLiteral("hp.local"), {}, 0};
        const DiscoveredPrinter pdl{"HP A", "Other", {"Network"}, QStringLiteral("hp.local"), {}, 0};
        QCOMPARE(addOrMergePrinter(printers, ipp), 0);
        QCOMPARE(addOrMergePrinter(printers, pdl), 0); // same name, same host: one entry, the first model wins
        QCOMPARE(printers.size(), 1);
        QCOMPARE(printers[0].model, QStringLiteral("Model A"));
        QCOMPARE(printers[0].connections, QStringList{"Network"});
        // Another printer of the same host (a print server's queue) is an
        // entry of its own.
        const DiscoveredPrinter queue{"HP A raw", "Other", {"Network"}, QStringLiteral("hp.local"), {}, 0};
        // The host is the same but the name key is "hparaw" instead of "hpa", so the printer is
        // appended at index 1.
        QCOMPARE(addOrMergePrinter(printers, queue), 1);
        // Takes the queue out again so that the next new entry lands at index 1, as the checks
        // below expect.
        printers.removeLast();

        // Neither printer has a host, so the name alone has to match: "Office_Printer" and
        // "office-printer" both reduce to "officeprinter".
        const DiscoveredPrinter noHost1{"Office_Printer", "M", {"Network"}, std::nullopt, {}, 0};
        const DiscoveredPrinter noHost2{"office-printer", "N", {"Bluetooth"}, std::nullopt, {}, 0};
        addOrMergePrinter(printers, noHost1);
        QCOMPARE(addOrMergePrinter(printers, noHost2), 1); // names differing in case and separators merge
        // A merge adds a connection the entry lacks, after those it has, whereas the repeated
        // "Network" of the first pair stayed single. The extra parentheses are needed because
        // QCOMPARE is a macro and would take the comma inside the braces as an argument separator.
        QCOMPARE(printers[1].connections, (QStringList{"Network", "Bluetooth"}));

        const DiscoveredPrinter otherHost{"HP A", "Model A", {"Network"}, QStringLiteral("other.local"), {}, 0};
        QCOMPARE(addOrMergePrinter(printers, otherHost), 2); // another host never merges by name
        QCOMPARE(printers.size(), 3);
    }

    // The UUID a device announces in every service type ties its
    // announcements together whatever their names; printers that announce
    // different UUIDs never merge, even under one name on one host.
    void mergingByUuid()
    {
        // Builds printers that share address, port and pdl value, so only name, host, service type
        // and UUID can decide a merge. An empty uuid leaves the TXT key out altogether instead of
        // announcing an empty one.
        const auto announced = [](const QString &name, const QString &host, const QString &type, const QString &uuid) {
            DiscoveredPrinter printer{name, name, {QStringLiteral("Network")}, host, QStringLiteral("127.0.0.9"), 631};
            QMap<QString, QString> txt{{QStringLiteral("pdl"), QStringLiteral("image/pwg-raster")}};
            if (!uuid.isEmpty())
                txt.insert(QStringLiteral("UUID"), uuid);
            printer.service = NetworkService{type, host, QStringLiteral("127.0.0.9"), 631, txt};
            return printer;
        };
        QList<DiscoveredPrinter> printers;
        const QString host = QStringLiteral("server.local");
        // Names are padded to three digits and UUIDs are not: i = 7 gives "Load Printer 007" with
        // "0000-7". All hundred share one host and stay separate, so the list index equals i, and
        // the checks below use that.
        for (int i = 0; i < 100; ++i)
            addOrMergePrinter(printers,
                              announced(QStringLiteral("Load Printer %1").arg(i, 3, 10, QLatin1Char('0')), host,
                                        QStringLiteral("_ipp._tcp"), QStringLiteral("0000-%1").arg(i)));
        QCOMPARE(printers.size(), 100);
        QCOMPARE(printers[50].name, QStringLiteral("Load Printer 050"));

        // The same device under another name and case, over TLS.
        QCOMPARE(addOrMergePrinter(printers,
                                   announced(QStringLiteral("Load Printer 050 (secure)"), host,
                                             QStringLiteral("_ipps._tcp"), QStringLiteral("urn:uuid:0000-50"))),
                 50);
        // The match worked although one UUID was written "0000-50" and the other
        // "urn:uuid:0000-50", so the prefix does not count. The merged entry now carries the _ipps
        // service in place of the _ipp one it was listed with.
        QCOMPARE(printers[50].service->type, QStringLiteral("_ipps._tcp"));
        // Without a UUID, the same name on the same host is still the device.
        QCOMPARE(addOrMergePrinter(printers,
                                   announced(QStringLiteral("Load Printer 007"), host,
                                             QStringLiteral("_pdl-datastream._tcp"), QString())),
                 7);
        // A different UUID under a name already listed is another printer.
        QCOMPARE(addOrMergePrinter(printers,
                                   announced(QStringLiteral("Load Printer 007"), host, QStringLiteral("_ipp._tcp"),
                                             QStringLiteral("ffff"))),
                 100);
    }

    void bluetoothNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("printer");
        QTest::newRow("keyword") << "EPSON ET-2720" << true;
        // The keyword may sit inside a word: "Graphpad" contains "hp". This pins the broad match,
        // so narrowing it to whole words would fail here.
        QTest::newRow("hp anywhere") << "Graphpad 5" << true;
        // A hyphen alone is not enough to look like a model number; unlike "ABC-123" below, no
        // digits follow it.
        QTest::newRow("no keyword, no model number") << "Galaxy-Watch" << false;
        QTest::newRow("mfc") << "MFC-J497DW" << true;
        // No brand is needed when the name contains letters, a hyphen and digits in the manner of
        // a model number, even with another word after it.
        QTest::newRow("model-like") << "ABC-123 mini" << true;
        QTest::newRow("upper-case keyword") << "ZEBRA ZD410" << true;
        QTest::newRow("headphones") << "Galaxy Buds" << false;
        QTest::newRow("empty") << "" << false;
    }
    void bluetoothNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, printer);
        QCOMPARE(isLikelyBluetoothPrinter(name), printer);
    }

    // The card's brand line and title and what its copy button copies: from
    // the model text, and from the announced name when there is no model.
    void brandAndModel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("modelNumber");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("copied");
        // The first word is the brand and the remaining words, joined by single spaces, are the
        // model number. Runs of spaces in the model text therefore never reach the card or the
        // clipboard.
        QTest::newRow("two words") << "N"
                                   << "HP  OfficeJet   Pro 9015"
                                   << "HP"
                                   << "OfficeJet Pro 9015"
                                   << "OfficeJet Pro 9015"
                                   << "OfficeJet Pro 9015";
        // With one word there is nothing left for the model number, so the word is the brand. Name
        // and model are equal here, so this row cannot show which of them the title falls back to;
        // the row with spaces only around the model does.
        QTest::newRow("single word (Bluetooth)") << "ZD410"
                                                 << "ZD410"
                                                 << "ZD410"
                                                 << ""
                                                 << "ZD410"
                                                 << "ZD410";
        // U+00A0 separates words just as a plain space does, and the model number comes out with
        // plain spaces.
        QTest::newRow("no-break spaces") << "N" << QString::fromUtf8("HP\u00a0LaserJet\u00a0Pro M404") << "HP"
                                         << "LaserJet Pro M404"
                                         << "LaserJet Pro M404"
                                         << "LaserJet Pro M404";
        QTest::newRow("thin and ideographic spaces")
            << "N" << QString::fromUtf8("Canon\u2009PIXMA\u3000G3260") << "Canon"
            << "PIXMA G3260"
            << "PIXMA G3260"
            << "PIXMA G3260";
        // Name and model differ here, which shows that the two fallbacks part ways: without a
        // model number the title is the announced name "N", while the copy button still gives the
        // model text "ZD410". The outer no-break spaces are trimmed and do not produce an empty
        // first word.
        QTest::newRow("no-break space only around") << "N" << QString::fromUtf8("\u00a0ZD410\u00a0") << "ZD410"
                                                    << ""
                                                    << "N"
                                                    << "ZD410";
        // No model: no brand line, the name as title and on the clipboard.
        const QString office = QStringLiteral("Office Printer");
        // These texts count as no model at all, whatever their case ("N/A", "n/a") and surrounding
        // blanks (" NA "). Each gets a row named after itself, so a failure tells which
        // placeholder was not recognised.
        for (const char *placeholder : {"N/A", "n/a", "", " ", "Unknown Model", "unknown", " NA ", "-", "None"})
            QTest::addRow("model \"%s\"", placeholder) << office << QString::fromLatin1(placeholder) << ""
                                                       << "" << office << office;
    }
    void brandAndModel()
    {
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, brand);
        QFETCH(QString, modelNumber);
        QFETCH(QString, title);
        QFETCH(QString, copied);
        const DiscoveredPrinter printer{name, model, {"Network"}, std::nullopt, {}, 0};
        // Brand and model number are compared as one pair, so a word that moved from one to the
        // other shows up in a single failure.
        QCOMPARE(splitBrandAndModel(printer), (std::pair<QString, QString>{brand, modelNumber}));
        QCOMPARE(cardTitle(printer), title);
        QCOMPARE(copyValue(printer), copied);
    }

    void aScanOverBothHalves()
    {
        // The fakes are declared before the objects built on them. Locals are destroyed in reverse
        // order, so discovery goes first, then bluetooth, and the fakes outlive both.
        test::FakeServiceBrowser browser;
        test::FakeBleScanner scanner;
        WindowsBluetooth bluetooth(scanner, 30ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{60ms, 20ms});
        // A QCoro task starts running when it is called and returns at its first suspension. That
        // is why the scanning flag and the started browses can be checked below before the event
        // loop has run.
        QCoro::Task<> scan = discovery.findPrinters();
        QVERIFY(discovery.isScanning());
        QCOMPARE(browser.started, (QStringList{"_ipp._tcp", "_pdl-datastream._tcp", "_ipps._tcp"}));
#ifndef Q_OS_WIN
        QCOMPARE(discovery.bluetoothStatus(), QStringLiteral("Scanning Bluetooth...")); // no "(Windows)" here
#endif

        browser.announce(
            test::service("HP OfficeJet", "_ipp._tcp", "hp.local", {{"product", QByteArray("(HP OfficeJet 9015)")}}));
        // Same name and host as the announcement before, so it merges into that entry and its
        // "Other" model is discarded.
        browser.announce(
            test::service("HP OfficeJet", "_pdl-datastream._tcp", "hp.local", {{"ty", QByteArray("Other")}}));
        // A service with neither name nor host is still listed, as "Unknown Printer" with the
        // model "Unknown Model".
        browser.announce(test::service("", "_ipp._tcp", ""));
        scanner.advertise(QStringLiteral("AA:BB"), QStringLiteral("Brother PJ-763"));
        scanner.advertise(QStringLiteral("AA:BB"), QStringLiteral("Brother PJ-763")); // many times, listed once
        scanner.advertise(QStringLiteral("CC:DD"), QStringLiteral("   "));            // blanks: ignored
        scanner.advertise(QStringLiteral("EE:FF"), QStringLiteral("Galaxy Buds"));
        // The three are the merged HP OfficeJet, the nameless service and the Brother; "Galaxy
        // Buds" fails the printer name test. QTRY_COMPARE keeps the event loop running while it
        // waits, so the scan goes on meanwhile.
        QTRY_COMPARE(discovery.printers().size(), 3); // listed as they are found
        QVERIFY(discovery.isScanning());

        // waitFor runs an event loop until the task has finished, which the scan's timers need.
        // The task can only be moved, not copied, hence std::move.
        QCoro::waitFor(std::move(scan));
        QVERIFY(!discovery.isScanning());
        QMap<QString, DiscoveredPrinter> byName; // in order of discovery, which interleaves the halves
        for (const DiscoveredPrinter &printer : discovery.printers())
            byName.insert(printer.name, printer);
        // value() returns a default-constructed printer when the name is missing, so an absent
        // entry fails the comparisons below instead of crashing the test.
        const DiscoveredPrinter hp = byName.value(QStringLiteral("HP OfficeJet"));
        QCOMPARE(hp.model, QStringLiteral("HP OfficeJet 9015")); // the first announcement's
        // The ip field holds the announced host name; the numeric address is kept separately in
        // address.
        QCOMPARE(hp.ip, std::optional<QString>(QStringLiteral("hp.local")));
        QCOMPARE(hp.connections, QStringList{"Network"});
        QCOMPARE(hp.address, QStringLiteral("10.0.0.9"));
        QCOMPARE(byName.value(QStringLiteral("Unknown Printer")).model, QStringLiteral("Unknown Model"));
        QCOMPARE(byName.value(QStringLiteral("Brother PJ-763")).connections, QStringList{"Bluetooth"});
        QCOMPARE(discovery.statusMessage(), QStringLiteral("Scan complete. Found 3 printer(s)."));
        QVERIFY(browser.running.isEmpty()); // every browse stopped at the end
    }

    // Device names are whatever a device nearby broadcasts: control and
    // format characters (an escape sequence, a line break, a right-to-left
    // override) reach the list as spaces, a name as long as a raw name can
    // be is cut, and the name is never taken for markup.
    void bluetoothNamesWithControlCharacters_data()
    {
        // Each advertised name also has to pass the printer name test, because the scan drops
        // others and the test expects exactly one entry. A new row therefore needs a brand or the
        // word "Printer" in it.
        QTest::addColumn<QString>("advertised");
        QTest::addColumn<QString>("listed");
        const QChar esc(0x1b), nul(0), del(0x7f), lineSeparator(0x2028), rightToLeft(0x202e);
        // Only the escape character itself becomes a space. The printable rest of the sequence,
        // such as "[2J", stays as harmless-looking text.
        QTest::newRow("escape sequence") << QStringLiteral("Zebra") + esc + QStringLiteral("[2J") + esc
                + QStringLiteral("[31mZD410")
                                         << QStringLiteral("Zebra [2J [31mZD410");
        // Replacement is one for one and runs are not collapsed: CR and LF give two spaces, the
        // line separator gives one.
        QTest::newRow("line breaks") << QStringLiteral("Brother\r\nPJ-763") + lineSeparator + QStringLiteral("MFi")
                                     << QStringLiteral("Brother  PJ-763 MFi");
        QTest::newRow("nul and delete") << QStringLiteral("Epson") + nul + QStringLiteral("TM") + del
                + QStringLiteral("m30") << QStringLiteral("Epson TM m30");
        QTest::newRow("direction override")
            << QStringLiteral("Printer ") + rightToLeft + QStringLiteral("EVIL") << QStringLiteral("Printer  EVIL");
        QTest::newRow("markup stays text")
            << QStringLiteral("<b>Canon</b> Printer") << QStringLiteral("<b>Canon</b> Printer");
        // The cut keeps 248 characters: the 8 of "Printer " and 240 of the 1000 x's.
        QTest::newRow("long") << QStringLiteral("Printer ") + QString(1000, u'x')
                              << QStringLiteral("Printer ") + QString(240, u'x');
    }
    void bluetoothNamesWithControlCharacters()
    {
        QFETCH(QString, advertised);
        QFETCH(QString, listed);
        test::FakeServiceBrowser browser;
        test::FakeBleScanner scanner;
        WindowsBluetooth bluetooth(scanner, 30ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{60ms, 20ms});
        QCoro::Task<> scan = discovery.findPrinters();
        scanner.advertise(QStringLiteral("AA:BB"), advertised);
        QCoro::waitFor(std::move(scan));
        QCOMPARE(discovery.printers().size(), 1);
        const DiscoveredPrinter printer = discovery.printers().first();
        QCOMPARE(printer.name, listed);
        // A Bluetooth printer's listed name doubles as its model, so the cleaned text has to
        // arrive in both fields.
        QCOMPARE(printer.model, listed);
        // The line and paragraph separators are tested by value because Unicode puts them in
        // separator categories of their own, not under control or format. On failure the message
        // is the character's code in hexadecimal.
        for (const QChar c : printer.name)
            QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format
                         && c != QChar::LineSeparator && c != QChar::ParagraphSeparator,
                     qPrintable(QString::number(c.unicode(), 16)));
    }

    void aLostServiceStaysAndNothingFoundSaysSo()
    {
        test::FakeServiceBrowser browser;
        test::FakeBleScanner scanner;
        // Set before the scan starts, so the Bluetooth half finds the adapter off and reports it
        // while the network half carries on.
        scanner.state = BleAdapterState::PoweredOff;
        WindowsBluetooth bluetooth(scanner, 30ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{40ms, 10ms});
        QCoro::Task<> scan = discovery.findPrinters();
        QTRY_COMPARE(discovery.bluetoothStatus(),
                     QStringLiteral("Bluetooth is not available or powered off. Please enable Bluetooth."));
        browser.announce(test::service("P", "_ipp._tcp", "p.local"));
        QTRY_COMPARE(discovery.printers().size(), 1);
        browser.announce(test::service("P", "_ipp._tcp", "p.local"), ServiceStatus::Lost);
        QCoro::waitFor(std::move(scan));
        // A Lost announcement during the scan does not remove the entry: the printer found earlier
        // is still listed at the end.
        QCOMPARE(discovery.printers().size(), 1);
        QCOMPARE(scanner.starts, 0); // the adapter was off: no scan

        // Reuses the same discovery object for a second run in which no browse can start. The
        // empty list afterwards shows that a new scan discards the previous run's results, here
        // the printer "P".
        browser.failingTypes = {"_ipp._tcp", "_pdl-datastream._tcp", "_ipps._tcp"};
        browser.failure = BrowseError::Kind::Failed;
        QCoro::waitFor(discovery.findPrinters());
        QVERIFY(discovery.printers().isEmpty());
        QCOMPARE(discovery.statusMessage(),
                 QStringLiteral("Scan complete. No printers found. Check network settings and firewall."));
    }

    void aScanWithoutTheNetworkServiceSaysSo_data()
    {
        // The error kind goes through the table as an int and is cast back when the fake browser
        // is set up.
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("bluetoothPrinter");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("hint");
        const QString notRunning = QStringLiteral("The network discovery service is not running");
        const QString notAvailable = QStringLiteral("Network printer discovery is not available on this system");
        // Taken from the text table, so the expected hint follows a change of its wording, whereas
        // the two reasons above are spelled out and must be edited along with it.
        const QString start = discoveryText(DiscoveryText::NetworkServiceStartHint);
        QTest::newRow("browse failed") << int(BrowseError::Kind::Failed) << false
                                       << "Scan complete. No printers found. Check network settings and firewall."
                                       << "";
        // With no printer found, the reason itself replaces the scan summary and the hint holds
        // only the advice on starting the service.
        QTest::newRow("daemon not running")
            << int(BrowseError::Kind::ServiceNotRunning) << false << notRunning << start;
        QTest::newRow("not available here") << int(BrowseError::Kind::NotAvailable) << false << notAvailable << "";
        // Once Bluetooth has found a printer the summary reports the count, so the reason moves
        // into the hint, ahead of the advice: reason, ". ", start hint.
        QTest::newRow("not running, Bluetooth found one")
            << int(BrowseError::Kind::ServiceNotRunning) << true << "Scan complete. Found 1 printer(s)."
            << notRunning + QStringLiteral(". ") + start;
        // There is no advice to give for this kind, so the hint is the reason closed with a full
        // stop.
        QTest::newRow("not available, Bluetooth found one")
            << int(BrowseError::Kind::NotAvailable) << true << "Scan complete. Found 1 printer(s)."
            << notAvailable + ".";
    }
    void aScanWithoutTheNetworkServiceSaysSo()
    {
        QFETCH(int, failure);
        QFETCH(bool, bluetoothPrinter);
        QFETCH(QString, summary);
        QFETCH(QString, hint);
        test::FakeServiceBrowser browser;
        browser.failingTypes = {"_ipp._tcp", "_pdl-datastream._tcp", "_ipps._tcp"};
        browser.failure = BrowseError::Kind(failure);
        test::FakeBleScanner scanner;
        WindowsBluetooth bluetooth(scanner, 30ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{20ms, 10ms});
        QCoro::Task<> scan = discovery.findPrinters();
        if (bluetoothPrinter) {
            // Advertising waits until the scanner really runs, so the result arrives within a
            // scan.
            QTRY_VERIFY(scanner.scanning);
            scanner.advertise(QStringLiteral("AA:BB"), QStringLiteral("Brother PJ-763"));
        }
        QCoro::waitFor(std::move(scan));
        QCOMPARE(discovery.statusMessage(), summary);
        QCOMPARE(discovery.statusHint(), hint);
        // An ordinary browse failure does not count as the network being unavailable; only the
        // other two kinds set the value.
        QCOMPARE(discovery.networkUnavailable().has_value(), failure != int(BrowseError::Kind::Failed));
    }

    void theBrowsesStartTogether()
    {
        test::FakeServiceBrowser browser;
        // One after another, three starts of 20 ms would take 60 ms; together they take about 20
        // ms. The delay also keeps the starts open long enough to overlap, which the count of
        // starts in flight relies on.
        browser.startDelay = 20ms;
        test::FakeBleScanner scanner;
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{30ms, 0ms});
        QCoro::waitFor(discovery.findPrinters());
        // All start waits ran at once, so a slow service costs the half one
        // wait, inside its own time, not one wait per type on top of it.
        QCOMPARE(browser.mostStartsInFlight, 3);
        QCOMPARE(browser.started, (QStringList{"_ipp._tcp", "_pdl-datastream._tcp", "_ipps._tcp"}));
    }

    void theSharedScannerRunsOneScanAtATime()
    {
        test::FakeBleScanner scanner;
        WindowsBluetooth bluetooth(scanner, 40ms);
        QCoro::Task<bool> first = bluetooth.startScan();
        QVERIFY(bluetooth.isScanning());
        // A call during a running scan joins it: it succeeds without waiting for the end and
        // without a second start on the scanner, as the count of 1 confirms.
        QVERIFY(QCoro::waitFor(bluetooth.startScan())); // true at once
        QCOMPARE(scanner.starts, 1);
        QVERIFY(QCoro::waitFor(std::move(first)));
        QVERIFY(!bluetooth.isScanning());

        // An exception while asking for the adapter state has to come out as false, not escape the
        // task. The flag must be cleared too, since a scan still marked as running would make
        // later calls return true without scanning.
        scanner.stateThrows = true;
        QVERIFY(!QCoro::waitFor(bluetooth.startScan()));
        QVERIFY(!bluetooth.isScanning());
    }

    void aScanThatEndedCannotStopTheNextOne()
    {
        test::FakeBleScanner scanner;
        WindowsBluetooth bluetooth(scanner, 100ms);
        QSignalSpy forwarded(&bluetooth, &WindowsBluetooth::result);
        QCoro::Task<bool> first = bluetooth.startScan();
        QTRY_VERIFY(scanner.scanning);
        // The end reported by the platform clears the scanning state at once, although the first
        // task is still waiting out its 100 ms.
        Q_EMIT scanner.finished(); // the platform ended the first scan early
        QVERIFY(!bluetooth.isScanning());
        // Starts the second scan about 30 ms after the first, so the first task ends at roughly
        // 100 ms and the second at 130 ms. The checks between the two waits have to run within
        // that gap.
        QTest::qWait(30);
        QCoro::Task<bool> second = bluetooth.startScan();
        QTRY_COMPARE(scanner.starts, 2);

        QVERIFY(QCoro::waitFor(std::move(first))); // its time is up before the second's
        QVERIFY(bluetooth.isScanning());
        QVERIFY(scanner.scanning); // the second scan still runs
        scanner.advertise(QStringLiteral("AA:BB"), QStringLiteral("Brother PJ-763"));
        QCOMPARE(forwarded.count(), 1); // once: the first scan's subscriptions are gone
        QVERIFY(QCoro::waitFor(std::move(second)));
        QVERIFY(!scanner.scanning);
    }

    void aRunThatJoinedAScanLeavesItsEndToItsOwner()
    {
        test::FakeServiceBrowser browser;
        test::FakeBleScanner scanner;
        WindowsBluetooth bluetooth(scanner, 150ms);
        // Both discoveries share one browser and one WindowsBluetooth. The joiner's shorter
        // timings make it finish well inside the 150 ms Bluetooth scan that the owner started.
        PrinterDiscovery owner(browser, bluetooth, DiscoveryTimings{200ms, 10ms});
        PrinterDiscovery joiner(browser, bluetooth, DiscoveryTimings{20ms, 10ms});
        QCoro::Task<> owning = owner.findPrinters();
        QTRY_VERIFY(scanner.scanning);
        QCoro::waitFor(joiner.findPrinters()); // joins the running scan and ends first
        // Had the joiner stopped the scanner on its way out, the owner would miss the printer
        // advertised next.
        QVERIFY(scanner.scanning);
        scanner.advertise(QStringLiteral("AA:BB"), QStringLiteral("Brother PJ-763"));
        QTRY_COMPARE(owner.printers().size(), 1);
        QCoro::waitFor(std::move(owning));
        QVERIFY(!scanner.scanning);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the generated .moc has to be included in this
// same file after the class. Without it the meta-object through which Qt Test finds the slots
// would be undefined at link time.
QUILLMARK_GUILESS_TEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
