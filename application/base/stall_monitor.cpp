#include "base/stall_monitor.h"

namespace quillmark {

StallMonitor::StallMonitor(int intervalMs, QObject *parent) : QObject(parent), m_interval(intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &StallMonitor::tick);
}

void StallMonitor::start()
{
    m_longestStall = 0;
    m_sinceLastTick.start();
    m_timer.start();
}

void StallMonitor::stop()
{
    tick();
    m_timer.stop();
}

void StallMonitor::tick()
{
    m_longestStall = qMax(m_longestStall, m_sinceLastTick.restart() - m_interval);
}

} // namespace quillmark
