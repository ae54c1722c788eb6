#pragma once

#include "Print/platform_settings.h"
#include "Print/print_choices.h"
#include "platform/printing/printing_service.h"

#include <QMap>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace quillmark {

class PrinterSelector;
class StandardActionsCard;
class SupportPanel;

class ErrorPanel;
class NeuButton;
class PrinterAdmin;
namespace ui {
class Spinner;
} // namespace ui

// Durations of the Print Paper screen; tests shorten them.
struct PrintingPaperTimings {
    int progressDelayMs = 80; // the progress panel shows this long before the print system is asked
    int toggleAnimationMs = 220;
    int noticeMs = 4000;
};

// What a print asks for beside its options: the pages and the scaling.
struct PrintJobSettings {
    int copies = 1;
    std::optional<PageRange> pageRange; // none: all pages
    PrintScaling scaling;
};

// The Print Paper screen: a printer chosen from the installed ones (the
// default at first), a PDF file, the print options, and "Print" or "Print PDF
// and Track Status". It lists the printers, follows the chosen printer's job
// list and loads its capabilities as soon as it starts. While the print
// system does not list its printers, the screen says why and offers Retry.
// Its widgets are built when it is first shown, or when one is asked for;
// the state it keeps until then shows once they are.
class PrintingScreen : public QWidget {
    Q_OBJECT
public:
    // With `admin`, the status dialog of a tracked print offers to resume a paused printer.
    PrintingScreen(PrintingService &service, PrinterAdmin *admin, PrintingPaperTimings timings,
                   QWidget *parent = nullptr);
    ~PrintingScreen() override;

    // Lists the printers; only the first call does anything.
    void start();
    // Builds the widgets and shows the state in them; only the first call does anything.
    void finishBuilding();
    bool isBuilt() const { return m_listingFailure != nullptr; } // the last one built
    QScrollArea *scroller()
    {
        finishBuilding();
        return m_scroller;
    }
    // Where the notices show: the page, over its support panel too.
    QWidget *noticeHost();

    // _PrintingScreenState
    const QList<Printer> &printers() const { return _printers; }
    const std::optional<Printer> &selectedPrinter() const { return _selectedPrinter; }
    JobListStream *jobsSubscription() const { return _jobsSubscription.get(); }
    int jobListsReceived() const { return m_jobListsReceived; }
    const std::optional<PrinterCapabilities> &capabilities() const { return _capabilities; }
    const std::optional<PaperSize> &selectedPaperSize() const { return _selectedPaperSize; }
    const std::optional<MediaChoice> &selectedPaperSource() const { return _selectedPaperSource; }
    const PlatformSettingsValues &options() const { return m_options; }
    bool collate() const { return _collate; }
    bool isLoadingPrinters() const { return _isLoadingPrinters; }
    // Why the print system did not list its printers, while it does not.
    const std::optional<QString> &listingError() const { return m_listingError; }
    bool isLoadingCapabilities() const { return m_options.loadingCapabilities; }
    ScalingChoice scaling() const { return _scaling; }
    const std::optional<QString> &selectedPdfPath() const { return _selectedPdfPath; }

    PrinterSelector *printerSelector()
    {
        finishBuilding();
        return m_selector;
    }
    StandardActionsCard *actionsCard()
    {
        finishBuilding();
        return m_card;
    }
    PlatformSettings *settingsCard()
    {
        finishBuilding();
        return m_settings;
    }
    QLabel *noSelectionText()
    {
        finishBuilding();
        return m_noSelection;
    }
    QWidget *emptyState()
    {
        finishBuilding();
        return m_empty;
    }
    NeuButton *emptyRefreshButton()
    {
        finishBuilding();
        return m_emptyRefresh;
    }
    ErrorPanel *listingFailure()
    {
        finishBuilding();
        return m_listingFailure;
    }
    ui::Spinner *loadingSpinner()
    {
        finishBuilding();
        return m_spinner;
    }

    QCoro::Task<> _refreshPrinters();
    void _onPrinterSelected(const std::optional<Printer> &printer);
    QCoro::Task<> _fetchWindowsCapabilities();
    QCoro::Task<> _selectPdfFile();
    std::optional<PrintJobSettings> _parsePrintJobSettings();
    // Whether the settings' page range fits the chosen document; a notice
    // says so when it does not.
    bool pageRangeFits(const std::optional<PageRange> &range);
    QList<PrintOption> _buildPrintOptions(const QMap<QString, QString> &cupsOptions = {}) const;
    QCoro::Task<> _printPdf(QMap<QString, QString> cupsOptions = {});
    QCoro::Task<> _printPdfAndTrack();
    QCoro::Task<> _showWindowsCapabilities();
    QCoro::Task<> _openPrinterProperties();
    void _showToast(const QString &message, bool isError = false);

    void setVisible(bool visible) override;

private:
    void build();
    QWidget *buildEmptyState(QWidget *parent);
    void connectCards();
    void _subscribeToJobs();
    void storeOption(PlatformSettings::Field field, const QVariant &value);
    void redraw();

    PrintingService &m_service;
    PrinterAdmin *m_admin;
    PrintingPaperTimings m_timings;
    bool m_started = false;

    QList<Printer> _printers;
    std::optional<Printer> _selectedPrinter;
    std::unique_ptr<JobListStream> _jobsSubscription;
    int m_jobListsReceived = 0;
    std::optional<PrinterCapabilities> _capabilities;
    std::optional<PaperSize> _selectedPaperSize;
    std::optional<MediaChoice> _selectedPaperSource;
    // Orientation, colour mode, quality, alignment, duplex, rotation, and the
    // capability-loading flag, as the settings card shows them.
    PlatformSettingsValues m_options;
    bool _collate = true;
    bool _isLoadingPrinters = false;
    std::optional<QString> m_listingError;
    ScalingChoice _scaling = ScalingChoice::fit;
    std::optional<QString> _selectedPdfPath;
    // Only the latest capability fetch may change the state.
    quint64 m_capabilityFetch = 0;

    // The widgets, none until built.
    QScrollArea *m_scroller = nullptr;
    PrinterSelector *m_selector = nullptr;
    QLabel *m_noSelection = nullptr;
    PlatformSettings *m_settings = nullptr;
    StandardActionsCard *m_card = nullptr;
    ui::Spinner *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    NeuButton *m_emptyRefresh = nullptr;
    ErrorPanel *m_listingFailure = nullptr;
};

// The Print Paper page: the screen in the kit's theme (the fixed light one,
// or the dark one while the application is dark), with the support panel.
// Like the screen, it builds its widgets when first shown.
class PrintingPaper : public QWidget {
    Q_OBJECT
public:
    explicit PrintingPaper(PrintingService &service, PrinterAdmin *admin = nullptr, PrintingPaperTimings timings = {},
                           QWidget *parent = nullptr);
    PrintingScreen *screen() const { return m_screen; }
    SupportPanel *supportPanel()
    {
        finishBuilding();
        return m_supportPanel;
    }
    // Starts the screen's work (the home window calls it after its first frame).
    void start();
    // Builds the screen's widgets and the support panel; only the first call does anything.
    void finishBuilding();
    bool isBuilt() const { return m_supportPanel != nullptr; }
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    PrintingScreen *m_screen;
    SupportPanel *m_supportPanel = nullptr;
};

} // namespace quillmark
