// The native checks against a real CUPS scheduler with a simulated IPP
// Everywhere printer behind three queues (scripts/test-services).

#include "cli_run.h"
#include "platform/cups/cups_requests.h"
#include "platform/cups/cups_spooler_backend.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/report_processing.h"
#include "private_scheduler.h"
#include "test_main.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

using namespace quillmark;
using test::CliRun;
using test::runCli;

namespace {

// The first test expects exactly these three queues from the scheduler at CUPS_SERVER, in this
// order, with kOffice as the default. Other tests index into lists by the same order, so
// `lines[1]` and `printers[1]` further down mean kProblem. Renaming or adding a queue in the
// service set-up changes several expectations here.
const QString kOffice = QStringLiteral("Office_HP_9015");
const QString kProblem = QStringLiteral("Problem_Brother_L2350");
const QString kStopped = QStringLiteral("Stopped_Canon_MF643");

// When recordOf yields nothing for the key, this falls back to an empty record. A missing entry
// then shows as a failed comparison of one of its values instead of a dereferenced empty optional.
Record entry(const Record &metrics, const QString &key)
{
    return recordOf(metrics.value(key)).value_or(Record{});
}

// A printer's answer with the marker attributes given, "" for one left out:
// strings and integers separated by commas, the strings of `tag`.
struct MarkerAnswer {
    // An empty string leaves the whole attribute out of the answer, which is how the rows test a
    // printer that does not send it. The comma is the only separator, so a supply name with a
    // comma in it cannot be expressed.
    QString names, colours, levels, lowLevels;
    // Applies to the names and the colours alike. The levels are sent as integers whatever stands
    // here.
    ipp_tag_t tag = IPP_TAG_NAME;
};

// Builds the answer in memory, without a printer or scheduler. The caller owns the result and has
// to release it with ippDelete.
ipp_t *markerAnswer(const MarkerAnswer &markers)
{
    ipp_t *answer = ippNew();
    auto strings = [answer, &markers](const char *name, const QString &values) {
        if (values.isEmpty())
            return;
        const QStringList parts = values.split(QLatin1Char(','));
        // The texts own the bytes that the pointers below refer to. The pointers are taken only
        // once this vector is complete, because a later growth could move the strings and leave
        // the pointers dangling. Both vectors may go at the end of the lambda, since ippAddStrings
        // copies values added under an ordinary tag.
        std::vector<std::string> texts;
        texts.reserve(std::size_t(parts.size()));
        for (const QString &value : parts)
            texts.push_back(value.toStdString());
        std::vector<const char *> pointers;
        pointers.reserve(texts.size());
        for (const std::string &text : texts)
            pointers.push_back(text.c_str());
        // The two tags with a language need one beside the text, and the plain tags take none.
        // Since `tag` is shared, a row with IPP_TAG_NAMELANG sends its colours with "en" as well.
        const bool withLanguage = markers.tag == IPP_TAG_NAMELANG || markers.tag == IPP_TAG_TEXTLANG;
        ippAddStrings(answer, IPP_TAG_PRINTER, markers.tag, name, int(pointers.size()), withLanguage ? "en" : nullptr,
                      pointers.data());
    };
    auto integers = [answer](const char *name, const QString &values) {
        if (values.isEmpty())
            return;
        const QStringList parts = values.split(QLatin1Char(','));
        std::vector<int> numbers;
        numbers.reserve(std::size_t(parts.size()));
        for (const QString &value : parts)
            numbers.push_back(value.toInt());
        ippAddIntegers(answer, IPP_TAG_PRINTER, IPP_TAG_INTEGER, name, int(numbers.size()), numbers.data());
    };
    // Goes in for each answer, so even the row without markers holds an attribute. Reading it has
    // to pass over what is not a marker instead of meeting an empty answer.
    ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Inkjet");
    strings("marker-names", markers.names);
    strings("marker-colors", markers.colours);
    integers("marker-levels", markers.levels);
    integers("marker-low-levels", markers.lowLevels);
    return answer;
}

// Reads the port when called, not at start-up. The result has to match the device URI of the queue
// character for character, as the tests compare it whole with `port_name` and with the `port` of
// the command line's JSON.
QString device()
{
    return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(qEnvironmentVariable("QUILLMARK_TEST_PRINTER_PORT"));
}

} // namespace

