// The printer event listener against a real CUPS scheduler of the test's own:
// a paused queue, a media-empty and a toner-low reason, a job that completes
// and one that fails each give exactly one event with the right kind, printer
// and text; a burst of changes beyond the events the scheduler keeps still
// reports every queue's change once; the listener carries on after the
// scheduler restarts. Then `quillmark-cli watch` as a user runs it.

#include "monitoring/printer_event_source.h"
#include "platform/cups/cups_subscription_backend.h"
#include "private_scheduler.h"
#include "test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

const QString kQueue = QStringLiteral("Events_Office");
const QString kFailing = QStringLiteral("Events_Unplugged");
// The scheduler keeps this many events per subscription (100 by default); a
// burst of more than that between two reads loses the oldest.
constexpr int kKeptEvents = 20;
constexpr int kBurstQueues = 3 * kKeptEvents;

QStringList burstQueues()
{
    QStringList queues;
    for (int i = 0; i < kBurstQueues; ++i)
        queues << QStringLiteral("Burst_%1").arg(i, 2, 10, QLatin1Char('0'));
    return queues;
}

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

} // namespace

class TestPrinterEventsCups : public QObject {
    Q_OBJECT
private:
    test::PrivateScheduler m_scheduler;
    // The time the listener is given instead of the real clock. It stands still except for the 2
    // minutes that eventsAfterSettling() adds.
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
    std::unique_ptr<PrinterEventSource> m_source;
    QList<PrinterEvent> m_events;

