#pragma once

#include "base/value_notifier.h"

#include <exception>
#include <variant>

namespace quillmark {

// The load state of one value: nothing asked yet, loading, loaded (with the
// value) or failed (with the error).
struct AsyncIdle {};
struct AsyncLoading {};
template <typename T>
struct AsyncSuccess {
    T value;
};
struct AsyncError {
    std::exception_ptr error;
};

template <typename T>
using AsyncState = std::variant<AsyncIdle, AsyncLoading, AsyncSuccess<T>, AsyncError>;

// An observable value that is replaced as a whole: every `set` notifies, even
// when the new value looks like the old one (a second load is news too).
template <typename T>
class Observable : public ValueNotifierBase {
public:
    explicit Observable(T initial = {}, QObject *parent = nullptr)
        : ValueNotifierBase(parent), m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }

    void set(T value)
    {
        m_value = std::move(value);
        Q_EMIT changed();
    }

private:
    T m_value;
};

} // namespace quillmark
