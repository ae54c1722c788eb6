/*
 * Draws the health page's progress, target choice, pills and checklist with small widgets that
 * keep their state and repaint or rearrange themselves from it. Ring paints either a value set
 * from outside or an angle its own timer advances, and StepRow holds a spinning Ring that takes
 * the place of its status icon while a step runs. TargetRow picks one of three grid arrangements
 * at each resize. PillRow reports taps through a callback, once setTappable() has switched them
 * on.
 */
#pragma once

// The Printer Health page's own widgets: the run's progress ring, the target
// row, the metric pills and the checklist's rows.

#include "printer_health/health_verdict.h"
#include "printer_health/models.h"
#include "printer_health/severity_badge.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/flow_layout.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/labels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

namespace quillmark::health_page {

using ui::iconLabel;
using ui::makeLabel;

ui::TextColour statusColour(const QString &status);

// A determinate ring (the run's progress), or a small spinning ring.
class Ring : public QWidget {
public:
    Ring(int size, bool spinning, QWidget *parent = nullptr) : QWidget(parent), m_spinning(spinning)
    {
        setFixedSize(size, size);
        if (spinning) {
            // A step of 30 degrees every 60 ms makes a full turn in 12 steps, 720 ms.
            m_spin.setInterval(60);
            connect(&m_spin, &QTimer::timeout, this, [this] {
                m_angle = (m_angle + 30) % 360;
                update();
            });
        }
    }
    // Takes the share done, 0 to 1; it is not clamped here. A spinning ring ignores it when
    // painting.
    void setValue(double value)
    {
        m_value = value;
        update();
    }

protected:
    // The timer runs only while the ring is shown, so a hidden spinner causes no wake-ups;
    // hideEvent() is the other half.
    void showEvent(QShowEvent *) override
    {
        if (m_spinning)
            m_spin.start();
    }
    void hideEvent(QHideEvent *) override { m_spin.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A tenth of the width, at least 2: a ring of 18 gets 2, one of 60 gets 6. The circle is
        // inset by a whole pen width so that the stroke stays inside the widget.
        const qreal pen = qMax(2.0, width() / 10.0);
        const QRectF circle = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
        painter.setPen(QPen(QColor(0, 0, 0, 25), pen));
        painter.drawEllipse(circle);
        painter.setPen(QPen(QColor::fromRgba(ui::colors::gradientBlue), pen, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The
        // negative angle makes the spinner turn clockwise; the progress arc starts at twelve
        // o'clock, and a value of 0.25 spans -1440, a quarter turn clockwise.
        if (m_spinning)
            painter.drawArc(circle, -m_angle * 16, 100 * 16);
        else
            painter.drawArc(circle, 90 * 16, int(-360 * 16 * m_value));
    }

private:
    bool m_spinning;
    double m_value = 0.0;
    int m_angle = 0;
    QTimer m_spin;
};

// The target row: the caption, the printer choice and the Auto-run switch.
// On one line when the card is wide enough; else the switch goes under the
// choice, and on a narrower card the caption above it too, so nothing runs
// past the card's right edge.
class TargetRow : public QWidget {
public:
    TargetRow(QWidget *caption, QWidget *choice, QWidget *autoRun)
        : m_caption(caption), m_choice(choice), m_autoRun(autoRun)
    {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(10);
        // Starts on one line; the first resize picks the arrangement that fits.
        arrange(Lines::one);
    }
    QSize minimumSizeHint() const override
    {
        // The width asked for is that of the widest single part. The layout's own minimum would be
        // that of the present arrangement, and would keep the row from ever getting narrow enough
        // to change to more lines.
        const int widest = std::max({m_caption->sizeHint().width(), choiceWidth(), m_autoRun->sizeHint().width()});
        return {widest, QWidget::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int spacing = m_grid->horizontalSpacing();
        // With a caption of 80, a choice of 200, a switch of 120 and a spacing of 12, withCaption
        // is 292: one line from 292 + 24 + 120 = 436 up, two lines from 292, three below that.
        const int withCaption = m_caption->sizeHint().width() + spacing + choiceWidth();
        const Lines lines = width() >= withCaption + 2 * spacing + m_autoRun->sizeHint().width() ? Lines::one
            : width() >= withCaption                                                             ? Lines::two
                                                                                                 : Lines::three;
        // Rearranging invalidates the layout and can bring another resize, so an arrangement that
        // still fits is left alone.
        if (lines != m_lines)
            arrange(lines);
    }

private:
    enum class Lines { one, two, three };

    // The choice is the part that stretches, so its narrowest width counts here, not its preferred
    // one.
    int choiceWidth() const { return std::max(m_choice->minimumWidth(), m_choice->minimumSizeHint().width()); }

    // Puts the three parts into the grid afresh. removeWidget() only takes them out of the layout;
    // they stay children of this row and are neither hidden nor deleted.
    void arrange(Lines lines)
    {
        m_lines = lines;
        for (QWidget *part : {m_caption, m_choice, m_autoRun})
            m_grid->removeWidget(part);
        // Stretches outlive the widgets in a grid: without this reset, column 0 would go on
        // stretching the caption after a change from three lines to one.
        for (int column = 0; column < 3; ++column)
            m_grid->setColumnStretch(column, 0);
        switch (lines) {
        case Lines::one:
            m_grid->addWidget(m_caption, 0, 0);
            m_grid->addWidget(m_choice, 0, 1);
            m_grid->addWidget(m_autoRun, 0, 2);
            m_grid->setColumnStretch(1, 1);
            break;
        case Lines::two:
            m_grid->addWidget(m_caption, 0, 0);
            m_grid->addWidget(m_choice, 0, 1);
            // Spans both columns, so the switch's width does not widen the caption's column.
            m_grid->addWidget(m_autoRun, 1, 0, 1, 2, Qt::AlignLeft);
            m_grid->setColumnStretch(1, 1);
            break;
        case Lines::three:
            m_grid->addWidget(m_caption, 0, 0);
            m_grid->addWidget(m_choice, 1, 0);
            m_grid->addWidget(m_autoRun, 2, 0, Qt::AlignLeft);
            m_grid->setColumnStretch(0, 1);
            break;
        }
    }

    QWidget *m_caption;
    QWidget *m_choice;
    QWidget *m_autoRun;
    QGridLayout *m_grid;
    Lines m_lines = Lines::one;
};

// The metric pills, in as many rows as the card's width needs; a tap toggles
// the summary card when it may.
class PillRow : public ui::FlowBox {
public:
    PillRow() : ui::FlowBox(10) {}
    // Called on a tap or a key press while the row is tappable; may be empty.
    std::function<void()> onTap;

    // Switches pointer, keyboard focus, hover repaints and the accessible name together, so a row
    // that does nothing does not present itself as a control.
    void setTappable(bool tappable)
    {
        m_tappable = tappable;
        setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
        setAttribute(Qt::WA_Hover, tappable);
        setAccessibleName(tappable ? QStringLiteral("Show or hide the failed checks") : QString());
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must fall inside the row, so a press dragged off it is cancelled.
        if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool press =
            event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Other keys, and all keys while the row is not tappable, go to the base class, which lets
        // them pass on to the parent.
        if (m_tappable && press && onTap)
            onTap();
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_tappable || !(underMouse() || hasFocus()))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = ui::accentColour();
        // Hover sets the fill (0.12 against 0.06) and focus the edge (0.8 against 0.35), so the
        // two can be told apart, and seen together.
        tint.setAlphaF(underMouse() ? 0.12 : 0.06);
        painter.setBrush(tint);
        QColor edge = ui::accentColour();
        edge.setAlphaF(hasFocus() ? 0.8 : 0.35);
        painter.setPen(QPen(edge, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    bool m_tappable = false;
};

ui::TextColour statusColour(const QString &status);

// One line of the checklist: status icon, label, detail, status chip.
class StepRow : public QWidget {
public:
    // Lays out an empty row; showStep() fills it. Icon and spinner are both 18 wide, so the texts
    // do not shift when one replaces the other.
    StepRow(const QString &id, QWidget *parent) : QWidget(parent), m_id(id)
    {
        setObjectName(QStringLiteral("step_") + id);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(10);
        m_icon = iconLabel(ui::icons::schedule, 18, ui::ThemeRole::OnSurfaceMuted);
        m_icon->setFixedWidth(18);
        m_spinner = new Ring(18, true);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addWidget(m_spinner, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        m_label = makeLabel(QString(), 13, QFont::DemiBold, ui::ThemeRole::OnSurfaceMuted);
        m_detail = makeLabel(QString(), 12, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
        texts->addWidget(m_label);
        texts->addWidget(m_detail);
        row->addLayout(texts, 1);
        m_chip = makeLabel(QString(), 10, QFont::Bold, ui::ThemeRole::OnSurfaceMuted);
        m_chip->setObjectName(QStringLiteral("chip"));
        m_chip->setContentsMargins(8, 2, 8, 2);
        // Needed for the Window colour that showStep() sets to be painted behind the chip's text.
        m_chip->setAutoFillBackground(true);
        row->addWidget(m_chip, 0, Qt::AlignTop);
    }

    QString id() const { return m_id; }

    // Brings the whole row to the given step, and may be called again at each change of status.
    void showStep(const DiagnosticStep &step)
    {
        const ui::TextColour colour = statusColour(step.status);
        const bool running = step.status == StepStatus::running;
        // One of the two is visible at a time; hiding the spinner also stops its timer.
        m_spinner->setVisible(running);
        m_icon->setVisible(!running);
        m_icon->setText(ui::icons::text(step.status == StepStatus::done         ? ui::icons::checkCircle
                                            : step.status == StepStatus::failed ? ui::icons::error
                                                                                : ui::icons::schedule));
        paint(m_icon, colour);
        m_label->setText(step.label);
        paint(m_label, colour);
        m_detail->setText(step.detail);
        // An empty detail is hidden, so it takes no line of its own.
        m_detail->setVisible(!step.detail.isEmpty());
        m_chip->setText(step.status.toUpper());
        paint(m_chip, colour);
        // Starts from the chip's present palette and replaces its background alone, with the
        // status colour at an alpha of 30 out of 255.
        QPalette chipPalette = m_chip->palette();
        QColor tint = colour.resolved();
        tint.setAlpha(30);
        chipPalette.setColor(QPalette::Window, tint);
        m_chip->setPalette(chipPalette);
    }

private:
    static void paint(QLabel *label, const ui::TextColour &colour) { ui::setTextColour(label, colour); }

    QString m_id;
    QLabel *m_icon;
    Ring *m_spinner;
    QLabel *m_label;
    QLabel *m_detail;
    QLabel *m_chip;
};

// A pill in the text colour, or in a status colour when one is given.
QWidget *metricPill(char16_t icon, const QString &caption, const QString &value, std::optional<QRgb> status = {});

} // namespace quillmark::health_page
