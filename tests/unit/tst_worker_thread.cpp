// The worker thread of the platform facilities: calls run on it and come back
// with a limit, late answers can be released, and stopping never waits without
// bound nor destroys a thread that still runs.

#include "base/worker_thread.h"
#include "test_main.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

struct Probe : QObject {
    std::atomic<QThread *> deletedOn{nullptr};
    std::atomic<QThread *> *report = nullptr;
    ~Probe() override
    {
        if (report)
            report->store(QThread::currentThread());
    }
};

} // namespace

class TestWorkerThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void callsRunOnTheWorkerAndComeBack()
    {
        WorkerThread thread(QStringLiteral("probe"), std::make_unique<Probe>());
        const std::optional<QThread *> ranOn =
            QCoro::waitFor(thread.call<Probe>([](Probe &) { return QThread::currentThread(); }, 5000ms));
        QVERIFY(ranOn);
        QVERIFY(*ranOn != QThread::currentThread());
        QCOMPARE((*ranOn)->objectName(), QStringLiteral("probe"));
    }

    void aLateAnswerIsHandedOverForRelease()
    {
        WorkerThread thread(QStringLiteral("probe"), std::make_unique<Probe>());
        QSemaphore release;
        std::optional<int> late;
        const std::optional<int> answer = QCoro::waitFor(thread.call<Probe>(
            [&release](Probe &) {
                release.acquire();
                return 42;
            },
            10ms, [&late](int value) { late = value; }));
        QVERIFY(!answer);
        release.release();
        QTRY_COMPARE(late, std::optional<int>(42));
    }

    void stoppingDeletesTheWorkerOnItsOwnThread()
    {
        std::atomic<QThread *> deletedOn{nullptr};
        auto probe = std::make_unique<Probe>();
        probe->report = &deletedOn;
        WorkerThread thread(QStringLiteral("probe"), std::move(probe));
        const std::optional<QThread *> workerThread =
            QCoro::waitFor(thread.call<Probe>([](Probe &) { return QThread::currentThread(); }, 5000ms));
        QVERIFY(thread.stop());
        QCOMPARE(deletedOn.load(), *workerThread);
        QVERIFY(!QCoro::waitFor(thread.call<Probe>([](Probe &) { return 1; }, 5000ms))); // stopped: no answer
    }

    void stoppingAStuckThreadReturnsAndLeavesItToFinish()
    {
        std::atomic<QThread *> deletedOn{nullptr};
        QSemaphore started;
        QSemaphore release;
        {
            auto probe = std::make_unique<Probe>();
            probe->report = &deletedOn;
            WorkerThread thread(QStringLiteral("stuck"), std::move(probe));
            thread.post<Probe>([&started, &release](Probe &) {
                started.release();
                release.acquire();
            });
            started.acquire();
            QVERIFY(!thread.stop(20ms)); // returns although the thread is busy
        }                                // and the owner goes away without aborting the process
        QVERIFY(!deletedOn.load());
        // A program about to end can tell that a thread is still out, and wait for it.
        QCOMPARE(WorkerThread::leftBehind(), 1);
        QVERIFY(!WorkerThread::waitForLeftBehind(0ms));
        release.release();
        QVERIFY(WorkerThread::waitForLeftBehind(30s));
        QCOMPARE(WorkerThread::leftBehind(), 0);
        QTRY_VERIFY(deletedOn.load()); // the worker still goes with its thread
    }

    // A result handed back just as its owner goes on the calling thread is
    // dropped, never posted to the front object while that is deleted (a
    // program ending after a DNS-SD browse was stopped crashed there). The
    // two meet at a different point each round.
    void aResultComingAsTheOwnerGoesIsDropped()
    {
        for (int round = 0; round < 2000; ++round) {
            QSemaphore ran;
            auto thread = std::make_unique<WorkerThread>(QStringLiteral("racing"), std::make_unique<Probe>());
            QCoro::Task<std::optional<int>> calling = thread->call<Probe>(
                [&ran, round](Probe &) {
                    ran.release();
                    return round;
                },
                0ms);
            ran.acquire(); // the work has run: its result is on its way back
            thread.reset();
            QCoro::waitFor(calling);
        }
    }
};

QUILLMARK_GUILESS_TEST_MAIN(TestWorkerThread)
#include "tst_worker_thread.moc"
