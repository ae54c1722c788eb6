#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>

namespace quillmark {

// A one-way gate a coroutine can await with a time limit: whatever settles an
// operation (a result, an error, a failure to start) opens the gate, and the
// waiter wakes at once or when the limit runs out, whichever comes first.
class SignalGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        Q_EMIT opened();
    }

    // True when the gate opened within `limit`.
    QCoro::Task<bool> wait(std::chrono::milliseconds limit)
    {
        if (m_open)
            co_return true;
        const auto result = co_await qCoro(this, &SignalGate::opened, limit);
        co_return result.has_value() || m_open;
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

} // namespace quillmark
