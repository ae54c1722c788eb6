/*
 * Checks how a printer's raw report becomes the details shown to a user, and how two reports are
 * joined into one. Small builders make a printer record and wrap it in a PrinterReport with a
 * fixed time. Most table tests vary one field of that record, run it through processReport and
 * read the resulting details by key. Status words, maker, model, connectivity and supplies are
 * also put straight to their own functions, so a failure shows whether the rule or its use in the
 * report is at fault. The last tests cover a report without a target and the merging of a health
 * check with diagnostics.
 */
#include "printer_health/report_processing.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;
using namespace quillmark::report_processing;

namespace {

// Wraps each text in its own variant, since a record holds a list as a QVariantList and not as a
// QStringList.
QVariantList texts(const QStringList &list)
{
    QVariantList result;
    for (const QString &text : list)
        result << text;
    return result;
}

// The numeric status stays 0 and the attribute bits stay 0x41 whatever words are passed. Tests
// that change the words therefore show what is read from the words, not from the numbers.
Record target(const QString &name, const QString &port, const QString &location = QString(),
              const QStringList &status = {"Ready"}, const QStringList &attributes = {"Queued", "Local"})
{
    return Record{{"printer_name", name},
                  {"status", qint64(0)},
                  {"status_text", texts(status)},
                  {"attributes", qint64(0x41)},
                  {"attributes_text", texts(attributes)},
                  {"driver_name", QStringLiteral("Driver X")},
                  {"port_name", port},
                  {"share_name", QString()},
                  {"location", location},
                  {"comment", QString()},
                  {"print_processor", QString()},
                  {"datatype", QString()},
                  {"jobs", qint64(2)},
                  {"average_ppm", qint64(0)}};
}

// The target is also the one installed printer and the default one. The time is fixed, with 10
// milliseconds in it, so that the tests can compare it as text down to the last digit.
PrinterReport reportWith(const Record &targetInfo, const QStringList &logs = {})
{
    return PrinterReport(QStringLiteral("Health check completed | Diagnostics finished"),
                         Record{{"installed_printers", QVariantList{targetInfo.value("printer_name")}},
                                {"default_printer", targetInfo.value("printer_name")},
                                {"target_info", fromRecord(targetInfo)}},
                         logs, QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 10)));
}

// A missing key and an empty text both come back as "". Where the difference matters, the tests
// ask contains() as well.
QString text(const Record &record, const char *key)
{
    return record.value(QString::fromLatin1(key)).toString();
}

} // namespace

