// The queues' health in the Prometheus text format: label escaping, the
// reading of each queue, and the text's shape over a scripted spooler.

#include "base/blocking_wait.h"
#include "base/signal_gate.h"
#include "health_fakes.h"
#include "monitoring/queue_metrics.h"
#include "platform/spooler/spooler_bits.h"
#include "test_main.h"

#include <QTest>
#include <QTimer>

using namespace quillmark;
using namespace quillmark::queue_metrics;
namespace PS = quillmark::PrinterStatus;

namespace {

// A print system that cannot be reached: the very first question, the list of printers, fails, so
// no record is ever asked for.
class DownSpooler : public test::FakeSpooler {
public:
    QCoro::Task<QStringList> listPrinters() override
    {
        throw SpoolerUnavailable("scheduler not answering");
        // Never reached, but the co_return makes this function a coroutine. The exception is
        // therefore kept in the task and surfaces where the task is awaited, as with a real
        // asynchronous failure, rather than at the call itself.
        co_return QStringList{};
    }
};

// The status bits and the status words are passed separately and nothing here checks one against
// the other, so a row has to give a pair that belongs together.
Record recordWith(const QString &name, qint64 status, const QStringList &words, qint64 jobs)
{
    Record record = test::printerRecord(name, QStringLiteral("ipp://127.0.0.1/ipp/print"), words);
    record.insert(QStringLiteral("status"), status);
    record.insert(QStringLiteral("jobs"), jobs);
    return record;
}

} // namespace

