#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>

namespace quillmark::support_web {

struct MarqueeTimings {
    qreal pixelsPerSecond = 48;
    int gap = 24;                           // between the copies of the text
    std::chrono::milliseconds recheck{100}; // while the text still fits
    int maxRechecks = 30;
    std::chrono::milliseconds pauseBeforeRepeat{20};
    std::chrono::milliseconds colourCycle{4000}; // one pass through the colour sweep
};

// A line of text that scrolls sideways when it is wider than its space: three
// copies in a row, 24 px apart, moved from the start to the end at 48 px per
// second, then back to the start and again. A text that fits stays still; the
// marquee re-checks 30 times, 100 ms apart (the space may still be settling),
// then stops checking until its size or text changes. The user cannot scroll
// it. The colour sweeps through the given colours, forever.
class Marquee : public QWidget {
    Q_OBJECT
public:
    explicit Marquee(const QString &text, QWidget *parent = nullptr, MarqueeTimings timings = {});

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setFont(const QFont &font);
    void setSweepColours(QList<QColor> colours);

    // How far the content reaches past the visible width (0: it fits).
    int scrollExtent() const;
    int offset() const { return m_offset; }
    bool isRunning() const { return m_running; }
    int rechecks() const { return m_rechecks; }
    QColor currentColour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleStart();
    void maybeStart();
    void scrollRound();
    int textWidth() const;

    QString m_text;
    QFont m_font;
    MarqueeTimings m_timings;
    QVariantAnimation m_scroll;
    QVariantAnimation m_sweep;
    QColor m_colour = Qt::white;
    int m_offset = 0;
    bool m_running = false;
    int m_rechecks = 0;
    bool m_startScheduled = false;
};

} // namespace quillmark::support_web
