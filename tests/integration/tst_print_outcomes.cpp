// What printing reports against a print scheduler of the test's own when the
// scheduler stalls (SIGSTOP) or restarts while a job is followed, and when the
// file changes while it is sent: the job lives on, and the outcome the command
// line and the status dialog give is the real one. The scheduler prints to
// /dev/null; short time limits stand in for the real ones.

#include "Print/print_status_dialog.h"
#include "base/record.h"
#include "cli.h"
#include "cli_support.h"
#include "pdf_files.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/printing/native_printing_service.h"
#include "private_scheduler.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

const QString kQueue = QStringLiteral("Office");
// A hang guard, far beyond any limit of the code under test.
constexpr auto kHang = 60s;
// The outage ends once the stream has asked this many times in vain.
constexpr int kPollsInVain = 2;
// A file large enough that sending it takes many reads.
constexpr qint64 kSentSize = 32 * 1024 * 1024;

// The real CUPS backend, with a hook at each poll of a job that fails: the
// test ends its outage once the stream has asked a few times. The hook runs
// on the backend's worker thread.
class ObservedBackend : public printing::PrintBackend {
public:
    explicit ObservedBackend(std::function<void()> onFailedPoll)
        : m_inner(cups::CupsConnection::Timeouts{1000, 200ms, 0ms}), m_onFailedPoll(std::move(onFailedPoll))
    {
    }
    void abandon() override { m_inner.abandon(); }
    std::vector<printing::QueueEntry> queues() override { return m_inner.queues(); }
    int submit(const printing::Submission &submission) override { return m_inner.submit(submission); }
    std::optional<printing::JobEntry> job(const std::string &printer, int jobId) override
    {
        try {
            return m_inner.job(printer, jobId);
        } catch (...) {
            if (m_onFailedPoll)
                m_onFailedPoll();
            throw;
        }
    }
    printing::JobList activeJobs(const std::string &printer, std::size_t limit) override
    {
        return m_inner.activeJobs(printer, limit);
    }
    printing::JobActionAnswer act(const std::string &printer, int jobId, printing::JobAction action) override
    {
        return m_inner.act(printer, jobId, action);
    }
    std::optional<printing::Capabilities> capabilities(const std::string &printer) override
    {
        return m_inner.capabilities(printer);
    }
    std::vector<printing::QueueOption> queueOptions(const std::string &printer) override
    {
        return m_inner.queueOptions(printer);
    }
    void saveQueueDefaults(const std::string &printer, const std::vector<printing::Attribute> &values) override
    {
        m_inner.saveQueueDefaults(printer, values);
    }

private:
    cups::CupsPrintBackend m_inner;
    std::function<void()> m_onFailedPoll;
};

