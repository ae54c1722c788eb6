#pragma once

// A clock the test moves: the poll timers it makes (for the printing
// service's streams, PrintingTimings::pollTimers) fire only when advance()
// passes their time. A test then checks that nothing is polled (a stream
// paused, cancelled or closed) by moving the clock an hour, without waiting.

#include "base/poll_timer.h"

#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>

namespace quillmark::test {

class FakeClock {
public:
    PollTimers timers();
    // Moves the clock by `by`, firing each timer as its time comes, in order
    // (one a timer restarts during the move fires again when its new time
    // also comes within it).
    void advance(std::chrono::milliseconds by);
    // Advances a step at a time (letting the event loop deliver what the
    // polls' workers answered) until `done` holds or `limit` has gone by.
    bool advanceUntil(const std::function<bool()> &done, std::chrono::milliseconds step,
                      std::chrono::milliseconds limit = std::chrono::minutes(10));
    // The timers running now.
    int running() const;

private:
    class Timer;
    std::chrono::milliseconds m_now{0};
    QList<QPointer<Timer>> m_timers;
};

} // namespace quillmark::test