class TestReportProcessing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void friendlyStatus_data()
    {
        QTest::addColumn<QStringList>("words");
        // A test column cannot leave a number out, so -1 stands for no code and is turned into
        // nullopt before the call.
        QTest::addColumn<qint64>("code"); // -1: none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("suggestion");
        // Both conditions hold, but one label, one severity and one suggestion come out: those of
        // the condition that ranks highest.
        QTest::newRow("paper out outranks toner") << QStringList{"Paper out", "Toner low"} << 0LL << "No paper"
                                                  << "error"
                                                  << "Load paper into the main tray and press Continue.";
        QTest::newRow("jam") << QStringList{"Paper jam"} << 8LL << "Paper jam"
                             << "error"
                             << "Open the printer, remove jammed paper, then restart the print job.";
        QTest::newRow("no toner")
            << QStringList{"No toner"} << 0LL << "Toner or ink empty"
            << "error"
            << "Replace the empty toner cartridge or ink tank: the printer cannot print until then.";
        QTest::newRow("toner low") << QStringList{"Toner low"} << 0LL << "Low toner or ink"
                                   << "warning"
                                   << "Replace or top up the toner/ink to avoid failed prints.";
        // The hyphen in the last word is U+2011, which does not break across lines. An ordinary
        // hyphen would look the same here and fail the comparison.
        QTest::newRow("offline") << QStringList{"Offline"} << 0LL << "Printer offline"
                                 << "warning"
                                 << QString::fromUtf8("Check power, USB/network cable, or reconnect to Wi\u2011Fi.");
        QTest::newRow("not available") << QStringList{"Not available"} << 0LL << "Printer offline"
                                       << "warning"
                                       << QString::fromUtf8(
                                              "Check power, USB/network cable, or reconnect to Wi\u2011Fi.");
        QTest::newRow("error outranks printing") << QStringList{"Error", "Printing"} << 0LL << "Printer error"
                                                 << "error"
                                                 << "Check printer display for details and open the printer settings.";
        // "Offline" stands first in the list and still loses, so the rank of a condition decides
        // and not its place among the words.
        QTest::newRow("error outranks offline") << QStringList{"Offline", "No toner"} << 0LL << "Toner or ink empty"
                                                << "error"
                                                << "Replace the empty toner cartridge or ink tank: the printer cannot "
                                                   "print until then.";
        QTest::newRow("ready") << QStringList{"Ready"} << 0LL << "Ready"
                               << "ready"
                               << "Printer is ready to print.";
        QTest::newRow("error") << QStringList{"Error"} << 2LL << "Printer error"
                               << "error"
                               << "Check printer display for details and open the printer settings.";
        QTest::newRow("user intervention") << QStringList{"User intervention required"} << 0LL << "Printer error"
                                           << "error"
                                           << "Check printer display for details and open the printer settings.";
        QTest::newRow("door open") << QStringList{"Door open"} << 1LL << "Door open"
                                   << "error"
                                   << "Close the printer's doors and covers.";
        // No rule knows these words, so they are joined with a comma and shown as they are, as a
        // warning without advice. The code 1 is not shown, because there are words to show.
        QTest::newRow("unmatched words") << QStringList{"Paused", "Manual feed"} << 1LL << "Paused, Manual feed"
                                         << "warning"
                                         << "";
        // The number is the fallback when there are no words at all. With neither words nor a
        // code, as in the next row, the label is "Unknown".
        QTest::newRow("empty with code") << QStringList{} << 5LL << "Status code: 5"
                                         << "unknown"
                                         << "";
        QTest::newRow("empty without code") << QStringList{} << -1LL << "Unknown"
                                            << "unknown"
                                            << "";
    }
    void friendlyStatus()
    {
        QFETCH(QStringList, words);
        QFETCH(qint64, code);
        QFETCH(QString, label);
        QFETCH(QString, severity);
        QFETCH(QString, suggestion);
        const FriendlyStatus status = mapStatusToFriendly(code < 0 ? std::nullopt : std::optional<qint64>(code), words);
        QCOMPARE(status.label, label);
        QCOMPARE(status.severity, severity);
        // No advice means an empty list. A list holding one empty text would be shown as a blank
        // suggestion, so the two must not be mixed up.
        QCOMPARE(status.suggestions, suggestion.isEmpty() ? QStringList{} : QStringList{suggestion});
    }

    // Where the printer's own state reasons come along, their suffix says how
    // bad a condition is: "-error" (or none) stops printing, "-warning" not
    // yet; the worst condition is the one shown.
    void stateReasonsSetTheSeverity_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("severity");
        // The reason "paused" has no suffix either, yet it does not take the label: the empty
        // toner is what the user can act on, and it is the one named.
        QTest::newRow("stopped, toner empty")
            << QStringList{"Paused", "No toner"} << QStringList{"paused", "toner-empty-error"} << "Toner or ink empty"
            << "error";
        // The same reason twice, once for each ink, still gives a single label.
        QTest::newRow("two empty inks") << QStringList{"No toner"}
                                        << QStringList{"marker-supply-empty-error", "marker-supply-empty-error"}
                                        << "Toner or ink empty"
                                        << "error";
        QTest::newRow("empty without a suffix")
            << QStringList{"No toner"} << QStringList{"toner-empty"} << "Toner or ink empty"
            << "error";
        // By its words alone "No toner" is an error, as in the table above. The printer's own
        // "-warning" lowers it.
        QTest::newRow("empty, the printer says a warning")
            << QStringList{"No toner"} << QStringList{"toner-empty-warning"} << "Toner or ink empty"
            << "warning";
        // Paper is listed first, but its reason is only a warning. Severity is compared before
        // anything else, so the toner's error gives the label.
        QTest::newRow("the worst speaks")
            << QStringList{"Paper out", "No toner"} << QStringList{"media-empty-warning", "toner-empty-error"}
            << "Toner or ink empty"
            << "error";
        // The label stays the same as without reasons and only the severity drops from error to
        // warning.
        QTest::newRow("paper out as a warning")
            << QStringList{"Paper out"} << QStringList{"media-empty-warning"} << "No paper"
            << "warning";
        QTest::newRow("a cover open, an error")
            << QStringList{"Door open"} << QStringList{"cover-open-error"} << "Door open"
            << "error";
        QTest::newRow("low, as a warning")
            << QStringList{"Toner low"} << QStringList{"marker-supply-low-warning"} << "Low toner or ink"
            << "warning";
    }
    void stateReasonsSetTheSeverity()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, reasons);
        QFETCH(QString, label);
        QFETCH(QString, severity);
        // The code is 0 throughout, so the outcome depends on the words and the reasons.
        const FriendlyStatus status = mapStatusToFriendly(0, words, reasons);
        QCOMPARE(status.label, label);
        QCOMPARE(status.severity, severity);
    }

    void connectivityAndSupplies_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("connectivity");
        QTest::addColumn<QString>("supplies");
        // A paused queue says nothing about whether the printer can be reached, so the answer is
        // "Unknown" and not "Offline".
        QTest::newRow("paused") << QStringList{"Paused"} << "Unknown"
                                << "OK";
        QTest::newRow("ready") << QStringList{"Ready"} << "Online"
                               << "OK";
        // Both words speak about the connection and contradict each other; "Offline" wins,
        // wherever it stands in the list.
        QTest::newRow("offline and printing") << QStringList{"Printing", "Offline"} << "Offline"
                                              << "OK";
        QTest::newRow("processing, toner low") << QStringList{"Processing", "Toner low"} << "Online"
                                               << "Low";
        // Only words about activity or readiness prove a connection. An empty toner does not,
        // although a printer must have reported it at some time.
        QTest::newRow("no toner") << QStringList{"No toner"} << "Unknown"
                                  << "Empty";
        // The word toner is there but neither low nor empty can be read from it, so the result
        // asks for a look instead of claiming a level.
        QTest::newRow("toner word only") << QStringList{"Toner cartridge missing"} << "Unknown"
                                         << "Check";
        QTest::newRow("not available") << QStringList{"Not available"} << "Offline"
                                       << "OK";
    }
    void connectivityAndSupplies()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, connectivity);
        QFETCH(QString, supplies);
        QCOMPARE(connectivityOf(words), connectivity);
        QCOMPARE(suppliesOf(words), supplies);
    }

    void addressWebPageAndTransport_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("address");    // "" : none
        QTest::addColumn<QString>("webpage");    // "" : none
        QTest::addColumn<QString>("discovered"); // "" : none
        QTest::addColumn<QString>("transport");
        // The prefix "IP_" is cut off, and the rest is the address that the web page is built
        // from.
        QTest::newRow("IP_ port") << "IP_192.168.1.20"
                                  << ""
                                  << "192.168.1.20"
                                  << "http://192.168.1.20/"
                                  << ""
                                  << "Standard";
        QTest::newRow("WSD port") << "WSD-6b5d1cd2-cdc6-4dbd"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "Web Services";
        // A port that is already a web address is kept whole as the web page, path included, while
        // its host alone becomes the address.
        QTest::newRow("http URL with a host name") << "http://printserver.example/printers/front"
                                                   << ""
                                                   << "printserver.example"
                                                   << "http://printserver.example/printers/front"
                                                   << ""
                                                   << "Network";
        // Port 631 and the path belong to printing, so they are not carried over: the web page is
        // the root of the same host over http.
        QTest::newRow("ipp device URI with a host name") << "ipp://printer.local:631/ipp/print"
                                                         << ""
                                                         << "printer.local"
                                                         << "http://printer.local/"
                                                         << ""
                                                         << "Network";
        QTest::newRow("socket device URI with IPv4") << "socket://10.1.2.3:9100"
                                                     << ""
                                                     << "10.1.2.3"
                                                     << "http://10.1.2.3/"
                                                     << ""
                                                     << "Network";
        // The brackets are part of the URL's notation and not of the address. They come off for
        // ip_address and have to go back on for the web page.
        QTest::newRow("IPv6 device URI") << "ipp://[fe80::1]:631/ipp/print"
                                         << ""
                                         << "fe80::1"
                                         << "http://[fe80::1]/"
                                         << ""
                                         << "Network";
        // What stands in the host's place of a usb URI is the maker, so it must not be offered as
        // an address or a web page.
        QTest::newRow("usb device URI") << "usb://HP/LaserJet?serial=00A1"
                                        << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "USB";
        QTest::newRow("dnssd names a service, not a host") << "dnssd://Office%20Printer._ipp._tcp.local./?uuid=1234"
                                                           << ""
                                                           << ""
                                                           << ""
                                                           << ""
                                                           << "Network";
        // The port gives no address, so the location text is searched. Only an address found that
        // way is also reported as discovered_ip, and the transport still follows the port.
        QTest::newRow("USB port, address in the location") << "USB001"
                                                           << "2nd floor, 192.168.7.9 near the kitchen"
                                                           << "192.168.7.9"
                                                           << "http://192.168.7.9/"
                                                           << "192.168.7.9"
                                                           << "USB";
        // The location is trimmed and used as the web page. Its host is not taken as the printer's
        // address, unlike the host of an http port.
        QTest::newRow("location holds the web page") << "USB001"
                                                     << "  http://printer.admin/status  "
                                                     << ""
                                                     << "http://printer.admin/status"
                                                     << ""
                                                     << "USB";
        // Once the port has given an address, the one in the location is ignored and discovered_ip
        // stays out.
        QTest::newRow("port address wins over the location") << "IP_10.0.0.8"
                                                             << "at 10.0.0.99"
                                                             << "10.0.0.8"
                                                             << "http://10.0.0.8/"
                                                             << ""
                                                             << "Standard";
        QTest::newRow("LPT1: counts as network by its colon") << "LPT1:"
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "Network";
        // The scheme says network, but localhost with IPP over USB means a cable on this machine.
        // An address of localhost would tell the user nothing, so none is given.
        QTest::newRow("IPP over USB is local") << "ipp://localhost:60000/ipp/print"
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "USB";
        // The address-like serial number must not be picked up: the "/usb/" part settles the
        // matter before the query is looked at.
        QTest::newRow("hp usb is local, whatever its query") << "hp:/usb/HP_LaserJet?serial=10.0.0.1"
                                                             << ""
                                                             << ""
                                                             << ""
                                                             << ""
                                                             << "USB";
        // With "/net/" the address does come from the query, from its ip parameter.
        QTest::newRow("hp network by address") << "hp:/net/HP_LaserJet?ip=10.0.0.9"
                                               << ""
                                               << "10.0.0.9"
                                               << "http://10.0.0.9/"
                                               << ""
                                               << "Network";
        // A host that starts with a hyphen is not accepted, so neither an address nor a web page
        // is made from it. The scheme alone still gives the transport.
        QTest::newRow("a host that does not read") << "socket://-v:9100"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "Network";
    }
    void addressWebPageAndTransport()
    {
        QFETCH(QString, port);
        QFETCH(QString, location);
        QFETCH(QString, address);
        QFETCH(QString, webpage);
        QFETCH(QString, discovered);
        QFETCH(QString, transport);
        const Record details = processReport(reportWith(target(QStringLiteral("Office"), port, location)));
        // An address that was not found has to be absent from the details, not present and empty.
        // The text comparison after it could not tell the two apart.
        QCOMPARE(details.contains("ip_address"), !address.isEmpty());
        QCOMPARE(text(details, "ip_address"), address);
        QCOMPARE(details.contains("webpage"), !webpage.isEmpty());
        QCOMPARE(text(details, "webpage"), webpage);
        QCOMPARE(text(details, "discovered_ip"), discovered);
        QCOMPARE(text(details, "transport"), transport);
    }

    void makerAndModel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("model");
        QTest::newRow("hp") << "HP LaserJet Pro M404dn"
                            << "HP"
                            << "M404dn";
        // "series" comes last but has no digit, so the model is the last piece that has one.
        QTest::newRow("brother") << "Brother HL-L2350DW series"
                                 << "Brother"
                                 << "HL-L2350DW";
        QTest::newRow("no digits, no model") << "Canon Office"
                                             << "Canon"
                                             << "";
        // Of "2720" and "2" the later one is taken, even though it is the less telling of the two.
        QTest::newRow("two pieces with digits: the later") << "Epson ET 2720 Series 2"
                                                           << "Epson"
                                                           << "2";
        // The maker is looked for anywhere in the name and without regard to case, so the "hp"
        // inside "Graphpad" counts. This pins the present behaviour: matching whole words would
        // change this row.
        QTest::newRow("hp as a plain substring") << "Graphpad 5"
                                                 << "HP"
                                                 << "5";
        QTest::newRow("hewlett-packard") << "Hewlett-Packard Deskjet"
                                         << "HP"
                                         << "";
        QTest::newRow("unknown maker") << "Office Printer"
                                       << ""
                                       << "";
        // Names are split at spaces and not at underscores. The queue name is therefore a single
        // piece, and as it has digits all of it becomes the model.
        QTest::newRow("cups queue name") << "Office_HP_9015"
                                         << "HP"
                                         << "Office_HP_9015";
    }
    void makerAndModel()
    {
        QFETCH(QString, name);
        QFETCH(QString, maker);
        QFETCH(QString, model);
        // No maker or no model is an empty optional, which the table writes as "".
        QCOMPARE(manufacturerOf(name).value_or(QString()), maker);
        QCOMPARE(modelOf(name).value_or(QString()), model);
        const Record details = processReport(reportWith(target(name, QStringLiteral("USB001"))));
        QCOMPARE(text(details, "manufacturer"), maker);
        QCOMPARE(text(details, "model"), model);
    }

    // As the printer names itself: the first word its maker, the rest its model.
    void makerAndModelAsThePrinterSays_data()
    {
        QTest::addColumn<QString>("makeAndModel");
        QTest::addColumn<QString>("named"); // "maker|model", or "" for none
        // Everything after the first word is the model here, "series" included, whereas modelOf
        // picks out a single piece.
        QTest::newRow("brother") << "Brother HL-L2350DW series"
                                 << "Brother|HL-L2350DW series";
        QTest::newRow("hewlett-packard") << "Hewlett-Packard LaserJet M404"
                                         << "HP|LaserJet M404";
        QTest::newRow("spaced out") << "  Canon   MF643Cdw "
                                    << "Canon|MF643Cdw";
        // One word could be a maker or a model, so there is no result at all rather than a maker
        // with an empty model.
        QTest::newRow("one word") << "EPSON"
                                  << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void makerAndModelAsThePrinterSays()
    {
        QFETCH(QString, makeAndModel);
        QFETCH(QString, named);
        const auto result = makerAndModelOf(makeAndModel);
        // The pair is joined into one text so that a single column can hold it, and no result
        // compares equal to "".
        QCOMPARE(result ? result->first + QLatin1Char('|') + result->second : QString(), named);
    }

    void categories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("plain") << "Office" << QStringList{"Queued"} << QStringList{"Printer"};
        // "Scan only" is enough to make it a scanner, and a printer that also scans is counted as
        // multi-function without its name saying so.
        QTest::newRow("scanner attribute") << "Office" << QStringList{"Queued", "Scan only"}
                                           << QStringList{"Printer", "Scanner", "Multi Function Printer"};
        // Both the name and the scanner attribute lead to the multi-function category, which must
        // still be listed only once.
        QTest::newRow("multi in the name, once")
            << "MultiPro" << QStringList{"Scanner"} << QStringList{"Printer", "Scanner", "Multi Function Printer"};
        QTest::newRow("multi in the name only")
            << "Brother Multi 7" << QStringList{"Queued"} << QStringList{"Printer", "Multi Function Printer"};
    }
    void categories()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, attributes);
        QFETCH(QStringList, categories);
        // The status is spelled out only because the attributes come after it in the parameter
        // list.
        const Record details =
            processReport(reportWith(target(name, QStringLiteral("USB001"), QString(), {"Ready"}, attributes)));
        QCOMPARE(textListOf(details.value("categories")), categories);
    }

    void uniqueIdFromTheTargetThenTheLogs()
    {
        Record withUrn = target(QStringLiteral("Office"), QStringLiteral("USB001"));
        // An id found in a field of the target is returned as the field's full text, with the word
        // before it. The logs, further down, give the bare urn.
        withUrn.insert("comment", QStringLiteral("device urn:uuid:0a1b2c3d-0000-1111-2222-333344445555"));
        QCOMPARE(text(processReport(reportWith(withUrn)), "unique_id"),
                 QStringLiteral("device urn:uuid:0a1b2c3d-0000-1111-2222-333344445555"));

        // The first line holds no id, the second has one inside other text, and the third has
        // another. The earliest match wins and the text around it is cut off.
        const QStringList logs{QStringLiteral("nothing here"),
                               QStringLiteral("seen urn:uuid:aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee and more"),
                               QStringLiteral("urn:uuid:11111111-2222-3333-4444-555555555555")};
        QCOMPARE(text(processReport(reportWith(target(QStringLiteral("Office"), QStringLiteral("USB001")), logs)),
                      "unique_id"),
                 QStringLiteral("urn:uuid:aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"));
        QVERIFY(!processReport(reportWith(target(QStringLiteral("Office"), QStringLiteral("USB001"))))
                     .contains("unique_id"));
    }

    void detailsOfATarget()
    {
        // Two conditions at once on a network queue: the label and the advice follow the worse
        // one, while the raw list further down keeps both words.
        const Record details = processReport(
            reportWith(target(QStringLiteral("Problem Brother L2350"), QStringLiteral("ipp://10.0.0.7/ipp/print"),
                              QStringLiteral("Back office"), {"Paper out", "Toner low"}, {"Queued", "Network"})));
        QCOMPARE(text(details, "friendly_label"), QStringLiteral("No paper"));
        QCOMPARE(text(details, "severity"), QStringLiteral("error"));
        QCOMPARE(textListOf(details.value("suggestions")).size(), 1);
        // The address is known, but neither status word says that the printer is online or
        // offline.
        QCOMPARE(text(details, "connectivity"), QStringLiteral("Unknown"));
        QCOMPARE(text(details, "supplies"), QStringLiteral("Low"));
        QCOMPARE(text(details, "last_checked"), QStringLiteral("2026-05-06T07:08:09.010"));
        // With no proof of a connection the time of the check is shown. The printer at the end of
        // this test is "Ready", so it gets "Currently connected" instead.
        QCOMPARE(text(details, "last_connected"), QStringLiteral("2026-05-06T07:08:09.010"));
        QCOMPARE(text(details, "driver"), QStringLiteral("Driver X"));
        QCOMPARE(text(details, "port"), QStringLiteral("ipp://10.0.0.7/ipp/print"));
        QCOMPARE(details.value("jobs").toInt(), 2);
        QVERIFY(details.contains("share_name")); // an empty text is still a value
        QCOMPARE(textListOf(details.value("raw_status_list")), (QStringList{"Paper out", "Toner low"}));
        QCOMPARE(textListOf(details.value("attributes")), (QStringList{"Queued", "Network"}));
        // A code of 0 is a value like any other and stays in the details.
        QCOMPARE(details.value("raw_status_code").toInt(), 0);
        // The count of installed printers belongs to reports without a target, as the next test
        // shows.
        QVERIFY(!details.contains("installed_count"));

        const Record online = processReport(reportWith(target(QStringLiteral("A"), QStringLiteral("USB001"))));
        QCOMPARE(text(online, "last_connected"), QStringLiteral("Currently connected"));
    }

    void withoutATargetOnlyTheInstalledPrinters()
    {
        const PrinterReport report(
            QStringLiteral("x"),
            Record{{"installed_printers", QVariantList{QStringLiteral("A"), QStringLiteral("B")}},
                   {"default_printer", QStringLiteral("B")}},
            {});
        const Record details = processReport(report);
        // The keys are compared in order, which works because a record keeps its keys in the order
        // they were inserted.
        QCOMPARE(details.keys(), (QStringList{"installed_count", "installed_printers", "default_printer"}));
        QCOMPARE(details.value("installed_count").toInt(), 2);

        // A null default leaves its key out, while an empty list of printers is still reported,
        // along with its count.
        const PrinterReport noDefault(
            QStringLiteral("x"), Record{{"installed_printers", QVariantList{}}, {"default_printer", nullValue()}}, {});
        QCOMPARE(processReport(noDefault).keys(), (QStringList{"installed_count", "installed_printers"}));
    }

    void mergeOfTheTwoChecks()
    {
        const Record healthTarget = target(QStringLiteral("A"), QStringLiteral("USB001"));
        Record diagnosticsA = healthTarget;
        // The two records are equal except for this list, so its presence in target_info later
        // tells whether the diagnostics reached it.
        diagnosticsA.insert("jobs_list", QVariantList{});
        const PrinterReport health(QStringLiteral("Health check completed"),
                                   Record{{"installed_printers", QVariantList{QStringLiteral("A")}},
                                          {"default_printer", QStringLiteral("A")},
                                          {"target_info", fromRecord(healthTarget)}},
                                   {QStringLiteral("h1"), QStringLiteral("h2")});
        // The diagnostics file their record under the printer's name and not under target_info, so
        // the merge needs that name to find it.
        const PrinterReport diagnostics(QStringLiteral("Diagnostics finished"), Record{{"A", fromRecord(diagnosticsA)}},
                                        {QStringLiteral("d1")});

        const PrinterReport merged = mergeReports(health, diagnostics, QStringLiteral("A"));
        QCOMPARE(merged.summary, QStringLiteral("Health check completed | Diagnostics finished"));
        // The health check's keys come first. target_info keeps its place though its content
        // changes, and the diagnostics' own key is added at the end.
        QCOMPARE(merged.metrics.keys(), (QStringList{"installed_printers", "default_printer", "target_info", "A"}));
        QVERIFY(recordOf(merged.metrics.value("target_info"))->contains("jobs_list"));
        QCOMPARE(merged.logs, (QStringList{"h1", "h2", "d1"}));

        // Without a name there is no telling which diagnostics record is the target's, so the
        // health check's target_info stays as it was.
        const PrinterReport withoutName = mergeReports(health, diagnostics, std::nullopt);
        QVERIFY(!recordOf(withoutName.metrics.value("target_info"))->contains("jobs_list"));

        // With no health check the named record is copied to target_info, so processReport finds a
        // target here too. The summary is the diagnostics' own, without a separator.
        const PrinterReport diagnosticsOnly = mergeReports(std::nullopt, diagnostics, QStringLiteral("A"));
        QCOMPARE(diagnosticsOnly.summary, QStringLiteral("Diagnostics finished"));
        QCOMPARE(diagnosticsOnly.metrics.keys(), (QStringList{"A", "target_info"}));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestReportProcessing)
#include "tst_report_processing.moc"
