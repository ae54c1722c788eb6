#include "ui/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace quillmark::ui {

FirstFrameWatcher::FirstFrameWatcher(QWidget *window) : QObject(window), m_window(window)
{
    // Opaque children cover the window, which then gets no paint event of its
    // own: watch the paint events of every widget in it.
    qApp->installEventFilter(this);
}

bool FirstFrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || m_painted || !m_window)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->window() == m_window) {
        m_painted = true;
        qApp->removeEventFilter(this);
        // The frame reaches the screen when the paint pass that starts here has
        // been flushed; announce it from the event loop right after.
        QTimer::singleShot(0, this, [this] { Q_EMIT firstFramePainted(); });
    }
    return false;
}

qint64 residentSetKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // procfs files report a size of 0: read them whole rather than to atEnd().
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

void runStartupProbe(QWidget *window, int settleMs)
{
    auto *watcher = new FirstFrameWatcher(window);
    QObject::connect(watcher, &FirstFrameWatcher::firstFramePainted, watcher, [settleMs, watcher] {
        const auto nowNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::printf("first_frame_unix_ns=%lld\n", static_cast<long long>(nowNs));
        std::printf("layout_direction=%s\n", QGuiApplication::isRightToLeft() ? "rtl" : "ltr");
        std::fflush(stdout);
        QTimer::singleShot(settleMs, watcher, [] {
            std::printf("rss_kb=%lld\n", static_cast<long long>(residentSetKilobytes()));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
}

} // namespace quillmark::ui
