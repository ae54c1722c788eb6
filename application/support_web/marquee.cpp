/*
 * Draws three copies of one text and shifts them left by m_offset, which a linear animation drives
 * from 0 to scrollExtent(). Changes of text, font, size or visibility go through scheduleStart()
 * to maybeStart(), which either begins the rounds or polls for a while. scrollRound() then repeats
 * through the animation's finished signal. A second animation varies only the pen colour.
 */
#include "support_web/marquee.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

namespace quillmark::support_web {

Marquee::Marquee(const QString &text, QWidget *parent, MarqueeTimings timings)
    : QWidget(parent), m_text(text), m_font(QWidget::font()), m_timings(timings)
{
    setAttribute(Qt::WA_TransparentForMouseEvents); // nobody scrolls it by hand
    m_scroll.setEasingCurve(QEasingCurve::Linear);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toInt();
        update();
    });
    connect(&m_scroll, &QVariantAnimation::finished, this, [this] {
        // Back to the start, a short pause, and the next round.
        m_offset = 0;
        update();
        QTimer::singleShot(m_timings.pauseBeforeRepeat, this, &Marquee::scrollRound);
    });
    m_sweep.setLoopCount(-1);
    connect(&m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_colour = value.value<QColor>();
        update();
    });
    scheduleStart();
}

void Marquee::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
    scheduleStart();
}

void Marquee::setFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    scheduleStart();
}

void Marquee::setSweepColours(QList<QColor> colours)
{
    // An empty list stops the sweep and keeps the colour last shown.
    m_sweep.stop();
    if (colours.isEmpty())
        return;
    m_colour = colours.first();
    if (colours.size() == 1)
        return;
    // The sweep runs through every colour and back to the first, so the loop
    // has no jump.
    colours.append(colours.first());
    m_sweep.setDuration(int(m_timings.colourCycle.count()));
    // Keys are spread evenly: two colours become three entries, at 0, 0.5 and 1.
    for (qsizetype i = 0; i < colours.size(); ++i)
        m_sweep.setKeyValueAt(double(i) / double(colours.size() - 1), colours[i]);
    m_sweep.start();
}

int Marquee::textWidth() const
{
    return QFontMetrics(m_font).horizontalAdvance(m_text);
}

int Marquee::scrollExtent() const
{
    // With a 100 px text, a 24 px gap and a width of 80, content is 348 and the extent 268, where
    // the third copy ends at the right edge.
    const int content = 3 * textWidth() + 2 * m_timings.gap;
    return std::max(0, content - width());
}

QSize Marquee::sizeHint() const
{
    return {textWidth(), QFontMetrics(m_font).height()};
}

void Marquee::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scheduleStart();
}

void Marquee::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleStart();
}

void Marquee::scheduleStart()
{
    // Once the pending layout and paint are done, like a check after the frame.
    if (m_startScheduled)
        return;
    // Triggers that arrive before the timer fires share one check.
    m_startScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_startScheduled = false;
        maybeStart();
    });
}

void Marquee::maybeStart()
{
    if (!isVisible())
        return; // showEvent checks again
    if (scrollExtent() > 0) {
        // A round under way runs on to its old end; the next one measures again.
        if (!m_running) {
            m_running = true;
            m_rechecks = 0;
            scrollRound();
        }
        return;
    }
    // Only a start of scrolling resets the count, so once it is used up a later trigger measures
    // once and stops here.
    if (m_rechecks >= m_timings.maxRechecks) {
        m_running = false;
        m_scroll.stop();
        m_offset = 0;
        update();
        return;
    }
    ++m_rechecks;
    QTimer::singleShot(m_timings.recheck, this, &Marquee::maybeStart);
}

void Marquee::scrollRound()
{
    const int extent = scrollExtent();
    // The widget may have been hidden or widened during the pause; clearing m_running lets a later
    // check start afresh.
    if (!m_running || !isVisible() || extent <= 0) {
        m_running = false;
        m_offset = 0;
        update();
        return;
    }
    // 268 px at 48 px per second take 5583 ms. Past 2880 px the one-minute cap makes the text move
    // faster than the set speed.
    const qint64 ms = std::clamp<qint64>(qRound64(extent / m_timings.pixelsPerSecond * 1000.0), 200, 60000);
    m_scroll.stop();
    m_scroll.setStartValue(0);
    m_scroll.setEndValue(extent);
    m_scroll.setDuration(int(ms));
    m_scroll.start();
}

void Marquee::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    const int step = textWidth() + m_timings.gap;
    for (int copy = 0; copy < 3; ++copy)
        painter.drawText(QRect(copy * step - m_offset, 0, textWidth() + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace quillmark::support_web
