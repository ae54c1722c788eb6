#include "base/worker_thread.h"

#include "base/logging.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace quillmark {

namespace {

struct LeftBehind {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

LeftBehind &leftThreads()
{
    static LeftBehind *threads = new LeftBehind; // never destroyed: a left thread may end during exit
    return *threads;
}

void countLeftThread(int change)
{
    LeftBehind &threads = leftThreads();
    {
        const std::lock_guard lock(threads.mutex);
        threads.count += change;
    }
    threads.ended.notify_all();
}

} // namespace

WorkerThread::WorkerThread(const QString &name, std::unique_ptr<QObject> worker)
    : m_thread(new QThread), m_worker(worker.release()), m_front(std::make_unique<QObject>()),
      m_link(std::make_shared<FrontLink>(m_front.get()))
{
    m_thread->setObjectName(name);
    m_worker->moveToThread(m_thread);
    // The worker goes with its thread, on that thread: deleted directly as the
    // thread finishes, not by an event that nobody may process any more (a
    // program that ends after its application object left no loop to do it).
    QObject::connect(m_thread, &QThread::finished, [worker = m_worker] { delete worker; });
    m_thread->start();
}

WorkerThread::~WorkerThread()
{
    stop();
}

bool WorkerThread::isRunning() const
{
    return !m_stopped && m_thread->isRunning();
}

bool WorkerThread::stop(std::chrono::milliseconds limit)
{
    if (m_stopped)
        return true;
    m_stopped = true;
    m_link->cut();
    m_front.reset(); // results still on their way are dropped
    m_thread->quit();
    if (m_thread->wait(int(limit.count()))) {
        delete m_thread;
        return true;
    }
    // Still inside a blocking call: let it end by itself, and free the thread
    // object then (it must not be destroyed while it runs).
    qCWarning(lcApp).noquote() << "the" << m_thread->objectName()
                               << "thread is still busy in a call; leaving it to finish by itself";
    countLeftThread(+1);
    auto counted = std::make_shared<std::atomic_bool>(true); // uncounted once, whichever way it is seen to end
    auto uncount = [counted] {
        if (counted->exchange(false))
            countLeftThread(-1);
    };
    QObject::connect(m_thread, &QThread::finished, uncount); // runs on the ending thread itself
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->isFinished()) { // it ended just now, before the connections
        uncount();
        m_thread->deleteLater();
    }
    return false;
}

int WorkerThread::leftBehind()
{
    LeftBehind &threads = leftThreads();
    const std::lock_guard lock(threads.mutex);
    return threads.count;
}

bool WorkerThread::waitForLeftBehind(std::chrono::milliseconds limit)
{
    LeftBehind &threads = leftThreads();
    std::unique_lock lock(threads.mutex);
    return threads.ended.wait_for(lock, limit, [&threads] { return threads.count == 0; });
}

void WorkerThread::settleBeforeExit(int exitCode)
{
    if (waitForLeftBehind(kStopLimit))
        return;
    qCWarning(lcApp) << "a worker thread is still inside a blocking call; ending without waiting for it";
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace quillmark
