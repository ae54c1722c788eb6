// The native checks over a scripted print system: notices, pauses, records and
// log lines as the health run relies on them.

#include "printer_health/printer_ffi_native.h"
#include "test_main.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <map>
#include <mutex>

using namespace quillmark;
using namespace quillmark::spooler;

namespace {

// A test fills in the answers before a run and reads the recorded calls after it. There is no
// lock, although the calls come from another thread, so the fields may be touched only while no
// run is under way.
class ScriptedBackend : public SpoolerBackend {
public:
    std::vector<std::string> printers;
    std::optional<std::string> defaultName;
    std::map<std::string, PrinterQuery> queries;
    std::vector<std::string> queried;
    std::vector<bool> queriedWithJobs;
    Qt::HANDLE callingThread = nullptr;

    std::vector<std::string> enumeratePrinters() override
    {
        callingThread = QThread::currentThreadId();
        return printers;
    }
    std::optional<std::string> defaultPrinter() override { return defaultName; }
    PrinterQuery queryPrinter(const std::string &name, bool withJobs) override
    {
        queried.push_back(name);
        queriedWithJobs.push_back(withJobs);
        // A printer without a scripted answer gets a default PrinterQuery, so a test need only
        // script the printers it cares about.
        auto it = queries.find(name);
        return it == queries.end() ? PrinterQuery{} : it->second;
    }
};

// A print system whose listing blocks until it is abandoned (or, when it
// ignores that, until the test lets it go).
class BlockingBackend : public SpoolerBackend {
public:
    // Set this before the call starts. The flags below change while two threads are at work and
    // are guarded by the mutex.
    bool heedsAbandon = true;
    std::mutex mutex;
    std::condition_variable wake;
    bool abandoned = false;
    bool released = false;
    bool entered = false;
    bool *told = nullptr; // outlives the backend: whether it was told to give up

    std::vector<std::string> enumeratePrinters() override
    {
        std::unique_lock lock(mutex);
        entered = true;
        wake.notify_all();
        // Waiting gives up the mutex, which is what lets abandon() get in from the other thread.
        // If abandonment is ignored, only released ends the wait.
        wake.wait(lock, [this] { return released || (heedsAbandon && abandoned); });
        return {};
    }
    std::optional<std::string> defaultPrinter() override { return std::nullopt; }
    PrinterQuery queryPrinter(const std::string &, bool) override { return {}; }
    void abandon() override
    {
        std::lock_guard lock(mutex);
        abandoned = true;
        if (told)
            *told = true;
        wake.notify_all();
    }
    // Lets a test close the spooler when the call is certainly inside the print system, and not
    // before it has begun.
    void waitUntilEntered()
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return entered; });
    }
};

// Builds a complete answer from a few values. Job numbers start at 1 and document names at "doc
// 0". The function quillmark::recordOf, which the tests call by its full name, goes the other way
// and reads a record out of a report's value.
PrinterQuery recordOf(const std::string &name, std::uint32_t status, int jobs)
{
    PrinterQuery query;
    query.outcome = PrinterQuery::Outcome::Record;
    query.info.name = name;
    query.info.status = status;
    query.info.attributes = 0x244;
    query.info.driverName = "Driver " + name;
    query.info.portName = "IP_10.0.0.1";
    query.info.jobCount = std::uint32_t(jobs);
    for (int i = 0; i < jobs; ++i)
        query.info.jobs.push_back({std::uint32_t(i + 1), "ann", "doc " + std::to_string(i), 0, 3});
    return query;
}

// The spooler owns the backend; the plain pointer beside it is for scripting and inspection and is
// valid as long as the spooler lives. It must be declared first, because members are initialised
// in that order and the spooler takes it over. Zero timings remove the pauses.
struct Fixture {
    ScriptedBackend *backend = new ScriptedBackend;
    NativeSpooler spooler{std::unique_ptr<SpoolerBackend>(backend), SpoolerTimings{0, 0}};
    QList<PrinterProgress> notices;
    Spooler::ProgressCallback record()
    {
        // The callback holds a pointer to this fixture, so the fixture has to outlive the run.
        return [this](const PrinterProgress &notice) { notices << notice; };
    }
};

} // namespace

