#pragma once

#include "platform/printing/printing_service.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace quillmark {

class ErrorPanel;
class JobsList;
class PausedQueueBanner;
class PrinterAdmin;
class PrinterSelector;
class SupportPanel;

// The Print Queue page: a printer chosen from the installed ones (the default
// at first) and its newest unfinished jobs (at most `jobLimit`), kept current
// by the job listing stream whether the page is shown or not; the rows follow
// while it is shown. Each row lets the user cancel, hold or release its job;
// while jobs wait on a paused queue a banner says so, with "Resume printer"
// when the page has the printer administration (`admin`). What the print
// system refuses is a notice, in its own words; after an action the list is
// asked for again at once. While the print system does not list its
// printers, the page says why and offers Retry. The page's cards follow the
// application's light or dark theme. Its widgets are built when it is first
// shown, or when one is asked for; the state it keeps until then shows once
// they are.
class PrintingQueuePage : public QWidget {
    Q_OBJECT
public:
    explicit PrintingQueuePage(PrintingService &service, PrinterAdmin *admin = nullptr, QWidget *parent = nullptr,
                               int jobLimit = kMaxListedJobs);
    ~PrintingQueuePage() override;
    void setVisible(bool visible) override;

    // Lists the printers and follows the chosen one's jobs; only the first
    // call does anything. The home window calls it once its first frame is
    // drawn, so the page's start-up work does not delay that frame; showing
    // the page calls it too.
    void start();
    // Builds the widgets and shows the state in them; only the first call does anything.
    void finishBuilding();
    bool isBuilt() const { return m_supportPanel != nullptr; } // the last one built

    // _PrintingQueuePageState
    const QList<Printer> &printers() const { return _printers; }
    const std::optional<Printer> &selectedPrinter() const { return _selectedPrinter; }
    const QList<PrintJob> &jobs() const { return _jobs; }
    // How many unfinished jobs the printer holds (jobs() its newest).
    qsizetype totalJobs() const { return m_totalJobs; }
    bool isLoading() const { return _isLoading; }
    // Why the print system did not list its printers, while it does not.
    const std::optional<QString> &listingError() const { return m_listingError; }
    JobListStream *jobsSubscription() const { return _jobsSubscription.get(); }

    PrinterSelector *printerSelector()
    {
        finishBuilding();
        return m_selector;
    }
    JobsList *jobsList()
    {
        finishBuilding();
        return m_jobsList;
    }
    PausedQueueBanner *pausedBanner()
    {
        finishBuilding();
        return m_pausedBanner;
    }
    ErrorPanel *listingFailure()
    {
        finishBuilding();
        return m_listingFailure;
    }
    SupportPanel *supportPanel()
    {
        finishBuilding();
        return m_supportPanel;
    }

    // Follows `name`'s jobs: at once when it is listed, else once the printers
    // load (instead of the preferred one): an event's "Open queue".
    void preferPrinter(const QString &name);

    QCoro::Task<> _refreshPrinters();
    void _onPrinterSelected(const std::optional<Printer> &printer);
    // Asks the print system for `action` on `job` of the chosen printer.
    QCoro::Task<> _actOnJob(PrintJob job, JobAction action);
    // Resumes the chosen printer through the printer administration.
    QCoro::Task<> _resumePrinter();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void _subscribeToJobs();
    void _showToast(const QString &message, bool isError = false);
    void redraw();

    PrintingService &m_service;
    PrinterAdmin *m_admin;
    int m_jobLimit;
    bool m_started = false;

    QList<Printer> _printers;
    std::optional<Printer> _selectedPrinter;
    QList<PrintJob> _jobs;
    qsizetype m_totalJobs = 0;
    std::unique_ptr<JobListStream> _jobsSubscription;
    bool _isLoading = false;
    std::optional<QString> m_preferredName;
    std::optional<QString> m_listingError;
    bool m_resuming = false;

    // The widgets, none until built.
    PrinterSelector *m_selector = nullptr;
    ErrorPanel *m_listingFailure = nullptr;
    PausedQueueBanner *m_pausedBanner = nullptr;
    JobsList *m_jobsList = nullptr;
    SupportPanel *m_supportPanel = nullptr;
};

} // namespace quillmark
