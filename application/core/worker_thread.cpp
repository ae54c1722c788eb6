#include "core/worker_thread.h"

#include "core/logging.h"

#include <QThread>

namespace quillmark {

WorkerThread::WorkerThread(const QString &name, std::unique_ptr<QObject> worker)
    : m_thread(new QThread), m_worker(worker.release()), m_front(std::make_unique<QObject>())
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
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->isFinished()) // it ended just now, before the connection
        m_thread->deleteLater();
    return false;
}

} // namespace quillmark