class TestQueueMetrics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Office_HP_9015"
                               << "Office_HP_9015";
        QTest::newRow("quote") << "Say \"hi\""
                               << "Say \\\"hi\\\"";
        QTest::newRow("backslash") << "C:\\Toner"
                                   << "C:\\\\Toner";
        QTest::newRow("newline") << "Black\nToner"
                                 << "Black\\nToner";
        // Each character is escaped once: the backslash put before the quote must not be doubled
        // in turn, and the accented letter passes through unchanged.
        QTest::newRow("all, and UTF-8 kept") << "\\\"\n\u00e9"
                                             << "\\\\\\\"\\n\u00e9";
        // The bound counts characters of the text before escaping. Of 300 quotes kMaxLabelLength
        // are kept, and each becomes two characters, so the escaped value may be twice as long as
        // the bound.
        QTest::newRow("bounded") << QString(300, QLatin1Char('"')) << QString("\\\"").repeated(kMaxLabelLength);
        // The printer emoji takes two UTF-16 units, so the text is one unit longer than the bound.
        // A plain cut would keep the first half of the pair, which is not valid text, so the whole
        // character goes and the result is one unit short of the bound.
        QTest::newRow("no half surrogate at the bound") << QString(kMaxLabelLength - 1, QLatin1Char('a'))
                + QString::fromUcs4(U"\U0001F5A8") << QString(kMaxLabelLength - 1, QLatin1Char('a'));
    }
    void labelValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(labelValue(text), escaped);
    }

    // Whether a queue is up, its verdict and its state are three separate readings that need not
    // agree: an empty paper tray is Critical yet up, and an offline queue is Good yet down. Keep
    // the columns independent when adding a row.
    void queueReading_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("friendly");
        QTest::addColumn<QString>("state");
        QTest::newRow("ready") << 0LL << QStringList{"Ready"} << true << "Health"
                               << "Ready"
                               << "Ready";
        QTest::newRow("printing") << qint64(PS::Printing) << QStringList{"Printing"} << true << "Good"
                                  << "Currently printing"
                                  << "Printing";
        QTest::newRow("toner low") << qint64(PS::TonerLow) << QStringList{"Toner low"} << true << "Good"
                                   << "Low toner or ink"
                                   << "Needs attention";
        QTest::newRow("paper out") << qint64(PS::PaperOut) << QStringList{"Paper out"} << true << "Critical"
                                   << "No paper"
                                   << "Needs attention";
        // With both bits set the state is "Needs attention", not "Printing": a condition that
        // needs someone outranks the activity.
        QTest::newRow("paper out while printing")
            << qint64(PS::PaperOut | PS::Printing) << QStringList{"Paper out", "Printing"} << true << "Critical"
            << "No paper"
            << "Needs attention";
        QTest::newRow("paused") << qint64(PS::Paused) << QStringList{"Paused"} << false << "Critical"
                                << "Paused"
                                << "Paused";
        QTest::newRow("offline") << qint64(PS::Offline) << QStringList{"Offline"} << false << "Good"
                                 << "Printer offline"
                                 << "Offline";
        // A queue that refuses jobs reads just as an offline one does, in all four columns.
        QTest::newRow("refusing jobs") << qint64(PS::NotAvailable) << QStringList{"Not available"} << false << "Good"
                                       << "Printer offline"
                                       << "Offline";
    }
    void queueReading()
    {
        QFETCH(qint64, status);
        QFETCH(QStringList, words);
        QFETCH(bool, up);
        QFETCH(QString, verdict);
        QFETCH(QString, friendly);
        QFETCH(QString, state);
        // No supplies are passed, so the verdict and the state rest on the status alone.
        const QueueMetrics queue = queueMetricsOf("P", recordWith("P", status, words, 3), {});
        QVERIFY(queue.read);
        QCOMPARE(queue.up, up);
        QCOMPARE(verdictText(queue.verdict), verdict);
        QCOMPARE(queue.status, friendly);
        QCOMPARE(queueStateText(queue.state), state);
        QCOMPARE(queue.jobsQueued, 3);
    }

    // A low supply alone needs attention; a queue not read is offline; the
    // default printer and the location come from the record.
    void stateAndPlace()
    {
        // The status is 0 and the word is "Ready", so only the 5 % of black can move the state.
        // Cyan at 60 % does not hide it.
        const QueueMetrics low =
            queueMetricsOf("P", recordWith("P", 0, {"Ready"}, 0), {{"Black", 5, "#000000"}, {"Cyan", 60, {}}});
        QCOMPARE(low.state, QueueState::NeedsAttention);
        QCOMPARE(queueMetricsOf("Gone", std::nullopt, {}).state, QueueState::Offline);
        Record record = recordWith("P", 0, {"Ready"}, 0);
        // A second bit is set beside Default, so the flag has to be tested as a bit and not by
        // comparing the whole number.
        record.insert(QStringLiteral("attributes"), qint64(PrinterAttribute::Default | PrinterAttribute::Queued));
        record.insert(QStringLiteral("location"), QStringLiteral("Second floor"));
        const QueueMetrics chosen = queueMetricsOf("P", record, {});
        QVERIFY(chosen.isDefault);
        QCOMPARE(chosen.location, QStringLiteral("Second floor"));
        QVERIFY(!low.isDefault);
    }

    // Two queues, one unreadable: every family has its HELP and TYPE, each
    // sample its labels; unknown and repeated supplies are left out.
    void exposition()
    {
        test::FakeSpooler spooler;
        // The quotes in the first name exercise the escaping in every family. "Gone" is listed but
        // gets no record below, which makes it the queue that cannot be read.
        spooler.printers = {QStringLiteral("Front \"A\""), QStringLiteral("Gone")};
        spooler.records.emplace(spooler.printers[0], recordWith(spooler.printers[0], PS::TonerLow, {"Toner low"}, 2));
        // Four cases in one list: 7 is kept; -1 is no percentage and is dropped; the second
        // "Black\Toner" would give a sample with the same labels as the first, which Prometheus
        // does not accept, so the first one stays; 140 is capped to 100.
        spooler.supplies = {
            {"Black\\Toner", 7, "#000000"}, {"Cyan", -1, {}}, {"Black\\Toner", 9, {}}, {"Big", 140, {}}};
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        QStringList handedOn; // each queue as soon as it is read, in order
        const QString text = metricsExposition(blockingWait(collectMetrics(
            spooler, resolver, device, [&handedOn](int, const QueueMetrics &queue) { handedOn << queue.printer; })));
        QCOMPARE(handedOn, spooler.printers);
        // The text is compared as a whole, so the order of families and samples counts too. "Gone"
        // appears under quillmark_printer_up alone, with 0: the other families leave it out rather
        // than invent a verdict or a job count for it.
        const QString expected = QStringLiteral(
            "# HELP quillmark_scheduler_up Whether the print system answered (1) or not (0).\n"
            "# TYPE quillmark_scheduler_up gauge\n"
            "quillmark_scheduler_up 1\n"
            "# HELP quillmark_printer_up Whether the queue can print now (1): read, not paused, not offline, "
            "accepting jobs.\n"
            "# TYPE quillmark_printer_up gauge\n"
            "quillmark_printer_up{printer=\"Front \\\"A\\\"\"} 1\n"
            "quillmark_printer_up{printer=\"Gone\"} 0\n"
            "# HELP quillmark_printer_verdict The health verdict of the printer's status: 1 for the verdict it "
            "has, 0 for the others.\n"
            "# TYPE quillmark_printer_verdict gauge\n"
            "quillmark_printer_verdict{printer=\"Front \\\"A\\\"\",verdict=\"Health\"} 0\n"
            "quillmark_printer_verdict{printer=\"Front \\\"A\\\"\",verdict=\"Good\"} 1\n"
            "quillmark_printer_verdict{printer=\"Front \\\"A\\\"\",verdict=\"Critical\"} 0\n"
            "# HELP quillmark_printer_status_info The printer's status in the health check's friendly words.\n"
            "# TYPE quillmark_printer_status_info gauge\n"
            "quillmark_printer_status_info{printer=\"Front \\\"A\\\"\",status=\"Low toner or ink\"} 1\n"
            "# HELP quillmark_supply_level_percent A supply's level as the printer reports it, in percent.\n"
            "# TYPE quillmark_supply_level_percent gauge\n"
            "quillmark_supply_level_percent{printer=\"Front \\\"A\\\"\",supply=\"Black\\\\Toner\"} 7\n"
            "quillmark_supply_level_percent{printer=\"Front \\\"A\\\"\",supply=\"Big\"} 100\n"
            "# HELP quillmark_jobs_queued Jobs waiting or printing in the queue.\n"
            "# TYPE quillmark_jobs_queued gauge\n"
            "quillmark_jobs_queued{printer=\"Front \\\"A\\\"\"} 2\n");
        QCOMPARE(text, expected);
    }

    // The health check's reading: a percentage or none, and a name for every
    // supply the device leaves unnamed (in the device's order).
    void suppliesReadAsTheHealthCheckReadsThem()
    {
        // Of the three unnamed supplies, the first and the last take their names from their
        // colours, while the second has no colour and is named by its place, "Supply #2". The
        // levels -3 and -2 are no percentages and drop out, and 150 becomes 100.
        const QList<SupplyLevel> markers{{{}, 60, "#00FFFF", 15},
                                         {{}, 30, {}, -1},
                                         {"Waste", -3, {}, -1},
                                         {"Drum", -2, {}, -1},
                                         {{}, 150, "#000000", 10}};
        const QueueMetrics queue = queueMetricsOf("P", recordWith("P", 0, {"Ready"}, 0), markers);
        QStringList shown;
        for (const SupplyLevel &supply : queue.supplies)
            shown << supply.name + QLatin1Char(' ') + QString::number(supply.level);
        QCOMPARE(shown, (QStringList{"Cyan 60", "Supply #2 30", "Black 100"}));
        const QString text = metricsExposition(MetricsSnapshot{true, {queue}});
        QVERIFY(
            text.contains(QStringLiteral("quillmark_supply_level_percent{printer=\"P\",supply=\"Supply #2\"} 30\n")));
        // An unnamed supply must not reach the text with an empty label: two of them would share
        // the same labels.
        QVERIFY(!text.contains(QStringLiteral("supply=\"\"")));
        QCOMPARE(verdictText(queue.verdict), QStringLiteral("Health"));

        // 15 % is above the usual 10 %, but at the device's own low mark.
        const QueueMetrics low =
            queueMetricsOf("P", recordWith("P", 0, {"Ready"}, 0), {{"Black", 15, "#000000", 20}, {"Cyan", 40, {}, 20}});
        QCOMPARE(verdictText(low.verdict), QStringLiteral("Good"));
    }

    // The printers are asked side by side, never more than kQueuesAtOnce at
    // a time: while the first printer's answer is held every other queue is
    // read and handed on, at its own place, and the snapshot keeps the print
    // system's order with each printer's own supplies.
    void printersAskedSideBySide()
    {
        // This has to be larger than kQueuesAtOnce. Otherwise the limit would never be reached and
        // the check of mostAsking below would fail.
        constexpr int kQueues = 20;
        test::FakeSpooler spooler;
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        for (int i = 0; i < kQueues; ++i) {
            const QString printer = QStringLiteral("Queue_%1").arg(i);
            const QString address = QStringLiteral("10.0.0.%1").arg(i + 1);
            spooler.printers << printer;
            spooler.records.emplace(printer, test::printerRecord(printer, "ipp://" + address + "/ipp/print"));
            device::PrinterAttributes answer;
            answer.answered = true;
            answer.state = 3;
            answer.markerNames = {"Black"};
            // Each printer reports its own index as its level, so an answer filed under the wrong
            // queue shows up in the comparison below.
            answer.markerLevels = {i};
            // The device is asked by host, port and path. The record's address names no port, so
            // the key carries 631, the standard port of ipp.
            device.answers[address + QStringLiteral(":631/ipp/print")] = answer;
        }
        SignalGate firstAnswer; // held until every other queue is in
        SignalGate everyAnswer; // held until the first questions are all under way
        device.holds[QStringLiteral("10.0.0.1:631/ipp/print")] = &firstAnswer;
        device.gate = &everyAnswer;
        // The timer can fire only when the event loop runs, which is after collectMetrics has put
        // its first questions. With the answers held until then, the questions pile up and
        // mostAsking records the true peak.
        QTimer::singleShot(0, &everyAnswer, &SignalGate::open);
        QStringList handedOn;
        const MetricsSnapshot snapshot =
            blockingWait(collectMetrics(spooler, resolver, device, [&](int position, const QueueMetrics &queue) {
                handedOn << QString::number(position) + QLatin1Char(' ') + queue.printer;
                // Queue_0 is released when the 19 others have been handed on. If any of them had
                // to wait for it, the gate would never open and the test would hang instead of
                // passing.
                if (handedOn.size() == kQueues - 1)
                    firstAnswer.open();
            }));
        // Equality checks both sides: the limit is kept, and it is also made use of.
        QCOMPARE(device.mostAsking, kQueuesAtOnce);
        QCOMPARE(handedOn.size(), kQueues);
        QCOMPARE(handedOn.last(), QStringLiteral("0 Queue_0"));
        for (int i = 0; i < kQueues; ++i) {
            // The order among the other queues is left open. What counts is that each one came
            // with its own position, whenever its answer arrived.
            QVERIFY2(handedOn.contains(QStringLiteral("%1 Queue_%1").arg(i)), qPrintable(handedOn.join(", ")));
            const QueueMetrics &queue = snapshot.queues[i];
            QCOMPARE(queue.printer, spooler.printers[i]);
            QCOMPARE(queue.supplies.size(), 1);
            QCOMPARE(queue.supplies[0].level, i);
        }
        QCOMPARE(snapshot.queues.size(), kQueues);

        // A reading that fails ends with its error once the questions under
        // way are done, rather than leaving them running.
        device.holds.clear();
        device.throws = true;
        bool failed = false;
        try {
            blockingWait(collectMetrics(spooler, resolver, device));
        } catch (const std::runtime_error &) {
            failed = true;
        }
        QVERIFY(failed);
        // The fakes are locals that the questions refer to, so a question still running after the
        // error would outlive what it uses.
        QCOMPARE(device.asking, 0);
    }

    // Unlike a device that throws, a print system that does not answer is a result and not an
    // error: collectMetrics returns normally and the snapshot carries the exception's message.
    void schedulerDown()
    {
        DownSpooler spooler;
        test::FakeNameResolver resolver;
        test::FakePrinterDevice device;
        const MetricsSnapshot snapshot = blockingWait(collectMetrics(spooler, resolver, device));
        QVERIFY(!snapshot.schedulerUp);
        QCOMPARE(snapshot.schedulerError, QStringLiteral("scheduler not answering"));
        // The line breaks on both sides pin the whole sample line, so the HELP and TYPE lines,
        // which hold the same name, cannot match.
        QVERIFY(metricsExposition(snapshot).contains(QStringLiteral("\nquillmark_scheduler_up 0\n")));
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestQueueMetrics)
#include "tst_queue_metrics.moc"
