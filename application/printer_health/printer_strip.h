#pragma once

// The Printer Health page's strip of all printers: one card per installed
// queue with its state, supplies and waiting jobs, read as the health check
// reads a queue's status and supplies (collectMetrics, shared with the
// metrics and `health --all`), without running any probe. A card's click asks
// for that printer's check.

#include "monitoring/queue_metrics.h"
#include "ui/card.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSettings;
class QToolButton;

namespace quillmark {

namespace ui {
class FlowBox;
}

// One queue as a card: a button whose accessible name says the printer and
// its state. It paints its texts itself, as plain text (names and locations
// come from the print system and the devices).
class QueueCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit QueueCard(const QueueMetrics &queue, QWidget *parent = nullptr);
    void setQueue(const QueueMetrics &queue);
    const QueueMetrics &queue() const { return m_queue; }
    QString printer() const { return m_queue.printer; }
    QString stateText() const { return queueStateText(m_queue.state); }
    // "3 jobs waiting", "1 job waiting" or "No jobs".
    QString jobsText() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void describe();

    QueueMetrics m_queue;
    bool m_selected = false;
};

struct PrinterStripTimings {
    int refreshIntervalMs = 60000; // while shown and no listener tells of changes
};

class PrinterStrip : public ui::Card {
    Q_OBJECT
public:
    using Timings = PrinterStripTimings;
    // `settings` keeps whether the strip is collapsed (the preferences when none is given).
    PrinterStrip(Spooler &spooler, NameResolver &resolver, PrinterDevice &device, Timings timings = {},
                 QSettings *settings = nullptr, QWidget *parent = nullptr);
    ~PrinterStrip() override;

    // Where the print system's events reach the window (the session's
    // listener runs in it), they say when to read again; else a timer does.
    void setEventsLive(bool live);
    bool eventsLive() const { return m_live; }
    // A printer or job changed: read again now when shown, else when next shown.
    void noteEvent();
    // Reads every queue now, or once more after the reading under way.
    void refresh();
    bool isReading() const { return m_reading; }
    int readingsDone() const { return m_readingsDone; }

    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void setSelectedPrinter(const std::optional<QString> &printer);

    QList<QueueCard *> cards() const;
    QueueCard *card(const QString &printer) const { return m_cards.value(printer); }
    QLineEdit *filterField() const { return m_filter; }
    QToolButton *toggle() const { return m_toggle; }
    QTimer &refreshTimer() { return m_timer; }

    static inline const QString kCollapsedKey = QStringLiteral("health/all_printers_collapsed");

Q_SIGNALS:
    void printerChosen(const QString &printer);
    void readingFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> readAll();
    // A queue as the reading hands it on, at `position` in the print system's list.
    void showQueue(int position, const QueueMetrics &queue);
    void finishReading(const MetricsSnapshot &snapshot);
    void applyFilter();
    void updateCount();
    // What the strip says instead of (or beside) its cards; none when empty.
    void setNotice(const QString &text);
    void fitScroller();
    void followTimer();

    Spooler &m_spooler;
    NameResolver &m_resolver;
    PrinterDevice &m_device;
    Timings m_timings;
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings *m_settings;
    QTimer m_timer;
    bool m_live = false;
    bool m_stale = true;
    bool m_reading = false;
    bool m_readAgain = false;
    int m_readingsDone = 0;
    bool m_collapsed = false;
    std::optional<QString> m_selected;

    QToolButton *m_toggle = nullptr;
    QLabel *m_count = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_notice = nullptr;
    QScrollArea *m_scroller = nullptr;
    ui::FlowBox *m_box = nullptr;
    QHash<QString, QueueCard *> m_cards;
    QStringList m_order;             // the cards' printers as the print system lists them
    QHash<QString, int> m_positions; // those the reading under way has handed on, at their places in its list
};

} // namespace quillmark
