#pragma once

#include "base/signal_gate.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class QThread;

namespace quillmark {

// A thread with an event loop of its own for one worker object: the home of a
// platform library whose calls block (D-Bus round trips to a daemon that may
// be slow or stuck), so that the UI thread only ever waits for it with a limit.
//
// Stopping deletes the worker on its own thread (its destructor releases what
// it holds) and waits a bounded time. A thread still stuck in a call after
// that is left to finish on its own: destroying a running thread would abort
// the process.
class WorkerThread {
public:
    static constexpr std::chrono::milliseconds kStopLimit{2000};

    // Starts the thread and moves `worker` onto it; the thread owns it from now on.
    WorkerThread(const QString &name, std::unique_ptr<QObject> worker);
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    QObject *worker() const { return m_worker; }
    bool isRunning() const;
    // Ends the thread; true when it ended within `limit`. Later calls do nothing.
    bool stop(std::chrono::milliseconds limit = kStopLimit);

    // Threads that stop() left inside a blocking call and that have not ended
    // yet. Such a thread must not be running while the process tears down the
    // libraries' globals it is using: a program waits for them before it ends.
    static int leftBehind();
    // Waits up to `limit` for every left thread to end; true when none is left.
    static bool waitForLeftBehind(std::chrono::milliseconds limit);
    // A program's last step before it returns from main(): waits kStopLimit
    // for the left threads, and when one is still out ends the process at once
    // with `exitCode`, without the tear-down that would crash under it.
    static void settleBeforeExit(int exitCode);

    // Runs `work(worker)` on the thread, without waiting for it.
    template <typename Worker, typename Work>
    void post(Work work)
    {
        if (!m_stopped)
            QMetaObject::invokeMethod(
                m_worker,
                [worker = static_cast<Worker *>(m_worker), work = std::move(work)]() mutable { work(*worker); },
                Qt::QueuedConnection);
    }

    // Runs `work(worker)` on the thread. Yields its result, or nothing when it
    // did not come within `limit` (or the thread has stopped). A result that
    // comes after the limit is handed to `late` on the calling thread, so that
    // what it holds can be released. Name the task before awaiting it: g++ 12
    // destroys the temporaries of a co_await expression (the lambdas) twice.
    template <typename Worker, typename Work, typename Result = std::invoke_result_t<Work, Worker &>>
    QCoro::Task<std::optional<Result>> call(Work work, std::chrono::milliseconds limit,
                                            std::type_identity_t<std::function<void(Result)>> late = {})
    {
        struct Answer {
            std::optional<Result> value;
            QPointer<SignalGate> waiting;
        };
        if (!m_worker || m_stopped)
            co_return std::nullopt;
        SignalGate gate;
        auto answer = std::make_shared<Answer>();
        answer->waiting = &gate;
        auto *worker = static_cast<Worker *>(m_worker);
        QMetaObject::invokeMethod(
            worker,
            [worker, work = std::move(work), answer, link = m_link, late = std::move(late)]() mutable {
                Result value = work(*worker);
                // Back on the calling thread, where the waiter lives; dropped
                // once the owner has cut the link.
                link->post([answer, value = std::move(value), late = std::move(late)]() mutable {
                    if (answer->waiting) {
                        answer->value = std::move(value);
                        answer->waiting->open();
                    } else if (late) {
                        late(std::move(value));
                    }
                });
            },
            Qt::QueuedConnection);
        QCoro::Task<bool> waiting = gate.wait(limit);
        co_await waiting;
        answer->waiting.clear(); // from now on a result is late
        co_return std::move(answer->value);
    }

private:
    // How the thread hands a result to the front object, which lives on the
    // calling thread: under a lock that stop() takes too, to cut the link
    // before the front goes. A check of the front from the thread alone
    // (a QPointer) could pass just as the calling thread deletes it.
    class FrontLink {
    public:
        explicit FrontLink(QObject *front) : m_front(front) {}
        template <typename Function>
        void post(Function function)
        {
            const std::lock_guard lock(m_mutex);
            if (m_front)
                QMetaObject::invokeMethod(m_front, std::move(function), Qt::QueuedConnection);
        }
        void cut()
        {
            const std::lock_guard lock(m_mutex);
            m_front = nullptr;
        }

    private:
        std::mutex m_mutex;
        QObject *m_front;
    };

    QThread *m_thread;
    QObject *m_worker;                // deleted on its thread, after stop()
    std::unique_ptr<QObject> m_front; // lives on the calling thread; receives the results
    std::shared_ptr<FrontLink> m_link;
    bool m_stopped = false;
};

} // namespace quillmark
