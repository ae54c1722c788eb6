// The printing service over a scripted print system: its calls on a worker
// thread, its errors, and the tracking and job listing streams.

#include "base/blocking_wait.h"
#include "fake_clock.h"
#include "platform/printing/native_printing_service.h"
#include "platform/spooler/spooler_bits.h"
#include "test_main.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

using namespace quillmark;
using namespace quillmark::printing;
using namespace std::chrono_literals;

namespace {

// A job "status" that makes the poll fail as an unanswered one does.
constexpr std::uint32_t kNoAnswer = 0xDEAD;

// Answers from a script, on whatever thread calls it; counts the calls.
class ScriptedBackend : public PrintBackend {
public:
    // The service calls in from its worker while the test reads from its own thread. The scripted
    // calls and the counters lock this; a test that sets fields directly does so before the calls
    // that read them.
    std::mutex mutex;
    std::vector<QueueEntry> queueList;
    std::string failWith; // every call fails with this, when set
    int jobId = 12;
    std::vector<Submission> submissions;
    // An empty optional means that the job is no longer in the queue, which is different from a
    // poll that fails. The script must hold at least one answer before a poll comes, because job()
    // takes the front without checking.
    std::deque<std::optional<JobEntry>> jobAnswers;               // one per poll; the last repeats
    std::deque<std::optional<std::vector<JobEntry>>> listAnswers; // none: that poll fails
    std::size_t queueLength = 0;                                  // how many the queue holds; 0: as many as listed
    std::size_t askedLimit = 0;
    int polls = 0;
    bool holdPolls = false;
    std::condition_variable released;
    int lists = 0;
    JobActionAnswer actionAnswer{true};
    std::vector<std::pair<int, JobAction>> actions;
    std::optional<Capabilities> capabilityAnswer;
    // Set by check(), so it holds the thread of the latest call that went through there.
    Qt::HANDLE thread = nullptr;

    // The caller must already hold the mutex. Used by queues, submit, act and capabilities; job
    // and activeJobs do not come through here and take their failures from their scripted answers
    // instead, so failWith leaves polls alone.
    void check()
    {
        thread = QThread::currentThreadId();
        if (!failWith.empty())
            throw std::runtime_error(failWith);
    }
    std::vector<QueueEntry> queues() override
    {
        std::lock_guard lock(mutex);
        check();
        return queueList;
    }
    int submit(const Submission &submission) override
    {
        std::lock_guard lock(mutex);
        // Comes before the recording, so a refused submission leaves no trace in submissions.
        check();
        submissions.push_back(submission);
        return jobId;
    }
    std::optional<JobEntry> job(const std::string &, int id) override
    {
        std::unique_lock lock(mutex);
        // Counted before the wait below, so a test can tell that a poll is out while it is being
        // held back.
        ++polls;
        // Waiting gives up the mutex, so the counters can be read and the hold lifted meanwhile.
        // The 5 s are real time, not the fake clock's, and keep a failed test from hanging the
        // worker for good. Without a hold the condition is true at once and nothing waits.
        released.wait_for(lock, 5s, [this] { return !holdPolls; });
        // Makes sure that the service polls for the number that submit returned.
        if (id != jobId)
            throw std::runtime_error("asked for the wrong job");
        std::optional<JobEntry> answer = jobAnswers.front();
        // The last answer stays in place, so polls beyond the script get it again and still show
        // up in the count.
        if (jobAnswers.size() > 1)
            jobAnswers.pop_front();
        // Comes after the answer was taken off the script, so a failed poll uses up its entry and
        // the next poll moves on.
        if (answer && answer->status == kNoAnswer)
            throw std::runtime_error("The print scheduler did not report job 12");
        return answer;
    }
    JobList activeJobs(const std::string &, std::size_t limit) override
    {
        std::unique_lock lock(mutex);
        ++lists;
        released.wait_for(lock, 5s, [this] { return !holdPolls; });
        // Recorded as it arrives, after the service has applied its own bounds to the limit.
        askedLimit = limit;
        std::optional<std::vector<JobEntry>> answer = listAnswers.front();
        if (listAnswers.size() > 1)
            listAnswers.pop_front();
        if (!answer)
            throw std::runtime_error("The printer or class does not exist.");
        // The second value is the length of the whole queue, which may exceed the number of jobs
        // listed. Unless a test sets it, the two are equal.
        return {*answer, queueLength > 0 ? queueLength : answer->size()};
    }
    JobActionAnswer act(const std::string &, int id, JobAction action) override
    {
        std::lock_guard lock(mutex);
        check();
        actions.emplace_back(id, action);
        return actionAnswer;
    }
    std::optional<Capabilities> capabilities(const std::string &) override
    {
        std::lock_guard lock(mutex);
        check();
        return capabilityAnswer;
    }
    std::vector<QueueOption> queueOptions(const std::string &) override { return {}; }
    void saveQueueDefaults(const std::string &, const std::vector<Attribute> &) override {}