// Changes the file's size to `size` once it has been read from twice, from a
// thread of its own, as a program still writing the file would (appending to
// it, or starting it over): by then the sender has taken the file's size.
// Gives up after 30 s without reads.
class ChangingFile {
public:
    ChangingFile(const QString &path, qint64 size)
    {
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_ACCESS) < 0) {
            if (watch >= 0)
                ::close(watch);
            return;
        }
        m_thread = std::thread([this, watch, path, size] {
            int reads = 0;
            while (reads < 2) {
                pollfd ready{watch, POLLIN, 0};
                if (::poll(&ready, 1, 30000) <= 0)
                    break;
                alignas(inotify_event) char events[4096];
                const ssize_t got = ::read(watch, events, sizeof(events));
                for (ssize_t at = 0; at < got; ++reads)
                    at += ssize_t(sizeof(inotify_event)) + reinterpret_cast<inotify_event *>(events + at)->len;
            }
            ::close(watch);
            QFile file(path);
            if (reads < 2 || !file.open(QIODevice::ReadWrite | QIODevice::Append))
                return;
            const qint64 growth = size - file.size();
            m_changed = growth > 0 ? file.write(QByteArray(growth, '\n')) == growth : file.resize(size);
        });
    }
    ~ChangingFile() { finish(); }
    // Whether the file changed while it was read.
    bool finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_changed;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_changed{false};
};

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestPrintOutcomes : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;
    std::unique_ptr<test::PrivateScheduler> m_scheduler;

    QString smallPdf() const { return m_files.filePath(QStringLiteral("small.pdf")); }

    static PrintRequest request(const QString &file)
    {
        PrintRequest r;
        r.printer = kQueue;
        r.filePath = file;
        return r;
    }

    // An outage: the scheduler paused where it stands (connections wait and
    // nothing answers), or stopped as for a restart (connections refused).
    void beginOutage(bool stall)
    {
        if (stall)
            QVERIFY(m_scheduler->pause());
        else
            m_scheduler->stop();
    }
    void endOutage(bool stall)
    {
        if (stall)
            QVERIFY(m_scheduler->resume());
        else
            QVERIFY(m_scheduler->start());
    }

    // A job sent to the stopped queue and followed, with short time limits.
    // The outage begins at its first status, as it waits; unless `endless`,
    // the scheduler is back and the queue started once the stream has asked
    // `kPollsInVain` times in vain.
    struct FollowedJob {
        std::atomic<int> pollsInVain{0};
        bool outageBegun = false;
        std::unique_ptr<NativePrintingService> service;
        std::unique_ptr<PrintJobStream> stream;
    };
    std::unique_ptr<FollowedJob> followThroughAnOutage(bool stall, bool endless)
    {
        if (!m_scheduler->tool(QStringLiteral("cupsdisable"), {kQueue}))
            return nullptr;
        auto followed = std::make_unique<FollowedJob>();
        FollowedJob *job = followed.get();
        auto onFailedPoll = [this, job, stall, endless] {
            // On the backend's worker thread.
            if (++job->pollsInVain == kPollsInVain && !endless)
                QMetaObject::invokeMethod(
                    this,
                    [this, stall] {
                        endOutage(stall);
                        QVERIFY(startQueue());
                    },
                    Qt::QueuedConnection);
        };
        followed->service = std::make_unique<NativePrintingService>(
            [onFailedPoll] { return std::make_unique<ObservedBackend>(onFailedPoll); },
            PrintingTimings{50ms, 2000, realPollTimers(), 500ms});
        followed->stream = followed->service->printPdfAndTrack(request(smallPdf()));
        connect(followed->stream.get(), &PrintJobStream::jobChanged, this, [this, job, stall] {
            if (!std::exchange(job->outageBegun, true))
                beginOutage(stall);
        });
        return followed;
    }

    static int follow(PrintJobStream &stream, std::chrono::milliseconds limit, bool asJson, QString &out, QString &err)
    {
        QTextStream outStream(&out), errStream(&err);
        cli::Output io{outStream, errStream};
        const int code = cli::followJob(stream, QStringLiteral("print"), kQueue, Record{}, limit, asJson, io);
        outStream.flush();
        errStream.flush();
        return code;
    }

    static CliRun cli(const QStringList &arguments)
    {
        QProcess process;
        process.start(qEnvironmentVariable("QUILLMARK_CLI"), arguments);
        if (!process.waitForFinished(int(std::chrono::milliseconds(kHang).count())))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Starts the queue and waits (bounded) until the scheduler says it is
    // started: a scheduler that has just come back from a stall may take a
    // moment to act on it under load.
    bool startQueue() const
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (m_scheduler->tool(QStringLiteral("cupsenable"), {kQueue}) && queueStarted())
                return true;
            QTest::qWait(200);
        }
        return false;
    }
    bool queueStarted() const
    {
        QProcess lpstat;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_scheduler->server());
        lpstat.setProcessEnvironment(env);
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), kQueue});
        return lpstat.waitForFinished(5000) && lpstat.readAllStandardOutput().contains(" enabled");
    }

    // The end of the scheduler's own log, for a failure's message.
    QString schedulerLog() const
    {
        QFile log(m_scheduler->root() + QStringLiteral("/log/error_log"));
        if (!log.open(QIODevice::ReadOnly))
            return QString();
        QProcess lpstat;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_scheduler->server());
        lpstat.setProcessEnvironment(env);
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), kQueue});
        lpstat.waitForFinished(5000);
        return QStringLiteral("\nqueue:\n") + QString::fromUtf8(lpstat.readAllStandardOutput())
            + QStringLiteral("\nscheduler log:\n") + QString::fromUtf8(log.readAll().right(4000));
    }

    // The job as the scheduler has it now, asked on a connection of its own.
    static std::optional<printing::JobEntry> schedulersJob(int jobId)
    {
        cups::CupsPrintBackend backend;
        return backend.job(kQueue.toStdString(), jobId);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QVERIFY2(QFileInfo(qEnvironmentVariable("QUILLMARK_CLI")).isExecutable(), "QUILLMARK_CLI names no program");
        m_scheduler = std::make_unique<test::PrivateScheduler>();
        QVERIFY(m_scheduler->start());
        // Every client of the print system made from here on asks this one,
        // the command-line program too.
        qputenv("CUPS_SERVER", m_scheduler->server().toUtf8());
        // A device that fails once under load is tried again rather than
        // stopping the queue: the outages here are the scheduler's own.
        QVERIFY(m_scheduler->tool(QStringLiteral("lpadmin"),
                                  {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                   QStringLiteral("file:///dev/null"), QStringLiteral("-o"),
                                   QStringLiteral("printer-error-policy=retry-current-job")}));
        QVERIFY(test::writeBlankPagePdf(smallPdf()));
    }

    void init()
    {
        // Whatever a case left: the scheduler back, the queue started and empty.
        if (!m_scheduler->resume())
            QVERIFY(m_scheduler->start());
        QVERIFY(m_scheduler->tool(QStringLiteral("cupsenable"), {kQueue}));
        QVERIFY(m_scheduler->tool(QStringLiteral("cancel"), {QStringLiteral("-a"), kQueue}));
    }

    void cleanupTestCase()
    {
        m_scheduler.reset();
        qunsetenv("CUPS_SERVER");
    }

    void outages_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("stalled (SIGSTOP)") << true;
        QTest::newRow("restarted") << false;
    }

    // The job waits in its queue through the outage; the command line asks
    // again until the scheduler answers, and reports the job printed.
    void theCommandLineFollowsAJobThroughAnOutage_data() { outages_data(); }
    void theCommandLineFollowsAJobThroughAnOutage()
    {
        QFETCH(bool, stall);
        const std::unique_ptr<FollowedJob> followed = followThroughAnOutage(stall, false);
        QVERIFY(followed);
        QString out, err;
        const int code = follow(*followed->stream, kHang, false, out, err);
        QVERIFY2(code == cli::Ok, qPrintable(out + err + schedulerLog()));
        QVERIFY(followed->pollsInVain >= kPollsInVain);
        QVERIFY2(out.contains(QLatin1String("(no answer from the print system: ")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("(the print system answers again)")), qPrintable(out));
        QVERIFY2(out.trimmed().endsWith(QLatin1String("Completed")), qPrintable(out));
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The scheduler stays away until the tracking bound: lost contact (exit
    // 4), neither printed nor failed, and the job is still there afterwards.
    void aSchedulerThatStaysAwayIsLostContact_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<bool>("asJson");
        QTest::newRow("stalled (SIGSTOP), text") << true << false;
        QTest::newRow("restarted, JSON") << false << true;
    }
    void aSchedulerThatStaysAwayIsLostContact()
    {
        QFETCH(bool, stall);
        QFETCH(bool, asJson);
        const std::unique_ptr<FollowedJob> followed = followThroughAnOutage(stall, true);
        QVERIFY(followed);
        int jobId = 0;
        connect(followed->stream.get(), &PrintJobStream::jobChanged, this,
                [&](const PrintJob &job) { jobId = job.id; });
        QString out, err;
        const int code = follow(*followed->stream, 1500ms, asJson, out, err);
        QVERIFY2(code == cli::LostContact, qPrintable(QString::number(code) + out + err));
        if (asJson) {
            const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
            QCOMPARE(json.value(QLatin1String("job_id")).toInt(), jobId);
            QCOMPARE(json.value(QLatin1String("final_status")).toString(), QStringLiteral("Pending"));
            QCOMPARE(json.value(QLatin1String("finished")).toBool(true), false);
            QVERIFY(json.value(QLatin1String("error")).isNull());
            QVERIFY2(json.value(QLatin1String("lost_contact")).toString().contains(QLatin1String("print scheduler")),
                     qPrintable(out));
        } else {
            QVERIFY2(err.startsWith(QStringLiteral("quillmark-cli print: lost contact with the print system (")),
                     qPrintable(err));
            QVERIFY2(err.contains(QStringLiteral("job %1, last seen Pending, may still print").arg(jobId)),
                     qPrintable(err));
        }

        endOutage(stall);
        const std::optional<printing::JobEntry> kept = schedulersJob(jobId);
        QVERIFY2(kept, "the job is gone");
        QVERIFY2(!isTerminalJobStatus(jobStatusFromBits(kept->status)),
                 qPrintable(jobStatusText(jobStatusFromBits(kept->status))));
    }

    // The status dialog over the same outage: "no answer" while it lasts,
    // then the job to its end; or, past its contact bound, lost contact.
    void theStatusDialogSaysWhenThePrintSystemDoesNotAnswer_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<bool>("endless");
        QTest::newRow("stalled (SIGSTOP), back") << true << false;
        QTest::newRow("restarted") << false << false;
        QTest::newRow("stalled (SIGSTOP), for good") << true << true;
        QTest::newRow("stopped for good") << false << true;
    }
    void theStatusDialogSaysWhenThePrintSystemDoesNotAnswer()
    {
        QFETCH(bool, stall);
        QFETCH(bool, endless);
        const std::unique_ptr<FollowedJob> followed = followThroughAnOutage(stall, endless);
        QVERIFY(followed);
        PrintJobStream &following = *followed->stream;
        PrintStatusDialog dialog(
            std::move(followed->stream), kQueue, [](const QString &, bool) {}, *followed->service, nullptr, nullptr,
            PrintStatusTimings{0, endless ? 1000ms : std::chrono::milliseconds(kHang)});
        // What it says once it has heard of the outage (queued: after the dialog itself).
        QString whileAway;
        connect(
            &following, &PrintJobStream::contactLost, this, [&] { whileAway = dialog.mainText(); },
            Qt::QueuedConnection);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), int(std::chrono::milliseconds(kHang).count()));
        QCOMPARE(dialog.error(), std::nullopt);
        QTRY_COMPARE(whileAway, QStringLiteral("No answer from the print system. Trying again..."));
        QCOMPARE(dialog.button()->text(), QStringLiteral("Close"));
        if (endless) {
            QVERIFY(dialog.isLostContact());
            QVERIFY(!dialog.isSuccess() && !dialog.isFailure());
            QCOMPARE(
                dialog.mainText(),
                QStringLiteral("Lost contact with the print system. The job may still print: see the Print Queue."));
            QCOMPARE(dialog.indicator()->accessibleName(), QStringLiteral("Lost contact"));
        } else {
            QVERIFY(dialog.isSuccess());
            QCOMPARE(dialog.mainText(), QStringLiteral("Job Completed"));
        }
    }

    // A file that grows while it is sent goes as it was when sending began:
    // the job prints, and the command says so. One that shrinks cannot be
    // sent as declared: the command says so, and no job is made.
    void aFileThatChangesWhileItIsSent_data()
    {
        QTest::addColumn<qint64>("sizeAfter");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("grows (appended to)") << kSentSize + 1024 * 1024 << int(cli::Ok);
        QTest::newRow("shrinks (written anew)") << kSentSize / 2 << int(cli::Failure);
    }
    void aFileThatChangesWhileItIsSent()
    {
        QFETCH(qint64, sizeAfter);
        QFETCH(int, exitCode);
        const QString path = m_files.filePath(QStringLiteral("changing.pdf"));
        QFile::remove(path);
        QVERIFY(QFile::copy(smallPdf(), path));
        QVERIFY(QFile::resize(path, kSentSize)); // after %%EOF, as a download still being written
        const QDir spool(m_scheduler->root() + QStringLiteral("/spool"));
        const QStringList documentsBefore = spool.entryList({QStringLiteral("d*")}, QDir::Files);

        ChangingFile changing(path, sizeAfter);
        const CliRun run = cli({QStringLiteral("print"), path, QStringLiteral("--printer"), kQueue,
                                QStringLiteral("--track"), QStringLiteral("--json")});
        QVERIFY2(changing.finish(), "the file did not change while it was sent");
        QCOMPARE(QFileInfo(path).size(), sizeAfter);
        QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + run.out + run.err));
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        if (exitCode == cli::Ok) {
            QCOMPARE(json.value(QLatin1String("final_status")).toString(), QStringLiteral("Completed"));
            QVERIFY(json.value(QLatin1String("error")).isNull());
            // The scheduler has the document as it was when sending began.
            const int jobId = json.value(QLatin1String("job_id")).toInt();
            const QFileInfo spooled(spool.filePath(QStringLiteral("d%1-001").arg(jobId, 5, 10, QLatin1Char('0'))));
            QVERIFY2(spooled.exists(), qPrintable(spooled.filePath()));
            QCOMPARE(spooled.size(), kSentSize);
        } else {
            QCOMPARE(json.value(QLatin1String("error")).toString(),
                     path + QStringLiteral(" became shorter while it was sent; nothing was printed."));
            QVERIFY(json.value(QLatin1String("job_id")).isNull());
            QCOMPARE(spool.entryList({QStringLiteral("d*")}, QDir::Files), documentsBefore);
        }
    }
};

QUILLMARK_TEST_MAIN(TestPrintOutcomes)
#include "tst_print_outcomes.moc"
