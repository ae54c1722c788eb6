// The Hardware Info page's data: parsing a snapshot, mapping it onto the
// groups and series, the fallback without a snapshot, the value texts, and
// when the page state samples.

#include "hardware_fakes.h"
#include "hardware_info/hardware_info_data.h"
#include "hardware_info/hardware_info_page_state.h"
#include "health_fakes.h"
#include "platform/sysinfo/powershell_snapshot_source.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>
#include <limits>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// Checks how a hardware snapshot, a JSON object, becomes labelled rows and number series, and when
// the page asks for one. Data enters through applySnapshot() or, without a snapshot,
// applyFallback(); what either returns goes on to applyPassFigures() with the same data object,
// and the tests read the rows after both calls. The page state is driven by changing an
// IndexNotifier, with a fake source counting the requests. The PowerShell source is run over a
// fake toolkit that records the commands it was asked for. main() runs both test classes and joins
// their results.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestHardwareInfoData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows exist from the start with an unknown value, so a pass fills rows by label and does
    // not have to add them.
    void groupsStartUnknownInTheirOrder()
    {
        const HardwareInfoData data;
        QCOMPARE(data.performanceInfo.rows().size(), 6);
        // First and last labels stand for the order of a group. Labels are also the lookup keys,
        // so their exact text counts, units and the degree sign included.
        QCOMPARE(data.advancedHardwareInfo.rows().first().first, QStringLiteral("CPU Base Speed"));
        QCOMPARE(data.insightsInfo.rows().last().first, QStringLiteral("CPU Temperature (°C)"));
        QCOMPARE(data.osInfo.rows().size(), 11);
        QVERIFY(!data.anyRowVisible());
        // scriptPrintsEveryPropertyAndHasNoDoubleQuotes looks for these same names in the script,
        // so a new property changes this count and needs a place in the script.
        QCOMPARE(snapshotPropertyNames().size(), 45);
    }

    void visibleRowsSkipUnknownAndBlank()
    {
        InfoGroup group({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                         QStringLiteral("e"), QStringLiteral("f")});
        group.set(QStringLiteral("a"), QStringLiteral("1"));
        group.set(QStringLiteral("b"), QStringLiteral("  "));
        // Spaces around the word do not turn it into a value; the "unknown " row below adds a
        // difference in case.
        group.set(QStringLiteral("c"), QStringLiteral(" N/A "));
        group.set(QStringLiteral("d"), QStringLiteral("4"));
        group.set(QStringLiteral("e"), QStringLiteral("Unknown")); // the snapshot's word for a fact it lacks
        group.set(QStringLiteral("f"), QStringLiteral("unknown "));
        // Setting a label the group does not have adds nothing: the group still has its six rows.
        group.set(QStringLiteral("not a row"), QStringLiteral("x"));
        QCOMPARE(group.rows().size(), 6);
        // b is blank and c, e and f say that the fact is not known, which leaves a and d in row
        // order.
        const QList<InfoGroup::Row> visible = group.visibleRows();
        QCOMPARE(visible.size(), 2);
        QCOMPARE(visible[0].first, QStringLiteral("a"));
        QCOMPARE(visible[1].first, QStringLiteral("d"));
    }

    void fmtPct_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 42.0 << "42.0%";
        // One decimal with rounding: 74.96 becomes 75.0, and the zero stays.
        QTest::newRow("rounded") << 74.96 << "75.0%";
        // A figure that is not finite shows the same text as a missing fact, instead of something
        // like "nan%".
        QTest::newRow("NaN") << kNaN << "N/A";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "N/A";
    }
    void fmtPct()
    {
        QFETCH(double, value);
        // The slot has the same name as the function and hides it inside the class, so the
        // namespace must be written out. QTEST reads the expected value from the "text" column by
        // itself.
        QTEST(quillmark::fmtPct(value), "text");
    }

    void valueTexts_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("text"); // "<none>": absent
        // Text passes through with its leading space; trimming is left to whoever judges whether a
        // row is visible.
        QTest::newRow("text unchanged") << R"({"v":" 3d 01:02:03"})"
                                        << " 3d 01:02:03";
        QTest::newRow("integer") << R"({"v":2904})"
                                 << "2904";
        // 17179869184 is 16 x 1024 x 1024 x 1024, beyond 32 bits. It must come out with its full
        // digits, neither wrapped nor in exponent form.
        QTest::newRow("large integer") << R"({"v":17179869184})"
                                       << "17179869184";
        QTest::newRow("real") << R"({"v":12.5})"
                              << "12.5";
        // The shortest digits that read back as the same double, not the long binary expansion of
        // 0.1.
        QTest::newRow("real shortest") << R"({"v":0.1})"
                                       << "0.1";
        // JSON has a single number type, so a whole value prints without a fraction however it was
        // written.
        QTest::newRow("whole real as the script prints it") << R"({"v":12.0})"
                                                            << "12";
        // A null and a missing key both give no text at all, while a boolean or an array does give
        // one.
        QTest::newRow("null") << R"({"v":null})"
                              << "<none>";
        QTest::newRow("absent") << R"({})"
                                << "<none>";
        QTest::newRow("boolean") << R"({"v":true})"
                                 << "true";
        // The array is written back as compact JSON, with no space after the comma.
        QTest::newRow("array as text") << R"({"v":[1,"a"]})"
                                       << R"([1,"a"])";
    }
    void valueTexts()
    {
        QFETCH(QString, document);
        QFETCH(QString, text);
        // For a missing key value() yields an undefined QJsonValue, which is not the same as null,
        // so the two rows take different inputs to the same result.
        const std::optional<QString> shown = snapshotValueText(json(document.toUtf8()).value(QStringLiteral("v")));
        // The marker keeps "no text" apart from an empty text, which would otherwise compare
        // equal.
        QCOMPARE(shown.value_or(QStringLiteral("<none>")), text);
    }

    void parseOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("isObject");
        // White space around the object, line breaks included, must not make the parsing fail.
        QTest::newRow("object with white space") << "\r\n {\"CpuLoad\":3}\r\n" << true;
        // Valid JSON is not enough: an array or a bare number is rejected just as broken text is.
        QTest::newRow("array") << "[1,2]" << false;
        QTest::newRow("number") << "42" << false;
        QTest::newRow("not JSON") << "Get-CimInstance : Access denied" << false;
        QTest::newRow("empty") << "   " << false;
        // With the closing brace missing there is no partial object; the whole output counts as
        // unusable.
        QTest::newRow("cut short") << "{\"CpuLoad\":3" << false;
    }
    void parseOutput()
    {
        QFETCH(QString, output);
        QTEST(parseSnapshotOutput(output).has_value(), "isObject");
    }

    void fullSnapshotFillsEveryMappedRow()
    {
        HardwareInfoData data;
        // The inner call works on data first and returns what the outer one needs, so the two
        // steps cannot change places.
        applyPassFigures(data, applySnapshot(data, test::sampleSnapshot()));
        QCOMPARE(*data.performanceInfo.value("CPU Usage"), QStringLiteral("12.5%"));
        QCOMPARE(*data.performanceInfo.value("Memory Usage"), QStringLiteral("75.0%"));
        // The label comes from a function, so this check holds whatever the disk row is called.
        QCOMPARE(*data.performanceInfo.value(diskUsageLabel()), QStringLiteral("75.0%"));
        QCOMPARE(*data.performanceInfo.value("Thread Count"), QStringLiteral("2950"));
        QCOMPARE(*data.coreHardwareInfo.value("Processor"), QStringLiteral("Intel(R) Core(TM) i7-8650U"));
        QCOMPARE(*data.coreHardwareInfo.value("Memory"), QStringLiteral("16.00 GB"));
        QCOMPARE(*data.coreHardwareInfo.value("Storage"), QStringLiteral("476.94 GB"));
        QCOMPARE(*data.coreHardwareInfo.value("Graphics"), QStringLiteral("Intel(R) UHD Graphics 620"));
        QCOMPARE(*data.advancedHardwareInfo.value("CPU Base Speed"), QStringLiteral("2904 MHz"));
        QCOMPARE(*data.advancedHardwareInfo.value("CPU Current Speed"), QStringLiteral("1900 MHz"));
        QCOMPARE(*data.advancedHardwareInfo.value("Physical Cores"), QStringLiteral("4"));
        QCOMPARE(*data.networkInfo.value("Inbound (KB/s)"), QStringLiteral("3.5"));
        // Figures that are neither percentages nor sizes keep the number's own text: a zero is
        // "0", not "0.0".
        QCOMPARE(*data.networkInfo.value("Outbound (KB/s)"), QStringLiteral("0"));
        QCOMPARE(*data.osInfo.value("Total Physical Memory"), QStringLiteral("16.00 GB"));
        QCOMPARE(*data.osInfo.value("Build Number"), QStringLiteral("19045"));
        QCOMPARE(*data.insightsInfo.value("Top Process CPU (s)"), QStringLiteral("1234.56"));
        QCOMPARE(*data.insightsInfo.value("Active Power Plan"), QStringLiteral("381b4222-f694-41f0-9685-ff5bb260df2e"));
        // Empty texts stay, and hide their rows.
        QCOMPARE(*data.insightsInfo.value("CPU Temperature (°C)"), QString());
        QCOMPARE(data.insightsInfo.visibleRows().size(), 7);
        // One pass adds one point, and the series holds the number itself, not the text "12.5%".
        QCOMPARE(data.cpuHistory, QList<double>{12.5});
        QCOMPARE(data.memoryHistory, QList<double>{75.0});
    }

    // A number expected for a percentage or size that is absent, null or
    // text counts as not known; the series then get a 0.
    void numbersOfTheWrongKind_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("memoryUsage");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<QString>("storage");
        // The text "12" is not converted to a number. The other figures still count: (100 - 25) /
        // 100 is 75.0%, a disk that is entirely free is 0.0% used, and 100 bytes round to 0.00 GB.
        QTest::newRow("CpuLoad as text")
            << R"({"CpuLoad":"12","TotalMemory":100,"FreeMemory":25,"DiskTotal":10,"DiskFree":10})"
            << "N/A"
            << "0.00 GB"
            << "75.0%"
            << "0.0%"
            << "0.00 GB";
        // A total of 0 cannot be divided by, so both disk texts are unknown. A CpuLoad of 0 is a
        // real reading and shows as 0.0%.
        QTest::newRow("DiskTotal 0") << R"({"CpuLoad":0,"DiskTotal":0,"DiskFree":5})"
                                     << "0.0%"
                                     << "N/A"
                                     << "N/A"
                                     << "N/A"
                                     << "N/A";
        // As df reads it: the blocks kept for the system are neither used nor available.
        QTest::newRow("DiskUsed given") << R"({"CpuLoad":1,"DiskTotal":100,"DiskFree":50,"DiskUsed":40})"
                                        << "1.0%"
                                        << "N/A"
                                        << "N/A"
                                        << "44.4%"
                                        << "0.00 GB";
        QTest::newRow("DiskTotal absent") << R"({"CpuLoad":1})"
                                          << "1.0%"
                                          << "N/A"
                                          << "N/A"
                                          << "N/A"
                                          << "N/A";
        // "16 GB" is not parsed, and the free figure alone gives no usage without a total.
        QTest::newRow("memory as text") << R"({"TotalMemory":"16 GB","FreeMemory":1})"
                                        << "N/A"
                                        << "N/A"
                                        << "N/A"
                                        << "N/A"
                                        << "N/A";
        // A known total with a null free figure counts as nothing free, hence 100.0%. The total
        // itself shows as 17179869184 / 1024^3 = 16.00 GB.
        QTest::newRow("free memory null") << R"({"TotalMemory":17179869184,"FreeMemory":null})"
                                          << "N/A"
                                          << "16.00 GB"
                                          << "100.0%"
                                          << "N/A"
                                          << "N/A";
    }
    void numbersOfTheWrongKind()
    {
        QFETCH(QString, document);
        HardwareInfoData data;
        applyPassFigures(data, applySnapshot(data, json(document.toUtf8())));
        QTEST(*data.performanceInfo.value("CPU Usage"), "cpu");
        QTEST(*data.coreHardwareInfo.value("Memory"), "memory");
        QTEST(*data.performanceInfo.value("Memory Usage"), "memoryUsage");
        // In the row with DiskUsed, the share is 40 / (40 + 50) = 44.4%; total minus free would
        // have given 50.0%.
        QTEST(*data.performanceInfo.value(diskUsageLabel()), "disk");
        QTEST(*data.coreHardwareInfo.value("Storage"), "storage");
        // A point is added even when the load is not known.
        QCOMPARE(data.cpuHistory.size(), 1);
        // CpuLoad 0 and CpuLoad as text both leave a 0 in the series; only the row's text tells
        // them apart.
        if (*data.performanceInfo.value("CPU Usage") == kNotAvailable)
            QCOMPARE(data.cpuHistory.first(), 0.0);
        if (*data.performanceInfo.value(diskUsageLabel()) == kNotAvailable)
            QCOMPARE(data.diskHistory.first(), 0.0);
    }

    // The second pass works on data the first one filled. A null or absent property sets its row
    // back to N/A, while the blank CpuName leaves the earlier processor name standing.
    void laterPassesOverwriteAndKeep()
    {
        HardwareInfoData data;
        applyPassFigures(data, applySnapshot(data, test::sampleSnapshot()));
        // CpuBase null, CpuName empty, Gpu absent, another uptime.
        applyPassFigures(data, applySnapshot(data, json(R"({"CpuBase":null,"CpuName":" ","Uptime":"3d 04:05:08"})")));
        QCOMPARE(*data.advancedHardwareInfo.value("CPU Base Speed"), QStringLiteral("N/A"));
        QCOMPARE(*data.coreHardwareInfo.value("Processor"), QStringLiteral("Intel(R) Core(TM) i7-8650U"));
        QCOMPARE(*data.coreHardwareInfo.value("Graphics"), QStringLiteral("N/A"));
        QCOMPARE(*data.performanceInfo.value("Uptime"), QStringLiteral("3d 04:05:08"));
        // The OS is absent from the second snapshot, so its row is reset. A failed fallback
        // request behaves differently and keeps the row, as fallbackFacilitiesThatFailed shows.
        QCOMPARE(*data.osInfo.value("OS"), QStringLiteral("N/A"));
    }

    void seriesKeepTheLast30()
    {
        HardwareInfoData data;
        // 31 passes go into series of 30 points: the point of pass 1 drops off the front and 2 to
        // 31 remain.
        for (int pass = 1; pass <= 31; ++pass)
            applySnapshot(data, QJsonObject{{QStringLiteral("CpuLoad"), double(pass)}});
        QCOMPARE(data.cpuHistory.size(), 30);
        QCOMPARE(data.cpuHistory.first(), 2.0);
        QCOMPARE(data.cpuHistory.last(), 31.0);
        // These snapshots carry no memory or disk figures, yet both series grow with each pass, so
        // the three stay equally long.
        QCOMPARE(data.memoryHistory.size(), 30);
        QCOMPARE(data.diskHistory.size(), 30);
    }

    void fallbackWithoutSnapshot()
    {
        HardwareInfoData data;
        // A point already there shows whether the fallback touches the series: it has to be the
        // only one afterwards.
        data.cpuHistory = {5.0};
        FallbackFacts facts;
        // Total first, then free: (17179869184 - 4294967296) / 17179869184 = 75.0%.
        facts.memory = FallbackFacts::Memory{17179869184, 4294967296};
        // The field is an optional within an optional: the outer one says whether the request was
        // answered, the inner one whether the answer held a value. The inner type is written out
        // because a bare std::nullopt would empty the outer one and mean a failed request.
        facts.diskTotal = std::optional<double>(1000.0);
        facts.diskFree = std::optional<double>(std::nullopt); // answered, no value: counts as 0 free
        // The same processor name twice is shown once, as the Processor row below expects.
        facts.system = FallbackFacts::System{{QStringLiteral("AMD EPYC"), QStringLiteral("AMD EPYC")},
                                             QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                             QStringLiteral("12"),
                                             QStringLiteral("x86_64"),
                                             QStringLiteral("host-1")};
        applyPassFigures(data, applyFallback(data, facts));
        QCOMPARE(*data.performanceInfo.value("CPU Usage"), QStringLiteral("N/A"));
        QCOMPARE(*data.performanceInfo.value("Memory Usage"), QStringLiteral("75.0%"));
        QCOMPARE(*data.performanceInfo.value(diskUsageLabel()), QStringLiteral("100.0%"));
        QCOMPARE(*data.coreHardwareInfo.value("Processor"), QStringLiteral("AMD EPYC"));
        QCOMPARE(*data.osInfo.value("Computer Name"), QStringLiteral("host-1"));
        QCOMPARE(*data.osInfo.value("Architecture"), QStringLiteral("x86_64"));
        // A fallback pass adds no points: the CPU series keeps its single 5.0, and the memory
        // series stays empty although the memory usage is known.
        QCOMPARE(data.cpuHistory, QList<double>{5.0});
        QVERIFY(data.memoryHistory.isEmpty());
    }

    void fallbackFacilitiesThatFailed()
    {
        HardwareInfoData data;
        // A value set beforehand shows that a failed system request leaves the OS row alone.
        data.osInfo.set(QStringLiteral("OS"), QStringLiteral("kept"));
        FallbackFacts facts; // every request failed
        facts.diskTotal = std::optional<double>(500.0);
        applyPassFigures(data, applyFallback(data, facts));
        QCOMPARE(*data.coreHardwareInfo.value("Memory"), QStringLiteral("N/A"));
        // The total is enough for the Storage row, and 500 bytes round to 0.00 GB; the usage row
        // also needs a free figure.
        QCOMPARE(*data.coreHardwareInfo.value("Storage"), QStringLiteral("0.00 GB"));
        QCOMPARE(*data.performanceInfo.value(diskUsageLabel()), QStringLiteral("N/A")); // no free figure
        QCOMPARE(*data.osInfo.value("OS"), QStringLiteral("kept"));
        QCOMPARE(*data.coreHardwareInfo.value("Processor"), QStringLiteral("N/A"));
    }

    void samplingFollowsTheSelectedPage()
    {
        test::FakeSnapshotSource source;
        source.fallbackSnapshot = test::sampleSnapshot();
        IndexNotifier index(0);
        // With a ten-minute interval no tick falls within the test, so each counted request comes
        // from a change of the index.
        HardwareInfoPageState state(&index, 1, source, 10min);
        // The index is 0 and this page is 1, so building the state starts nothing.
        QCOMPARE(source.snapshotRequests, 0);
        QVERIFY(!state.isTimerRunning());

        index.setValue(1); // selected: a pass at once, then the timer
        QCOMPARE(source.snapshotRequests, 1);
        QVERIFY(state.isActive());
        QVERIFY(state.isTimerRunning());
        // The fake source has no delay here, so the pass has ended by the time setValue() returns
        // and its values can be read directly.
        QCOMPARE(*state.data().coreHardwareInfo.value("Memory"), QStringLiteral("16.00 GB"));

        index.setValue(2); // left: the timer stops, the values stay
        QVERIFY(!state.isActive());
        QVERIFY(!state.isTimerRunning());
        QCOMPARE(source.snapshotRequests, 1);
        QCOMPARE(*state.data().coreHardwareInfo.value("Memory"), QStringLiteral("16.00 GB"));

        index.setValue(1); // back: another pass at once
        QCOMPARE(source.snapshotRequests, 2);
    }

    void createdWhileSelectedSamplesAtOnce()
    {
        test::FakeSnapshotSource source;
        // The index already names the page, so no change will follow; the constructor itself has
        // to start the first pass.
        IndexNotifier index(1);
        HardwareInfoPageState state(&index, 1, source, 10min);
        QCOMPARE(source.snapshotRequests, 1);
        QCOMPARE(source.fallbackRequests, 1); // no snapshot: the fallback facilities
        QVERIFY(state.isTimerRunning());
    }

    void timerTicksSampleAndOverlappingTicksAreDropped()
    {
        test::FakeSnapshotSource source;
        source.fallbackSnapshot = test::sampleSnapshot();
        // One pass takes about ten timer intervals, so several ticks arrive while it is still
        // waiting.
        source.delay = 50ms;
        IndexNotifier index(1);
        HardwareInfoPageState state(&index, 1, source, 5ms); // ticks come while a pass waits
        // The pass began in the constructor and is waiting for the source, as no event loop has
        // run yet.
        QVERIFY(state.isFetching());
        // QTRY_COMPARE runs the event loop while it waits, which lets the timer and the delayed
        // source go on.
        QTRY_COMPARE(state.passCount(), 2);
        // Passes never overlapped: each request ended before the next began.
        QCOMPARE(source.snapshotRequests, state.passCount() + (state.isFetching() ? 1 : 0));
    }
};

