/*
 * Puts printer diagnostics on screen by starting runs on the view model and redrawing from what
 * the model then holds. The run button, shortcut, timer, strip cards, retry and first opening all
 * end in runHealthCheck(), and none of them waits for the answer. The model's changed signal leads
 * to rebuild(), which brings controls, checklist, error and results in line with the model. Since
 * rebuild() uses the widgets unchecked, build() connects that signal only once they exist, while
 * the refresh timer works on the model alone and runs from construction. Results are replaced only
 * when their stamp changes; the controls are updated in place.
 */
#include "printer_health/printer_health_page.h"

#include "base/logging.h"
#include "base/service_registry.h"
#include "platform/launcher/url_launcher.h"
#include "platform/printing/printer_admin.h"
#include "platform/printing/printing_service.h"
#include "platform/probes/probe_toolkit.h"
#include "printer_health/format_utils.h"
#include "printer_health/health_page_widgets.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_actions.h"
#include "printer_health/printer_ffi_interface.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "printer_health/printer_strip.h"
#include "printer_health/record_keys.h"
#include "ui/app_theme.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/flow_layout.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "widget/SupportPanel.h"
#include "widget/error_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmark {

using ui::iconLabel;
using ui::makeLabel;

namespace {

using namespace health_page;

// The queue the last run read (no name when it read none), and what its state
// calls for.
struct RunQueue {
    QString name;
    QueueActions offered;
};

// The offer is worked out when the results panel is built, against timings.now() at that moment,
// and stays as it is until the panel is built again. With no report, or no target record in it,
// the name stays empty, which canActOn() takes as nothing to act on.
RunQueue queueOfLastRun(const PrinterHealthViewModel &model, const HealthPageTimings &timings)
{
    const std::optional<Record> target =
        model.lastReport() ? recordOf(model.lastReport()->metrics.value(keys::targetInfo)) : std::nullopt;
    if (!target)
        return {};
    return {target->value(keys::printerName).toString(),
            queueActionsFor(*target, timings.now(), timings.stuckJobAfterSecs)};
}

// Warnings or critical failures: what the summary card names and a tap on the
// pills opens it for.
bool hasFailures(const HealthVerdict &verdict)
{
    return verdict.warnings + verdict.critical >= 1;
}

// The scrolling column's content. It hides its layout's height-for-width from
// the scroll area, which would otherwise size the column by preferred heights
// of wrapped texts and squeeze rows below their minimum. Its least height is
// what its rows need at the width it has, wrapped texts with all their lines:
// a column that scrolls is never shorter than that.
class ColumnContent : public QWidget {
public:
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSizeHint() const override
    {
        QSize least = QWidget::minimumSizeHint();
        // At width 0 no line count can be worked out, so the base hint stands. Otherwise the
        // larger height wins: a hint of 500 with rows that need 620 at the present width gives
        // 620.
        if (layout() && layout()->hasHeightForWidth() && width() > 0)
            least.setHeight(std::max(least.height(), layout()->totalHeightForWidth(width())));
        return least;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The least height is computed from the width alone, so a change of height needs no new
        // layout. Asking for one anyway would let the layout's own resizing set off another pass.
        if (event->oldSize().width() != width())
            updateGeometry(); // wrapped texts take another number of lines
    }
};

} // namespace

PrinterHealthPage::PrinterHealthPage(ServiceRegistry &registry, QWidget *parent) : QWidget(parent)
{
    // The model belongs to the page here, but the rest of the class goes through m_model and need
    // not know who owns it. It has to be set before makeActions(), which dereferences it. No
    // widgets are built yet; showEvent() gets to that through finishBuilding().
    m_ownedModel = std::make_unique<PrinterHealthViewModel>(registry.get<Spooler>(), ProbeSeams::of(registry));
    m_model = m_ownedModel.get();
    m_launcher = &registry.get<UrlLauncher>();
    // Both services are optional and are fetched only when registered. Without an administration
    // m_actions stays null, and a printing service alone changes nothing.
    makeActions(registry.isRegistered<PrinterAdmin>() ? &registry.get<PrinterAdmin>() : nullptr,
                registry.isRegistered<PrintingService>() ? &registry.get<PrintingService>() : nullptr);
    startWork();
}

