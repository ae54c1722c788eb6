/*
 * Fires poll timers in simulated time: starting one only notes a due time, and advancing moves the
 * clock from one due time to the next, emitting each timeout directly on the calling thread. The
 * clock keeps weak pointers, since whoever asks the factory for a timer owns it, and the clock
 * must outlive the factory's and the timers' use.
 */
#include "fake_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <optional>

namespace quillmark::test {

class FakeClock::Timer : public PollTimer {
public:
    explicit Timer(FakeClock &clock) : m_clock(clock) {}
    void start(std::chrono::milliseconds interval) override { m_due = m_clock.m_now + interval; }
    void stop() override { m_due.reset(); }
    std::optional<std::chrono::milliseconds> due() const { return m_due; }
    void fire()
    {
        // Cleared first so that a slot can start the timer again; clearing afterwards would wipe
        // the new due time.
        m_due.reset();
        Q_EMIT timeout();
    }

private:
    FakeClock &m_clock;
    std::optional<std::chrono::milliseconds> m_due;
};

PollTimers FakeClock::timers()
{
    return [this] {
        auto timer = std::make_unique<Timer>(*this);
        m_timers.append(timer.get());
        return std::unique_ptr<PollTimer>(std::move(timer));
    };
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const std::chrono::milliseconds until = m_now + by;
    for (;;) {
        // Searched afresh after each firing, since a slot may start, stop or destroy timers. A 3
        // ms timer restarted by its slot fires at 3, 6 and 9 within an advance of 10 ms;
        // restarting with a zero interval would keep this loop from ending.
        Timer *next = nullptr;
        for (const QPointer<Timer> &timer : std::as_const(m_timers))
            if (timer && timer->due() && *timer->due() <= until && (!next || *timer->due() < *next->due()))
                next = timer;
        if (!next)
            break;
        m_now = std::max(m_now, *next->due());
        next->fire();
    }
    m_now = until;
    m_timers.removeAll(QPointer<Timer>());
}

bool FakeClock::advanceUntil(const std::function<bool()> &done, std::chrono::milliseconds step,
                             std::chrono::milliseconds limit)
{
    // The polls' answers come from worker threads: each step also gives them
    // a moment of real time to arrive.
    QDeadlineTimer realLimit(5000);
    for (std::chrono::milliseconds moved{0}; moved <= limit && !realLimit.hasExpired(); moved += step) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done())
            return true;
        advance(step);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked again after the step, so a condition met by this step's timers does not cost
        // another one.
        if (done())
            return true;
        QThread::msleep(1);
    }
    return done();
}

int FakeClock::running() const
{
    int count = 0;
    for (const QPointer<Timer> &timer : m_timers)
        count += timer && timer->due();
    return count;
}

} // namespace quillmark::test