    // Polls wait (at most 5 s) while held, as a stalled print system's do.
    void holdPollsBack(bool hold)
    {
        {
            // The inner block ends the lock before the notification, so a woken poll can take the
            // mutex straight away.
            std::lock_guard lock(mutex);
            holdPolls = hold;
        }
        released.notify_all();
    }
    int pollCount()
    {
        std::lock_guard lock(mutex);
        return polls;
    }
    int listCount()
    {
        std::lock_guard lock(mutex);
        return lists;
    }
};

// The number 12 is the one that submit hands out by default, so these entries belong to the
// submitted job.
JobEntry entry(std::uint32_t bits)
{
    return {12, "report.pdf", bits};
}

JobEntry pausedEntry(std::uint32_t bits)
{
    // The fourth value marks the queue as paused while the job's own bits stay the same.
    return {12, "report.pdf", bits, true};
}

// Serves both as the service's poll interval and as the step by which settle moves the clock, so
// each step can bring one poll due.
constexpr auto kPoll = std::chrono::milliseconds(5);

QList<QString> statusTexts(const QSignalSpy &spy)
{
    QList<QString> texts;
    // Takes the shown status and not the plain one, so that a wait on a paused queue appears in
    // the list.
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.first().value<PrintJob>().shownStatus();
    return texts;
}

} // namespace

// Each test gets a new service over a new scripted backend. It fills in the script, then waits for
// a single call with blockingWait or moves the fake clock with settle until a stream has got far
// enough. To show that something has stopped, a test lets an hour pass on the clock, drains the
// worker and compares the counts.
class TestPrintingService : public QObject {
    Q_OBJECT
private:
    // Declared before the service, and so destroyed after it, because the service is given this
    // clock's timers.
    test::FakeClock m_clock;

    // Waits (moving the fake clock) until `done` holds.
    bool settle(const std::function<bool()> &done) { return m_clock.advanceUntil(done, kPoll); }
    // Returns once every call queued on the service's worker before it has
    // run: its calls run one at a time, in order.
    void drainWorker()
    {
        // The printer list serves only as a marker at the end of the queue. Its failure is
        // ignored, as a test may have set failWith, and a call that fails has run all the same.
        try {
            blockingWait(m_service->listPrinters());
        } catch (const PrintingError &) {
        }
    }
    ScriptedBackend *m_backend = nullptr; // owned by the service's worker
    std::unique_ptr<NativePrintingService> m_service;

    // Leaves the document name unset, so that the tests can see which title is sent without one.
    // The two copies and the monochrome mode are there to be found again among the attributes.
    PrintRequest sample() const
    {
        PrintRequest request;
        request.printer = QStringLiteral("Office");
        request.filePath = QStringLiteral("/data/Quarterly report.pdf");
        request.copies = 2;
        request.options = {ColorMode::monochrome};
        return request;
    }

private Q_SLOTS:
    void init()
    {
        auto backend = std::make_unique<ScriptedBackend>();
        // Taken before the backend is moved into the factory, since afterwards the tests have no
        // other way to reach it.
        m_backend = backend.get();
        // A unique_ptr cannot be copied, so it sits in a shared_ptr to keep the lambda copyable.
        // The factory can give the backend away once; a second call would return null.
        m_service = std::make_unique<NativePrintingService>(
            [made = std::make_shared<std::unique_ptr<PrintBackend>>(std::move(backend))]() mutable {
                return std::move(*made);
            },
            PrintingTimings{kPoll, 2000, m_clock.timers()});
    }
    // QTest runs this after each test, failed ones included, so no service lives on into the next
    // one.
    void cleanup() { m_service.reset(); }

