#pragma once

// Time and memory of one test case, for the log: how long it took and how far
// the process's resident memory rose above where it stood when the case
// began. Figures to read, not to assert on time; a test may bound the memory.

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace quillmark::test {

// A line of /proc/self/status ("VmHWM", "VmRSS") in KiB; 0 where there is none.
inline qint64 procStatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

class CaseFigures {
public:
    explicit CaseFigures(QString name) : m_name(std::move(name))
    {
        // Linux resets the peak ("high water mark") to the present size on "5".
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_startKb = procStatusKb("VmRSS");
        m_clock.start();
    }
    ~CaseFigures()
    {
        qInfo().noquote() << QStringLiteral("%1: %2 ms, peak resident memory %3 MiB (%4 MiB above the start)")
                                 .arg(m_name)
                                 .arg(m_clock.elapsed())
                                 .arg(procStatusKb("VmHWM") / 1024.0, 0, 'f', 1)
                                 .arg(peakGrowthKb() / 1024.0, 0, 'f', 1);
    }
    CaseFigures(const CaseFigures &) = delete;
    CaseFigures &operator=(const CaseFigures &) = delete;

    // How far the peak rose above the start, in KiB.
    qint64 peakGrowthKb() const { return std::max<qint64>(0, procStatusKb("VmHWM") - m_startKb); }

    // Whether the peak stayed within `boundKb` of the start. Always true in
    // the sanitized build: its allocator pads every block and keeps up to
    // 256 MiB of freed memory in quarantine, so its peak says nothing of the
    // program's; the normal build checks the bound.
    bool peakGrowthWithin(qint64 boundKb) const
    {
#if defined(__SANITIZE_ADDRESS__)
        Q_UNUSED(boundKb);
        return true;
#else
        return peakGrowthKb() < boundKb;
#endif
    }

private:
    QString m_name;
    qint64 m_startKb = 0;
    QElapsedTimer m_clock;
};

} // namespace quillmark::test
