/*
 * Shows one printer's queue: the user picks a printer, and its jobs follow from a stream that is
 * replaced whenever another printer is chosen. Widgets are built late, so methods change the state
 * members first and then call redraw(), which copies that state into the widgets once they exist.
 * The first show builds the widgets and then starts the printer listing, which selects a printer
 * and so opens the job stream. Listing, job actions and resuming are coroutines on the page's own
 * state, so each one checks after its wait that the page still exists.
 */
#include "Print/PrintingQueuePage.h"

#include "Print/JobsList.h"
#include "Print/PrinterSelector.h"
#include "Print/job_list_model.h"
#include "Print/paused_queue_banner.h"
#include "base/errors.h"
#include "base/logging.h"
#include "platform/printing/printer_admin.h"
#include "ui/colors.h"
#include "ui/labels.h"
#include "ui/neu_theme.h"
#include "ui/snack_bar.h"
#include "widget/SupportPanel.h"
#include "widget/error_panel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quillmark {

namespace {
constexpr int kBottomPadding = 88; // room for the support panel floating over the page's bottom
// Read as alpha, red, green, blue: fully opaque, with 0xF4 = 244 in each channel, a near-white.
constexpr QRgb kLabelColour = 0xFFF4F4F4;
} // namespace

PrintingQueuePage::PrintingQueuePage(PrintingService &service, PrinterAdmin *admin, QWidget *parent, int jobLimit)
    : QWidget(parent), m_service(service), m_admin(admin), m_jobLimit(jobLimit)
{
    // The palette is copied after followAppTheme(), so only the Window role is replaced here.
    // Auto-fill is what makes a plain child widget paint that role as its background.
    setObjectName(QStringLiteral("printingQueuePage"));
    ui::neu::followAppTheme(this);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    setPalette(background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, kBottomPadding);
    column->setSpacing(8);
}

void PrintingQueuePage::finishBuilding()
{
    if (isBuilt())
        return;
    build();
    redraw();
}

void PrintingQueuePage::build()
{
    // The constructor installed a QVBoxLayout, which makes this static cast valid; another kind of
    // layout there would break it.
    auto *column = static_cast<QVBoxLayout *>(layout());
    m_selector = new PrinterSelector(QColor::fromRgba(kLabelColour), this);
    connect(m_selector, &PrinterSelector::printerSelected, this,
            [this](const Printer &printer) { _onPrinterSelected(printer); });
    column->addWidget(m_selector);
    m_listingFailure = new ErrorPanel(QString(), this);
    connect(m_listingFailure, &ErrorPanel::retryRequested, this, [this] { _refreshPrinters(); });
    column->addWidget(m_listingFailure);
    m_pausedBanner = new PausedQueueBanner(this);
    connect(m_pausedBanner, &PausedQueueBanner::resumeRequested, this, [this] {
        QCoro::Task<> resuming = _resumePrinter(); // runs on; the page follows its end
        Q_UNUSED(resuming);
    });
    column->addWidget(m_pausedBanner);
    m_jobsList = new JobsList(this);
    connect(m_jobsList, &JobsList::actionRequested, this, [this](const PrintJob &job, JobAction action) {
        QCoro::Task<> acting = _actOnJob(job, action);
        Q_UNUSED(acting);
    });
    column->addWidget(m_jobsList, 1);
    column->addStretch(0); // the room the jobs leave when there are none to show
    // Left out of the column on purpose of placement: placeAtBottom() positions it on show and on
    // resize, over the margin kept by kBottomPadding.
    m_supportPanel = new SupportPanel(QStringLiteral("Facing Issues?"), QStringLiteral("We'll resolve it for you."),
                                      QStringLiteral("Connect With Us"), this);
}

PrintingQueuePage::~PrintingQueuePage()
{
    if (_jobsSubscription)
        _jobsSubscription->cancel();
}

void PrintingQueuePage::start()
{
    if (m_started)
        return;
    m_started = true;
    _refreshPrinters();
}

QCoro::Task<> PrintingQueuePage::_refreshPrinters()
{
    // The page may be destroyed while the listing is awaited. The guard then turns null, and the
    // coroutine must return before it touches a member, in the catch block too.
    QPointer<PrintingQueuePage> self(this);
    _isLoading = true;
    m_listingError.reset();
    _printers.clear();
    _selectedPrinter.reset();
    _jobs.clear();
    m_totalJobs = 0;
    redraw();
    try {
        const QList<Printer> printers = co_await m_service.listPrinters();
        if (!self)
            co_return;
        _printers = printers;
        redraw();
        std::optional<Printer> chosen = preferredPrinter(printers); // none (no printers) is ignored
        // A preferred name beats the default choice. With printers A and B, A the default and B
        // preferred, B is chosen; a preferred name that is not in the list leaves A.
        for (const Printer &printer : printers)
            if (m_preferredName && printer.name == *m_preferredName)
                chosen = printer;
        _onPrinterSelected(chosen);
    } catch (...) {
        if (!self)
            co_return;
        m_listingError = errorText(std::current_exception());
        _showToast(QStringLiteral("Failed to get printers: ") + *m_listingError, true);
    }
    // Until the first job list arrives, the page shows an empty queue.
    if (self) {
        // Selecting a printer raised the loading flag again in _subscribeToJobs(), so it is
        // lowered after that call. This also ends loading when the listing failed or found no
        // printers.
        _isLoading = false;
        redraw();
    }
}

void PrintingQueuePage::preferPrinter(const QString &name)
{
    // The name is stored even when no printer matches yet: while a listing is running _printers is
    // empty, and _refreshPrinters() applies the name when the list arrives.
    m_preferredName = name;
    for (const Printer &printer : std::as_const(_printers))
        if (printer.name == name)
            _onPrinterSelected(printer);
}

