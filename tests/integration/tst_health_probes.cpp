// Whole health runs against the lab (scripts/test-services): a CUPS scheduler
// whose queues reach simulated printers with web pages, a raw port, SNMP agents
// serving Printer-MIB rows, and addresses where nothing answers.

#include "health_fakes.h"
#include "held_proxy.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_view_model.h"
#include "private_printer.h"
#include "test_main.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

namespace {

// Joins the status and detail of the first step with this id, so one comparison checks both, as in
// "done Ping responded". A run without such a step gives "(no step)", which the tables use as the
// expected text for a probe that must not have run at all.
QString stepDetail(const PrinterHealthViewModel &model, const QString &id)
{
    for (const DiagnosticStep &step : model.diagnosticsSteps())
        if (step.id == id)
            return step.status + QLatin1Char(' ') + step.detail;
    return QStringLiteral("(no step)");
}

// Widens each int to qint64 before it goes into a variant, so {15, 25} becomes a list of two
// 64-bit variants to set against the lists in the details.
QVariantList numbers(const QList<int> &values)
{
    QVariantList list;
    for (int value : values)
        list << qint64(value);
    return list;
}

} // namespace

// Runs complete health checks on lab queues and reads the results back from the view model. A slot
// names a queue, runOn builds a model over the real probe and CUPS classes and waits for the
// check, and the slot then compares the steps, the details and the log. The probe objects and the
// spooler are members shared by the slots, and they outlive the models, which are local to a slot.
// CUPS_SERVER must point at the lab before the first run, so initTestCase sets it.
class TestHealthProbes : public QObject {
    Q_OBJECT
private:
    QtProbeToolkit m_toolkit;
    AvahiNameResolver m_resolver;
    AvahiBrowser m_browser;
    // The device gets a factory that makes a new CUPS backend per call, while the spooler below
    // takes ownership of a single ready-made one.
    NativePrinterDevice m_device{[] { return std::make_unique<cups::CupsDeviceBackend>(); }};
    NativeSpooler m_spooler{std::make_unique<cups::CupsSpoolerBackend>(), SpoolerTimings{0, 0}};

    // Builds a new model for each run, so no steps or log lines carry over from an earlier queue.
    // The caller owns the result.
    std::unique_ptr<PrinterHealthViewModel> runOn(const QString &printer)
    {
        auto model =
            std::make_unique<PrinterHealthViewModel>(m_spooler, ProbeSeams{m_toolkit, m_resolver, m_device, m_browser});
        // Spins an event loop until the coroutine ends. On return the check is over, and the steps
        // can be read without waiting for signals.
        QCoro::waitFor(model->runHealthCheck(printer));
        return model;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // This test speaks to the lab scheduler.
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_LAB_CUPS_SERVER"));
        // An unset lab variable was copied as an empty value just above. Failing here keeps Qt
        // Test from running the other slots against a scheduler that is not the lab's.
        QVERIFY(!qEnvironmentVariable("CUPS_SERVER").isEmpty());
        // The rows with SNMP agents need the tool, and their log check builds its expected line
        // from this same lookup.
        QVERIFY2(QStandardPaths::findExecutable(QStringLiteral("snmpwalk")).size(), "snmpwalk is installed");
    }