PrinterHealthPage::PrinterHealthPage(PrinterHealthViewModel &model, UrlLauncher &launcher, QWidget *parent,
                                     Timings timings, PrinterAdmin *admin, PrintingService *printing)
    : QWidget(parent), m_model(&model), m_launcher(&launcher), m_timings(std::move(timings))
{
    // The caller's model has to outlive the page, because the destructor still disconnects from
    // it.
    makeActions(admin, printing);
    startWork();
    finishBuilding();
}

void PrinterHealthPage::makeActions(PrinterAdmin *admin, PrintingService *printing)
{
    if (admin)
        m_actions = new PrinterActions(*admin, *m_model, printing, this);
}

PrinterHealthPage::~PrinterHealthPage()
{
    // The members, an owned model among them, are destroyed after this body, and the child widgets
    // later still. Cutting the connection first keeps a late changed signal from running rebuild()
    // on a page that is half gone.
    m_refreshTimer.stop();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
}

void PrinterHealthPage::startWork()
{
    setObjectName(QStringLiteral("printerHealthPage"));
    // The page itself must be able to hold the focus: showEvent() gives it the focus for the
    // shortcut, and rebuild() parks it here while the run button is disabled.
    setFocusPolicy(Qt::StrongFocus);
    m_refreshTimer.setInterval(m_timings.refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &PrinterHealthPage::refreshTick);
    m_refreshTimer.start();
    m_started = true;
}

void PrinterHealthPage::startLoading()
{
    // Nothing resets the flag, so later calls do nothing, even if the first load ended in an
    // error.
    if (m_loadingStarted)
        return;
    m_loadingStarted = true;
    QCoro::Task<> loading = m_model->loadPrinters(); // not awaited: the page follows the model
    Q_UNUSED(loading);
}

void PrinterHealthPage::finishBuilding()
{
    // Building first lets the page see the model's changes as the list loads. If startLoading()
    // was called earlier, the rebuild() that ends build() picks up whatever has arrived by then.
    if (!isBuilt())
        build();
    startLoading();
}

void PrinterHealthPage::build()
{

    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column sits in a plain wrapper whose layout asks ColumnContent about height-for-width
    // and is told there is none. The scroll area therefore goes by the minimum size hint, which
    // already counts the wrapped lines.
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    auto *content = new ColumnContent;
    outerLayout->addWidget(content);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 20, 24, 20);
    m_column->setSpacing(16);
    m_column->addWidget(makeLabel(QStringLiteral("Printer Health"), 24, QFont::Bold, Qt::white));
    m_strip = new PrinterStrip(m_model->spooler(), m_model->seams().resolver, m_model->seams().device,
                               PrinterStripTimings{m_timings.refreshIntervalMs});
    // setPrinterEventsLive() may have been called before there was a strip, so the remembered
    // value is handed over here.
    m_strip->setEventsLive(m_printerEventsLive);
    connect(m_strip, &PrinterStrip::printerChosen, this, &PrinterHealthPage::checkChosenPrinter);
    m_column->addWidget(m_strip);
    m_column->addWidget(buildControlPanel());
    m_noPrinterPanel = buildNoPrinterPanel();
    m_column->addWidget(m_noPrinterPanel);
    m_column->addStretch(1);
    m_scroller->setWidget(outer);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroller);

    m_supportPanel = new SupportPanel(QStringLiteral("Facing Issues?"), QStringLiteral("We'll resolve it for you."),
                                      QStringLiteral("Connect With Us"), this);
    // The panel floats over the page's bottom and leaves room under the
    // content for itself, so the log and the last facts scroll into view.
    m_supportPanel->attachTo(this, m_scroller);

    for (const QKeySequence &keys : {QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Meta+S"))}) {
        auto *shortcut = new QShortcut(keys, this);
        // The shortcut fires only while the focus is on the page or on a widget inside it, so it
        // stays silent when another part of the window has the focus.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &PrinterHealthPage::runDiagnosticsIntent);
    }

    // This comes after everything rebuild() touches has been created. The direct call then shows
    // what the model already holds, for which no further signal may come.
    connect(m_model, &PrinterHealthViewModel::changed, this, &PrinterHealthPage::rebuild);
    rebuild();
}