void PrintingQueuePage::_onPrinterSelected(const std::optional<Printer> &printer)
{
    // No printer means no change: the current selection and its stream stay as they are.
    if (!printer)
        return;
    if (_jobsSubscription)
        _jobsSubscription->cancel();
    // The old printer's jobs go before the new name is set, so redraw() cannot show them under the
    // new printer.
    _jobs.clear();
    m_totalJobs = 0;
    _selectedPrinter = printer;
    _subscribeToJobs();
    redraw();
}

void PrintingQueuePage::_subscribeToJobs()
{
    if (!_selectedPrinter)
        return;
    if (_jobsSubscription)
        _jobsSubscription->cancel();
    // After a choice made in the selector, this stays true until the first job list or a failure
    // arrives.
    _isLoading = true;
    _jobsSubscription = m_service.jobListing(_selectedPrinter->name, m_jobLimit);
    connect(_jobsSubscription.get(), &JobListStream::jobsListed, this,
            [this](const QList<PrintJob> &jobs, qsizetype total) {
                _jobs = jobs;
                m_totalJobs = total;
                _isLoading = false;
                redraw();
            });
    connect(_jobsSubscription.get(), &JobListStream::failed, this, [this](const QString &message) {
        _showToast(QStringLiteral("Error fetching jobs: ") + message, true);
        _isLoading = false;
        redraw(); // the stream polls on
    });
    // Listening starts only after both signals are connected, so that nothing emitted early is
    // lost.
    _jobsSubscription->listen();
}

// The job is taken by value because the coroutine can outlive the signal call that handed it over
// by reference.
QCoro::Task<> PrintingQueuePage::_actOnJob(PrintJob job, JobAction action)
{
    JobListModel *rows = jobsList()->rows();
    // A job with an action still running ignores further ones until its busy mark is cleared.
    if (!_selectedPrinter || rows->isBusy(job.id))
        co_return;
    QPointer<PrintingQueuePage> self(this);
    // Copied before the wait, since the selection can change while the action runs.
    const QString printer = _selectedPrinter->name;
    rows->setBusy(job.id, true);
    try {
        const JobActionOutcome outcome = co_await m_service.actOnJob(printer, job.id, action);
        if (!self)
            co_return;
        if (!outcome.accepted)
            _showToast(outcome.message, true);
    } catch (...) {
        if (!self)
            co_return;
        _showToast(QStringLiteral("Could not %1 job %2: %3")
                       .arg(jobActionName(action).toLower())
                       .arg(job.id)
                       .arg(errorText(std::current_exception())),
                   true);
    }
    // Reached after acceptance, refusal and exception alike, so the row does not stay locked.
    rows->setBusy(job.id, false);
    // The job's new state shows at once, not at the next poll.
    if (_jobsSubscription)
        _jobsSubscription->refresh();
}

QCoro::Task<> PrintingQueuePage::_resumePrinter()
{
    // m_resuming blocks a second request while one is running. Without an admin there is nothing
    // to ask, though the banner can still show.
    if (!m_admin || !_selectedPrinter || m_resuming)
        co_return;
    QPointer<PrintingQueuePage> self(this);
    m_resuming = true;
    redraw();
    // Never throws: a refusal or no answer is an outcome with its message.
    const AdminOutcome outcome = co_await m_admin->resumePrinter(_selectedPrinter->name);
    if (!self)
        co_return;
    m_resuming = false;
    _showToast(outcome.message, !outcome.ok());
    redraw();
    if (_jobsSubscription)
        _jobsSubscription->refresh();
}

void PrintingQueuePage::_showToast(const QString &message, bool isError)
{
    if (isError)
        qCWarning(lcPrinting).noquote() << message;
    // Errors and information look the same; the page hosts its own notices,
    // shown or not.
    ui::SnackBar::show(this, message);
}

void PrintingQueuePage::redraw()
{
    if (!isBuilt())
        return; // the state shows once the widgets are built
    // Each call passes the full state again, so callers need not track which part changed.
    m_selector->setPrinters(_printers, _selectedPrinter);
    // One job held by the paused queue is enough to show the banner; an empty list gives false.
    // The selection test also protects the name read below.
    const bool waiting = !_isLoading && _selectedPrinter
        && std::any_of(_jobs.begin(), _jobs.end(), [](const PrintJob &job) { return job.waitsOnPausedQueue(); });
    if (waiting)
        m_pausedBanner->setState(_selectedPrinter->name, m_admin != nullptr, m_resuming);
    m_pausedBanner->setVisible(waiting);
    // A print system that did not answer has no queue to show, empty or not.
    const bool failed = m_listingError.has_value();
    if (failed)
        m_listingFailure->setMessage(*m_listingError);
    ui::setShown(m_listingFailure, failed);
    ui::setShown(m_jobsList, !failed);
    m_jobsList->setState(_isLoading, _jobs, m_totalJobs);
}

void PrintingQueuePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before the widgets are built, when there is no panel to place.
    if (isBuilt())
        m_supportPanel->placeAtBottom();
}

void PrintingQueuePage::setVisible(bool visible)
{
    if (visible)
        finishBuilding(); // before it shows, so that its widgets show with it
    QWidget::setVisible(visible);
}

void PrintingQueuePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // No isBuilt() test is needed here, because setVisible(true) built the widgets before the show
    // event.
    m_supportPanel->placeAtBottom();
    // Runs on every show, but m_started lets only the first call list the printers.
    start();
}

} // namespace quillmark
