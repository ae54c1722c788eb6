#pragma once

// The pause between two polls of a stream (a printing job followed, a queue's
// job list). The program's pauses run on a Qt timer; a test's run on a clock
// the test moves (tests/support/fake_clock.h), so it checks that nothing is
// polled while a stream is paused or cancelled without waiting real time.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace quillmark {

class PollTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // timeout() once, `interval` from now; a start while running restarts it.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void timeout();
};

// Makes a stream's timer.
using PollTimers = std::function<std::unique_ptr<PollTimer>()>;

// Timers on the event loop's clock.
PollTimers realPollTimers();

} // namespace quillmark