QWidget *PrinterHealthPage::buildControlPanel()
{
    auto *panel = new ui::Card(ui::ThemeRole::Surface);
    panel->setObjectName(QStringLiteral("controlPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(14);

    QLabel *caption = makeLabel(QStringLiteral("Target printer:"), 14, QFont::DemiBold, ui::ThemeRole::OnSurface);
    m_printerChoice = new QComboBox;
    m_printerChoice->setObjectName(QStringLiteral("printerChoice"));
    m_printerChoice->setPlaceholderText(QStringLiteral("Select printer"));
    m_printerChoice->setMinimumWidth(200);
    // A long printer name is cut inside the box rather than widening the page.
    m_printerChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_printerChoice->setMinimumContentsLength(12);
    m_printerChoice->setFont(ui::textFont(14));
    // activated is sent for the user's choice only. When rebuild() sets the index from the model,
    // nothing comes back here, so the two do not chase each other.
    connect(m_printerChoice, &QComboBox::activated, this, [this](int index) {
        const QString name = m_printerChoice->itemText(index);
        QCoro::Task<> selecting = m_model->selectPrinter(name);
        Q_UNUSED(selecting);
    });
    auto *autoRun = new QWidget;
    auto *autoRunRow = new QHBoxLayout(autoRun);
    autoRunRow->setContentsMargins(0, 0, 0, 0);
    autoRunRow->setSpacing(12);
    autoRunRow->addWidget(makeLabel(QStringLiteral("Auto-run"), 14, QFont::Normal, ui::ThemeRole::OnSurface));
    m_autoRun = new ui::ToggleSwitch;
    m_autoRun->setObjectName(QStringLiteral("autoRun"));
    // clicked, unlike toggled, is not sent by setChecked(), so rebuild() can copy the model's
    // value into the switch without writing it back to the model.
    connect(m_autoRun, &QAbstractButton::clicked, this, [this](bool on) { m_model->setAutoRunOnSelect(on); });
    autoRunRow->addWidget(m_autoRun);
    column->addWidget(new TargetRow(caption, m_printerChoice, autoRun));

    auto *runRow = new QHBoxLayout;
    runRow->setSpacing(16);
    m_runButton = new ui::GradientButton(QStringLiteral("Run Diagnostics"), ui::icons::playArrow);
    m_runButton->setObjectName(QStringLiteral("runDiagnostics"));
    // rebuild() disables the button during a run, but only once the model has reported the change.
    // The check covers a click that gets in before that.
    connect(m_runButton, &QAbstractButton::clicked, this, [this] {
        if (!m_model->isRunning())
            startRun();
    });
    runRow->addWidget(m_runButton, 0, Qt::AlignTop);
    auto *progress = new QVBoxLayout;
    progress->setSpacing(4);
    m_progressBar = new QProgressBar;
    // The bar counts in thousandths, so rebuild() multiplies the model's progress by 1000: 0.375
    // puts the bar at 375.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(8);
    m_progressMessage = makeLabel(QString(), 12, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    m_progressMessage->setObjectName(QStringLiteral("progressMessage"));
    progress->addWidget(m_progressBar);
    progress->addWidget(m_progressMessage);
    // Where the progress goes while a run is under way: that the printer
    // chosen has no results yet (none of another printer's stand for it).
    m_notCheckedNote = makeLabel(QString(), 13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    m_notCheckedNote->setObjectName(QStringLiteral("notCheckedNote"));
    progress->addWidget(m_notCheckedNote, 0, Qt::AlignVCenter);
    runRow->addLayout(progress, 1);
    column->addLayout(runRow);

    // The checklist of the run under way.
    m_progressPanel = new QWidget;
    m_progressPanel->setObjectName(QStringLiteral("progressPanel"));
    column->addWidget(m_progressPanel);
    auto *progressLayout = new QVBoxLayout(m_progressPanel);
    progressLayout->setContentsMargins(0, 4, 0, 0);
    progressLayout->setSpacing(6);
    return panel;
}

QWidget *PrinterHealthPage::buildNoPrinterPanel()
{
    auto *panel = new ui::Card(ui::ThemeRole::Surface);
    panel->setObjectName(QStringLiteral("noPrinterPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 22);
    column->setSpacing(8);
    column->addWidget(iconLabel(ui::icons::print, 56, ui::ThemeRole::Emblem), 0, Qt::AlignHCenter);
    auto *title = makeLabel(noPrinterInstalledText(), 18, QFont::Bold, ui::ThemeRole::OnSurface);
    title->setObjectName(QStringLiteral("noPrinterTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *advice = makeLabel(noPrinterInstalledAdvice(), 13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    advice->setWordWrap(true);
    advice->setAlignment(Qt::AlignHCenter);
    column->addWidget(advice);
    column->addSpacing(6);
    auto *setUp = new ui::GradientButton(QStringLiteral("Set up a printer"), ui::icons::search);
    setUp->setObjectName(QStringLiteral("setUpPrinter"));
    // The signal is passed straight on. The page opens nothing itself, so whoever holds the page
    // has to connect to setUpPrinterRequested.
    connect(setUp, &QAbstractButton::clicked, this, &PrinterHealthPage::setUpPrinterRequested);
    column->addWidget(setUp, 0, Qt::AlignHCenter);
    panel->hide();
    return panel;
}

void PrinterHealthPage::checkChosenPrinter(const QString &printer)
{
    // A run under way goes on: its printer's results come first.
    if (m_model->isRunning())
        return;
    QCoro::Task<> run = m_model->runHealthCheck(printer); // selects it; errors show through the model
    Q_UNUSED(run);
}

void PrinterHealthPage::setPrinterEventsLive(bool live)
{
    m_printerEventsLive = live;
    if (m_strip)
        m_strip->setEventsLive(live);
}

void PrinterHealthPage::notePrinterEvent()
{
    // An event that comes before the strip is built is dropped, not stored.
    if (m_strip)
        m_strip->noteEvent();
}

void PrinterHealthPage::startRun()
{
    QCoro::Task<> run = m_model->runHealthCheck(); // the selected printer; errors show through the model
    Q_UNUSED(run);
}

void PrinterHealthPage::rebuild()
{
    const bool running = m_model->isRunning();

    // Control panel.
    const QStringList printers = m_model->printers();
    QStringList shown;
    for (int i = 0; i < m_printerChoice->count(); ++i)
        shown << m_printerChoice->itemText(i);
    // The box is refilled only when the names or their order differ, so the frequent rebuilds
    // during a run leave it alone. Refilling upsets the current index, which is why the index is
    // put right afterwards.
    if (shown != printers) {
        m_printerChoice->clear();
        m_printerChoice->addItems(printers);
    }
    // With no selection, or a selected name that is not in the list, the index is -1 and the box
    // shows its placeholder.
    const int selected = m_model->selectedPrinter() ? int(printers.indexOf(*m_model->selectedPrinter())) : -1;
    if (m_printerChoice->currentIndex() != selected)
        m_printerChoice->setCurrentIndex(selected);
    m_printerChoice->setEnabled(!running && !printers.isEmpty());
    // A print system that did not list its printers did not say it has none.
    const bool noneInstalled = printers.isEmpty() && m_model->noPrinterInstalled() && !m_model->errorMessage();
    m_printerChoice->setPlaceholderText(noneInstalled ? QStringLiteral("No printer installed")
                                                      : QStringLiteral("Select printer"));
    m_autoRun->setChecked(m_model->autoRunOnSelect());
    m_strip->setSelectedPrinter(m_model->selectedPrinter());
    // The button goes inert for the run: keyboard focus stays on the page
    // (its shortcut works there) rather than move to the next button, and
    // comes back to the button when the run is over.
    if (running && m_runButton->hasFocus()) {
        setFocus();
        m_refocusRunButton = true;
    }
    m_runButton->setEnabled(!running);
    // The flag is read only once the run is over, and reading it clears it, so the focus is given
    // back at most once for each run. If the user has moved to another widget meanwhile, the focus
    // stays there. The button must be enabled by now, since a disabled widget cannot take the
    // focus.
    if (!running && std::exchange(m_refocusRunButton, false) && (hasFocus() || !QApplication::focusWidget()))
        m_runButton->setFocus();
    m_progressBar->setVisible(running);
    m_progressMessage->setVisible(running);
    m_progressBar->setValue(int(m_model->progress() * 1000));
    m_progressMessage->setText(m_model->progressMessage());
    // A printer without results gets the note only when no error explains why, as the error has a
    // panel of its own. The condition also includes that a printer is selected, which the
    // dereference below relies on.
    const bool notChecked =
        !running && m_model->selectedPrinter() && !m_model->diagnosticsSummary() && !m_model->errorMessage();
    m_notCheckedNote->setText(
        notChecked ? QStringLiteral("%1 has not been checked yet.").arg(*m_model->selectedPrinter()) : QString());
    m_notCheckedNote->setVisible(notChecked);

    rebuildProgress();
    rebuildError();
    ui::setShown(m_noPrinterPanel, !running && m_model->noPrinterInstalled());
    rebuildResults();

    // Opening the page checks the selected printer once, when nothing has run yet.
    if (isVisible() && !m_openedOnce && m_model->selectedPrinter() && !running && !m_model->diagnosticsSummary()) {
        // Set before the run starts: a changed signal sent while it is starting re-enters
        // rebuild(), which would otherwise start a second run.
        m_openedOnce = true;
        startRun();
    }
}

void PrinterHealthPage::rebuildProgress()
{
    const QList<DiagnosticStep> steps = m_model->diagnosticsSteps();
    const bool show = m_model->isRunning() && !steps.isEmpty();
    m_progressPanel->setVisible(show);
    if (!show)
        return;

    // Rows are updated in place; only a different list of steps rebuilds them.
    QStringList ids;
    for (const DiagnosticStep &step : steps)
        ids << step.id;
    QLayout *layout = m_progressPanel->layout();
    // The ids are kept between runs, so a later run with the same steps in the same order reuses
    // its rows.
    if (m_stepRowIds != ids) {
        // takeAt() hands over the layout item but not the widget in it, so the two are disposed of
        // separately.
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        auto *header = new QWidget(m_progressPanel);
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 4);
        headerRow->addWidget(
            makeLabel(QStringLiteral("Diagnostics progress"), 15, QFont::Bold, ui::ThemeRole::OnSurface), 1);
        auto *ring = new Ring(28, false);
        ring->setObjectName(QStringLiteral("progressRing"));
        headerRow->addWidget(ring);
        layout->addWidget(header);
        m_stepRows.clear();
        for (const DiagnosticStep &step : steps) {
            auto *row = new StepRow(step.id, m_progressPanel);
            layout->addWidget(row);
            m_stepRows << row;
        }
        m_stepRowIds = ids;
    }
    if (auto *ring = m_progressPanel->findChild<Ring *>(QStringLiteral("progressRing")))
        ring->setValue(m_model->progress());
    // The id lists are equal by now, so there is one row for each step at the same index. The cast
    // holds because only StepRow objects are put into m_stepRows.
    for (int i = 0; i < steps.size(); ++i)
        static_cast<StepRow *>(m_stepRows[i])->showStep(steps[i]);
}

void PrinterHealthPage::rebuildError()
{
    const std::optional<QString> &error = m_model->errorMessage();
    if (!error) {
        if (m_errorPanel) {
            // Deleted later rather than at once, because a retry click can lead here while the
            // panel is still sending its own signal.
            m_errorPanel->deleteLater();
            m_errorPanel = nullptr;
        }
        return;
    }
    if (m_errorPanel) {
        m_errorPanel->setMessage(*error);
        return;
    }
    auto *panel = new ErrorPanel(*error);
    connect(panel, &ErrorPanel::retryRequested, this, [this] { startRun(); });
    m_errorPanel = panel;
    // Index 0 is the page title and 1 the strip, so the error goes right under the strip and
    // pushes the control panel down. Adding a widget above them means changing this number.
    m_column->insertWidget(2, panel);
}

void PrinterHealthPage::rebuildResults()
{
    const bool show = !m_model->isRunning() && m_model->diagnosticsSummary().has_value();
    // The completion time in milliseconds stands for the run, and -1 for no results to show. A run
    // under way therefore takes the earlier results off the screen at its first rebuild.
    const qint64 stamp = show ? m_model->completedAt().toMSecsSinceEpoch() : -1;
    if (stamp == m_resultsStamp && (!show || m_resultsPanel))
        return; // the same results are on screen
    const bool newRun = isNewRun(stamp);
    m_resultsStamp = stamp;
    discardResults();
    if (!show) {
        // Without results the card's state is forgotten, so the user's choice for one run does not
        // carry over to the next.
        m_showInlineSummary = false;
        return;
    }
    const HealthVerdict verdict = countVerdict(m_model->diagnosticsSteps(), m_model->diagnosticsSummary());
    chooseInlineSummary(newRun, verdict);
    m_resultsPanel = buildResultsPanel(verdict);
    m_column->insertWidget(m_column->count() - 1, m_resultsPanel); // above the column's closing stretch
}

// While a run is under way the stamp on record is -1, so its completion time then counts as new,
// even if it equals the one before. Going from -1 to 1000 is a new run; from 1000 to -1 is not, as
// nothing is shown; from -2 to 1000 is a tap.
bool PrinterHealthPage::isNewRun(qint64 stamp) const
{
    // -2 marks the rebuild a tap on the pills asks for: the same run, with the
    // card as the user has just set it.
    return stamp != m_resultsStamp && stamp >= 0 && m_resultsStamp != -2;
}

void PrinterHealthPage::discardResults()
{
    if (!m_resultsPanel)
        return;
    // The deletion waits for the event loop, so hiding keeps the old results from being seen
    // beside the new ones until then.
    m_resultsPanel->hide();
    m_resultsPanel->deleteLater(); // may be inside one of its own handlers
    m_resultsPanel = nullptr;
    // These widgets live inside the panel and go with it. Cleared here, their accessors return
    // null instead of a pointer to a deleted widget.
    m_pills = nullptr;
    m_summaryCard = nullptr;
    m_detail = nullptr;
}

// One warning in a new run opens the card. A tap then turns the flag off, and as the rebuild after
// it is not a new run, the flag stays off. With no warnings and no critical failures the flag ends
// up false whatever it was.
void PrinterHealthPage::chooseInlineSummary(bool newRun, const HealthVerdict &verdict)
{
    // New results with a warning or a critical failure open with them named.
    if (newRun)
        m_showInlineSummary = hasFailures(verdict);
    // Without a failure there is nothing for the card to name.
    if (!hasFailures(verdict))
        m_showInlineSummary = false;
}

QWidget *PrinterHealthPage::buildResultsPanel(const HealthVerdict &verdict)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("resultsPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(buildResultsHeader(verdict));
    const RunQueue queue = queueOfLastRun(*m_model, m_timings);
    // The card and the detail view depend on different things: the card on the flag, the detail
    // view on a report. A run that left a summary but no report can still show its verdict, pills
    // and card.
    if (m_showInlineSummary) {
        m_summaryCard =
            new PrinterHealthSummaryCard(*m_model, *m_launcher, nullptr, queueFixes(queue.name, queue.offered));
        column->addWidget(m_summaryCard);
    }
    if (m_model->lastReport()) {
        m_detail = buildDetailView(queue.name, queue.offered);
        column->addWidget(m_detail);
    }
    return panel;
}

QWidget *PrinterHealthPage::buildResultsHeader(const HealthVerdict &verdict)
{
    auto *card = new ui::Card(ui::ThemeRole::Surface);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 14, 20, 16);
    column->setSpacing(12);
    auto *title = new QHBoxLayout;
    QLabel *heading = makeLabel(QStringLiteral("Last diagnostics summary"), 16, QFont::Bold, ui::ThemeRole::OnSurface);
    heading->setWordWrap(true); // on a narrow card, in two lines beside the badge
    title->addWidget(heading, 1);
    auto *badge = new SeverityBadge(verdict.severity(), verdict.text());
    badge->setObjectName(QStringLiteral("verdictBadge"));
    title->addWidget(badge);
    column->addLayout(title);
    m_pills = buildMetricPills(verdict);
    column->addWidget(m_pills);
    return card;
}

QWidget *PrinterHealthPage::buildMetricPills(const HealthVerdict &verdict)
{
    // Valid only while the model has a summary. rebuildResults() makes sure of that before it
    // builds the panel.
    const Record &summary = *m_model->diagnosticsSummary();
    auto *pills = new PillRow;
    pills->setObjectName(QStringLiteral("metricPills"));
    pills->setTappable(hasFailures(verdict));
    // The tap replaces the whole results panel, and with it this row, while the row's handler is
    // still running. That works because discardResults() defers the deletion.
    pills->onTap = [this] { tapMetricPills(); };
    ui::FlowLayout *row = pills->flow();
    row->setContentsMargins(4, 4, 4, 4); // room for the focus look
    row->addWidget(metricPill(ui::icons::listAlt, QStringLiteral("Total"), QString::number(verdict.total)));
    row->addWidget(metricPill(ui::icons::checkCircle, QStringLiteral("Passed"), QString::number(verdict.passed),
                              ui::colors::statusGreen));
    row->addWidget(metricPill(ui::icons::warning, QStringLiteral("Warning"), QString::number(verdict.warnings),
                              ui::colors::statusOrange));
    row->addWidget(metricPill(ui::icons::error, QStringLiteral("Critical"), QString::number(verdict.critical),
                              ui::colors::statusRed));
    // Milliseconds become seconds with two decimals, so 2500 reads as 2.50 s.
    const double seconds = summary.value(keys::durationMs).toDouble() / 1000.0;
    row->addWidget(metricPill(ui::icons::timer, QStringLiteral("Duration"),
                              QString::number(seconds, 'f', 2) + QStringLiteral(" s"), std::nullopt));
    row->addWidget(
        metricPill(ui::icons::event, QStringLiteral("Completed"), formatTimestamp(summary.value(keys::completedAt))));
    return pills;
}

bool PrinterHealthPage::canActOn(const QString &queue) const
{
    return m_actions && !queue.isEmpty();
}

QueueFixes PrinterHealthPage::queueFixes(const QString &queue, const QueueActions &offered)
{
    // A fix that is not offered, or all of them when the page cannot act on the queue, stays an
    // empty function.
    QueueFixes fixes;
    if (!canActOn(queue))
        return fixes;
    // The callbacks are handed out and may be called later, so they hold the page through a
    // QPointer, which turns null when the page is destroyed, and keep their own copy of the queue
    // name. m_actions needs no check in them: canActOn() has found it set, and nothing clears it
    // afterwards.
    QPointer<PrinterHealthPage> self(this);
    if (offered.resume)
        fixes.resume = [self, queue] {
            if (self) {
                QCoro::Task<> resuming = self->m_actions->resume(queue);
                Q_UNUSED(resuming); // runs on; the detail view shows the answer
            }
        };
    if (offered.cancelJobs)
        fixes.cancelJobs = [self, queue] {
            if (self) {
                QCoro::Task<> cancelling = self->m_actions->cancelStuckJobs(queue, self->window());
                Q_UNUSED(cancelling);
            }
        };
    return fixes;
}

PrinterHealthDetail *PrinterHealthPage::buildDetailView(const QString &queue, const QueueActions &offered)
{
    // A null panel leaves the detail view without actions. The report dereferenced below is one
    // buildResultsPanel() has already checked for.
    QWidget *actions = canActOn(queue) ? buildPrinterActionsPanel(*m_actions, queue, offered) : nullptr;
    // The results on show are always the selected printer's.
    return new PrinterHealthDetail(*m_model->lastReport(), m_model->friendlyDetails(), m_model->diagnosticsSummary(),
                                   *m_launcher, nullptr, actions, m_model->selectedPrinter().value_or(QString()));
}

void PrinterHealthPage::tapMetricPills()
{
    // The pills are tappable only with failures, but this method is public and can be called
    // without them.
    if (!hasFailures(countVerdict(m_model->diagnosticsSteps(), m_model->diagnosticsSummary())))
        return;
    m_showInlineSummary = !m_showInlineSummary;
    // No run has this stamp, so rebuildResults() cannot take the results for the ones on screen,
    // and isNewRun() leaves the flag just flipped as it is.
    m_resultsStamp = -2; // rebuild the results with or without the card
    rebuildResults();
}

void PrinterHealthPage::refreshTick()
{
    if (!m_model->selectedPrinter() || m_model->isRunning())
        return;
    // The minute of the clock decides, not the time since the last run: a tick at 10:05 starts a
    // run, one at 10:07 does not. With the default interval of 60 seconds this gives about one run
    // in five minutes. A much shorter interval could start several within one matching minute.
    if (m_timings.clock().minute() % 5 != 0)
        return;
    startRun();
}

void PrinterHealthPage::runDiagnosticsIntent()
{
    if (m_model->isRunning()) {
        showDialog(QStringLiteral("A diagnostics run is already in progress."));
        return;
    }
    // showDialog() does not wait for the user, so the run starts while the message is still open.
    showDialog(QStringLiteral("Starting diagnostics (triggered by Ctrl+S) ..."));
    startRun();
}

void PrinterHealthPage::showDialog(const QString &text)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("diagnosticsDialog"));
    dialog->setWindowTitle(QStringLiteral("Diagnostics"));
    // Each call makes a new dialog, which deletes itself once it is accepted or closed. The page
    // as parent only covers the case that the page goes first.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(14);
    column->addWidget(
        makeLabel(QStringLiteral("Diagnostics"), 18, QFont::Bold, dialog->palette().color(QPalette::WindowText)));
    auto *message = makeLabel(text, 14, QFont::Normal, dialog->palette().color(QPalette::WindowText));
    message->setObjectName(QStringLiteral("dialogText"));
    column->addWidget(message);
    auto *ok = new ui::GradientButton(QStringLiteral("OK"));
    connect(ok, &QAbstractButton::clicked, dialog, &QDialog::accept);
    // The main Return key and the keypad's Enter are different keys to Qt, so each has its own
    // shortcut.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(keys, dialog), &QShortcut::activated, dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignRight);
    // open() blocks input to the parent window but returns at once, unlike exec(), so no nested
    // event loop runs here.
    dialog->open();
    ok->setFocus();
}

void PrinterHealthPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // This runs each time the page is shown, but building and loading happen only the first time.
    finishBuilding();
    setFocus(); // so the shortcut works without a click
    // The first automatic check needs a visible page. A page built before it was shown has passed
    // over that check, so the model is gone through once more here.
    rebuild();
}

} // namespace quillmark
