#pragma once

#include <QDateTime>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class ErrorPanel;
class PrinterActions;
class PrinterAdmin;
class PrinterHealthViewModel;
class PrintingService;
class ServiceRegistry;
class SupportPanel;
class UrlLauncher;
class PrinterHealthSummaryCard;
class PrinterHealthDetail;
class PrinterStrip;
struct HealthVerdict;
struct QueueActions;
struct QueueFixes;
namespace ui {
class GradientButton;
class ToggleSwitch;
} // namespace ui

// The page's timer and clocks; tests shorten the one and set the others.
struct HealthPageTimings {
    int refreshIntervalMs = 60000;
    std::function<QTime()> clock = [] { return QTime::currentTime(); };
    // What a job's processing start is measured against.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    // A job processing for longer than this is offered for cancelling. A
    // working printer finishes an ordinary document in a minute or two and a
    // long one (a hundred pages at twenty a minute) in five; ten minutes leaves
    // room for that and a slow start, while a job still "printing" after it
    // has far more likely lost its device. Cancelling still asks first.
    qint64 stuckJobAfterSecs = 10 * 60;
};

// The Printer Health page: pick a printer, run the check (button, Ctrl+S,
// the 5-minute timer, selection with Auto-run), follow its steps, and read the
// verdict, the summary of failed steps and the friendly details. With no
// printer installed it says so and leads to setting one up.
class PrinterHealthPage : public QWidget {
    Q_OBJECT
public:
    using Timings = HealthPageTimings;

    // Builds the page over the platform's services in `registry`. The printer
    // list loads by startLoading() (after the window's first frame); the
    // page's widgets are built when it is first shown, or by finishBuilding().
    explicit PrinterHealthPage(ServiceRegistry &registry, QWidget *parent = nullptr);
    // Builds the page over a given view model (owned by the caller) and launcher.
    // `admin`, when given, lets the detail view act on the queue (resume,
    // cancel stuck jobs); `printing` adds the followed test page.
    PrinterHealthPage(PrinterHealthViewModel &model, UrlLauncher &launcher, QWidget *parent = nullptr,
                      Timings timings = Timings(), PrinterAdmin *admin = nullptr, PrintingService *printing = nullptr);
    ~PrinterHealthPage() override;

    PrinterHealthViewModel &model() const { return *m_model; }
    QComboBox *printerChoice() const { return m_printerChoice; }
    ui::GradientButton *runButton() const { return m_runButton; }
    ui::ToggleSwitch *autoRunSwitch() const { return m_autoRun; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QWidget *progressPanel() const { return m_progressPanel; }
    ErrorPanel *errorPanel() const { return m_errorPanel; }
    // What the page shows when no printer is installed; hidden otherwise.
    QWidget *noPrinterPanel() const { return m_noPrinterPanel; }
    QWidget *resultsPanel() const { return m_resultsPanel; }
    QWidget *metricPills() const { return m_pills; }
    PrinterHealthSummaryCard *summaryCard() const { return m_summaryCard; }
    PrinterHealthDetail *detailView() const { return m_detail; }
    SupportPanel *supportPanel() const { return m_supportPanel; }
    // The queue actions; null without a printer administration.
    PrinterActions *actions() const { return m_actions; }
    bool showsInlineSummary() const { return m_showInlineSummary; }
    // The strip of all printers above the target printer row; null until built.
    PrinterStrip *printerStrip() const { return m_strip; }

    // Whether the print system's events reach the window (the session's
    // listener runs in it), and each one as it comes: the strip of all
    // printers reads again on them instead of on its timer.
    void setPrinterEventsLive(bool live);
    void notePrinterEvent();

    // Loads the printer list, once; the widgets, built later, show the model
    // as it is by then.
    void startLoading();
    void finishBuilding();
    bool isBuilt() const { return m_column != nullptr; }

    // What the 60-second timer does on each tick.
    void refreshTick();
    // The keyboard shortcut (Ctrl+S / Meta+S).
    void runDiagnosticsIntent();
    // A tap on the metric pills.
    void tapMetricPills();

Q_SIGNALS:
    // The user asked to set a printer up (the Quick Setup page does that).
    void setUpPrinterRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startWork();
    void makeActions(PrinterAdmin *admin, PrintingService *printing);
    void build();
    QWidget *buildControlPanel();
    QWidget *buildNoPrinterPanel();
    void rebuild();
    void rebuildProgress();
    void rebuildError();
    void rebuildResults();
    bool isNewRun(qint64 stamp) const;
    void discardResults();
    void chooseInlineSummary(bool newRun, const HealthVerdict &verdict);
    QWidget *buildResultsPanel(const HealthVerdict &verdict);
    QWidget *buildResultsHeader(const HealthVerdict &verdict);
    QWidget *buildMetricPills(const HealthVerdict &verdict);
    // Whether the page may act on the queue the last run read.
    bool canActOn(const QString &queue) const;
    QueueFixes queueFixes(const QString &queue, const QueueActions &offered);
    PrinterHealthDetail *buildDetailView(const QString &queue, const QueueActions &offered);
    void startRun();
    // A card of the strip chosen: that printer selected and checked.
    void checkChosenPrinter(const QString &printer);
    void showDialog(const QString &text);

    std::unique_ptr<PrinterHealthViewModel> m_ownedModel;
    PrinterHealthViewModel *m_model;
    UrlLauncher *m_launcher;
    Timings m_timings;
    PrinterActions *m_actions = nullptr; // a child

    bool m_started = false;
    bool m_loadingStarted = false;
    bool m_openedOnce = false;
    bool m_showInlineSummary = false;
    QTimer m_refreshTimer;

    QScrollArea *m_scroller = nullptr;
    QVBoxLayout *m_column = nullptr;
    PrinterStrip *m_strip = nullptr;
    bool m_printerEventsLive = false;
    QComboBox *m_printerChoice = nullptr;
    ui::ToggleSwitch *m_autoRun = nullptr;
    ui::GradientButton *m_runButton = nullptr;
    bool m_refocusRunButton = false; // the run button had the focus when its run began
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressMessage = nullptr;
    QLabel *m_notCheckedNote = nullptr;
    QWidget *m_progressPanel = nullptr;
    QList<QWidget *> m_stepRows; // the checklist's rows, in step order
    QStringList m_stepRowIds;
    ErrorPanel *m_errorPanel = nullptr;
    QWidget *m_noPrinterPanel = nullptr;
    QWidget *m_resultsPanel = nullptr;
    QWidget *m_pills = nullptr;
    PrinterHealthSummaryCard *m_summaryCard = nullptr;
    PrinterHealthDetail *m_detail = nullptr;
    SupportPanel *m_supportPanel = nullptr;
    qint64 m_resultsStamp = -1; // the run whose results are on screen (its completion time)
};

} // namespace quillmark
