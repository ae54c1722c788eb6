#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>
#include <optional>

namespace quillmark::test {

// A task's result, awaited in the event loop for at most `limitMs` (a hang
// guard, not a speed figure): none when it did not end in that time.
template <typename T>
std::optional<T> awaitedWithin(QCoro::Task<T> task, int limitMs)
{
    auto result = std::make_shared<std::optional<T>>();
    auto keeping = std::move(task).then([result](auto &&value) { *result = std::forward<decltype(value)>(value); });
    if (!QTest::qWaitFor([&result] { return result->has_value(); }, limitMs))
        return std::nullopt;
    return *result;
}

} // namespace quillmark::test
