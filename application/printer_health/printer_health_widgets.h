#pragma once

#include "base/record.h"
#include "printer_health/models.h"
#include "ui/labels.h"

#include <QPushButton>
#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QVBoxLayout;
class QVariantAnimation;

namespace quillmark {

class PrinterHealthViewModel;
class UrlLauncher;

// A status colour (green, orange, red, grey) as text or icon on the theme's
// surfaces: in the dark theme a lighter shade of the same hue, so it stays
// readable there.
QColor statusShade(QRgb status);
// Colours a label in a status colour, following the theme as it changes.
QLabel *inStatusColour(QLabel *label, QRgb status);

// The colour and icon of a severity key ("ready"/"health", "warning"/"good",
// "error"/"critical", anything else), compared lower-cased.
QColor severityColour(const QString &severity);
char16_t severityIcon(const QString &severity);

// A small rounded badge in the severity's colour with its white icon and text.
class SeverityBadge : public QWidget {
    Q_OBJECT
public:
    SeverityBadge(const QString &severity, const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QString severity() const { return m_severity; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_severity;
    QString m_text;
};

// A flat rounded panel in a colour of the theme, with a hairline when asked;
// it follows the theme as it changes.
class ThemedPanel : public QFrame {
    Q_OBJECT
public:
    ThemedPanel(ui::ThemeRole role, qreal radius, bool outlined, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::ThemeRole m_role;
    qreal m_radius;
    bool m_outlined;
};

// A flat rounded light-grey panel (radius 12, padding 12) around its child.
class SectionCard : public QFrame {
    Q_OBJECT
public:
    explicit SectionCard(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One supply as a vertical gauge with its label and level (0..100, or one of
// the negative levels that mean no limit, unknown or some remaining).
class SupplyTile : public QWidget {
    Q_OBJECT
public:
    SupplyTile(const QString &label, int level, QWidget *parent = nullptr);
    int level() const { return m_level; }
    QString label() const { return m_label; }
    // Red at 10 and below, orange up to 30, dark blue above.
    static QColor fillColour(int level);
    // What the tile says under the gauge: "45%", or for the levels below 0
    // that mean something ("No limit", "Unknown", "Some remaining") those words.
    QString levelText() const;
    QSize sizeHint() const override { return {120, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    int m_level;
};

// An expander's chevron: points down when closed and turns half a turn to
// point up when open.
class Chevron : public QWidget {
    Q_OBJECT
public:
    Chevron(int size, ui::TextColour colour, QWidget *parent = nullptr);
    qreal angle() const { return m_angle; }
    void setAngle(qreal degrees);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::TextColour m_colour;
    qreal m_angle = 0;
};

// The header row of an expander: a checkable button around the header's
// content and a chevron, so a click, Space and the accessibility tree all
// see a toggle button and its state.
class ExpanderHeader : public QPushButton {
    Q_OBJECT
public:
    ExpanderHeader(QWidget *content, Chevron *chevron, bool highlightOnHover, QWidget *parent = nullptr);
    Chevron *chevron() const { return m_chevron; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Chevron *m_chevron;
    bool m_highlightOnHover;
};

// A header row that opens and closes its body with a 220 ms size animation,
// its chevron turning with it.
class FluentExpander : public QWidget {
    Q_OBJECT
public:
    FluentExpander(QWidget *header, const QList<QWidget *> &body, QColor accent, QWidget *parent = nullptr);
    bool isOpen() const { return m_header->isChecked(); }
    void toggle() { m_header->toggle(); }
    QWidget *body() const { return m_body; }
    ExpanderHeader *header() const { return m_header; }

private:
    void animate(bool open);

    ExpanderHeader *m_header;
    QWidget *m_body;
    QVariantAnimation *m_animation;
};

// A header row with a chevron; a tap shows or hides the body. Starts closed.
class NeuExpander : public QWidget {
    Q_OBJECT
public:
    NeuExpander(QWidget *header, QWidget *body, QWidget *parent = nullptr);
    bool isOpen() const { return m_header->isChecked(); }
    void toggle() { m_header->toggle(); }
    QWidget *body() const { return m_body; }
    ExpanderHeader *header() const { return m_header; }

private:
    ExpanderHeader *m_header;
    QWidget *m_body;
};

// A terminal-like log panel: a title bar with three lights, "Logs" and the
// queue text, and numbered, coloured lines. Lines that are new since the last
// update flash green briefly, and the view scrolls to its end.
class TerminalView : public QFrame {
    Q_OBJECT
public:
    TerminalView(const QStringList &lines, int height, const std::optional<QString> &queueText,
                 QWidget *parent = nullptr);
    void setLines(const QStringList &lines);
    QStringList displayedLines() const; // "  1 text" as shown
    QList<int> highlightedRows() const;
    // Line colour by content: errors salmon, warnings amber, the rest green.
    static QColor lineColour(const QString &line);
    static void setHighlightDurationMs(int ms);

private:
    void render();

    QStringList m_lines;
    QList<int> m_highlighted;
    bool m_updated = false;
    QListWidget *m_list;
    QTimer m_clearHighlight;
};

// The colour names a list of attribute words suggests ("Black", "Cyan", …).
QStringList parseColorNamesFromAttributes(const QStringList &words);
// The labels of `count` supply gauges, from the probes' labels, the target's
// attribute words, and defaults by count.
QStringList extractSupplyLabels(const Record &details, const std::optional<PrinterReport> &report, int count);

// What "Fix now" does for a failed step.
enum class FixAction { OpenPrinterSettings, OpenWebPage, RunAgain };
FixAction fixActionFor(const QString &stepId, bool hasWebPage);

// What the queue itself can be put right with, for "Fix now" on the printer's
// status: each set only when the queue's state calls for it.
struct QueueFixes {
    std::function<void()> resume;
    std::function<void()> cancelJobs;
};

// The failed (and unfinished) steps of the latest run, in a Critical and a
// Warning panel, each entry with its explanation, the fix and "Fix now".
class PrinterHealthSummaryCard : public QWidget {
    Q_OBJECT
public:
    PrinterHealthSummaryCard(PrinterHealthViewModel &model, UrlLauncher &launcher, QWidget *parent = nullptr,
                             QueueFixes queueFixes = {});
    QStringList criticalIds() const { return m_critical; }
    QStringList warningIds() const { return m_warning; }
    QList<FluentExpander *> entries() const;

private:
    QWidget *panel(const QString &title, QRgb status, char16_t icon, const QList<DiagnosticStep> &steps);
    // Does what "Fix now" does for the step; false when there was nothing to open.
    bool fix(const QString &stepId);

    // The queue fix "Fix now" runs for the step, if any.
    std::function<void()> queueFixFor(const QString &stepId) const;

    PrinterHealthViewModel &m_model;
    UrlLauncher &m_launcher;
    QueueFixes m_queueFixes;
    QStringList m_critical;
    QStringList m_warning;
};

// The friendly reading of the latest run: title, verdict, key facts, what to
// do, the supplies, and the advanced diagnostics with the recent log.
class PrinterHealthDetail : public QWidget {
    Q_OBJECT
public:
    PrinterHealthDetail(const PrinterReport &report, const Record &details, const std::optional<Record> &summary,
                        UrlLauncher &launcher, QWidget *parent = nullptr, QWidget *actions = nullptr);

    QString title() const { return m_title; }
    QString verdict() const { return m_verdict; }
    QList<SupplyTile *> supplyTiles() const;
    TerminalView *terminal() const { return m_terminal; }

private:
    QWidget *buildAdvancedDiagnostics(const PrinterReport &report, const Record &details);

    UrlLauncher &m_launcher;
    QString m_title;
    QString m_verdict;
    TerminalView *m_terminal = nullptr;
};

} // namespace quillmark
