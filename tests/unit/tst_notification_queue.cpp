// Printer events on their way to desktop notifications: a burst is one
// notification (one printer's under its name, a single event in its own
// words; several printers' as one summary), and nothing is dropped while the
// notification service has not answered: the events wait and join the burst.
// The burst's window runs on a clock the test moves.

#include "fake_clock.h"
#include "monitoring/notification_queue.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;
using Kind = PrinterEvent::Kind;

namespace {

// Builds printer events by hand and follows them through two layers: the burst that words events
// as one DesktopNotification, and the queue that decides when a burst is let out. The table test
// feeds a NotificationBurst directly, so it needs neither queue nor clock. The other tests each
// make their own FakeClock, hand its timers to a NotificationQueue and watch the burstReady
// signal, so hours pass without waiting and no state carries over. The helpers write regular names
// and numbers, which the expected texts quote.
PrinterEvent printerEvent(const QString &printer, Kind kind, const QString &text)
{
    return PrinterEvent{kind, printer, {}, text, 0, {}, {}};
}

// The id goes in twice, as the job's number and inside its document name: id 7 gives "job 7.pdf",
// the name the expected bodies quote.
PrinterEvent jobEvent(const QString &printer, int id, Kind kind = Kind::JobCompleted,
                      const QString &text = QStringLiteral("Completed"))
{
    return PrinterEvent{kind, printer, {}, text, id, QStringLiteral("job %1.pdf").arg(id), {}};
}

// Ids run from 1 to count in order, so a cut-off body can be predicted; a count of 0 gives an
// empty list.
QList<PrinterEvent> jobs(const QString &printer, int count)
{
    QList<PrinterEvent> events;
    for (int id = 1; id <= count; ++id)
        events << jobEvent(printer, id);
    return events;
}

// Every event gets a printer of its own, "Queue 1" upwards, so the number of events is also the
// number of printers.
QList<PrinterEvent> stopped(int printers)
{
    QList<PrinterEvent> events;
    for (int i = 1; i <= printers; ++i)
        events << printerEvent(QStringLiteral("Queue %1").arg(i), Kind::Stopped, QStringLiteral("Paused"));
    return events;
}

// Only burstWindow is read from here; the second member stays empty because each queue gets the
// timers of its test's own clock.
const NotificationTimings kTimings{2s, {}};

} // namespace

class TestNotificationQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneNotificationPerBurst_data()
    {
        QTest::addColumn<QList<PrinterEvent>>("events");
        // The values after title and body are a flag, the printer's name (empty for several
        // printers) and two more flags. The middle flag is true in the rows with a Stopped,
        // Problem, Warning or JobAborted event; the other two are true only for the single
        // completed job.
        QTest::addColumn<DesktopNotification>("expected");
        QTest::newRow("one event, in its own words")
            << QList{printerEvent("Office", Kind::Problem, "No paper")}
            << DesktopNotification{"Office", "No paper", false, "Office", true, false};
        QTest::newRow("one job's end opens the queue")
            << QList{jobEvent("Office", 7)}
            << DesktopNotification{"Office", "Job \u201cjob 7.pdf\u201d: Completed", true, "Office", false, true};
        // The warning is added last but worded first; the two jobs after it keep the order in
        // which they were added.
        QTest::newRow("one printer: its own events before its jobs'")
            << QList{jobEvent("Office", 1), jobEvent("Office", 2, Kind::JobAborted, "Aborted: no paper"),
                     printerEvent("Office", Kind::Warning, "Low toner or ink")}
            << DesktopNotification{"Office",
                                   "Low toner or ink\nJob \u201cjob 1.pdf\u201d: Completed\n"
                                   "Job \u201cjob 2.pdf\u201d: Aborted: no paper",
                                   false,
                                   "Office",
                                   true,
                                   false};
        // 151 events go in and five lines are spelled out, the stop and four jobs, which leaves
        // 151 - 5 = 146 for the last line.
        QTest::newRow("a stop under 150 job ends")
            << QList{printerEvent("Office", Kind::Stopped, "Paused")} + jobs("Office", 150)
            << DesktopNotification{
                   "Office",
                   "Paused\nJob \u201cjob 1.pdf\u201d: Completed\nJob \u201cjob 2.pdf\u201d: Completed\n"
                   "Job \u201cjob 3.pdf\u201d: Completed\nJob \u201cjob 4.pdf\u201d: Completed\n"
                   "and 146 more",
                   false,
                   "Office",
                   true,
                   false};
        // Several printers get one line each, in the order they first appear. Front's later
        // "Ready" is only counted, as "(and 1 more)", and the title counts all three printers
        // although Back merely finished a job.
        QTest::newRow("three printers")
            << QList{printerEvent("Front", Kind::Problem, "No paper"), jobEvent("Back", 3),
                     printerEvent("Front", Kind::Normal, "Ready"), printerEvent("Hall", Kind::Warning, "Low toner")}
            << DesktopNotification{"3 printers need attention",
                                   "Front: No paper (and 1 more)\nBack: Job \u201cjob 3.pdf\u201d: Completed\n"
                                   "Hall: Low toner",
                                   false,
                                   "",
                                   true,
                                   false};
        QTest::newRow("several printers, nothing wrong")
            << QList{jobEvent("Front", 1), printerEvent("Back", Kind::Normal, "Ready")}
            << DesktopNotification{"Updates from 2 printers",
                                   "Front: Job \u201cjob 1.pdf\u201d: Completed\nBack: Ready",
                                   false,
                                   "",
                                   false,
                                   false};
        // The cut-off counts printers here, not events: five lines are shown and 100 - 5 = 95
        // remain.
        QTest::newRow("a hundred printers stopped")
            << stopped(100)
            << DesktopNotification{"100 printers need attention",
                                   "Queue 1: Paused\nQueue 2: Paused\nQueue 3: Paused\nQueue 4: Paused\n"
                                   "Queue 5: Paused\nand 95 more printers",
                                   false,
                                   "",
                                   true,
                                   false};
        // The escape character, the line break and the right-to-left override each become one
        // space. A line break kept from a printer's text would look like the start of another
        // printer's line, since the body puts one printer on each line.
        QTest::newRow("control characters in outside names")
            << QList{printerEvent("Of\x1b[2Jfice", Kind::Problem, "No\npaper"), jobEvent("B\u202eack", 1)}
            << DesktopNotification{"2 printers need attention",
                                   "Of [2Jfice: No paper\nB ack: Job \u201cjob 1.pdf\u201d: Completed",
                                   false,
                                   "",
                                   true,
                                   false};
    }
    void oneNotificationPerBurst()
    {
        QFETCH(QList<PrinterEvent>, events);
        QFETCH(DesktopNotification, expected);
        NotificationBurst burst;
        for (const PrinterEvent &event : events)
            burst.add(event);
        QCOMPARE(burst.events(), events.size());
        const DesktopNotification made = burst.notification();
        // Title and body are compared first so that a wrong text is reported as two strings; the
        // last comparison then covers the flags and the printer as well.
        QCOMPARE(made.title, expected.title);
        QCOMPARE(made.body, expected.body);
        QCOMPARE(made, expected);
    }

    // A hundred events before the service answers: nothing shown, nothing
    // dropped; one notification once it answers.
    void waitsForTheServiceAndDropsNothing()
    {
        // The clock is declared before the queue that uses its timers, so it is also destroyed
        // after it.
        test::FakeClock clock;
        NotificationQueue queue({kTimings.burstWindow, clock.timers()});
        QSignalSpy shown(&queue, &NotificationQueue::burstReady);
        for (const PrinterEvent &event : stopped(100))
            queue.add(event);
        // An hour is 1800 windows of 2 s: the end of a window alone must not let the burst out
        // while the service is not ready.
        clock.advance(1h);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(queue.waitingEvents(), 100);
        queue.add(jobEvent("Queue 7", 1)); // still waiting: joins the same burst
        queue.setServiceReady(true);
        // The clock has not moved since the service became ready, so the burst must come out
        // within that call and not after another window.
        QCOMPARE(shown.size(), 1);
        const auto notification = shown[0][0].value<DesktopNotification>();
        // 101 events were waiting, but the added job belongs to Queue 7, which is already in the
        // burst, so the title still counts 100 printers.
        QCOMPARE(notification.title, QStringLiteral("100 printers need attention"));
        QCOMPARE(queue.waitingEvents(), 0);
        clock.advance(1h);
        QCOMPARE(shown.size(), 1);
    }

    // With the service there: a burst is let out when its window ends, and
    // the next event starts the next burst.
    void burstsFollowTheWindow()
    {
        test::FakeClock clock;
        NotificationQueue queue({kTimings.burstWindow, clock.timers()});
        queue.setServiceReady(true);
        QStringList titles;
        // Sender and receiver live in the same thread, so the lambda runs during the emission and
        // titles is up to date when advance() returns.
        connect(&queue, &NotificationQueue::burstReady, this,
                [&titles](const DesktopNotification &notification) { titles << notification.title; });
        queue.add(printerEvent("Front", Kind::Stopped, "Paused"));
        clock.advance(1500ms);
        queue.add(printerEvent("Back", Kind::Problem, "Paper jam"));
        // The window counts from the first event: 1500 + 499 = 1999 ms is still inside it and the
        // next millisecond ends it. If the second event restarted the window, the burst would come
        // at 3500 ms.
        clock.advance(499ms);
        QCOMPARE(titles, QStringList{});
        clock.advance(1ms);
        QCOMPARE(titles, QStringList{"2 printers need attention"});
        queue.add(printerEvent("Hall", Kind::Normal, "Ready"));
        clock.advance(2s);
        QCOMPARE(titles, (QStringList{"2 printers need attention", "Hall"}));
        // With no new event no window is running, so no empty burst may follow.
        clock.advance(1h);
        QCOMPARE(titles.size(), 2);
    }

    // The service is gone: what waited is dropped (and counted), and the next
    // event waits for the service's next answer.
    void serviceGone()
    {
        test::FakeClock clock;
        NotificationQueue queue({kTimings.burstWindow, clock.timers()});
        QSignalSpy shown(&queue, &NotificationQueue::burstReady);
        queue.add(printerEvent("Front", Kind::Stopped, "Paused"));
        queue.add(printerEvent("Back", Kind::Stopped, "Paused"));
        QCOMPARE(queue.discard(), 2);
        clock.advance(1h);
        // The service becoming ready with nothing waiting must not produce an empty notification.
        queue.setServiceReady(true);
        QCOMPARE(shown.size(), 0);
        queue.setServiceReady(false);
        queue.add(printerEvent("Hall", Kind::Problem, "Door open"));
        clock.advance(1h);
        QCOMPARE(shown.size(), 0);
        // Hall's window ended long ago, so the event goes out at once, and its body holds nothing
        // of the two discarded stops.
        queue.setServiceReady(true);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0][0].value<DesktopNotification>().body, QStringLiteral("Door open"));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestNotificationQueue)
#include "tst_notification_queue.moc"
