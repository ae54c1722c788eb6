#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace quillmark {

// What a call on a worker gave: its value, or the exception it threw.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    // The value; rethrows the call's exception.
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

// Runs blocking calls on a resource (a print system's connection), one at a
// time and in order, on a thread of its own kept alive between calls, and
// hands each result back as a future that never throws. The resource is made
// on that thread at the first call. Going away, the worker tells a call under
// way to give up (the resource's abandon()) and waits at most `closeWaitMs`;
// a call that still does not return is left to end on its own, with its
// thread and resource, rather than hold up the program's exit.
template <typename Resource>
class SerialWorker {
public:
    using Factory = std::function<std::unique_ptr<Resource>()>;

    SerialWorker(Factory factory, int closeWaitMs)
        : m_factory(std::move(factory)), m_closeWaitMs(closeWaitMs), m_pool(std::make_unique<QThreadPool>())
    {
        m_pool->setMaxThreadCount(1);
        m_pool->setExpiryTimeout(-1);
    }

    ~SerialWorker()
    {
        if (Resource *live = m_live.load())
            live->abandon();
        if (m_pool->waitForDone(m_closeWaitMs))
            return;
        struct Abandoned {
            std::unique_ptr<QThreadPool> pool;
            std::unique_ptr<Resource> resource;
        };
        static std::vector<Abandoned> *const abandoned = new std::vector<Abandoned>;
        abandoned->push_back({std::move(m_pool), std::move(m_resource)});
    }

    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    template <typename Work>
    auto run(Work work) -> QFuture<Outcome<std::invoke_result_t<Work, Resource &>>>
    {
        using Value = std::invoke_result_t<Work, Resource &>;
        return QtConcurrent::run(m_pool.get(), [this, work = std::move(work)]() -> Outcome<Value> {
            Outcome<Value> outcome;
            try {
                outcome.value.emplace(work(resource()));
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        });
    }

private:
    // Touched on the worker thread only.
    Resource &resource()
    {
        if (!m_resource) {
            m_resource = m_factory();
            m_live = m_resource.get();
        }
        return *m_resource;
    }

    Factory m_factory;
    int m_closeWaitMs;
    std::unique_ptr<Resource> m_resource;
    std::atomic<Resource *> m_live{nullptr}; // for abandon() from the owner's thread
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace quillmark
