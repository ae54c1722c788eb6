#include "base/poll_timer.h"

#include <QTimer>

namespace quillmark {

namespace {

class QtPollTimer : public PollTimer {
public:
    QtPollTimer()
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &PollTimer::timeout);
    }
    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

PollTimers realPollTimers()
{
    return [] { return std::make_unique<QtPollTimer>(); };
}

} // namespace quillmark
