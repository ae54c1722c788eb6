#pragma once

#include "hardware_info/line_chart_painter.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <optional>

class QLabel;

namespace quillmark {

// One chart's drawing area: paints the series it watches with a
// LineChartPainter and keeps the pointer position while the pointer is over it.
class LineChartView : public QWidget {
    Q_OBJECT
public:
    LineChartView(const QList<double> &series, QColor colour, QWidget *parent = nullptr);

    // Room around the chart inside the view, so the dots at 0 % and 100 %
    // and the hovered point's rings show whole instead of cut at the edge.
    static constexpr int kPlotMargin = 12;

    const LineChartPainter &painter() const { return m_painter; }
    // Takes the series as it is now; repaints when the chart changed.
    void refresh();
    void setHoverPosition(std::optional<QPointF> position);
    int paintCount() const { return m_paintCount; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void replacePainter(LineChartPainter painter);
    // Where the chart is drawn, in the view's coordinates.
    QRect plotArea() const;

    const QList<double> &m_series;
    LineChartPainter m_painter;
    int m_paintCount = 0;
};

// "Real-time Performance": the CPU, memory and disk series of the Hardware
// Info page as three line charts, redrawn every 2 seconds while open. It only
// reads the series; the page keeps filling them.
class PerformanceGraphDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRedrawPeriod{2000};
    static inline const QColor kChartColour = QColor(0x00, 0x65, 0xF8);

    PerformanceGraphDialog(const QList<double> &cpuHistory, const QList<double> &memoryHistory,
                           const QList<double> &diskHistory, QWidget *parent = nullptr,
                           std::chrono::milliseconds redrawPeriod = kRedrawPeriod);

    LineChartView *chart(int index) const { return m_charts.value(index); }
    bool isRedrawing() const { return _timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void done(int result) override;

private:
    QWidget *_buildChart(const QString &title, const QList<double> &series, QColor color, int index);
    void redraw();

    QTimer _timer;
    QList<LineChartView *> m_charts;
    QList<std::pair<QLabel *, QLabel *>> m_pills;
};

} // namespace quillmark