// The Windows source: the candidates in order, and what makes one fail.
class TestPowerShellSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void triesEachCandidateUntilOneGivesOutput()
    {
        test::FakeProbeToolkit toolkit; // "powershell" is missing
        // This program runs but prints only white space. That counts as no output, so the next
        // candidate is tried.
        toolkit.programs.insert(QStringLiteral("powershell.exe"),
                                test::FakeProbeToolkit::output(QStringLiteral(" \r\n")));
        toolkit.programs.insert(QStringLiteral("pwsh"),
                                test::FakeProbeToolkit::output(QStringLiteral("{\"CpuLoad\":7.25}\r\n")));
        PowerShellSnapshotSource source(toolkit);
        // waitFor() runs an event loop until the coroutine has ended and hands back its result.
        const std::optional<QJsonObject> snapshot = QCoro::waitFor(source.fetchSnapshot());
        const QString arguments = PowerShellSnapshotSource::arguments().join(QLatin1Char(' '));
        // The recorded calls show the order of the candidates, one try for each, with the same
        // arguments throughout.
        QCOMPARE(toolkit.calls,
                 (QStringList{"powershell " + arguments, "powershell.exe " + arguments, "pwsh " + arguments}));
        // The script follows -Command, which PowerShell needs as the last option because it takes
        // the rest as the command.
        QVERIFY(arguments.startsWith(QStringLiteral("-NoProfile -NonInteractive -ExecutionPolicy Bypass -Command $")));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->value(QStringLiteral("CpuLoad")).toDouble(), 7.25);
    }

    void noSnapshotWhenNoCandidateSucceeds_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        // The output would parse, but an exit code other than 0 rules it out and the search goes
        // on through the three candidates.
        QTest::newRow("exit code 1") << 1 << "{\"CpuLoad\":1}";
        QTest::newRow("not an object") << 0 << "[1]";
    }
    void noSnapshotWhenNoCandidateSucceeds()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        test::FakeProbeToolkit toolkit;
        // The candidates are scripted alike, so the number of calls tells whether the search went
        // on: 3 after exit code 1, but 1 after exit code 0.
        for (const QString &program : PowerShellSnapshotSource::candidates())
            toolkit.programs.insert(program, test::FakeProbeToolkit::output(output, exitCode));
        PowerShellSnapshotSource source(toolkit);
        QVERIFY(!QCoro::waitFor(source.fetchSnapshot()));
        QCOMPARE(toolkit.calls.size(), exitCode == 0 ? 1 : 3); // output that is not an object is final
    }

    void scriptPrintsEveryPropertyAndHasNoDoubleQuotes()
    {
        const QString &script = PowerShellSnapshotSource::script();
        // The script travels as one command-line argument, in which double quotes would need
        // escaping on Windows.
        QVERIFY(!script.contains(QLatin1Char('"')));
        QVERIFY(script.startsWith(QStringLiteral("$ErrorActionPreference='SilentlyContinue';")));
        QVERIFY(script.endsWith(QStringLiteral("|ConvertTo-Json -Compress")));
        // Each name is looked for with its equals sign, as in "CpuLoad="; on failure the message
        // names the property.
        for (const QString &property : snapshotPropertyNames())
            QVERIFY2(script.contains(property + QLatin1Char('=')), qPrintable(property));
    }
};

int main(int argc, char *argv[])
{
    quillmark::test::prepareTestEnvironment();
    // Timers, QTRY_COMPARE and waitFor() need an application object, so it must exist before the
    // tests run.
    QCoreApplication app(argc, argv);
    TestHardwareInfoData data;
    TestPowerShellSource powerShell;
    // The bitwise | evaluates both sides, where || would skip one class after a failure in the
    // other. qExec() returns 0 on success, so the exit code is 0 only when both classes pass.
    return QTest::qExec(&data, argc, argv) | QTest::qExec(&powerShell, argc, argv);
}

#include "tst_hardware_info_data.moc"
