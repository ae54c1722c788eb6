#pragma once

#include "base/record.h"
#include "printer_health/fluent_expander.h"
#include "printer_health/models.h"
#include "printer_health/neu_expander.h"
#include "printer_health/section_card.h"
#include "printer_health/severity_badge.h"
#include "printer_health/supply_labels.h"
#include "printer_health/supply_tile.h"
#include "printer_health/terminal_view.h"
#include "printer_health/themed_panel.h"
#include "ui/labels.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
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
    // The address a step's fix opens (the printer's web page, the scheduler's
    // page the printer settings fall back on); empty for the other fixes.
    QUrl fixAddress(const QString &stepId) const;

    // The queue fix "Fix now" runs for the step, if any.
    std::function<void()> queueFixFor(const QString &stepId) const;

    PrinterHealthViewModel &m_model;
    UrlLauncher &m_launcher;
    QueueFixes m_queueFixes;
    QStringList m_critical;
    QStringList m_warning;
};

// The friendly reading of the latest run: title, verdict, key facts, what to
// do, the supplies, and the advanced diagnostics with the recent log. The
// title is the queue's name: the one the run read, else `checkedPrinter`, the
// one it was asked to read.
class PrinterHealthDetail : public QWidget {
    Q_OBJECT
public:
    PrinterHealthDetail(const PrinterReport &report, const Record &details, const std::optional<Record> &summary,
                        UrlLauncher &launcher, QWidget *parent = nullptr, QWidget *actions = nullptr,
                        const QString &checkedPrinter = QString());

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