    void listsPrintersOnTheWorkerThread()
    {
        m_backend->queueList = {{"Office", false}, {"Lab", true}};
        const QList<Printer> printers = blockingWait(m_service->listPrinters());
        QCOMPARE(printers, (QList<Printer>{{"Office", false}, {"Lab", true}}));
        // A null thread would mean that the backend was never reached, and it would also pass the
        // next check, so it is ruled out first.
        QVERIFY(m_backend->thread != nullptr);
        QVERIFY(m_backend->thread != QThread::currentThreadId());
    }

    void failuresArePrintingErrorsWithTheirMessage()
    {
        m_backend->failWith = "Cannot connect to the print scheduler at localhost:631 (is CUPS running there?)";
        try {
            blockingWait(m_service->listPrinters());
            QFAIL("no error");
        } catch (const PrintingError &error) {
            // The backend throws a plain runtime_error; what arrives is a PrintingError with the
            // text unchanged.
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot connect to the print scheduler at localhost:631 (is CUPS running there?)"));
        }
    }

    void printPdfSendsTheRequestAsAttributes()
    {
        PrintRequest request = sample();
        // A document name given by the caller becomes the title. The tracking test below covers
        // the case without one.
        request.documentName = QStringLiteral("Quarterly");
        QVERIFY(blockingWait(m_service->printPdf(request)));
        QCOMPARE(m_backend->submissions.size(), std::size_t(1));
        const Submission &sent = m_backend->submissions.front();
        QCOMPARE(sent.printer, std::string("Office"));
        QCOMPARE(sent.file, std::string("/data/Quarterly report.pdf"));
        QCOMPARE(sent.title, std::string("Quarterly"));
        // Searches for single attributes, as the list holds more than these two, such as those for
        // the scaling.
        QVERIFY(std::find(sent.attributes.begin(), sent.attributes.end(), Attribute{"copies", "2"})
                != sent.attributes.end());
        QVERIFY(std::find(sent.attributes.begin(), sent.attributes.end(), Attribute{"print-color-mode", "monochrome"})
                != sent.attributes.end());
    }

    // Each action reaches the print system as asked; a refusal reads in its
    // words, as the user's lack of rights or as the print system's no.
    void jobActionsAndTheirRefusals_data()
    {
        // An answer holds whether the action was done, whether the refusal was about rights, and
        // the print system's own words. The outcome is what the user gets to read.
        QTest::addColumn<JobAction>("action");
        QTest::addColumn<JobActionAnswer>("answer");
        QTest::addColumn<JobActionOutcome>("outcome");
        QTest::newRow("cancel") << JobAction::cancel << JobActionAnswer{true} << JobActionOutcome{true};
        QTest::newRow("hold") << JobAction::hold << JobActionAnswer{true} << JobActionOutcome{true};
        QTest::newRow("release") << JobAction::release << JobActionAnswer{true} << JobActionOutcome{true};
        QTest::newRow("not possible") << JobAction::release << JobActionAnswer{false, false, "Job #12 is not held."}
                                      << JobActionOutcome{
                                             false, "The print system did not release job 12: Job #12 is not held."};
        // The second flag picks the wording about the owner or an administrator, and the print
        // system's word moves into brackets.
        QTest::newRow("not the user's to change")
            << JobAction::hold << JobActionAnswer{false, true, "Unauthorized"}
            << JobActionOutcome{false,
                                "You may not hold job 12: only its owner or a printer administrator may "
                                "(Unauthorized)."};
        // Without words from the print system the sentence ends after the job number, with no
        // dangling colon.
        QTest::newRow("refused without words") << JobAction::cancel << JobActionAnswer{false, false, ""}
                                               << JobActionOutcome{false, "The print system did not cancel job 12."};
    }
    void jobActionsAndTheirRefusals()
    {
        QFETCH(JobAction, action);
        QFETCH(JobActionAnswer, answer);
        QFETCH(JobActionOutcome, outcome);
        m_backend->actionAnswer = answer;
        // A refusal comes back as a normal outcome. Only a call that could not be carried out
        // throws, as the second half of this test shows.
        QCOMPARE(blockingWait(m_service->actOnJob(QStringLiteral("Office"), 12, action)), outcome);
        QCOMPARE(m_backend->actions, (std::vector<std::pair<int, JobAction>>{{12, action}}));
        // From here check() throws before the action is recorded, which stands for a print system
        // that cannot be reached.
        m_backend->failWith = "The print scheduler at localhost:631 is not answering";
        QVERIFY_THROWS_EXCEPTION(PrintingError,
                                 blockingWait(m_service->actOnJob(QStringLiteral("Office"), 12, action)));
    }

