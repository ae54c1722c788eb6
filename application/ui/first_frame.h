#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quillmark::ui {

// Tells once when a top-level window has painted its first frame.
class FirstFrameWatcher : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameWatcher(QWidget *window);
    bool hasPainted() const { return m_painted; }

Q_SIGNALS:
    void firstFramePainted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_painted = false;
};

// Start-up figures for the benchmark: prints the wall-clock time of the first
// frame and, after `settleMs`, the resident set size, then quits the event loop.
// Output lines: "first_frame_unix_ns=N" and "rss_kb=N".
void runStartupProbe(QWidget *window, int settleMs);
qint64 residentSetKilobytes();

} // namespace quillmark::ui