class TestNativeSpooler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void healthCheckWithATarget()
    {
        Fixture f;
        f.backend->printers = {"A", "B"};
        f.backend->defaultName = "B";
        // 0x20010 is 0x20000 plus 0x10, toner low and paper out; in decimal it is the 131088 of
        // the log line. The texts are expected from the lowest bit up.
        f.backend->queries["A"] = recordOf("A", 0x20010, 4);
        const PrinterReport report = QCoro::waitFor(f.spooler.runHealthCheck(f.record(), QStringLiteral("A")));

        QCOMPARE(report.summary, QStringLiteral("Health check completed"));
        // Four notices with fixed shares: the health check does not scale its progress by the
        // number of printers.
        QCOMPARE(
            f.notices,
            (QList<PrinterProgress>{
                {0.0, "Initializing"}, {0.4, "Found printers"}, {0.8, "Checked default printer"}, {1.0, "Completed"}}));
        QCOMPARE(report.metrics.keys(), (QStringList{"installed_printers", "default_printer", "target_info"}));
        const Record target = *quillmark::recordOf(report.metrics.value("target_info"));
        QCOMPARE(target.keys(), printerRecordKeys()); // fourteen keys, no jobs list
        QCOMPARE(textListOf(target.value("status_text")), (QStringList{"Paper out", "Toner low"}));
        QCOMPARE(textListOf(target.value("attributes_text")), (QStringList{"Default", "Local", "Do complete first"}));
        QCOMPARE(target.value("share_name").toString(), QString()); // "" never null
        QVERIFY(!isNull(target.value("share_name")));
        // The target is logged before the listing and the default printer, which is not the order
        // in which the notices come.
        QCOMPARE(report.logs,
                 (QStringList{"Queried A: status=131088 driver=Driver A port=IP_10.0.0.1 jobs=4",
                              "Enumerated 2 printers", "Default printer: B"}));
        // Only the target is queried, though two printers are installed, and its jobs are not
        // asked for.
        QCOMPARE(f.backend->queriedWithJobs, std::vector<bool>{false});
        QVERIFY(f.backend->callingThread != QThread::currentThreadId()); // never on the UI thread
    }

    void healthCheckOfANameNotInstalledOpensNothing()
    {
        Fixture f;
        f.backend->printers = {"A"};
        // The installed printer is "A" and the target "a", so this is a name that does not exist.
        const PrinterReport report = QCoro::waitFor(f.spooler.runHealthCheck(f.record(), QStringLiteral("a")));
        QVERIFY(f.backend->queried.empty()); // names match exactly, case included
        QVERIFY(!report.metrics.contains("target_info"));
        QVERIFY(isNull(report.metrics.value("default_printer")));
        // The key is there even without a default printer; its value is null, which the reader can
        // tell from a missing entry.
        QVERIFY(report.metrics.contains("default_printer"));
        QCOMPARE(report.logs, QStringList{"Enumerated 1 printers"});
    }

    void emptySpooler()
    {
        Fixture f;
        // Having no printers is an ordinary result: both runs finish with their usual summary and
        // an empty list or no metrics.
        const PrinterReport health = QCoro::waitFor(f.spooler.runHealthCheck(f.record(), std::nullopt));
        QCOMPARE(health.logs, QStringList{"Enumerated 0 printers"});
        QCOMPARE(health.metrics.value("installed_printers").toList().size(), 0);
        const PrinterReport diagnostics = QCoro::waitFor(f.spooler.runDiagnostics(f.record(), std::nullopt));
        QVERIFY(diagnostics.metrics.isEmpty());
        QCOMPARE(diagnostics.summary, QStringLiteral("Diagnostics finished"));
    }

    void diagnosticsOfEveryPrinterInOrder()
    {
        Fixture f;
        f.backend->printers = {"A", "B", "C"};
        f.backend->queries["A"] = recordOf("A", 0, 1);
        // A printer that cannot be opened must not stop the run. B still counts as a step of the
        // progress and leaves a log line with the error text, but gets no entry in the metrics.
        f.backend->queries["B"].outcome = PrinterQuery::Outcome::OpenFailed;
        f.backend->queries["B"].errorText = "The printer or class does not exist.";
        f.backend->queries["C"] = recordOf("C", 0x80, 0); // "C" queried, "B" failed
        const PrinterReport report = QCoro::waitFor(f.spooler.runDiagnostics(f.record(), std::nullopt));

        QCOMPARE(f.notices,
                 (QList<PrinterProgress>{{0.0, "Starting diagnostics"},
                                         {0.2, "Enumerated printers"},
                                         {1.0 / 3, "Diagnostics 1/3"},
                                         {2.0 / 3, "Diagnostics 2/3"},
                                         {1.0, "Diagnostics 3/3"},
                                         {1.0, "Diagnostics complete"}}));
        QCOMPARE(report.metrics.keys(), (QStringList{"A", "C"}));
        const Record a = *quillmark::recordOf(report.metrics.value("A"));
        // Diagnostics ask for jobs, so the record has one key more than in the health check.
        QCOMPARE(a.keys(), printerRecordKeys() + QStringList{"jobs_list"});
        const Record job = *quillmark::recordOf(a.value("jobs_list").toList().first());
        QCOMPARE(job.keys(), jobRecordKeys());
        QCOMPARE(job.value("document").toString(), QStringLiteral("doc 0"));
        QCOMPARE(report.logs,
                 (QStringList{"Queried A: status=0 driver=Driver A port=IP_10.0.0.1 jobs=1",
                              "OpenPrinter failed for B: The printer or class does not exist.",
                              "Queried C: status=128 driver=Driver C port=IP_10.0.0.1 jobs=0"}));
        QCOMPARE(f.backend->queriedWithJobs, (std::vector<bool>{true, true, true}));
    }

    void diagnosticsOfOneNamedPrinter()
    {
        Fixture f;
        f.backend->printers = {"A", "B"};
        f.backend->queries["B"] = recordOf("B", 0, 0);
        QCoro::waitFor(f.spooler.runDiagnostics(f.record(), QStringLiteral("B")));
        QCOMPARE(f.backend->queried, std::vector<std::string>{"B"});
        // Progress is counted over the chosen printers, not the installed ones: with B alone the
        // first step is already 1/1. It is the third notice, after the start and the listing.
        QCOMPARE(f.notices[2], (PrinterProgress{1.0, "Diagnostics 1/1"}));

        // A target that is not installed leaves nothing to query, so the notices for single
        // printers drop out and the run still completes.
        Fixture missing;
        missing.backend->printers = {"A"};
        const PrinterReport none =
            QCoro::waitFor(missing.spooler.runDiagnostics(missing.record(), QStringLiteral("Z")));
        QVERIFY(missing.backend->queried.empty());
        QVERIFY(none.metrics.isEmpty());
        QCOMPARE(missing.notices.size(), 3); // start, enumerated, complete
    }

    void aRecordWithoutFieldsIsLeftOutSilently()
    {
        Fixture f;
        f.backend->printers = {"A"};
        // Unlike OpenFailed, this outcome leaves no log line either.
        f.backend->queries["A"].outcome = PrinterQuery::Outcome::NoRecord;
        const PrinterReport report = QCoro::waitFor(f.spooler.runDiagnostics(f.record(), std::nullopt));
        QVERIFY(report.metrics.isEmpty());
        QVERIFY(report.logs.isEmpty());
    }

    void jobsListStopsAtAThousand()
    {
        PrinterInfo info;
        // Three different numbers: 1500 jobs reported by the print system, 1200 delivered, 1000
        // kept. The field jobs must show the reported count, not the length of the shortened list.
        info.jobCount = 1500;
        for (int i = 0; i < 1200; ++i)
            info.jobs.push_back({std::uint32_t(i + 1), "u", "d", 0, 1});
        const Record record = NativeSpooler::printerRecord(info, true);
        QCOMPARE(record.value("jobs_list").toList().size(), 1000);
        QCOMPARE(record.value("jobs").toInt(), 1500);
    }

    void pausesAreTakenBetweenPhases()
    {
        auto *backend = new ScriptedBackend;
        backend->printers = {"A", "B"};
        // The first value is the pause between phases, the second the pause for each printer, both
        // in milliseconds.
        NativeSpooler spooler(std::unique_ptr<SpoolerBackend>(backend), SpoolerTimings{20, 30});
        QElapsedTimer timer;
        timer.start();
        // An empty callback is allowed: the run then reports to nobody.
        QCoro::waitFor(spooler.runHealthCheck({}, std::nullopt));
        // Three phase pauses lie between the four notices, at least 60 ms. Only lower limits are
        // checked, as a busy machine may take longer.
        QVERIFY(timer.elapsed() >= 3 * 20);
        timer.restart();
        QCoro::waitFor(spooler.runDiagnostics({}, std::nullopt));
        // One phase pause and one for each of the two printers: 20 + 2 * 30 = 80 ms.
        QVERIFY(timer.elapsed() >= 20 + 2 * 30);
    }

    // Closing the program never waits without bound for the print system: a
    // call under way is told to give up, and one that does not is left alone.
    void closingTellsACallUnderWayToGiveUp()
    {
        // Kept outside the backend, which may be gone by the time the answer is checked.
        bool told = false;
        auto *backend = new BlockingBackend;
        backend->told = &told;
        // The third timing is how long closing waits for a call under way. A minute is far more
        // than is needed, so it is abandon() that must end the wait.
        auto spooler =
            std::make_unique<NativeSpooler>(std::unique_ptr<SpoolerBackend>(backend), SpoolerTimings{0, 0, 60000});
        // The task is kept but not awaited: the listing runs on another thread while this one goes
        // on to close the spooler.
        QCoro::Task<QStringList> listing = spooler->listPrinters();
        backend->waitUntilEntered();
        spooler.reset(); // returns once the call gave up, well before the bound
        QVERIFY(told);
    }

    void closingLeavesACallThatWillNotGiveUp()
    {
        auto *backend = new BlockingBackend;
        // Now abandon() has no effect on the wait, as with a print system that does not react.
        backend->heedsAbandon = false;
        auto spooler =
            std::make_unique<NativeSpooler>(std::unique_ptr<SpoolerBackend>(backend), SpoolerTimings{0, 0, 10});
        QCoro::Task<QStringList> listing = spooler->listPrinters();
        backend->waitUntilEntered();
        spooler.reset(); // gives up waiting after 10 ms
        {
            // The spooler is gone, but the call is still inside the backend, so the backend must
            // not have been destroyed with it. Setting released lets that thread finish; after
            // this block the pointer must not be used again.
            std::lock_guard lock(backend->mutex); // the backend lives on with its call
            backend->released = true;
            backend->wake.notify_all();
        }
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestNativeSpooler)
#include "tst_native_spooler.moc"
