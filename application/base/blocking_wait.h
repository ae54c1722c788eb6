#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace quillmark {

namespace detail {

template <typename T>
QCoro::Task<std::optional<T>> capturing(QCoro::Task<T> task, std::exception_ptr &error)
{
    try {
        co_return co_await task;
    } catch (...) {
        error = std::current_exception();
        co_return std::nullopt;
    }
}

inline QCoro::Task<bool> capturing(QCoro::Task<> task, std::exception_ptr &error)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}

} // namespace detail

// Runs a task to its end in a nested event loop and returns its result, or
// rethrows its exception. (QCoro::waitFor loses an exception and then waits
// for ever.)
template <typename T>
T blockingWait(QCoro::Task<T> task)
{
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::capturing(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void blockingWait(QCoro::Task<> task)
{
    std::exception_ptr error;
    QCoro::waitFor(detail::capturing(std::move(task), error));
    if (error)
        std::rethrow_exception(error);
}

} // namespace quillmark
