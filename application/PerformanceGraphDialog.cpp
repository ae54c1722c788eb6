/*
 * Shows three live percentage series as line charts in a frameless modal dialog. The views watch
 * the caller's lists by reference, so those lists must outlive the dialog. A timer runs redraw(),
 * which makes a view build a new painter from its list and then writes the highest and lowest
 * values into the two pills beside the title. Pointer movement takes the same route through
 * replacePainter(), which asks for a repaint when the new painter says it differs from the old
 * one. Closing the dialog stops the timer.
 */
#include "PerformanceGraphDialog.h"

#include "hardware_info/line_chart_geometry.h"
#include "ui/app_theme.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/dialog_fit.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/labels.h"
#include "ui/neumorphic.h"
#include "ui/painted_label.h"
#include "ui/see_through.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quillmark {

namespace {

constexpr QSize kContentSize(600, 450);
// The charts in a window too small for them: narrower and lower, never less.
constexpr QSize kLeastContentSize(320, 280);

// A small rounded pill in the chart colour ("MAX: 80.0%").
class Pill : public QLabel {
public:
    explicit Pill(QColor colour) : m_colour(colour) {}

protected:
    // The pill goes down first and QLabel draws its text over it. The painter must end before the
    // base call, because QLabel opens its own painter on the same widget. A radius of half the
    // height gives round ends: a pill 20 pixels tall gets corners of 10.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_colour;
};

QLabel *makePill(QColor colour, const QString &name)
{
    auto *pill = new Pill(colour);
    pill->setTextFormat(Qt::PlainText);
    pill->setFont(ui::textFont(11, QFont::Bold));
    ui::setTextColour(pill, Qt::white);
    pill->setObjectName(name);
    pill->setContentsMargins(10, 3, 10, 3);
    return pill;
}

// The sunken box that holds a chart's drawing area.
class SunkenBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::paintPressed(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 12, ui::themeColour(ui::ThemeRole::Surface));
    }
};

} // namespace

// The list is kept by reference, so a temporary passed here would be left dangling.
LineChartView::LineChartView(const QList<double> &series, QColor colour, QWidget *parent)
    : QWidget(parent), m_series(series), m_painter(series, colour)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setMinimumHeight(60);
}

// The hover position is carried over, so a timer tick does not drop the point under a resting
// pointer.
void LineChartView::refresh()
{
    replacePainter(LineChartPainter(m_series, m_painter.color(), m_painter.hoverPosition()));
}

void LineChartView::setHoverPosition(std::optional<QPointF> position)
{
    replacePainter(LineChartPainter(m_series, m_painter.color(), position));
}

void LineChartView::replacePainter(LineChartPainter painter)
{
    // The comparison must come before the move, which overwrites the painter it compares with.
    const bool changed = painter.shouldRepaint(m_painter);
    m_painter = std::move(painter);
    if (changed)
        update();
}

// With a margin of 12, a view of 200 by 100 leaves a plot of 176 by 76 starting at (12, 12).
QRect LineChartView::plotArea() const
{
    return rect().marginsRemoved(QMargins(kPlotMargin, kPlotMargin, kPlotMargin, kPlotMargin));
}

void LineChartView::paintEvent(QPaintEvent *)
{
    ++m_paintCount;
    QPainter canvas(this);
    const QRect plot = plotArea();
    // The painter draws from its own (0, 0), so the canvas is shifted to the plot's corner.
    canvas.translate(plot.topLeft());
    m_painter.paint(canvas, plot.size());
}

void LineChartView::mouseMoveEvent(QMouseEvent *event)
{
    // Hover positions are in plot coordinates, as the painter's are: a pointer at (12, 12) in the
    // view becomes (0, 0). Over the margin a coordinate can be negative or beyond the plot's size.
    setHoverPosition(event->position() - plotArea().topLeft());
}

void LineChartView::leaveEvent(QEvent *)
{
    setHoverPosition(std::nullopt);
}

PerformanceGraphDialog::PerformanceGraphDialog(const QList<double> &cpuHistory, const QList<double> &memoryHistory,
                                               const QList<double> &diskHistory, QWidget *parent,
                                               std::chrono::milliseconds redrawPeriod)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("performanceGraphDialog"));
    setWindowTitle(QStringLiteral("Real-time Performance"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint);
    ui::makeSeeThrough(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto *title = new ui::PaintedLabel(QStringLiteral("Real-time Performance"), ui::textFont(20, QFont::Bold),
                                       Qt::white, ui::PaintedLabel::Effect::Embossed);
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("chartArea"));
    auto *charts = new QVBoxLayout(content);
    charts->setContentsMargins(0, 6, 0, 0);
    charts->setSpacing(12);
    charts->addWidget(_buildChart(QStringLiteral("CPU Usage (%)"), cpuHistory, kChartColour, 0), 1);
    charts->addWidget(_buildChart(QStringLiteral("Memory Usage (%)"), memoryHistory, kChartColour, 1), 1);
    charts->addWidget(_buildChart(QStringLiteral("Disk Usage (%)"), diskHistory, kChartColour, 2), 1);
    column->addWidget(content);

    auto *close = new ui::GradientButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);

    ui::fitIntoWindow(this, content, kContentSize, kLeastContentSize);

    _timer.setInterval(redrawPeriod);
    connect(&_timer, &QTimer::timeout, this, &PerformanceGraphDialog::redraw);
    _timer.start();
    // The pills are made without text, so this first call fills them instead of leaving them blank
    // for a whole period.
    redraw();
}

// The view and its pills are appended together, so one index finds both in redraw(). The calls
// must come in the order of `index`, since chart() looks a view up by its place in the list.
QWidget *PerformanceGraphDialog::_buildChart(const QString &title, const QList<double> &series, QColor color, int index)
{
    auto *chart = new QWidget;
    chart->setObjectName(QStringLiteral("chart%1").arg(index));
    auto *column = new QVBoxLayout(chart);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(ui::makeLabel(title, 14, QFont::Bold, Qt::white), 1);
    QLabel *maxPill = makePill(color, QStringLiteral("maxPill"));
    QLabel *minPill = makePill(color, QStringLiteral("minPill"));
    header->addWidget(maxPill);
    header->addWidget(minPill);
    column->addLayout(header);

    auto *box = new SunkenBox;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0); // the view keeps the room around its chart itself
    auto *view = new LineChartView(series, color);
    view->setObjectName(QStringLiteral("chartView"));
    boxLayout->addWidget(view);
    column->addWidget(box, 1);
    m_charts.append(view);
    m_pills.append(std::pair{maxPill, minPill});
    return chart;
}

void PerformanceGraphDialog::redraw()
{
    for (qsizetype i = 0; i < m_charts.size(); ++i) {
        LineChartView *view = m_charts[i];
        // The refresh comes first: the pills read the data back from the new painter and so agree
        // with the chart.
        view->refresh();
        const QList<double> &series = view->painter().data();
        m_pills[i].first->setText(chart::maxPillText(series));
        m_pills[i].second->setText(chart::minPillText(series));
    }
}

// accept(), reject() and closing the window all end here in QDialog, so one override stops the
// redraws whichever way the dialog goes.
void PerformanceGraphDialog::done(int result)
{
    _timer.stop();
    QDialog::done(result);
}

void PerformanceGraphDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ui::paintDialogBackground(painter, rect());
}

} // namespace quillmark