    // One row per lab queue. The port, web and snmp columns hold whole stepDetail texts, status
    // included, and an empty address marks a local printer, for which the network steps must be
    // missing.
    void printersOfTheLab_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QStringList>("labels");
        // The levels as the printer sent them. An empty list means the raw values are not compared
        // for that row.
        QTest::addColumn<QList<int>>("raw");
        // The levels after scaling to a percentage of the capacity: 450 out of 1000 gives 45, and
        // 500 out of 2000 gives 25. Negative entries are not percentages: -3 is Printer-MIB's code
        // for "some remains", and -2 its code for "unknown".
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("jam");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("snmp");
        // The same text is written out again near the end of printersOfTheLab, where it decides
        // whether the SNMP log is checked. Change both together, or those checks are skipped
        // without a failure.
        const QString answered = QStringLiteral("done SNMP probe completed");
        // Raw levels and percentages are equal in this row, so it cannot show that scaling
        // happens; the next two rows do that.
        QTest::newRow("healthy colour printer")
            << "Lab_HP_Color_4500" << quillmark::test::labAddress(11)
            << "done " + quillmark::test::labAddress(11) + ":9100 answers"
            << "done Web UI responded (200)"
            << QStringList{"Black Toner Cartridge", "Cyan Toner Cartridge", "Magenta Toner Cartridge",
                           "Yellow Toner Cartridge"}
            << QList<int>{80, 45, 30, 10} << QList<int>{80, 45, 30, 10} << true << false << "SNMP" << answered;
        // A 401 still counts as done, because the web server did respond. This is the one row that
        // expects a paper jam.
        QTest::newRow("401 page, levels out of 1000, a jam")
            << "Lab_Brother_MFC_7860" << quillmark::test::labAddress(12)
            << "done " + quillmark::test::labAddress(12) + ":9100 answers"
            << "done Web UI responded (401)" << QStringList{"Black Toner", "Drum Unit"} << QList<int>{450, 900}
            << QList<int>{45, 90} << false << true << "SNMP" << answered;
        // A 503 is an answer too, but it fails the web step. The print port still answers, so the
        // verdict must not become Critical for the web page alone.
        QTest::newRow("503 page, levels out of 2000")
            << "Lab_Epson_ET_3850" << quillmark::test::labAddress(13)
            << "done " + quillmark::test::labAddress(13) + ":9100 answers"
            << "failed Web UI answered with an error (503)" << QStringList{"Black Ink", "Photo Black Ink", "Cyan Ink"}
            << QList<int>{2000, 500, 1000} << QList<int>{100, 25, 50} << true << false << "SNMP" << answered;
        // Capacities the printer does not tell (-2 unknown, 0, -1 other): no
        // percentage, only what the level itself says.
        QTest::newRow("unknown capacities")
            << "Lab_Brother_HL_5370" << quillmark::test::labAddress(16)
            << "done " + quillmark::test::labAddress(16) + ":9100 answers"
            << "done Web UI responded (200)"
            << QStringList{"Black Toner Cartridge", "Black Toner Cartridge", "Drum Unit"} << QList<int>{-3, 0, 60}
            << QList<int>{-3, -2, -2} << false << false << "SNMP" << answered;
        // Five supplies, a black colorant: monochrome.
        QTest::newRow("five monochrome supplies")
            << "Lab_Sharp_MX_M266" << quillmark::test::labAddress(17)
            << "done " + quillmark::test::labAddress(17) + ":9100 answers"
            << "done Web UI responded (200)"
            << QStringList{"Black Toner Cartridge", "Drum Cartridge", "Waste Toner Box", "Fuser Unit", "Transfer Belt"}
            << QList<int>{60, 9, -3, 120000, 150000} << QList<int>{60, -2, -3, 80, 75} << false << false << "SNMP"
            << answered;
        // No agent answers there: a time-out notice is no answer, over v2c or v1.
        QTest::newRow("a page that never answers")
            << "Lab_Canon_Silent_5100" << quillmark::test::labAddress(14)
            << "failed Cannot reach the printer at " + quillmark::test::labAddress(14) + ":9100"
            << "failed Web UI probe failed" << QStringList{} << QList<int>{} << QList<int>{} << false << false << ""
            << "failed No SNMP answer from " + quillmark::test::labAddress(14);
        // Expects the same outcome as the silent printer above except for the address: the user is
        // told the same thing whether a host stays silent or has nothing listening.
        QTest::newRow("nothing listens") << "Lab_Kyocera_Gone_2040" << quillmark::test::labAddress(20)
                                         << "failed Cannot reach the printer at " + quillmark::test::labAddress(20)
                + ":9100"
                                         << "failed Web UI probe failed" << QStringList{} << QList<int>{}
                                         << QList<int>{} << false << false << ""
                                         << "failed No SNMP answer from " + quillmark::test::labAddress(20);
        // The simulated printer answers on this machine: a local device, no
        // network probes; its supplies come from the queue's IPP markers.
        QTest::newRow("a local printer: the queue's IPP markers")
            << "Lab_Office_Markers"
            << ""
            << "(no step)"
            << "(no step)" << QStringList{"Black Toner", "Cyan Toner"} << QList<int>{} << QList<int>{80, 15} << true
            << false << "print system"
            << "(no step)";
        // Its device sends the names and colours of its inks with a language,
        // which the scheduler's backend does not pass on: the queue holds the
        // four levels alone, and each is still shown.
        QTest::newRow("a queue with levels and no names")
            << "Lab_Inkjet_MFC_5320"
            << ""
            << "(no step)"
            << "(no step)" << QStringList{"Supply #1", "Supply #2", "Supply #3", "Supply #4"} << QList<int>{}
            << QList<int>{60, 40, 20, 5} << false << false << "print system"
            << "(no step)";
    }
    // Runs once per row and goes from the address and the steps to the supplies and then the SNMP
    // log. The first failing check ends that row only.
    void printersOfTheLab()
    {
        QFETCH(QString, printer);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, web);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, raw);
        QFETCH(QList<int>, levels);
        QFETCH(bool, colour);
        QFETCH(bool, jam);
        QFETCH(QString, source);
        QFETCH(QString, snmp);

        const auto model = runOn(printer);
        QVERIFY(!model->errorMessage());
        const Record details = model->friendlyDetails();
        // For a local printer the expected address is empty, which a missing key satisfies as
        // well, since an invalid variant converts to an empty string.
        QCOMPARE(details.value("ip_address").toString(), address);
        QCOMPARE(stepDetail(*model, QStringLiteral("ping")),
                 address.isEmpty() ? QStringLiteral("(no step)") : QStringLiteral("done Ping responded"));
        // A socket queue prints to port 9100: that is its print port, and
        // whether it answers decides whether the printer can print at all.
        QCOMPARE(stepDetail(*model, QStringLiteral("print_port")), port);
        QCOMPARE(stepDetail(*model, QStringLiteral("port_9100")), QStringLiteral("(no step)"));
        // Derived from the expected text, not from the run. "(no step)" also counts as printable,
        // so a local queue without a port probe must not be Critical either.
        const bool printable = !port.startsWith(QLatin1String("failed"));
        // Counts the verdict afresh from the steps and compares two booleans, so it checks both
        // directions: a closed print port must give Critical, and a row with an open port or none
        // must not.
        QCOMPARE(countVerdict(model->diagnosticsSteps(), std::nullopt).verdict == Verdict::Critical, !printable);
        if (!printable) { // (every loopback address answers ping)
            QCOMPARE(details.value("friendly_label").toString(), QStringLiteral("Print port closed"));
            QCOMPARE(details.value("severity").toString(), QStringLiteral("error"));
        }
        QCOMPARE(stepDetail(*model, QStringLiteral("web_ui")), web);
        QCOMPARE(stepDetail(*model, QStringLiteral("snmp_tools")), snmp);
        // Compares the 13 characters of "done Driver: " and leaves out the driver's name, which
        // the table does not list.
        QCOMPARE(stepDetail(*model, QStringLiteral("driver_present")).left(13), QStringLiteral("done Driver: "));
        QCOMPARE(stepDetail(*model, QStringLiteral("permissions")), QStringLiteral("done Printer query permitted"));
        QCOMPARE(textListOf(details.value("supply_labels")), labels);
        if (!raw.isEmpty())
            QCOMPARE(details.value("supply_levels_raw").toList(), test::numberList(raw));
        // Rows whose printer cannot be reached expect an empty list, and a missing key passes for
        // them too.
        QCOMPARE(details.value("supply_levels").toList(), test::numberList(levels));
        QCOMPARE(details.value("is_color").toBool(), colour);
        QCOMPARE(details.value("paper_jam").toBool(), jam);
        QCOMPARE(details.value("supply_source").toString(), source);
        // The run was waited for, so a step in any other state here would mean that the check
        // ended without settling it.
        for (const DiagnosticStep &step : model->diagnosticsSteps())
            QVERIFY(step.status == StepStatus::done || step.status == StepStatus::failed);
        QVERIFY(model->diagnosticsSummary().has_value());
        // What follows concerns the SNMP walk, so rows without an answering agent stop here.
        if (snmp != QLatin1String("done SNMP probe completed"))
            return;
        QCOMPARE(details.value("snmp_probe_version").toString(), QStringLiteral("v2c"));

        // The log carries the walk after the spooler's lines.
        const QStringList &logs = model->lastReport()->logs;
        // Gives -1 when the line is missing. The check below asks for more than 0, not merely 0,
        // so at least one line of the log must come before it.
        const int found = int(logs.indexOf(QStringLiteral("[SNMP] snmpwalk found: ")
                                           + QStandardPaths::findExecutable(QStringLiteral("snmpwalk"))));
        QVERIFY(found > 0);
        // value() gives an empty string past the end of the list, so a log that stops at the found
        // line fails the check instead of reading out of range.
        QVERIFY(logs.value(found + 1).startsWith(QStringLiteral("[SNMP] v2c public supplies_desc: ")));
    }

    // A raw queue's printer is asked over IPP on its usual port, on the chance
    // it answers there as most network printers do: its supplies and state
    // come from the device. (A printer of the test's own answers IPP at a
    // loopback address of its own, through a proxy on that address's port
    // 631, beside a raw port that takes print data.)
    void aRawQueuesPrinterIsAskedOverIppOnTheChance()
    {
        // The process id in the name keeps two runs of the test at the same time from announcing
        // the same printer.
        test::PrivatePrinter printer(
            test::PrinterIdentity{QStringLiteral("Raw Sim ") + QString::number(QCoreApplication::applicationPid())});
        QVERIFY(printer.start(qEnvironmentVariable("QUILLMARK_TEST_SETUP_DBUS")));
        // The last four numbers come back below as the ink levels, black first; the 40 in front is
        // not one of them.
        QVERIFY(printer.setSupplies({40, 61, 42, 17, 8}));
        const QString address = test::labAddress(41);
        QTcpServer rawPort;
        // Listening is enough: the system completes incoming connections by itself, so the print
        // port probe succeeds although nothing here accepts them.
        QVERIFY2(rawPort.listen(QHostAddress(address), 9100), qPrintable(rawPort.errorString()));
        // Port 631 is below 1024, which Linux by default keeps for privileged processes. The proxy
        // has to live until the run is over.
        test::HeldProxy ippPort(printer.port(), -1, QHostAddress(address), 631);
        const QString queue = QStringLiteral("Lab_Raw_Ipp_Too");
        // True only if the tool started, ended within 30 seconds and returned 0.
        auto lpadmin = [](const QStringList &arguments) {
            QProcess process;
            process.start(QStringLiteral("lpadmin"), arguments);
            return process.waitForFinished(30000) && process.exitCode() == 0;
        };
        // After -p, the -E option enables the queue and makes it accept jobs; placed before it,
        // lpadmin would read it as a request for encryption.
        QVERIFY(lpadmin({QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                         QStringLiteral("socket://%1:9100").arg(address), QStringLiteral("-m"),
                         QStringLiteral("drv:///sample.drv/generic.ppd")}));
        // Made only once the queue exists, and run on each way out, including the early return of
        // a failed check, so the queue does not stay in the shared lab scheduler. Locals go in
        // reverse order, so the queue is removed before the proxy and the raw port close.
        const auto removing = qScopeGuard([&] { lpadmin({QStringLiteral("-x"), queue}); });

        const auto model = runOn(queue);
        const Record details = model->friendlyDetails();
        QCOMPARE(details.value("ipp_device").toString(), QStringLiteral("answered: idle"));
        // Tells this path from the other two, which report "SNMP" and "print system".
        QCOMPARE(details.value("supply_source").toString(), QStringLiteral("device (IPP)"));
        QCOMPARE(textListOf(details.value("supply_labels")),
                 (QStringList{"Black Ink", "Cyan Ink", "Magenta Ink", "Yellow Ink"}));
        QCOMPARE(details.value("supply_levels").toList(), test::numberList({61, 42, 17, 8}));
        QCOMPARE(stepDetail(*model, QStringLiteral("print_port")), QStringLiteral("done %1:9100 answers").arg(address));
        QVERIFY2(model->lastReport()->logs.contains(QStringLiteral("[IPP] ipp://%1:631/ipp/print answered: idle, "
                                                                   "reasons: toner-low-report, 4 supplies")
                                                        .arg(address)),
                 qPrintable(model->lastReport()->logs.join(QLatin1Char('\n'))));
    }

    // The device's own low marks (IPP marker-low-levels) reach the details,
    // one per level; a device that gives none has -1 for each.
    void theDevicesLowMarks()
    {
        const QList<SupplyLevel> inks =
            QCoro::waitFor(m_spooler.printerSupplies(QStringLiteral("Lab_Inkjet_MFC_5320")));
        QCOMPARE(inks.size(), 4);
        // The spooler leaves the name empty; labels such as "Supply #1" are filled in after it.
        // The last number is the low mark.
        QCOMPARE(inks.first(), (SupplyLevel{QString(), 60, QString(), 15}));
        QCOMPARE(runOn(QStringLiteral("Lab_Inkjet_MFC_5320"))->friendlyDetails().value("supply_low_levels").toList(),
                 numbers({15, 15, 15, 25}));
        // The list keeps one entry per level even without marks, so both lists can be read by the
        // same index.
        QCOMPARE(runOn(QStringLiteral("Lab_Office_Markers"))->friendlyDetails().value("supply_low_levels").toList(),
                 numbers({-1, -1}));
    }

    void withoutSnmpwalkOnThePath()
    {
        // A search path with the other tools the probes use, but no snmpwalk.
        QTemporaryDir bin;
        // The real tools are looked up on the old PATH, so the links must be made before it is
        // replaced.
        for (const char *tool : {"ping", "lpstat"})
            QVERIFY(QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(tool)),
                                bin.filePath(QString::fromLatin1(tool))));
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        // Both runs finish before PATH is restored, and no check stands in between: a failed one
        // would return early and leave the short PATH to later slots.
        const auto colour = runOn(QStringLiteral("Lab_HP_Color_4500"));
        const auto markers = runOn(QStringLiteral("Lab_Office_Markers"));
        qputenv("PATH", savedPath);

        QCOMPARE(stepDetail(*colour, QStringLiteral("snmp_tools")), QStringLiteral("failed snmpwalk not found"));
        QCOMPARE(stepDetail(*colour, QStringLiteral("ping")), QStringLiteral("done Ping responded"));
        const Record details = colour->friendlyDetails();
        QCOMPARE(details.value("snmp_available").toBool(), false);
        QVERIFY(!details.contains("supply_levels")); // a socket queue keeps no markers
        QVERIFY(colour->lastReport()->logs.contains(
            QStringLiteral("[SNMP] snmpwalk not found on PATH - skipping SNMP probes")));
        // The missing tool alone fails a step, which is enough for this summary although the
        // printer answers ping.
        QCOMPARE(colour->diagnosticsSummary()->value("overall").toString(), QStringLiteral("Issues found"));

        // The local queue's supplies come from the scheduler, so they must be the same without
        // snmpwalk.
        const Record fromIpp = markers->friendlyDetails();
        QCOMPARE(fromIpp.value("supply_source").toString(), QStringLiteral("print system"));
        QCOMPARE(fromIpp.value("supply_levels").toList(), test::numberList({80, 15}));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestHealthProbes)
#include "tst_health_probes.moc"