    void capabilities()
    {
        // The script has no answer yet, so this printer is unknown. That has to come through as no
        // capabilities, not as an error.
        QCOMPARE(blockingWait(m_service->printerCapabilities(QStringLiteral("Gone"))), std::nullopt);
        m_backend->capabilityAnswer = Capabilities{{{"iso_a4_210x297mm", "A4", 210, 297}},
                                                   {{"main", "Main"}},
                                                   {{"stationery", "Plain"}},
                                                   {{600, 600}, {300, 600}}};
        const std::optional<PrinterCapabilities> capabilities =
            blockingWait(m_service->printerCapabilities(QStringLiteral("Office")));
        QVERIFY(capabilities);
        // The four lists arrive in the service's own types, with their values and order kept.
        QCOMPARE(capabilities->paperSizes, (QList<PaperSize>{{"iso_a4_210x297mm", "A4", 210, 297}}));
        QCOMPARE(capabilities->paperSources, (QList<MediaChoice>{{"main", "Main"}}));
        QCOMPARE(capabilities->mediaTypes, (QList<MediaChoice>{{"stationery", "Plain"}}));
        QCOMPARE(capabilities->resolutions, (QList<PrintResolution>{{600, 600}, {300, 600}}));
    }

    void trackingSubmitsOnlyWhenListenedTo()
    {
        m_backend->jobAnswers = {entry(0)};
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        // Gives a stream that started by itself both the time and the worker's turn to submit, so
        // that the empty list below proves something.
        m_clock.advance(1h);
        drainWorker();
        QVERIFY(m_backend->submissions.empty());
        // The spy is set up before listen(), so even the first signal is seen.
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        stream->listen();
        QVERIFY(settle([&] { return jobs.size() == 1; }));
        QCOMPARE(m_backend->submissions.size(), std::size_t(1));
        // A tracked job without a document name takes the file's name.
        QCOMPARE(m_backend->submissions.front().title, std::string("Quarterly report.pdf"));
        stream->listen(); // a second listen submits nothing more
        drainWorker();
        QCOMPARE(m_backend->submissions.size(), std::size_t(1));
    }

