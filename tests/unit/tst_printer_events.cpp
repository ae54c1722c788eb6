// Printer events: one event per change out of the print system's
// notifications, a reason that comes and goes reported at most once a minute,
// the listener's subscription kept alive (renewed, made again when forgotten,
// retried with growing waits) on simulated time, and what the notifications
// no longer tell (a gap in their numbers, a new subscription) caught up from
// the queues' states.

#include "event_fakes.h"
#include "monitoring/printer_event_source.h"
#include "monitoring/printer_events.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using namespace quillmark::test;
using namespace std::chrono_literals;
using Kind = PrinterEvent::Kind;

Q_DECLARE_METATYPE(QList<events::Notification>)
Q_DECLARE_METATYPE(QList<events::Fetched>)
using QueueStates = std::vector<events::QueueState>;
Q_DECLARE_METATYPE(QList<QueueStates>)

namespace {

QStringList describe(const QList<PrinterEvent> &events)
{
    QStringList lines;
    for (const PrinterEvent &event : events)
        lines << event.kindName() + QLatin1Char(' ') + event.printer + QLatin1Char(' ') + event.reason
                + QLatin1Char(' ') + event.text;
    return lines;
}

} // namespace

class TestPrinterEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneEventPerChange_data()
    {
        QTest::addColumn<QList<events::Notification>>("notes");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("paused, again, resumed")
            << QList{printerNote(1, "P", 5, {"paused"}), printerNote(2, "P", 5, {"paused"}),
                     printerNote(3, "P", 3, {"none"})}
            << QStringList{"printer-stopped P paused Paused", "printer-normal P  Ready"};
        QTest::newRow("paper out while printing, toner low, cleared")
            << QList{printerNote(1, "P", 4, {"media-empty-error"}),
                     printerNote(2, "P", 4, {"media-empty-error", "toner-low-warning"}),
                     printerNote(3, "P", 3, {"toner-low-warning"}), printerNote(4, "P", 3, {"none"})}
            << QStringList{"printer-error P media-empty No paper", "printer-warning P toner-low Low toner or ink",
                           "printer-normal P  Ready"};
        QTest::newRow("jam, door, offline; reports and bookkeeping ignored")
            << QList{printerNote(1, "P", 3,
                                 {"media-jam-error", "door-open-error", "offline-report",
                                  "cups-waiting-for-job-completed", "media-needed-report"})}
            << QStringList{"printer-error P media-jam Paper jam", "printer-error P door-open Door open",
                           "printer-warning P offline Printer offline"};
        QTest::newRow("jobs end three ways") << QList{jobNote(1, "P", 7, 9), jobNote(2, "P", 8, 7),
                                                      jobNote(3, "P", 9, 8, "Job stopped due to filter errors")}
                                             << QStringList{"job-completed P  Completed", "job-canceled P  Canceled",
                                                            "job-aborted P  Aborted: Job stopped due to filter errors"};
        QTest::newRow("queues kept apart")
            << QList{printerNote(1, "A", 3, {"toner-low-warning"}), printerNote(2, "B", 3, {"toner-low-warning"}),
                     printerNote(3, "A", 3, {"toner-low-warning"})}
            << QStringList{"printer-warning A toner-low Low toner or ink",
                           "printer-warning B toner-low Low toner or ink"};
    }
    void oneEventPerChange()
    {
        QFETCH(QList<events::Notification>, notes);
        QFETCH(QStringList, events);
        auto now = std::chrono::steady_clock::time_point(1h);
        PrinterEventTracker tracker([&now] { return now; });
        QList<PrinterEvent> found;
        for (const events::Notification &note : notes) {
            found << tracker.take(note);
            now += 10s;
        }
        QCOMPARE(describe(found), events);
    }

    // A reason that comes and goes every 10 s: reported at 0 s and 60 s only,
    // and "back to normal" just as often.
    void flappingReasonOncePerMinute()
    {
        auto now = std::chrono::steady_clock::time_point(1h);
        PrinterEventTracker tracker([&now] { return now; });
        int problems = 0;
        int normals = 0;
        for (int step = 0; step < 12; ++step) {
            const bool on = step % 2 == 0;
            for (const PrinterEvent &event :
                 tracker.take(printerNote(step + 1, "P", 3, {on ? "media-jam-error" : "none"}))) {
                problems += event.kind == Kind::Problem;
                normals += event.kind == Kind::Normal;
            }
            now += 10s;
        }
        QCOMPARE(problems, 2);
        QCOMPARE(normals, 2);
    }

    void eventAsJsonAndText()
    {
        PrinterEvent event{Kind::JobAborted, "Office", {}, "Aborted: no paper", 12, "a\"b", {}};
        event.at = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
        QCOMPARE(toJsonText(fromRecord(event.toRecord()), 0),
                 QStringLiteral("{\"kind\":\"job-aborted\",\"printer\":\"Office\",\"reason\":null,"
                                "\"text\":\"Aborted: no paper\",\"job_id\":12,\"job_name\":\"a\\\"b\","
                                "\"at\":\"2026-12-15T09:30:05.000\"}"));
        QCOMPARE(event.line(),
                 QStringLiteral("2026-12-15T09:30:05 job-aborted      Office job 12 \"a\"b\": "
                                "Aborted: no paper"));
    }

    // The listener over a scripted print system on simulated time: the events
    // once, the interval the print system asks for, the lease renewed before
    // it ends, a forgotten subscription made again, failures retried with
    // growing waits.
    void listenerKeepsTheSubscription()
    {
        FakeSubscriptionBackend::Script script;
        script.answers.push_back({{printerNote(1, "P", 5, {"paused"})}, 20, false});
        script.answers.push_back({{printerNote(2, "P", 5, {"paused"}), jobNote(3, "P", 4, 9)}, 20, false});
        script.intervalSeconds = 60;
        SimulatedTime time;
        EventSourceTimings timings;
        timings.lease = 600s;
        timings.renewBefore = 120s;
        PrinterEventSource source([&script] { return std::make_unique<FakeSubscriptionBackend>(script); }, timings,
                                  time.clock(), time.sleeper());
        QSignalSpy events(&source, &PrinterEventSource::eventArrived);
        time.onWait = [&] {
            const auto elapsed = time.waits.size();
            if (elapsed == 5) { // the print system restarts: down twice, then it has forgotten us
                QMutexLocker lock(&script.mutex);
                script.failNextCalls = 2;
                script.forgetOnNextFetch = true;
            }
            if (elapsed == 20)
                source.stop();
        };
        source.start();
        QTRY_VERIFY_WITH_TIMEOUT(time.waits.size() >= 20, 10000);

        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0][0].value<PrinterEvent>().kind, Kind::Stopped);
        QCOMPARE(events[1][0].value<PrinterEvent>().kind, Kind::JobCompleted);
        QCOMPARE(time.waits.mid(0, 3), (QList<std::chrono::milliseconds>{20s, 20s, 60s}));
        QCOMPARE(time.waits.mid(5, 2), (QList<std::chrono::milliseconds>{2s, 4s})); // the retries
        QCOMPARE(script.subscribes, 2);
        QCOMPARE(script.fetchedAfter.mid(0, 3), (QList<int>{0, 1, 3}));
        QCOMPARE(script.renewals, 1); // 480 s into the second subscription's 600 s lease
    }

    // The listener's first reading of the queues' states, and the readings
    // after a gap in the notifications' numbers or a new subscription: each
    // change reported once, whether a notification or a reading told it.
    void catchesUpFromTheQueuesStates_data()
    {
        QTest::addColumn<QList<QueueStates>>("readings"); // one per reading, the last again after
        QTest::addColumn<QList<events::Fetched>>("answers");
        QTest::addColumn<int>("failedReadings");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("stateReadings");
        QTest::addColumn<int>("missed");
        QTest::addColumn<int>("trackedQueues"); // the queues listed last
        const QueueStates allIdle{queueState("A", 3), queueState("B", 3), queueState("C", 3)};
        QTest::newRow("a gap: read again, each change once")
            << QList<QueueStates>{allIdle,
                                  {queueState("A", 5, {"paused"}), queueState("B", 5, {"paused", "media-empty-error"}),
                                   queueState("C", 3)}}
            << QList<events::Fetched>{{{printerNote(3, "A", 5, {"paused"})}, 20, false}} << 0
            << QStringList{"printer-stopped A paused Paused", "printer-stopped B paused Paused",
                           "printer-error B media-empty No paper"}
            << 2 << 2 << 3;
        QTest::newRow("a gap inside one answer")
            << QList<QueueStates>{allIdle,
                                  {queueState("A", 5, {"paused"}), queueState("B", 5, {"paused"}),
                                   queueState("C", 5, {"paused"})}}
            << QList<events::Fetched>{{{printerNote(1, "A", 5, {"paused"}), printerNote(4, "B", 5, {"paused"})},
                                       20,
                                       false}}
            << 0
            << QStringList{"printer-stopped A paused Paused", "printer-stopped B paused Paused",
                           "printer-stopped C paused Paused"}
            << 2 << 2 << 3;
        QTest::newRow("no gap: no reading after the first")
            << QList<QueueStates>{allIdle, {queueState("A", 5, {"paused"})}}
            << QList<events::Fetched>{{{printerNote(1, "A", 5, {"paused"}), printerNote(2, "A", 3, {"none"})},
                                       20,
                                       false}}
            << 0 << QStringList{"printer-stopped A paused Paused", "printer-normal A  Ready"} << 1 << 0 << 3;
        QTest::newRow("the first reading only learns where queues start")
            << QList<QueueStates>{{queueState("A", 5, {"paused"}), queueState("B", 3, {"toner-low-warning"})}}
            << QList<events::Fetched>{{{printerNote(1, "A", 3, {"none"})}, 20, false}} << 0
            << QStringList{"printer-normal A  Ready"} << 1 << 0 << 2;
        QTest::newRow("a new subscription reads again")
            << QList<QueueStates>{allIdle, {queueState("A", 3), queueState("B", 4, {"door-open-error"})}}
            << QList<events::Fetched>{{{}, 0, true}} << 0 << QStringList{"printer-error B door-open Door open"} << 2
            << 0 << 2; // C is gone
        QTest::newRow("a failed reading is tried again")
            << QList<QueueStates>{allIdle, {queueState("A", 3), queueState("B", 3), queueState("C", 5, {"paused"})}}
            << QList<events::Fetched>{{{printerNote(2, "C", 5, {"paused"})}, 20, false}} << 1
            << QStringList{"printer-stopped C paused Paused"} << 3 << 1 << 3;
    }
    void catchesUpFromTheQueuesStates()
    {
        QFETCH(QList<QueueStates>, readings);
        QFETCH(QList<events::Fetched>, answers);
        QFETCH(int, failedReadings);
        QFETCH(QStringList, events);
        QFETCH(int, stateReadings);
        QFETCH(int, missed);
        QFETCH(int, trackedQueues);
        FakeSubscriptionBackend::Script script;
        script.states.assign(readings.begin(), readings.end());
        script.answers.assign(answers.begin(), answers.end());
        script.failReadings = failedReadings;
        SimulatedTime time;
        PrinterEventSource source([&script] { return std::make_unique<FakeSubscriptionBackend>(script); }, {},
                                  time.clock(), time.sleeper());
        QList<PrinterEvent> found;
        connect(&source, &PrinterEventSource::eventArrived, this,
                [&found](const PrinterEvent &event) { found << event; });
        time.onWait = [&] {
            if (time.waits.size() == 4)
                source.stop();
        };
        source.start();
        QTRY_VERIFY_WITH_TIMEOUT(time.waits.size() >= 4, 10000);
        QCOMPARE(describe(found), events);
        QCOMPARE(script.stateReadings, stateReadings);
        QCOMPARE(source.stats().missed, missed);
        QCOMPARE(source.stats().trackedQueues, trackedQueues);
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestPrinterEvents)
#include "tst_printer_events.moc"