    // The events that came until `count` had come and three more reads
    // brought nothing new; then forgets them.
    QStringList eventsAfterSettling(qsizetype count)
    {
        // On failure QTRY_VERIFY returns without a value, which a function returning a list cannot
        // do, so it sits in a lambda. The failure is recorded and the function goes on with the
        // events it has.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_events.size() >= count, 20000); }();
        // Counted after the expected events are in. If it stands at 7, the wait ends at 10, and a
        // duplicate that came with one of those reads makes the list too long for the caller's
        // comparison.
        const int fetches = m_source->stats().fetches;
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_source->stats().fetches >= fetches + 3, 20000); }();
        QStringList lines;
        for (const PrinterEvent &event : std::as_const(m_events))
            lines << event.kindName() + QLatin1Char(' ') + event.printer + QLatin1Char(' ') + event.text;
        m_events.clear();
        m_now += 2min; // past the once-a-minute limit of a reason that comes again
        return lines;
    }

    QString unfinishedJobs() const
    {
        QProcess lpstat;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_scheduler.server());
        lpstat.setProcessEnvironment(env);
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        if (!lpstat.waitForFinished(10000))
            return QStringLiteral("lpstat did not answer");
        return QString::fromUtf8(lpstat.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_scheduler.configure(QStringLiteral("MaxEvents %1").arg(kKeptEvents));
        QVERIFY(m_scheduler.start());
        qputenv("CUPS_SERVER", m_scheduler.server().toUtf8());
        QVERIFY(m_scheduler.tool("lpadmin", {"-p", kQueue, "-E", "-v", "file:///dev/null", "-m", "raw"}));
        QVERIFY(m_scheduler.tool("lpadmin",
                                 {"-p", kFailing, "-E", "-v", "socket://127.0.0.1:1/?contimeout=1", "-m", "raw", "-o",
                                  "printer-error-policy=abort-job"}));
        for (const QString &queue : burstQueues())
            QVERIFY(m_scheduler.tool("lpadmin", {"-p", queue, "-E", "-v", "file:///dev/null", "-m", "raw"}));
        EventSourceTimings timings;
        timings.minInterval = 20ms;
        timings.maxInterval = 100ms; // the scheduler suggests 60 s
        timings.firstRetry = 100ms;
        timings.maxRetry = 500ms;
        m_source = std::make_unique<PrinterEventSource>(
            [] {
                return std::make_unique<cups::CupsSubscriptionBackend>(cups::CupsConnection::Timeouts{2000, 5s, 0ms});
            },
            timings, [this] { return m_now; });
        connect(m_source.get(), &PrinterEventSource::eventArrived, this,
                [this](const PrinterEvent &event) { m_events << event; });
        m_source->start();
        QTRY_VERIFY_WITH_TIMEOUT(m_source->isListening(), 20000);
    }

    void pausedAndResumed()
    {
        QVERIFY(m_scheduler.tool("cupsdisable", {kQueue}));
        // The whole list is compared, so a second event fails as surely as a missing one.
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-stopped Events_Office Paused"});
        QVERIFY(m_scheduler.tool("cupsenable", {kQueue}));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-normal Events_Office Ready"});
    }

    void mediaEmptyThenTonerLow()
    {
        QVERIFY(m_scheduler.setReasons(kQueue, "media-empty-error"));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-error Events_Office No paper"});
        // The new reason replaces the old one directly. The change from no paper to low toner must
        // give one warning, without a "Ready" in between. The ending of the reason, -error or
        // -warning, matches the kind of the event.
        QVERIFY(m_scheduler.setReasons(kQueue, "toner-low-warning"));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-warning Events_Office Low toner or ink"});
        QVERIFY(m_scheduler.setReasons(kQueue, "none"));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-normal Events_Office Ready"});
    }

    void jobCompletedAndJobFailed()
    {
        // Any readable file will do as a document; the scheduler's own configuration is sure to be
        // there.
        const QString document = m_scheduler.root() + QStringLiteral("/cupsd.conf");
        QVERIFY(m_scheduler.tool("lp", {"-d", kQueue, "-t", "Minutes", document}));
        QCOMPARE(eventsAfterSettling(1), QStringList{"job-completed Events_Office Completed"});
        QVERIFY(m_scheduler.tool("lp", {"-d", kFailing, "-t", "Invoice", document}));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!m_events.isEmpty(), 30000); }();
        // A copy is kept because eventsAfterSettling() empties the list and returns text lines,
        // while the checks below need the job name and the kind.
        const PrinterEvent failed = m_events.first();
        QCOMPARE(eventsAfterSettling(1).size(), 1);
        QCOMPARE(failed.kind, PrinterEvent::Kind::JobAborted);
        QCOMPARE(failed.printer, kFailing);
        QCOMPARE(failed.jobName, QStringLiteral("Invoice"));
        QVERIFY2(failed.text.startsWith(QStringLiteral("Aborted: Job aborted due to backend errors")),
                 qPrintable(failed.text));
    }

    // Every queue stopped, then every queue resumed, while the listener does
    // not read: only the last events are still there, the gap in their
    // numbers shows it, and the queues' states read again give the rest.
    void burstBeyondTheKeptEvents_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("event");
        QTest::newRow("all stopped") << "cupsdisable"
                                     << "printer-stopped %1 Paused";
        QTest::newRow("all resumed") << "cupsenable"
                                     << "printer-normal %1 Ready";
    }
    void burstBeyondTheKeptEvents()
    {
        QFETCH(QString, tool);
        QFETCH(QString, event);
        QStringList expected;
        for (const QString &queue : burstQueues())
            expected << event.arg(queue);
        m_source->stop(); // behind: the whole burst happens between two reads
        QVERIFY(m_scheduler.tool(tool, burstQueues()));
        m_source->start();
        QCOMPARE(sorted(eventsAfterSettling(kBurstQueues)), sorted(expected));
    }

    // A queue stops, then jobs on another queue end: their events push the
    // stop out of what the scheduler keeps, yet it is reported.
    void stopBuriedUnderJobEnds()
    {
        const QString stopped = burstQueues().first();
        const QString document = m_scheduler.root() + QStringLiteral("/cupsd.conf");
        m_source->stop();
        QVERIFY(m_scheduler.tool("cupsdisable", {stopped}));
        for (int job = 0; job < kKeptEvents; ++job)
            QVERIFY(m_scheduler.tool("lp", {"-d", kQueue, "-t", "Burst", document}));
        QTRY_VERIFY_WITH_TIMEOUT(unfinishedJobs().isEmpty(), 30000);
        m_source->start();
        const QStringList lines = eventsAfterSettling(1);
        QCOMPARE(lines.filter(stopped), QStringList{"printer-stopped " + stopped + " Paused"});
        QVERIFY2(lines.filter(QStringLiteral("job-completed")).size() < kKeptEvents, "the burst was not lost");
        QVERIFY(m_scheduler.tool("cupsenable", {stopped}));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-normal " + stopped + " Ready"});
    }

    void survivesASchedulerRestart()
    {
        const int subscriptions = m_source->stats().subscriptions;
        m_scheduler.stop();
        // The loss has to be seen before the scheduler starts again. Otherwise the next wait could
        // be met by the old connection still counting as listening.
        QTRY_VERIFY_WITH_TIMEOUT(!m_source->isListening(), 20000);
        // The queues are not added again, so the scheduler must keep its configuration over stop()
        // and start().
        QVERIFY(m_scheduler.start());
        QTRY_VERIFY_WITH_TIMEOUT(m_source->isListening(), 20000);
        QVERIFY(m_scheduler.tool("cupsdisable", {kQueue}));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-stopped Events_Office Paused"});
        QVERIFY(m_source->stats().subscriptions >= subscriptions); // kept, or made again if it was forgotten
        QVERIFY(m_scheduler.tool("cupsenable", {kQueue}));
        QCOMPARE(eventsAfterSettling(1), QStringList{"printer-normal Events_Office Ready"});
    }

    // The command: a line per event, JSON with --json, only the named printer
    // with --printer, and exit 0 on Ctrl-C.
    void watchCommand()
    {
        QProcess watch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_scheduler.server());
        watch.setProcessEnvironment(env);
        watch.start(qEnvironmentVariable("QUILLMARK_CLI"), {"watch", "--json", "--printer", kQueue, "--interval", "1"});
        QVERIFY(watch.waitForStarted(10000));
        watch.setReadChannel(QProcess::StandardError);
        QByteArray err;
        while (!err.contains("listening") && watch.waitForReadyRead(20000))
            err += watch.readAllStandardError();
        QVERIFY2(err.contains("listening for printer events"), err.constData());
        QVERIFY(m_scheduler.setReasons(kFailing, "media-jam-error")); // another printer: not shown
        QVERIFY(m_scheduler.setReasons(kQueue, "media-jam-error"));
        watch.setReadChannel(QProcess::StandardOutput);
        QByteArray out;
        while (!out.contains('\n') && watch.waitForReadyRead(20000))
            out += watch.readAllStandardOutput();
        const QJsonObject event = QJsonDocument::fromJson(out.trimmed()).object();
        QCOMPARE(event.value("kind").toString(), QStringLiteral("printer-error"));
        QCOMPARE(event.value("printer").toString(), kQueue);
        QCOMPARE(event.value("reason").toString(), QStringLiteral("media-jam"));
        QCOMPARE(event.value("text").toString(), QStringLiteral("Paper jam"));
        ::kill(pid_t(watch.processId()), SIGINT);
        QVERIFY(watch.waitForFinished(10000));
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
        out += watch.readAllStandardOutput();
        QCOMPARE(out.count('\n'), 1);
    }

    void cleanupTestCase()
    {
        // The listener goes first, while its scheduler still runs, so it does not begin to
        // reconnect during the clean-up.
        m_source.reset();
        m_scheduler.stop();
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestPrinterEventsCups)
#include "tst_printer_events_cups.moc"
