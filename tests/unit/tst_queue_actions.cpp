// What the queue of a check calls for, read from its printer record: resuming
// a stopped or refusing queue, and cancelling jobs that wait behind a stopped
// queue, were stopped under it, or have been processing too long.

#include "platform/spooler/spooler_bits.h"
#include "printer_health/queue_actions.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;

namespace {

// A fixed moment stands in for the clock, so every start time below is computed from it and the
// ages come out the same on each run.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1797327005, Qt::UTC);
constexpr qint64 kStuckAfter = 600;

// Builds a job in record form, where numbers are 64-bit, hence the casts. A processingSince of 0
// stands for a start that is not known. Every job gets the id 7, so the rows tell jobs apart by
// status and start time only.
QVariant job(quint32 status, qint64 processingSince)
{
    return fromRecord(Record{{QStringLiteral("job_id"), qint64(7)},
                             {QStringLiteral("owner"), QStringLiteral("ann")},
                             {QStringLiteral("document"), QStringLiteral("report.pdf")},
                             {QStringLiteral("status"), qint64(status)},
                             {QStringLiteral("total_pages"), qint64(3)},
                             {QStringLiteral("processing_since"), processingSince}});
}

} // namespace

class TestQueueActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cancellingIsOfferedForStuckJobs_data()
    {
        QTest::addColumn<quint32>("printerStatus");
        QTest::addColumn<QVariantList>("jobs");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("cancel");
        const qint64 now = kNow.toSecsSinceEpoch();
        const quint32 printing = JobStatus::Printing;
        QTest::newRow("no jobs") << quint32(0) << QVariantList{} << false << false;
        QTest::newRow("a pending job") << quint32(0) << QVariantList{job(0, 0)} << false << false;
        QTest::newRow("processing for a minute")
            << quint32(0) << QVariantList{job(printing, now - 60)} << false << false;
        // An age of exactly 600 seconds is not yet stuck: the comparison is strict, and the next
        // row, with 601 seconds, is the first to count.
        QTest::newRow("processing just at the threshold")
            << quint32(0) << QVariantList{job(printing, now - kStuckAfter)} << false << false;
        // The stuck job comes second, behind a pending one, so the whole list has to be searched.
        // One stuck job is enough.
        QTest::newRow("processing past the threshold")
            << quint32(0) << QVariantList{job(0, 0), job(printing, now - kStuckAfter - 1)} << false << true;
        // Taken as a real time, 0 would be 1970 and the job would look decades old. It must read
        // as unknown instead.
        QTest::newRow("processing, start unknown") << quint32(0) << QVariantList{job(printing, 0)} << false << false;
        // The age here is -3600 seconds, which must not turn into a huge positive number.
        QTest::newRow("started by a clock ahead of ours")
            << quint32(0) << QVariantList{job(printing, now + 3600)} << false << false;
        // A day is far past the threshold, but age matters only while the job is processing.
        QTest::newRow("held long ago, not processing")
            << quint32(0) << QVariantList{job(JobStatus::Paused, now - 86400)} << false << false;
        // The printer's status is 0, so the job's own bit is enough to offer cancelling, without a
        // resume.
        QTest::newRow("stopped under the job")
            << quint32(0) << QVariantList{job(JobStatus::BlockedDevq, 0)} << false << true;
        QTest::newRow("waiting on a stopped queue")
            << quint32(PrinterStatus::Paused) << QVariantList{job(0, 0)} << true << true;
        // Resuming follows from the queue's state alone, while cancelling also needs a job to
        // cancel.
        QTest::newRow("stopped, empty") << quint32(PrinterStatus::Paused) << QVariantList{} << true << false;
    }
    void cancellingIsOfferedForStuckJobs()
    {
        QFETCH(quint32, printerStatus);
        QFETCH(QVariantList, jobs);
        QFETCH(bool, resume);
        QFETCH(bool, cancel);
        const Record record{{QStringLiteral("printer_name"), QStringLiteral("Office")},
                            {QStringLiteral("status"), qint64(printerStatus)},
                            {QStringLiteral("jobs"), qint64(jobs.size())},
                            {QStringLiteral("jobs_list"), jobs}};
        const QueueActions actions = queueActionsFor(record, kNow, kStuckAfter);
        QCOMPARE(actions.resume, resume);
        QCOMPARE(actions.cancelJobs, cancel);
        QCOMPARE(actions.jobs, qint64(jobs.size()));
    }

    // The health check's record has no job list: only the queue's own state
    // speaks, and the count alone.
    void aRecordWithoutJobs()
    {
        const Record stopped{{QStringLiteral("status"), qint64(PrinterStatus::Paused)},
                             {QStringLiteral("jobs"), qint64(2)}};
        QVERIFY(queueActionsFor(stopped, kNow, kStuckAfter).cancelJobs);
        // The same count of 2 offers nothing here: without a list no job can be shown to be stuck,
        // and the queue is not stopped.
        const Record running{{QStringLiteral("status"), qint64(0)}, {QStringLiteral("jobs"), qint64(2)}};
        QVERIFY(!queueActionsFor(running, kNow, kStuckAfter).cancelJobs);
    }
};

QUILLMARK_TEST_MAIN(TestQueueActions)
#include "tst_queue_actions.moc"
