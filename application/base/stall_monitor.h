#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quillmark {

// Measures how long the event loop goes without turning: a short timer ticks
// while the monitor runs, and the longest gap between two ticks beyond the
// interval is the longest stall.
class StallMonitor : public QObject {
    Q_OBJECT
public:
    explicit StallMonitor(int intervalMs = 5, QObject *parent = nullptr);
    void start();
    void stop();
    qint64 longestStallMs() const { return m_longestStall; }

private:
    void tick();

    int m_interval;
    QTimer m_timer;
    QElapsedTimer m_sinceLastTick;
    qint64 m_longestStall = 0;
};

} // namespace quillmark