    void trackingSendsEachChangeAndClosesAtTheEnd_data()
    {
        using Answers = std::vector<std::optional<JobEntry>>;
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("sent");
        // Equals the number of scripted answers in each row: the poll that brings the last one
        // must also be the last poll.
        QTest::addColumn<int>("polls"); // then it stops
        // Five polls but three signals, since an answer equal to the one before it is not sent
        // again.
        QTest::newRow("pending, processing, completed")
            << Answers{entry(0), entry(0), entry(JobStatus::Printing), entry(JobStatus::Printing),
                       entry(JobStatus::Complete | JobStatus::Printed)}
            << QStringList{"Pending", "Processing", "Completed"} << 5;
        // A job that was seen and then vanishes from the queue counts as printed. The stream makes
        // up that last status itself, as the print system no longer reports one.
        QTest::newRow("left the queue while processing: printed")
            << Answers{entry(JobStatus::Spooling), entry(JobStatus::Printing), std::nullopt}
            << QStringList{"Spooling", "Processing", "Printed"} << 3;
        QTest::newRow("left the queue while deleting: printed")
            << Answers{entry(JobStatus::Deleting), std::nullopt} << QStringList{"Deleting", "Printed"} << 2;
        // With no earlier sighting there is nothing to conclude, so the stream closes without a
        // status and without an error.
        QTest::newRow("never seen") << Answers{std::nullopt} << QStringList{} << 1;
        QTest::newRow("canceled") << Answers{entry(JobStatus::Paused), entry(JobStatus::Deleted)}
                                  << QStringList{"Held", "Canceled"} << 2;
        // The queue paused under a pending job, then resumed: the same status
        // bits, sent again each time, as the job now waits on its queue.
        QTest::newRow("its queue paused and resumed")
            << Answers{entry(0), pausedEntry(0), pausedEntry(0), entry(0), entry(JobStatus::Complete)}
            << QStringList{"Pending", "Waiting: the printer is paused", "Pending", "Completed"} << 5;
        // A job that ends in an error is a status like the others. The test also expects failed to
        // stay silent, as that signal is about the stream.
        QTest::newRow("error") << Answers{entry(JobStatus::Printing), entry(JobStatus::Error)}
                               << QStringList{"Processing", "Error"} << 2;
    }
    void trackingSendsEachChangeAndClosesAtTheEnd()
    {
        using Answers = std::vector<std::optional<JobEntry>>;
        QFETCH(Answers, answers);
        QFETCH(QStringList, sent);
        QFETCH(int, polls);
        // Filled before listen(), as the first poll already takes from the script.
        m_backend->jobAnswers.assign(answers.begin(), answers.end());
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        QSignalSpy failed(stream.get(), &PrintJobStream::failed);
        stream->listen();
        QVERIFY(settle([&] { return closed.size() == 1; }));
        QCOMPARE(statusTexts(jobs), sent);
        QVERIFY(failed.isEmpty());
        // The last answer would repeat for ever, so a stream that went on polling after closing
        // would be seen in the count.
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->pollCount(), polls);
    }

    // A poll that fails says nothing of the job, which lives on in its queue:
    // it is asked again, and only what the print system says once it answers
    // decides the end.
    void aFailedPollIsAskedAgain_data()
    {
        using Answers = std::vector<std::optional<JobEntry>>;
        QTest::addColumn<Answers>("answers"); // then it stops
        QTest::addColumn<QStringList>("sent");
        // How often contact is expected to be lost and also restored; a run of failed polls counts
        // once.
        QTest::addColumn<int>("outages");
        QTest::addColumn<QString>("failure"); // none when empty
        const JobEntry noAnswer = entry(kNoAnswer);
        const JobEntry completed = entry(JobStatus::Complete | JobStatus::Printed);
        // Three failures in a row make one outage. The unchanged entry(0) after them restores
        // contact but is not sent as a new status.
        QTest::newRow("answers again, completes")
            << Answers{entry(0), noAnswer, noAnswer, noAnswer, entry(0), completed}
            << QStringList{"Pending", "Completed"} << 1 << "";
        QTest::newRow("two outages")
            << Answers{entry(JobStatus::Printing), noAnswer, entry(JobStatus::Printing), noAnswer, noAnswer, completed}
            << QStringList{"Processing", "Completed"} << 2 << "";
        QTest::newRow("no answer before the first status")
            << Answers{noAnswer, entry(0), completed} << QStringList{"Pending", "Completed"} << 1 << "";
        QTest::newRow("canceled meanwhile") << Answers{entry(JobStatus::Printing), noAnswer, entry(JobStatus::Deleted)}
                                            << QStringList{"Processing", "Canceled"} << 1 << "";
        // Normally a vanished job counts as printed, but here it went unseen while no answers
        // came, so the stream fails with a doubt instead. Being told that the job is gone is still
        // an answer, so contact counts as restored.
        QTest::newRow("gone meanwhile: not known to have printed")
            << Answers{entry(JobStatus::Printing), noAnswer, std::nullopt} << QStringList{"Processing"} << 1
            << "Job 12 is gone from the print system, which had stopped answering: it may not have printed.";
        // One good answer after the outage is enough to lift the doubt: the job was seen alive
        // again, and leaving the queue then means printed.
        QTest::newRow("gone after it answered again: printed")
            << Answers{entry(JobStatus::Printing), noAnswer, entry(JobStatus::Printing), std::nullopt}
            << QStringList{"Processing", "Printed"} << 1 << "";
    }
    void aFailedPollIsAskedAgain()
    {
        using Answers = std::vector<std::optional<JobEntry>>;
        QFETCH(Answers, answers);
        QFETCH(QStringList, sent);
        QFETCH(int, outages);
        QFETCH(QString, failure);
        m_backend->jobAnswers.assign(answers.begin(), answers.end());
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy lost(stream.get(), &PrintJobStream::contactLost);
        QSignalSpy restored(stream.get(), &PrintJobStream::contactRestored);
        QSignalSpy failed(stream.get(), &PrintJobStream::failed);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        stream->listen();
        QVERIFY(settle([&] { return closed.size() == 1; }));
        QCOMPARE(statusTexts(jobs), sent);
        QCOMPARE(lost.size(), outages);
        // Safe to take the first one, as each row of the table has at least one outage.
        QCOMPARE(lost.first().first().toString(), QStringLiteral("The print scheduler did not report job 12"));
        QCOMPARE(restored.size(), outages);
        // A stream that failed must close too, since the wait above is for closed in all rows.
        QCOMPARE(failed.isEmpty() ? QString() : failed.first().first().toString(), failure);
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->pollCount(), int(answers.size()));
    }

    // A print system that does not answer again: asked at every interval, said
    // once, and the stream never ends by itself (its follower bounds it).
    void aPrintSystemThatStaysAwayIsAskedUntilCancelled()
    {
        // The second entry is the last and so repeats: after one good answer the polls fail
        // without end.
        m_backend->jobAnswers = {entry(0), entry(kNoAnswer)};
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy lost(stream.get(), &PrintJobStream::contactLost);
        QSignalSpy failed(stream.get(), &PrintJobStream::failed);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        stream->listen();
        // Twenty polls are one answer and at least nineteen failures, enough to show that neither
        // the polling nor the silence after the first report gives out.
        QVERIFY(settle([&] { return m_backend->pollCount() >= 20; }));
        QCOMPARE(statusTexts(jobs), QStringList{"Pending"});
        QCOMPARE(lost.size(), 1);
        QVERIFY(failed.isEmpty());
        QVERIFY(closed.isEmpty());
        stream->cancel();
        // A poll already handed to the worker still runs after cancel(), so the count is taken
        // once it has finished.
        drainWorker();
        const int polls = m_backend->pollCount();
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->pollCount(), polls);
        // Looks at the timers too, since one left running would call into a cancelled stream
        // later.
        QCOMPARE(m_clock.running(), 0);
    }

    // A poll that does not come back in time is no answer at once, so that a
    // follower's deadline does not take a stalled print system for a job that
    // waits; its answer, when it comes, restores contact. No second poll goes
    // out meanwhile.
    void aLatePollIsNoAnswer()
    {
        m_backend->jobAnswers = {entry(0), entry(0), entry(JobStatus::Complete | JobStatus::Printed)};
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        QSignalSpy lost(stream.get(), &PrintJobStream::contactLost);
        QSignalSpy restored(stream.get(), &PrintJobStream::contactRestored);
        QSignalSpy closed(stream.get(), &PrintJobStream::closed);
        stream->listen();
        QVERIFY(settle([&] { return jobs.size() == 1; }));
        // The first answer is in, so the hold catches the second poll.
        m_backend->holdPollsBack(true);
        QVERIFY(settle([&] { return m_backend->pollCount() == 2; }));
        QVERIFY(lost.isEmpty());
        // Moves the clock by the default limit, which init left unchanged, so the poll is now
        // exactly late. The backend's own 5 s wait follows real time and is not ended by this.
        m_clock.advance(PrintingTimings{}.lateAnswer);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.first().first().toString(), QStringLiteral("The print system has not answered for 5 s"));
        // Many intervals go by while one poll is still out. The count must stay at 2, or the polls
        // would pile up behind the stalled one.
        m_clock.advance(1h);
        QCOMPARE(m_backend->pollCount(), 2);
        m_backend->holdPollsBack(false);
        QVERIFY(settle([&] { return closed.size() == 1; }));
        QCOMPARE(restored.size(), 1);
        QCOMPARE(lost.size(), 1);
        // The late answer is entry(0) again, which restores contact without sending a status; the
        // next poll brings the end.
        QCOMPARE(statusTexts(jobs), (QStringList{"Pending", "Completed"}));
    }

    void aRefusedSubmissionFailsTheStream()
    {
        // Makes the submission itself throw. No job answers are scripted, because no poll may
        // follow.
        m_backend->failWith = "Destination \"Office\" is not accepting jobs.";
        std::unique_ptr<PrintJobStream> refused = m_service->printPdfAndTrack(sample());
        QSignalSpy refusedFailed(refused.get(), &PrintJobStream::failed);
        QSignalSpy refusedClosed(refused.get(), &PrintJobStream::closed);
        const int pollsBefore = m_backend->pollCount();
        refused->listen();
        QVERIFY(settle([&] { return refusedClosed.size() == 1; }));
        QCOMPARE(refusedFailed.first().first().toString(),
                 QStringLiteral("Destination \"Office\" is not accepting jobs."));
        // Without a job number there is nothing to ask about, so the stream closes without a
        // single poll.
        QCOMPARE(m_backend->pollCount(), pollsBefore);
    }

    void cancellingATrackingStreamStopsItsPolling()
    {
        m_backend->jobAnswers = {entry(JobStatus::Printing)};
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        QSignalSpy jobs(stream.get(), &PrintJobStream::jobChanged);
        stream->listen();
        // Waits for three polls as well, so the stream is known to be repeating before it is
        // stopped. The unchanged status accounts for the one signal.
        QVERIFY(settle([&] { return jobs.size() == 1 && m_backend->pollCount() >= 3; }));
        stream->cancel();
        drainWorker(); // a poll under way may still come back
        const int polls = m_backend->pollCount();
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->pollCount(), polls);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(m_clock.running(), 0);
    }

    void aStreamDeletedWhileItsPollIsOutEndsQuietly()
    {
        m_backend->jobAnswers = {entry(JobStatus::Printing)};
        std::unique_ptr<PrintJobStream> stream = m_service->printPdfAndTrack(sample());
        stream->listen();
        // Deleting the stream does not take back the print: the submission still reaches the
        // backend once, but its result finds no stream and no polling starts.
        stream.reset(); // the submission is still on the worker
        drainWorker();
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->submissions.size(), std::size_t(1));
        QCOMPARE(m_backend->pollCount(), 0);
    }

    void jobListAtOnceThenAtEveryPoll()
    {
        using Jobs = std::vector<JobEntry>;
        // Four polls: an empty queue, one job, a failure, then the job printing, which repeats
        // from there on.
        m_backend->listAnswers = {Jobs{}, Jobs{entry(0)}, std::nullopt, Jobs{entry(JobStatus::Printing)}};
        std::unique_ptr<JobListStream> stream = m_service->jobListing(QStringLiteral("Office"), kMaxListedJobs);
        QSignalSpy lists(stream.get(), &JobListStream::jobsListed);
        QSignalSpy failed(stream.get(), &JobListStream::failed);
        stream->listen();
        QVERIFY(settle([&] { return lists.size() >= 3; }));
        // An empty queue is sent as an empty list, so a listener can tell it from no answer yet.
        QCOMPARE(lists.at(0).first().value<QList<PrintJob>>(), QList<PrintJob>());
        QCOMPARE(lists.at(1).first().value<QList<PrintJob>>(), (QList<PrintJob>{{12, "report.pdf", 0}}));
        // A failed poll is reported, and polling goes on.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("The printer or class does not exist."));
        QCOMPARE(lists.at(2).first().value<QList<PrintJob>>(),
                 (QList<PrintJob>{{12, "report.pdf", JobStatus::Printing}}));
    }

    void jobListAsksForItsLimitAndCarriesTheQueueLength_data()
    {
        // The limit is brought into the range from 1 to kMaxListedJobs before it reaches the
        // backend: 0 becomes 1, and 5000 becomes the cap.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("asked");
        QTest::newRow("as given") << 20 << 20;
        QTest::newRow("none is one") << 0 << 1;
        QTest::newRow("at most the cap") << 5000 << kMaxListedJobs;
    }
    void jobListAsksForItsLimitAndCarriesTheQueueLength()
    {
        QFETCH(int, limit);
        QFETCH(int, asked);
        m_backend->listAnswers = {std::vector<JobEntry>{entry(0)}};
        // Longer than the single job listed, so that the two values in the signal cannot be
        // mistaken for each other.
        m_backend->queueLength = 30;
        std::unique_ptr<JobListStream> stream = m_service->jobListing(QStringLiteral("Office"), limit);
        QSignalSpy lists(stream.get(), &JobListStream::jobsListed);
        stream->listen();
        QVERIFY(settle([&] { return !lists.isEmpty(); }));
        // Stops the polling and lets the worker finish, so askedLimit is no longer being written
        // when it is read.
        stream->cancel();
        drainWorker();
        QCOMPARE(m_backend->askedLimit, std::size_t(asked));
        QCOMPARE(lists.first().at(0).value<QList<PrintJob>>(), (QList<PrintJob>{{12, "report.pdf", 0}}));
        // The second argument of the signal is the whole queue's length, which lets a listener say
        // how many jobs are not listed.
        QCOMPARE(lists.first().at(1).value<qsizetype>(), qsizetype(30));
    }

    void jobListPausesResumesAndCancels()
    {
        m_backend->listAnswers = {std::vector<JobEntry>{}};
        std::unique_ptr<JobListStream> stream = m_service->jobListing(QStringLiteral("Office"), kMaxListedJobs);
        QSignalSpy lists(stream.get(), &JobListStream::jobsListed);
        stream->listen();
        QVERIFY(settle([&] { return lists.size() >= 2; }));
        stream->pause();
        // Lets a poll that was out when the pause came finish, so that it is not taken for a new
        // one.
        drainWorker();
        const int paused = m_backend->listCount();
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->listCount(), paused);
        stream->resume();
        // Asks for two further polls: the first might come from resuming alone, the second shows
        // that the interval runs again.
        QVERIFY(settle([&] { return m_backend->listCount() > paused + 1; }));
        stream->cancel();
        drainWorker();
        const int cancelled = m_backend->listCount();
        // Signals are counted beside the polls, since a cancelled stream must not send a list that
        // comes back late either.
        const qsizetype listed = lists.size();
        m_clock.advance(1h);
        drainWorker();
        QCOMPARE(m_backend->listCount(), cancelled);
        QCOMPARE(lists.size(), listed);
    }

    // A refresh lists again without waiting for the interval; one asked for
    // while a poll is out comes right after it, not beside it, and the polls
    // go on at the interval from there.
    void jobListRefreshesAtOnce()
    {
        m_backend->listAnswers = {std::vector<JobEntry>{}};
        std::unique_ptr<JobListStream> stream = m_service->jobListing(QStringLiteral("Office"), kMaxListedJobs);
        QSignalSpy lists(stream.get(), &JobListStream::jobsListed);
        stream->listen();
        // QTRY_COMPARE runs the event loop but leaves the fake clock alone, so the lists up to the
        // clock's next move come from listening and refreshing, not from the interval.
        QTRY_COMPARE(lists.size(), 1);
        stream->refresh();
        QTRY_COMPARE(lists.size(), 2);
        m_backend->holdPollsBack(true);
        stream->refresh();
        QTRY_COMPARE(m_backend->listCount(), 3); // out, and held
        // Two requests during one poll add up to a single extra poll: the count goes from 3 to 4,
        // not to 5.
        stream->refresh();
        stream->refresh();
        m_backend->holdPollsBack(false);
        QTRY_COMPARE(lists.size(), 4);
        drainWorker();
        QCOMPARE(m_backend->listCount(), 4);
        // Exactly one interval must bring exactly one poll. A timer left over from before the
        // refreshes would show as a sixth.
        m_clock.advance(kPoll);
        QTRY_COMPARE(m_backend->listCount(), 5);
        drainWorker();
        // Delivers what is still waiting in this thread's event queue, so that an extra poll would
        // have had its chance to start.
        QCoreApplication::processEvents();
        QCOMPARE(m_backend->listCount(), 5);
        stream->pause();
        stream->refresh(); // a paused listing lists when resumed
        drainWorker();
        QCOMPARE(m_backend->listCount(), 5);
    }

    void streamsOutliveTheService()
    {
        m_backend->listAnswers = {std::vector<JobEntry>{}};
        std::unique_ptr<JobListStream> stream = m_service->jobListing(QStringLiteral("Office"), kMaxListedJobs);
        QSignalSpy lists(stream.get(), &JobListStream::jobsListed);
        stream->listen();
        QVERIFY(settle([&] { return !lists.isEmpty(); }));
        // Destroys the service while its stream is in use. The stream has to keep alive whatever
        // its polls need.
        m_service.reset();
        const qsizetype before = lists.size();
        // One more list could have been under way already when the service went; two show that new
        // polls are still being made.
        QVERIFY(settle([&] { return lists.size() >= before + 2; }));
        stream->cancel();
    }

    void anUnloadableBackendFailsEveryCallWithItsReason()
    {
        // Built without timings, so the fake clock plays no part here and the test waits in real
        // time. The backend stands in for one that could not be loaded and carries the reason.
        NativePrintingService service(
            [] { return std::make_unique<UnavailablePrintBackend>("the CUPS support library could not be loaded"); });
        QVERIFY_THROWS_EXCEPTION(PrintingError, blockingWait(service.listPrinters()));
        std::unique_ptr<JobListStream> stream = service.jobListing(QStringLiteral("Office"), kMaxListedJobs);
        QSignalSpy failed(stream.get(), &JobListStream::failed);
        stream->listen();
        // A listing reports the reason through its failed signal, where the single call above
        // throws it.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("the CUPS support library could not be loaded"));
        stream->cancel();
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestPrintingService)
#include "tst_printing_service.moc"