// Checks the printer code in two ways: in this process through m_spooler, with QCoro::waitFor
// turning each coroutine into a blocking call, and through the command line program, where the
// second argument of runCli picks the scheduler. Qt Test runs initTestCase first and then each
// private slot, once per row where a slot of the same name ending in `_data` exists. The standing
// schedulers are shared by the tests, so a test that has to change a queue starts a private one
// instead.
class TestCupsSpooler : public QObject {
    Q_OBJECT
private:
    // One instance serves all the tests of the class, so whatever it keeps between calls carries
    // over from one test to the next. It owns the backend handed to it.
    NativeSpooler m_spooler{std::make_unique<cups::CupsSpoolerBackend>(), SpoolerTimings{0, 0}};
    // Holds the notices of the latest run that was given a callback from recordNotices, in the
    // order they came.
    QList<PrinterProgress> m_notices;
    // Clears the list when the callback is made, not when the run starts, so each run to be
    // checked needs a fresh call. The callback captures `this` and writes to the shared list: two
    // runs at once would mix their notices. Runs whose progress does not matter pass `{}` and
    // leave the list alone.
    Spooler::ProgressCallback recordNotices()
    {
        m_notices.clear();
        return [this](const PrinterProgress &notice) { m_notices << notice; };
    }

private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining tests. Without the variable, libcups could
    // turn to the machine's own scheduler, and the tests would then run against a user's real
    // queues.
    void initTestCase() { QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty(), "test services not started"); }

    // Whoever selects a queue of these schedulers (a test, a tool, a user of
    // the lab) sends ping, TCP, HTTP and SNMP to its device: every device is
    // on loopback, never on a real network. (The set-up scheduler starts
    // empty; its queues name announced hosts that its own hosts file maps to
    // loopback.)
    void everyQueueOfTheServicesPrintsToLoopback()
    {
        const QStringList schedulers{QStringLiteral("CUPS_SERVER"), QStringLiteral("QUILLMARK_TEST_EMPTY_CUPS_SERVER"),
                                     QStringLiteral("QUILLMARK_TEST_LAB_CUPS_SERVER"),
                                     QStringLiteral("QUILLMARK_TEST_DENY_CUPS_SERVER")};
        // The host has to be followed at once by a colon or a slash. A longer name that merely
        // begins with localhost or with a 127 number therefore does not pass.
        const QRegularExpression loopback(QStringLiteral("^[a-z]+://(127\\.\\d+\\.\\d+\\.\\d+|localhost)[:/]"));
        int queues = 0;
        for (const QString &variable : schedulers) {
            QProcess lpstat;
            // A copy of the environment is changed for the child alone. The test's own CUPS_SERVER
            // has to stay as it is, because m_spooler and the later tests depend on it.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CUPS_SERVER"), qEnvironmentVariable(variable.toLatin1().constData()));
            lpstat.setProcessEnvironment(env);
            lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
            QVERIFY(lpstat.waitForFinished(30000));
            for (const QString &line :
                 QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                ++queues;
                const QString uri = line.section(QStringLiteral(": "), 1);
                QVERIFY2(loopback.match(uri).hasMatch(), qPrintable(variable + QStringLiteral(": ") + line));
            }
        }
        // Guards against passing without having looked at anything, as when lpstat prints no
        // queue. Other tests fix the main scheduler at three queues and the empty one at none, so
        // the remaining two have to bring at least seven.
        QVERIFY(queues >= 10);
    }

    void listsTheQueuesAndTheDefault()
    {
        QCOMPARE(QCoro::waitFor(m_spooler.listPrinters()), (QStringList{kOffice, kProblem, kStopped}));
        QCOMPARE(QCoro::waitFor(m_spooler.getDefaultPrinterName()), std::optional<QString>(kOffice));
    }

    void healthCheckOfAQueueWithProblems()
    {
        const PrinterReport report = QCoro::waitFor(m_spooler.runHealthCheck(recordNotices(), kProblem));
        // The whole list is compared, so an additional, missing or reordered notice fails as much
        // as a wrong fraction does.
        QCOMPARE(
            m_notices,
            (QList<PrinterProgress>{
                {0.0, "Initializing"}, {0.4, "Found printers"}, {0.8, "Checked default printer"}, {1.0, "Completed"}}));
        QCOMPARE(report.metrics.value("default_printer").toString(), kOffice);
        const Record target = entry(report.metrics, QStringLiteral("target_info"));
        // Compares the full set of keys and their order: a key added to the record but not to
        // printerRecordKeys fails here, and so does the reverse.
        QCOMPARE(target.keys(), printerRecordKeys());
        QCOMPARE(target.value("printer_name").toString(), kProblem);
        QCOMPARE(textListOf(target.value("status_text")), (QStringList{"Paper out", "Toner low"}));
        // The simulated printer answers on this machine: a local device.
        QVERIFY(textListOf(target.value("attributes_text")).contains(QStringLiteral("Local")));
        QVERIFY(!textListOf(target.value("attributes_text")).contains(QStringLiteral("Default")));
        QCOMPARE(target.value("port_name").toString(), device());
        QCOMPARE(target.value("location").toString(), QStringLiteral("Back office"));
        QCOMPARE(target.value("comment").toString(), QStringLiteral("Printer with problems"));
        QVERIFY(target.value("driver_name").toString().contains(QStringLiteral("IPP Everywhere")));
        // The queue asked for is logged first, then the count, then the default. A name that is
        // not installed leaves out the first of these, which is why aNameThatIsNotInstalled
        // expects two lines. The size is checked before the indexing because a failed QCOMPARE
        // returns from the test.
        QCOMPARE(report.logs.size(), 3);
        QVERIFY(report.logs[0].startsWith(QStringLiteral("Queried ") + kProblem + QStringLiteral(": status=131088")));
        QCOMPARE(report.logs[1], QStringLiteral("Enumerated 3 printers"));
        QCOMPARE(report.logs[2], QStringLiteral("Default printer: ") + kOffice);
    }

    void diagnosticsOfEveryQueueWithItsJobs()
    {
        // Without a name the diagnostics cover all the queues and key the metrics by printer name,
        // unlike the health check, which puts its one printer under `target_info`.
        const PrinterReport report = QCoro::waitFor(m_spooler.runDiagnostics(recordNotices(), std::nullopt));
        // Each of the three queues adds a notice, with its share of the whole as the fraction: 1.0
        // / 3, 2.0 / 3, then 1.0. The closing notice repeats 1.0, so the last fraction comes
        // twice. The divisions are written with a floating-point operand because 1 / 3 in integers
        // would be 0.
        QCOMPARE(m_notices,
                 (QList<PrinterProgress>{{0.0, "Starting diagnostics"},
                                         {0.2, "Enumerated printers"},
                                         {1.0 / 3, "Diagnostics 1/3"},
                                         {2.0 / 3, "Diagnostics 2/3"},
                                         {1.0, "Diagnostics 3/3"},
                                         {1.0, "Diagnostics complete"}}));
        QCOMPARE(report.metrics.keys(), (QStringList{kOffice, kProblem, kStopped}));

        const Record office = entry(report.metrics, kOffice);
        QCOMPARE(textListOf(office.value("status_text")), QStringList{"Ready"});
        QVERIFY(textListOf(office.value("attributes_text")).contains(QStringLiteral("Default")));
        QCOMPARE(office.value("jobs").toInt(), 1);
        const QVariantList jobs = office.value("jobs_list").toList();
        // Has to come before `jobs.first()`: a failed comparison leaves the test, and calling
        // first() on an empty list is undefined.
        QCOMPARE(jobs.size(), 1);
        const Record held = recordOf(jobs.first()).value_or(Record{});
        QCOMPARE(held.keys(), jobRecordKeys());
        QCOMPARE(held.value("document").toString(), QStringLiteral("Quarterly report"));
        QCOMPARE(held.value("status").toInt(), 1);                        // held: paused
        QCOMPARE(held.value("processing_since").toLongLong(), qint64(0)); // held: not begun
        QVERIFY(held.value("job_id").toInt() > 0);
        QVERIFY(!held.value("owner").toString().isEmpty());

        const Record stopped = entry(report.metrics, kStopped);
        QCOMPARE(textListOf(stopped.value("status_text")), QStringList{"Paused"});
        QCOMPARE(stopped.value("jobs_list").toList().size(), 0);
    }

    void aNameThatIsNotInstalled()
    {
        // An unknown name is no error for either call. The health check still lists the printers
        // and the default but gives no `target_info`, and the diagnostics return no metrics.
        const PrinterReport health = QCoro::waitFor(m_spooler.runHealthCheck({}, QStringLiteral("No_Such_Printer")));
        QVERIFY(!health.metrics.contains("target_info"));
        QCOMPARE(health.logs, (QStringList{"Enumerated 3 printers", "Default printer: " + kOffice}));
        const PrinterReport diagnostics =
            QCoro::waitFor(m_spooler.runDiagnostics(recordNotices(), QStringLiteral("No_Such_Printer")));
        QVERIFY(diagnostics.metrics.isEmpty());
        // The full run above sends six notices for three queues. With no queue matched the three
        // per-queue notices fall away, and three are left.
        QCOMPARE(m_notices.size(), 3);
    }

    // The column names and types have to agree with the QFETCH lines of the test below, because Qt
    // Test looks them up by name at run time. Plain literals may go into the QString columns, as
    // the stream operator for `const char *` stores a QString.
    void friendlyReadingOfTheQueues_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("connectivity");
        QTest::addColumn<QString>("supplies");
        QTest::addColumn<QString>("maker");
        QTest::newRow("office") << kOffice << "Ready"
                                << "ready"
                                << "Online"
                                << "OK"
                                << "HP";
        // Queues of this machine's (the simulated printer answers on
        // loopback) that the scheduler does not call offline are online,
        // paused or out of paper.
        QTest::newRow("problems") << kProblem << "No paper"
                                  << "error"
                                  << "Online"
                                  << "Low"
                                  << "Brother";
        QTest::newRow("stopped") << kStopped << "Paused"
                                 << "warning"
                                 << "Online"
                                 << "OK"
                                 << "Canon";
    }
    void friendlyReadingOfTheQueues()
    {
        QFETCH(QString, printer);
        QFETCH(QString, label);
        QFETCH(QString, severity);
        QFETCH(QString, connectivity);
        QFETCH(QString, supplies);
        QFETCH(QString, maker);
        const PrinterReport health = QCoro::waitFor(m_spooler.runHealthCheck({}, printer));
        const PrinterReport diagnostics = QCoro::waitFor(m_spooler.runDiagnostics({}, printer));
        // The reading is made from both reports together: the health check and the diagnostics of
        // the same printer are merged under its name first, and processReport turns the result
        // into the friendly values. Both runs need the same name for the merge to describe a
        // single queue.
        const Record details = processReport(mergeReports(health, diagnostics, printer));
        QCOMPARE(details.value("friendly_label").toString(), label);
        QCOMPARE(details.value("severity").toString(), severity);
        QCOMPARE(details.value("connectivity").toString(), connectivity);
        QCOMPARE(details.value("supplies").toString(), supplies);
        QCOMPARE(details.value("manufacturer").toString(), maker);
        // The simulated printer answers on this machine: nothing to probe on the network.
        QCOMPARE(details.value("transport").toString(), QStringLiteral("Standard"));
        QCOMPARE(details.value("device_link").toString(), QStringLiteral("local"));
        QVERIFY(!details.contains("ip_address"));
        QVERIFY(!details.contains("webpage"));
    }

    void cliHealthNativeJson()
    {
        // No printer is named, and the checks below show that the default queue is then taken: the
        // target is kOffice, with its one held job.
        const CliRun run =
            runCli({QStringLiteral("health-native"), QStringLiteral("--json")}, qEnvironmentVariable("CUPS_SERVER"));
        QCOMPARE(run.exitCode, 0);
        const QJsonObject root = QJsonDocument::fromJson(run.out).object();
        const QJsonObject details = root.value(QStringLiteral("friendly_details")).toObject();
        QCOMPARE(details.value(QStringLiteral("friendly_label")).toString(), QStringLiteral("Ready"));
        QCOMPARE(details.value(QStringLiteral("port")).toString(), device());
        QCOMPARE(details.value(QStringLiteral("jobs")).toInt(), 1);
        // Each toObject() gives an empty object when a level is missing or of another kind. A
        // change in the nesting therefore ends as an empty `printer_name` in the comparison below,
        // not as a crash.
        const QJsonObject target = root.value(QStringLiteral("report"))
                                       .toObject()
                                       .value(QStringLiteral("metrics"))
                                       .toObject()
                                       .value(QStringLiteral("target_info"))
                                       .toObject();
        QCOMPARE(target.value(QStringLiteral("printer_name")).toString(), kOffice);
        QCOMPARE(target.value(QStringLiteral("jobs_list")).toArray().size(), 1);
    }

    void anEmptyScheduler()
    {
        const QString empty = qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER");
        const CliRun printers = runCli({QStringLiteral("printers"), QStringLiteral("--json")}, empty);
        QCOMPARE(printers.exitCode, 0);
        const QJsonObject list = QJsonDocument::fromJson(printers.out).object();
        QCOMPARE(list.value(QStringLiteral("printers")).toArray().size(), 0);
        // A missing key would read as undefined, for which isNull() is false. The check thus asks
        // for the key to be present with an explicit null.
        QVERIFY(list.value(QStringLiteral("default_printer")).isNull());

        const CliRun health = runCli({QStringLiteral("health-native"), QStringLiteral("--json")}, empty);
        QCOMPARE(health.exitCode, 0);
        const QJsonObject details =
            QJsonDocument::fromJson(health.out).object().value(QStringLiteral("friendly_details")).toObject();
        // The fallback of -1 tells a missing count from a real zero, since a plain toInt() would
        // give 0 for both.
        QCOMPARE(details.value(QStringLiteral("installed_count")).toInt(-1), 0);
        QVERIFY(!details.contains(QStringLiteral("friendly_label")));
    }

    // The markers of a printer's answer pair by their place; a level keeps its
    // place when the device names no supply, and names sent with a language
    // read as those without.
    void markersOfAnAnswer_data()
    {
        QTest::addColumn<MarkerAnswer>("answer");
        // The order differs from that of MarkerAnswer, where the colours come before the levels:
        // the answer {"Black Toner", "#000000", "80", "10"} reads as "Black Toner|80|#000000|10".
        QTest::addColumn<QStringList>("supplies"); // "name|level|colour|low"
        QTest::newRow("names and colours")
            << MarkerAnswer{"Black Toner,Cyan Toner", "#000000,#00FFFF", "80,15", "10,10"}
            << QStringList{"Black Toner|80|#000000|10", "Cyan Toner|15|#00FFFF|10"};
        QTest::newRow("names with a language")
            << MarkerAnswer{"Black,Yellow", "#000000,#FFFF00", "60,40", "15,15", IPP_TAG_NAMELANG}
            << QStringList{"Black|60|#000000|15", "Yellow|40|#FFFF00|15"};
        // No low level is sent here, and the result carries -1 in its place. The low level of a
        // supply is thus optional and does not drop the supply.
        QTest::newRow("texts with a language") << MarkerAnswer{"Black Ink", "#000000", "30", "", IPP_TAG_TEXTLANG}
                                               << QStringList{"Black Ink|30|#000000|-1"};
        // Four supplies come out although none has a name or colour; those fields stay empty. The
        // last level, 5, lies below its low level of 25, and both numbers pass through unchanged,
        // so judging what is low is not the reader's work.
        QTest::newRow("levels alone") << MarkerAnswer{"", "", "60,40,20,5", "15,15,15,25"}
                                      << QStringList{"|60||15", "|40||15", "|20||15", "|5||25"};
        // The longer of the names and levels decides how many supplies there are: one name and two
        // levels give two, the second without name or colour.
        QTest::newRow("fewer names than levels")
            << MarkerAnswer{"Black", "#000000", "60,40", ""} << QStringList{"Black|60|#000000|-1", "|40||-1"};
        // The reverse case: the second name has no level, so the Drum is kept with -2 as its
        // level. A supply with a name is not lost for want of a number.
        QTest::newRow("a name without a level")
            << MarkerAnswer{"Black,Drum", "", "60", ""} << QStringList{"Black|60||-1", "Drum|-2||-1"};
        QTest::newRow("no markers") << MarkerAnswer{} << QStringList{};
    }
    void markersOfAnAnswer()
    {
        QFETCH(MarkerAnswer, answer);
        QFETCH(QStringList, supplies);
        ipp_t *ipp = markerAnswer(answer);
        QStringList read;
        for (const spooler::SupplyInfo &supply : cups::readMarkers(ipp, spooler::kMaxSupplies))
            read << QStringLiteral("%1|%2|%3|%4")
                        .arg(QString::fromStdString(supply.name))
                        .arg(supply.level)
                        .arg(QString::fromStdString(supply.colour))
                        .arg(supply.lowLevel);
        // The answer is released before the comparison because QCOMPARE returns from the test on
        // failure and would skip anything after it. By then `read` holds its own copies of the
        // texts.
        ippDelete(ipp);
        QCOMPARE(read, supplies);
    }

    // A device that lists endless supplies gets the first few read.
    void markersAreBounded()
    {
        QStringList many;
        // The number of levels has to exceed kMaxSupplies, otherwise the size below would be 1000
        // or less and the bound would not be what stopped the reading.
        for (int i = 0; i < 1000; ++i)
            many << QStringLiteral("50");
        ipp_t *flood = markerAnswer({QString(), QString(), many.join(QLatin1Char(',')), QString()});
        QCOMPARE(cups::readMarkers(flood, spooler::kMaxSupplies).size(), spooler::kMaxSupplies);
        ippDelete(flood);
    }

    // The command line reads supplies as the page does: no percentage where
    // the printer tells no capacity, every supply the queue holds named.
    void suppliesFromTheCommandLine_data()
    {
        QTest::addColumn<QString>("printer");
        // Names and texts alternate in one flat list, so each supply takes two entries. The same
        // name occurs twice in the first row on purpose of the check: both supplies have to show
        // as lines of their own. Supplies without a name are numbered from 1.
        QTest::addColumn<QStringList>("supplies"); // name, then what the line says of it
        QTest::newRow("unknown capacities") << "Lab_Brother_HL_5370" << QStringList{"Black Toner Cartridge",
                                                                                    "Some remaining",
                                                                                    "Black Toner Cartridge",
                                                                                    "Unknown",
                                                                                    "Drum Unit",
                                                                                    "Unknown"};
        QTest::newRow("levels without names")
            << "Lab_Inkjet_MFC_5320"
            << QStringList{"Supply #1", "60%", "Supply #2", "40%", "Supply #3", "20%", "Supply #4", "5%"};
    }
    void suppliesFromTheCommandLine()
    {
        QFETCH(QString, printer);
        QFETCH(QStringList, supplies);
        QStringList lines;
        // Rebuilds the printed line: four spaces, the name padded to 30 characters, then the text.
        // "Supply #1" has 9 characters, so 21 spaces follow before "60%". leftJustified does not
        // shorten a name beyond 30 characters.
        for (int i = 0; i + 1 < supplies.size(); i += 2)
            lines << QStringLiteral("    ") + supplies[i].leftJustified(30) + supplies[i + 1];
        const CliRun run =
            runCli({QStringLiteral("health"), printer}, qEnvironmentVariable("QUILLMARK_TEST_LAB_CUPS_SERVER"));
        // The verdict is not the subject here and may depend on other parts of the check, so any
        // exit code from zero up is accepted.
        QVERIFY(run.exitCode >= 0);
        const QStringList shown = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        // The heading is indented by two spaces and the supplies under it by four, which is what
        // tells them apart. What stands in the brackets is left open. indexOf gives -1 when no
        // line matches.
        const int at = int(shown.indexOf(QRegularExpression(QStringLiteral("^  Supplies \\(.*\\):$"))));
        QVERIFY2(at >= 0, run.out.constData());
        QCOMPARE(shown.mid(at + 1, lines.size()), lines);
        QVERIFY2(!shown.value(at + 1 + int(lines.size())).startsWith(QLatin1String("    ")), run.out.constData());
    }

    // With no printer installed, `health` has nothing to check: it says so as
    // the window does, with the way to set one up, and gives no verdict.
    void healthWithNoPrinterInstalled()
    {
        const QString empty = qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER");
        // Both forms have to behave alike: with `--json` too the message goes to the error stream
        // and the output stays empty, so a script reading JSON has to look at the exit code.
        // `health --all` on the same scheduler exits with 0 instead, as healthOfEveryPrinter
        // checks.
        const QList<QStringList> asked{{QStringLiteral("health")},
                                       {QStringLiteral("health"), QStringLiteral("--json")}};
        for (const QStringList &arguments : asked) {
            const CliRun run = runCli(arguments, empty);
            QCOMPARE(run.exitCode, 3);
            QVERIFY2(run.err.contains("quillmark-cli health: No printer is installed. Set one up on Quillmark's Quick "
                                      "Setup page, or find it with 'quillmark-cli discover' and add it with "
                                      "'quillmark-cli add-printer'."),
                     run.err.constData());
            QVERIFY2(run.out.isEmpty(), run.out.constData());
        }
    }

    // Where the scheduler in use has its own web pages: at its address, as
    // the environment names it.
    void theSchedulerNamesItsWebPages()
    {
        const SchedulerState state = QCoro::waitFor(m_spooler.schedulerState());
        QVERIFY(state.answering);
        // The variable goes into the expected address unchanged, so it has to name a host, with or
        // without a port, and not a socket path.
        QCOMPARE(state.webPage, QStringLiteral("http://%1/").arg(qEnvironmentVariable("CUPS_SERVER")));
    }

    // Without the network module beside the core library (here: the core and
    // its CUPS and DNS-SD modules copied to a folder of their own, found there
    // first), the health check still runs to its verdict; the probes that need
    // the network fail saying why (not as a printer that is away), and the
    // check does not crash.
    void healthWithoutTheNetworkModule()
    {
        const QDir built(QFileInfo(qEnvironmentVariable("QUILLMARK_CLI")).dir().filePath(QStringLiteral("../lib")));
        // The folder is deleted when this object goes out of scope, so it has to outlive the first
        // run, which loads its libraries from here.
        QTemporaryDir alone;
        QVERIFY(alone.isValid());
        // The network library is left out of this list, and that absence is the whole set-up. The
        // copies come from the `lib` folder beside the one that holds the program, and a library
        // missing there fails the test at once.
        for (const char *library : {"libquillmark_core.so", "libquillmark_cups.so", "libquillmark_dnssd.so"})
            QVERIFY(QFile::copy(built.filePath(QLatin1String(library)), alone.filePath(QLatin1String(library))));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("LD_LIBRARY_PATH"), alone.path());
        const QString lab = qEnvironmentVariable("QUILLMARK_TEST_LAB_CUPS_SERVER");
        const QStringList health{QStringLiteral("health"), QStringLiteral("Lab_HP_Color_4500")};

        const CliRun without = runCli(health, lab, 60000, extra);
        QCOMPARE(without.exitCode, 1);
        // The path in the message is that of the temporary folder. This shows that the library was
        // looked for beside the copied core and not found in the build folder by another way.
        QVERIFY2(without.err.contains("network support could not be loaded (Cannot load library "
                                      + alone.path().toUtf8() + "/libquillmark_network.so"),
                 without.err.constData());
        const QByteArray notChecked = "Not checked: network support could not be loaded (Cannot load library "
            + alone.path().toUtf8() + "/libquillmark_network.so";
        for (const QByteArray step : {"Print port 9100", "Printer web page"})
            QVERIFY2(without.out.contains("FAILED " + step + ": " + notChecked), without.out.constData());
        QVERIFY2(!without.out.contains("Cannot reach the printer"), without.out.constData());
        QVERIFY2(without.out.contains("Verdict: "), without.out.constData());

        // The same check with the module finds the printer's port and page.
        const CliRun with = runCli(health, lab);
        QVERIFY2(!with.err.contains("network support"), with.err.constData());
        QVERIFY2(with.out.contains("ok     Printer web page"), with.out.constData());
    }

    void healthFromTheCommandLine()
    {
        const QString lab = qEnvironmentVariable("QUILLMARK_TEST_LAB_CUPS_SERVER");
        const CliRun empty = runCli({QStringLiteral("health"), QString()}, lab);
        // The exit codes tell the cases apart: 2 for an empty name, 3 for a printer that is not
        // installed, and 1 for a check that ran and found something short of "Health".
        QCOMPARE(empty.exitCode, 2);
        QVERIFY(empty.err.contains("the printer name is empty"));

        // A queue that is not installed is said first, with its own exit code.
        const CliRun ghost = runCli(
            {QStringLiteral("health"), QStringLiteral("--json"), QStringLiteral("--"), QStringLiteral("-q")}, lab);
        QCOMPARE(ghost.exitCode, 3);
        QVERIFY(ghost.err.contains("printer '-q' is not installed"));
        QVERIFY(ghost.out.isEmpty());

        // The report travels with the JSON. (Its yellow toner is at 10 %: low.)
        const CliRun one =
            runCli({QStringLiteral("health"), QStringLiteral("Lab_HP_Color_4500"), QStringLiteral("--json")}, lab);
        // The verdict "Good" still exits with 1, because something was found, here the low toner.
        // Only the exit code 0 stands for "Health", as stateReasonsWeighAsThePrinterSays spells
        // out.
        QCOMPARE(one.exitCode, 1);
        const QJsonObject result = QJsonDocument::fromJson(one.out).object();
        QCOMPARE(result.value(QStringLiteral("verdict")).toString(), QStringLiteral("Good"));
        QCOMPARE(
            result.value(QStringLiteral("friendly_details")).toObject().value(QStringLiteral("supplies")).toString(),
            QStringLiteral("Low"));
        const QJsonObject report = result.value(QStringLiteral("report")).toObject();
        QVERIFY(!report.value(QStringLiteral("timestamp")).toString().isEmpty());
        const QJsonObject metrics = report.value(QStringLiteral("metrics")).toObject();
        // A lower bound, so that the lab can gain queues without breaking this test.
        QVERIFY(metrics.value(QStringLiteral("installed_printers")).toArray().size() >= 6);
        QCOMPARE(
            metrics.value(QStringLiteral("target_info")).toObject().value(QStringLiteral("printer_name")).toString(),
            QStringLiteral("Lab_HP_Color_4500"));
        QVERIFY(metrics.value(QStringLiteral("target_info")).toObject().contains(QStringLiteral("jobs_list")));

        // A printer whose print port nobody answers: critical, with the reason.
        const CliRun gone = runCli({QStringLiteral("health"), QStringLiteral("Lab_Kyocera_Gone_2040")}, lab);
        // The same exit code as for the printer with low toner above, so the text has to be read
        // to tell "Critical" from "Good".
        QCOMPARE(gone.exitCode, 1);
        const QString goneText = QString::fromUtf8(gone.out);
        QVERIFY2(goneText.contains(QStringLiteral("Verdict: Critical")), qPrintable(goneText));
        QVERIFY2(goneText.contains(QStringLiteral("Cannot reach the printer at ") + test::labAddress(20)
                                   + QStringLiteral(":9100")),
                 qPrintable(goneText));
    }

    // The printer's own state reasons reach the verdict with their weight:
    // empty toner that stops printing is critical and says "empty"; a
    // report only informs. (A private scheduler: the reasons are set on its
    // queues by an administrator's request, as a printer's backend would.)
    void stateReasonsWeighAsThePrinterSays_data()
    {
        // One or more IPP state reasons separated by commas. The ending of each, `-error`,
        // `-warning` or `-report`, carries its weight.
        QTest::addColumn<QString>("reasons");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("label");
        QTest::newRow("toner empty, stopped") << "toner-empty-error" << true << "Critical"
                                              << "Toner or ink empty";
        // The queue is not stopped here, yet the verdict is critical: the error among the two
        // reasons decides, and the milder warning neither softens it nor takes over the label.
        QTest::newRow("two empty inks") << "marker-supply-empty-error,marker-supply-low-warning" << false << "Critical"
                                        << "Toner or ink empty";
        // The same kind of shortage as in the next row, but sent as a report: the verdict stays at
        // "Health", the label at "Ready" and the exit code at 0.
        QTest::newRow("low, as a report") << "toner-low-report" << false << "Health"
                                          << "Ready";
        QTest::newRow("low, as a warning") << "marker-supply-low-warning" << false << "Good"
                                           << "Low toner or ink";
    }
    void stateReasonsWeighAsThePrinterSays()
    {
        QFETCH(QString, reasons);
        QFETCH(bool, stopped);
        QFETCH(QString, verdict);
        QFETCH(QString, label);
        // A local object, so each row gets a scheduler of its own and no reason or stopped queue
        // carries over from the row before.
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        // The queue has to exist before reasons can be set on it. Placed after `-p`, the `-E`
        // enables the queue and lets it accept jobs; before it, lpadmin would read the same switch
        // as a request for encryption. The file device names no host, so no network printer takes
        // part in the verdict.
        QVERIFY(scheduler.tool(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), QStringLiteral("Inkless"), QStringLiteral("-E"),
                                QStringLiteral("-v"), QStringLiteral("file:///dev/null")}));
        QVERIFY(scheduler.setReasons(QStringLiteral("Inkless"), reasons));
        // Comes after the queue was enabled above, since enabling it later would start it again.
        if (stopped)
            QVERIFY(scheduler.tool(QStringLiteral("cupsdisable"), {QStringLiteral("Inkless")}));
        const CliRun run =
            runCli({QStringLiteral("health"), QStringLiteral("Inkless"), QStringLiteral("--json")}, scheduler.server());
        const QJsonObject result = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(result.value(QStringLiteral("verdict")).toString(), verdict);
        // The expected exit code follows from the verdict of the row: 0 for "Health" and 1 for
        // "Good" or "Critical".
        QCOMPARE(run.exitCode, verdict == QLatin1String("Health") ? 0 : 1);
        QCOMPARE(result.value(QStringLiteral("friendly_details"))
                     .toObject()
                     .value(QStringLiteral("friendly_label"))
                     .toString(),
                 label);
    }

    void healthOfEveryPrinter()
    {
        // The main scheduler: a healthy queue, one out of paper, one paused.
        const CliRun text =
            runCli({QStringLiteral("health"), QStringLiteral("--all")}, qEnvironmentVariable("CUPS_SERVER"));
        // One code for all the queues together: the healthy office queue does not make up for the
        // two others.
        QCOMPARE(text.exitCode, 1);
        const QStringList lines = QString::fromUtf8(text.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line for each queue and no heading or summary, so the indexes below are those of the
        // queues.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(kOffice) && lines[0].contains(QStringLiteral("Health")));
        QVERIFY(lines[1].startsWith(kProblem) && lines[1].contains(QStringLiteral("Critical"))
                && lines[1].contains(QStringLiteral("No paper")));
        QVERIFY(lines[2].startsWith(kStopped) && lines[2].contains(QStringLiteral("Paused")));
        // Each state as the Printer Health page's strip says it, the default printer marked.
        QVERIFY2(lines[0].contains(QStringLiteral("(default)")) && lines[0].contains(QStringLiteral(" Ready ")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral(" Needs attention ")), qPrintable(lines[1]));

        const CliRun json = runCli({QStringLiteral("health"), QStringLiteral("--all"), QStringLiteral("--json")},
                                   qEnvironmentVariable("CUPS_SERVER"));
        QCOMPARE(json.exitCode, 1);
        // With `--all` the top level is an array, while a single printer gives an object. array()
        // on any other document is empty, which the size check catches before the entries are
        // read.
        const QJsonArray printers = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(printers.size(), 3);
        QCOMPARE(printers[1].toObject().value(QStringLiteral("verdict")).toString(), QStringLiteral("Critical"));
        QCOMPARE(printers[1].toObject().value(QStringLiteral("state")).toString(), QStringLiteral("Needs attention"));
        QCOMPARE(printers[2].toObject().value(QStringLiteral("state")).toString(), QStringLiteral("Paused"));
        QVERIFY(printers[0].toObject().value(QStringLiteral("default")).toBool());
        // Looks at the first failed step only: the printer's own status has to lead the list,
        // whatever else may have failed after it.
        QCOMPARE(printers[1]
                     .toObject()
                     .value(QStringLiteral("failed"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QStringLiteral("id"))
                     .toString(),
                 QStringLiteral("printer_status"));

        const CliRun emptyScheduler = runCli({QStringLiteral("health"), QStringLiteral("--all")},
                                             qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER"));
        // An empty list is a valid answer to `--all`, so it exits with 0, unlike `health` for a
        // single printer, which exits with 3 on this scheduler.
        QCOMPARE(emptyScheduler.exitCode, 0);
        QVERIFY(emptyScheduler.out.contains("No printers are installed."));
    }

    void noSchedulerAtAll()
    {
        // Nothing listens there: no list of printers, but the reason, and the
        // exit code that says the printers could not be checked.
        const CliRun run =
            runCli({QStringLiteral("printers"), QStringLiteral("--json")}, QStringLiteral("localhost:9"));
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains("Cannot connect to the print scheduler at localhost:9"), run.err.constData());
        const CliRun text = runCli({QStringLiteral("printers")}, QStringLiteral("localhost:9"));
        QCOMPARE(text.exitCode, 3);
        // An unreachable scheduler must not read as one without printers: the empty scheduler
        // exits with 0, this one with 3 and a reason.
        QVERIFY(!text.out.contains("No printers are installed"));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output included below has to
// come after it in the same unit. Without that include the meta-object code of the class would be
// undefined.
QUILLMARK_GUILESS_TEST_MAIN(TestCupsSpooler)
#include "tst_cups_spooler.moc"
