#pragma once

#include "app/core/logger/app_logger.h"
#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>

namespace quillmark {

// How often and after which pauses a failed task is tried again. The pause is
// a seam: tests record the waits instead of sleeping through them.
struct RetryPolicy {
    int maxAttempts = 3;
    std::chrono::milliseconds firstDelay{400};
    std::chrono::milliseconds maxDelay{3000};
    std::function<QCoro::Task<>(std::chrono::milliseconds)> pause =
        [](std::chrono::milliseconds delay) -> QCoro::Task<> { co_await QCoro::sleepFor(delay); };
};

class Retry {
public:
    // Runs `task` until it succeeds, `retryIf` refuses its error, or the
    // attempts run out; the delay doubles after every pause, up to the
    // ceiling. Yields the task's result or rethrows its last error. Every
    // failed attempt is logged as a warning under `tag`.
    template <typename T>
    static QCoro::Task<T> run(std::function<QCoro::Task<T>()> task, LogTag tag,
                              std::function<bool(const std::exception_ptr &)> retryIf, RetryPolicy policy = {})
    {
        std::chrono::milliseconds delay = policy.firstDelay;
        for (int attempt = 1;; ++attempt) {
            std::exception_ptr failure;
            try {
                co_return co_await task();
            } catch (...) {
                failure = std::current_exception();
            }
            const bool retry = attempt < policy.maxAttempts && retryIf(failure);
            AppLogger::w(QStringLiteral("Attempt %1 failed. retry=%2 error=%3")
                             .arg(attempt)
                             .arg(retry ? QStringLiteral("true") : QStringLiteral("false"), errorText(failure)),
                         failure, tag);
            if (!retry)
                std::rethrow_exception(failure);
            co_await policy.pause(delay);
            delay = std::min(delay * 2, policy.maxDelay);
        }
    }
};

} // namespace quillmark
