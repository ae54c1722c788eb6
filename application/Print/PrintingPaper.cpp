/*
 * Lets the user pick a printer and a PDF, set the options and send the job, plainly or with a
 * tracking dialog. The screen keeps its state in members; the cards' signals change them, and
 * redraw() pushes the whole state back into the widgets. Listing printers, reading capabilities,
 * choosing a file and printing are coroutines that resume on the event loop, so they check after a
 * wait that the screen still exists. Widgets are built on first show, and state gathered before
 * that is drawn then. The outer page adds the background and the support panel, and starts the
 * first listing when shown.
 */
#include "Print/PrintingPaper.h"

#include "Print/PrinterSelector.h"
#include "Print/PrintingWidget.h"
#include "Print/capabilities_dialog.h"
#include "Print/pdf_preview.h"
#include "Print/print_status_dialog.h"
#include "Print/printer_options_dialog.h"
#include "Print/standard_actions_card.h"
#include "base/errors.h"
#include "base/logging.h"
#include "printer_health/platform_texts.h"
#include "ui/colors.h"
#include "ui/dialog_result.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/neu_toggle.h"
#include "ui/page_scroll_area.h"
#include "ui/snack_bar.h"
#include "widget/SupportPanel.h"
#include "widget/error_panel.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace quillmark {

namespace {

// The entry with `id` in a non-empty list, else its first.
template <typename Entry>
Entry byIdOrFirst(const QList<Entry> &entries, const QString &id)
{
    // An empty `id` matches nothing, not even an entry whose own id is empty. With entries "a" and
    // "b", the id "b" gives the second, while "c" or an empty id gives the first. Callers check
    // for an empty list beforehand, because first() needs an element.
    for (const Entry &entry : entries)
        if (!id.isEmpty() && entry.id == id)
            return entry;
    return entries.first();
}

QLabel *whiteText(const QString &text, QWidget *parent)
{
    QLabel *label = ui::makeLabel(text, 16, QFont::Medium, Qt::white, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Where the file dialog opens: beside the file chosen last, else in the
// user's documents, else at home; never in the folder the program happened
// to be started from.
QString pdfStartFolder(const QString &chosen)
{
    // The file itself may be gone by now; its folder still existing is enough. An empty path is
    // ruled out, so no folder is worked out from it.
    if (const QFileInfo file(chosen); !chosen.isEmpty() && file.absoluteDir().exists())
        return file.absolutePath();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// Waits `ms` on the event loop.
QCoro::Task<> pause(int ms)
{
    // The timer lives in the coroutine's frame and so lasts until the wait is over, while the
    // window goes on handling events.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// The notice for a page range the parser or the document refused. A message
// that already says so ("Invalid page range format: …") stands alone rather
// than after the same words again.
QString pageRangeNotice(const PageRangeError &error)
{
    // A message "no such page" becomes "Invalid page range: no such page"; one that starts with
    // the subject, in upper or lower case, is returned unchanged.
    static const QString subject = QStringLiteral("Invalid page range");
    const QString message = QString::fromUtf8(error.what());
    return message.startsWith(subject, Qt::CaseInsensitive) ? message : subject + QStringLiteral(": ") + message;
}

} // namespace

// No widgets are made here, and until they are, redraw() does nothing.
PrintingScreen::PrintingScreen(PrintingService &service, PrinterAdmin *admin, PrintingPaperTimings timings,
                               QWidget *parent)
    : QWidget(parent), m_service(service), m_admin(admin), m_timings(timings)
{
    setObjectName(QStringLiteral("printingScreen"));
}

// Repeated calls do nothing once the widgets exist. The redraw after building brings in what
// changed earlier, such as a printer list that arrived before the first show.
void PrintingScreen::finishBuilding()
{
    if (isBuilt())
        return;
    build();
    redraw();
}

void PrintingScreen::build()
{
    m_scroller = ui::makePageScrollArea(this);
    auto *column = new QVBoxLayout(m_scroller->widget());
    column->setContentsMargins(28, 24, 28, 0);
    column->setSpacing(16);
    QWidget *content = m_scroller->widget();

    m_selector = new PrinterSelector(Qt::white, content);
    connect(m_selector, &PrinterSelector::printerSelected, this,
            [this](const Printer &printer) { _onPrinterSelected(printer); });
    column->addWidget(m_selector);
    m_noSelection = whiteText(QStringLiteral("Please select a printer to see standard actions."), content);
    column->addWidget(m_noSelection);
    m_settings = new PlatformSettings;
    m_card = new StandardActionsCard(m_settings, content);
    m_card->collateToggle()->setAnimationDuration(m_timings.toggleAnimationMs);
    column->addWidget(m_card);
    m_spinner = new ui::Spinner(36, Qt::white, content);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = buildEmptyState(content);
    column->addWidget(m_empty);
    m_listingFailure = new ErrorPanel(QString(), content);
    connect(m_listingFailure, &ErrorPanel::retryRequested, this, [this] { _refreshPrinters(); });
    column->addWidget(m_listingFailure);
    column->addStretch(1);
    // This comes last because it connects the settings and the card made above.
    connectCards();
}

// Hiding builds nothing, so a screen that is hidden before its first show stays unbuilt.
void PrintingScreen::setVisible(bool visible)
{
    if (visible)
        finishBuilding(); // before it shows, so that its widgets show with it
    QWidget::setVisible(visible);
}

PrintingScreen::~PrintingScreen()
{
    // There is no subscription until a printer has been selected.
    if (_jobsSubscription)
        _jobsSubscription->cancel();
}

QWidget *PrintingScreen::buildEmptyState(QWidget *parent)
{
    // The text asks for a refresh, and the settings card with its refresh
    // button shows only with a printer: the empty state has its own.
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("noPrinters"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(whiteText(QStringLiteral("No printers found. Press refresh to try again."), empty));
    m_emptyRefresh = new NeuButton(
        QStringLiteral("Refresh"), ui::icons::refresh, NeuButton::Variant::secondary, [this] { _refreshPrinters(); },
        empty);
    column->addWidget(m_emptyRefresh, 0, Qt::AlignHCenter);
    return empty;
}

// The choices stored here end in redraw(), so the widgets show the stored state and not a copy of
// their own. The slots that start a coroutine drop the returned task: a QCoro task starts at once
// and runs on without it, which is why the coroutines guard against the screen going away.
void PrintingScreen::connectCards()
{
    connect(m_settings, &PlatformSettings::chosen, this, &PrintingScreen::storeOption);
    connect(m_settings, &PlatformSettings::refreshRequested, this, [this] { _refreshPrinters(); });
    connect(m_settings, &PlatformSettings::openPropertiesRequested, this, [this] { _openPrinterProperties(); });
    connect(m_settings, &PlatformSettings::showCapabilitiesRequested, this, [this] { _showWindowsCapabilities(); });
    connect(m_card, &StandardActionsCard::scalingChosen, this, [this](ScalingChoice choice) {
        _scaling = choice;
        redraw();
    });
    connect(m_card, &StandardActionsCard::collateChosen, this, [this](bool collate) {
        _collate = collate;
        redraw();
    });
    connect(m_card, &StandardActionsCard::clearFileRequested, this, [this] {
        _selectedPdfPath.reset();
        redraw();
    });
    connect(m_card, &StandardActionsCard::selectFileRequested, this, [this] { _selectPdfFile(); });
    // Copies and page range come from the fields themselves (_parsePrintJobSettings).
    connect(m_card, &StandardActionsCard::printRequested, this, [this] { _printPdf(); });
    connect(m_card, &StandardActionsCard::printAndTrackRequested, this, [this] { _printPdfAndTrack(); });
    connect(m_card, &StandardActionsCard::previewFailed, this, [this](const QString &message) { _showToast(message); });
}

// Only the first call lists the printers, so it may be called at each show. The refresh buttons go
// to _refreshPrinters() directly and are not held back by this flag.
void PrintingScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    _refreshPrinters();
}

// Takes one choice from the settings into the state. Paper size and source arrive as ids and are
// looked up in the capabilities, because the state keeps the whole record; an id that is not
// listed, or a choice made with no capabilities loaded, leaves the earlier one in place. The other
// fields arrive as the number of their enum value and are cast back, so the sender must use the
// same enums.
void PrintingScreen::storeOption(PlatformSettings::Field field, const QVariant &value)
{
    using Field = PlatformSettings::Field;
    switch (field) {
    case Field::paperSize:
        if (_capabilities)
            for (const PaperSize &size : _capabilities->paperSizes)
                if (size.id == value.toString())
                    _selectedPaperSize = size;
        break;
    case Field::paperSource:
        if (_capabilities)
            for (const MediaChoice &source : _capabilities->paperSources)
                if (source.id == value.toString())
                    _selectedPaperSource = source;
        break;
    case Field::alignment:
        m_options.alignment = PrintAlignment(value.toInt());
        break;
    case Field::quality:
        m_options.quality = PrintQuality(value.toInt());
        break;
    case Field::colorMode:
        m_options.colorMode = ColorMode(value.toInt());
        break;
    case Field::orientation:
        m_options.orientation = PageOrientation(value.toInt());
        break;
    case Field::duplex:
        m_options.duplex = DuplexMode(value.toInt());
        break;
    case Field::rotation:
        m_options.rotation = PdfRotation(value.toInt());
        break;
    }
    redraw();
}

// Clears what belongs to the old printer, shows the spinner, then lists the printers and selects
// the preferred one. Everything before the first co_await runs inside the caller, so the cleared
// state is on the screen before the wait begins.
QCoro::Task<> PrintingScreen::_refreshPrinters()
{
    // The pointer turns null when the screen is destroyed during the wait. It has to be tested
    // after a resume and before any member is touched.
    QPointer<PrintingScreen> self(this);
    _isLoadingPrinters = true;
    m_listingError.reset();
    _printers.clear();
    _selectedPrinter.reset();
    _capabilities.reset();
    _selectedPaperSize.reset();
    _selectedPaperSource.reset();
    _selectedPdfPath.reset();
    // Alignment, scaling and the three fields keep their values.
    const PrintAlignment alignment = m_options.alignment;
    m_options = PlatformSettingsValues{};
    m_options.alignment = alignment;
    _collate = true;
    ++m_capabilityFetch; // a fetch under way is for a printer no longer chosen
    redraw();
    try {
        const QList<Printer> printers = co_await m_service.listPrinters();
        if (!self)
            co_return;
        _printers = printers;
        // Selecting starts the capability fetch but does not wait for it, so the printer spinner
        // can stop while the capabilities are still loading.
        _onPrinterSelected(preferredPrinter(printers)); // none (no printers) is ignored
    } catch (...) {
        if (!self)
            co_return;
        // The kept text makes redraw() show the failure panel with its retry instead of the sign
        // that there are no printers.
        m_listingError = errorText(std::current_exception());
        _showToast(QStringLiteral("Failed to get printers: ") + *m_listingError, true);
    }
    if (!self)
        co_return;
    _isLoadingPrinters = false;
    redraw();
}

void PrintingScreen::_onPrinterSelected(const std::optional<Printer> &printer)
{
    if (!printer)
        return;
    if (_jobsSubscription)
        _jobsSubscription->cancel();
    // This must be set before the two calls below, which read the printer's name from it.
    _selectedPrinter = printer;
    _subscribeToJobs();
    _fetchWindowsCapabilities();
    redraw();
}

void PrintingScreen::_subscribeToJobs()
{
    if (!_selectedPrinter)
        return;
    if (_jobsSubscription)
        _jobsSubscription->cancel();
    // A listing is tied to one printer's name, so a change of printer needs a new one.
    _jobsSubscription = m_service.jobListing(_selectedPrinter->name, kMaxListedJobs);
    // The screen shows no jobs itself: it only keeps the list current for
    // the print system's sake, and reports failures.
    connect(_jobsSubscription.get(), &JobListStream::jobsListed, this, [this] { ++m_jobListsReceived; });
    connect(_jobsSubscription.get(), &JobListStream::failed, this,
            [this](const QString &message) { _showToast(QStringLiteral("Error fetching jobs: ") + message, true); });
    // Listening starts after both signals are connected, so that an early list or failure is not
    // missed.
    _jobsSubscription->listen();
}

QCoro::Task<> PrintingScreen::_fetchWindowsCapabilities()
{
    if (!_selectedPrinter)
        co_return;
    QPointer<PrintingScreen> self(this);
    // Each fetch takes a new number, and a result counts only while its number is the latest. If
    // printer A starts fetch 4 and the user then picks B, which starts fetch 5, A's answer finds 4
    // against 5 and is dropped. The loading flag is left alone in that case, since it belongs to
    // fetch 5.
    const quint64 fetch = ++m_capabilityFetch;
    const QString printer = _selectedPrinter->name;
    m_options.loadingCapabilities = true;
    redraw();
    try {
        const std::optional<PrinterCapabilities> result = co_await m_service.printerCapabilities(printer);
        // A result for a printer chosen before the current one is dropped.
        if (!self || fetch != m_capabilityFetch)
            co_return;
        _capabilities = result;
        // As every print dialog does: the printer's default (the user's
        // saved one first), else the first it lists.
        if (result && !result->paperSizes.isEmpty())
            _selectedPaperSize = byIdOrFirst(result->paperSizes, result->defaultPaperSize);
        if (result && !result->paperSources.isEmpty())
            _selectedPaperSource = byIdOrFirst(result->paperSources, result->defaultPaperSource);
        // Each fetch that succeeds puts the orientation back to portrait, even when the printer
        // reported no capabilities and also after its properties were changed.
        m_options.orientation = PageOrientation::portrait;
    } catch (...) {
        // The failure of an outdated fetch is dropped without a notice, as its result would be.
        if (!self || fetch != m_capabilityFetch)
            co_return;
        _showToast(platformText(PlatformText::CapabilitiesFailed) + errorText(std::current_exception()), true);
    }
    // Reached after success and after a reported failure, so the settings do not stay in their
    // loading state.
    m_options.loadingCapabilities = false;
    redraw();
}

// Lets the user choose a PDF without blocking: open() returns at once and the coroutine waits for
// the dialog to finish. Cancelling keeps the file chosen before.
QCoro::Task<> PrintingScreen::_selectPdfFile()
{
    QPointer<PrintingScreen> self(this);
    // Deleted here once read (or with the screen): closing alone does not
    // delete it, so its choice is still there when this resumes.
    QPointer<QFileDialog> dialog =
        new QFileDialog(this, QStringLiteral("Select PDF"), pdfStartFolder(_selectedPdfPath.value_or(QString())),
                        QStringLiteral("PDF (*.pdf)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->open();
    QCoro::Task<std::optional<int>> finishing = ui::dialogResult(dialog.data());
    const std::optional<int> result = co_await finishing;
    // The screen may have been destroyed during the wait, and the dialog, its child, with it.
    if (!self || !dialog || !result)
        co_return;
    // The list is copied out before the dialog is given up for deletion.
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (*result != QDialog::Accepted || files.isEmpty())
        co_return;
    _selectedPdfPath = files.first();
    redraw();
    _showToast(QStringLiteral("PDF file selected: ") + fileNameFromPath(files.first()));
}

// Reads copies, page range and scale from the fields, in that order. The first bad one shows its
// notice and gives nullopt, so the user gets one notice per attempt and callers just stop.
std::optional<PrintJobSettings> PrintingScreen::_parsePrintJobSettings()
{
    PrintJobSettings settings;
    try {
        settings.copies = parseCopies(actionsCard()->copiesInput()->text());
    } catch (const CopiesError &error) {
        _showToast(QStringLiteral("Invalid copies: ") + QString::fromUtf8(error.what()), true);
        return std::nullopt;
    }
    // A field holding only spaces counts as empty and leaves the page range unset.
    const QString range = m_card->pageRangeInput()->text().trimmed();
    if (!range.isEmpty()) {
        try {
            settings.pageRange = parsePageRange(range);
        } catch (const PageRangeError &error) {
            _showToast(pageRangeNotice(error), true);
            return std::nullopt;
        }
    }
    // The scale field is read only for the custom choice, so text like "abc" left in it does not
    // stop a job that uses another scaling.
    if (_scaling == ScalingChoice::custom) {
        const QString scale = m_card->scaleInput()->text();
        const std::optional<double> factor = parseScaleFactor(scale);
        if (!factor) {
            _showToast(QStringLiteral("Invalid scale: \"%1\". Enter a number greater than 0, like 1.0.").arg(scale),
                       true);
            return std::nullopt;
        }
        settings.scaling = scalingFor(ScalingChoice::custom, *factor);
    } else {
        settings.scaling = scalingFor(_scaling);
    }
    return settings;
}

// Gathers the options for one job. Paper size and source are left out while none is chosen; the
// six settings and collate are always there. With neither paper choice and one extra option the
// list holds 6 + 1 + 1 = 8 entries. The extras come in the order of their keys, as QMap iterates.
QList<PrintOption> PrintingScreen::_buildPrintOptions(const QMap<QString, QString> &cupsOptions) const
{
    QList<PrintOption> options;
    if (_selectedPaperSize)
        options.append(PaperSizeOption{_selectedPaperSize->id});
    if (_selectedPaperSource)
        options.append(PaperSourceOption{_selectedPaperSource->id});
    options << m_options.alignment << m_options.orientation << m_options.colorMode << m_options.quality
            << m_options.duplex << m_options.rotation;
    for (auto it = cupsOptions.begin(); it != cupsOptions.end(); ++it)
        options.append(ExtraOption{it.key(), it.value()});
    options.append(CollateOption{_collate});
    return options;
}

bool PrintingScreen::pageRangeFits(const std::optional<PageRange> &range)
{
    // The preview has the document open already; a document it could not
    // read (or has not read yet) is the print system's to judge.
    const PdfPreview *preview = actionsCard()->preview();
    // The count is used only if the preview shows the very file about to be printed. While it
    // still holds another path, or has no pages to count, the range passes here unjudged.
    if (!range || !preview || !_selectedPdfPath || preview->path() != *_selectedPdfPath || preview->pageCount() < 1)
        return true;
    try {
        checkPageRangeFits(*range, preview->pageCount());
    } catch (const PageRangeError &error) {
        // The notice is shown here, so callers stop without adding one.
        _showToast(pageRangeNotice(error), true);
        return false;
    }
    return true;
}

// Checks the printer, the file, the settings and the page range in turn, with a notice for the
// first that fails, then sends the job and reports how it went.
QCoro::Task<> PrintingScreen::_printPdf(QMap<QString, QString> cupsOptions)
{
    QPointer<PrintingScreen> self(this);
    if (!_selectedPrinter) {
        _showToast(QStringLiteral("No printer selected!"), true);
        co_return;
    }
    if (!_selectedPdfPath) {
        _showToast(QStringLiteral("Please select a PDF file first!"), true);
        co_return;
    }
    const std::optional<PrintJobSettings> settings = _parsePrintJobSettings();
    if (!settings || !pageRangeFits(settings->pageRange))
        co_return;
    try {
        // The request is filled in full before the wait, so choices the user changes while the job
        // is being sent do not reach it.
        PrintRequest request;
        request.printer = _selectedPrinter->name;
        request.filePath = *_selectedPdfPath;
        request.copies = settings->copies;
        request.documentName = fileNameFromPath(*_selectedPdfPath);
        request.options = _buildPrintOptions(cupsOptions);
        request.pageRange = settings->pageRange;
        request.scaling = settings->scaling;
        _showToast(QStringLiteral("Printing PDF..."));
        const bool sent = co_await m_service.printPdf(std::move(request));
        if (!self)
            co_return;
        if (sent)
            _showToast(QStringLiteral("PDF sent to printer successfully!"));
    } catch (const PrintingError &error) {
        // An exception can arrive after the wait, when the screen may be gone; the notice is then
        // skipped.
        if (self)
            _showToast(QStringLiteral("Failed to print PDF: ") + error.message(), true);
    } catch (...) {
        if (self)
            _showToast(QStringLiteral("An unexpected error occurred while printing: ")
                           + errorText(std::current_exception()),
                       true);
    }
}

// Makes the same checks as _printPdf() but hands the job to a dialog that follows it. Nothing is
// awaited here: the function returns once the dialog is open.
QCoro::Task<> PrintingScreen::_printPdfAndTrack()
{
    if (!_selectedPrinter) {
        _showToast(QStringLiteral("No printer selected!"), true);
        co_return;
    }
    if (!_selectedPdfPath) {
        _showToast(QStringLiteral("Please select a PDF file first!"), true);
        co_return;
    }
    const std::optional<PrintJobSettings> settings = _parsePrintJobSettings();
    if (!settings || !pageRangeFits(settings->pageRange))
        co_return;
    PrintRequest request;
    request.printer = _selectedPrinter->name;
    request.filePath = *_selectedPdfPath;
    request.copies = settings->copies;
    request.options = _buildPrintOptions();
    request.pageRange = settings->pageRange;
    request.scaling = settings->scaling;
    QPointer<PrintingScreen> self(this);
    // The callback holds a guarded pointer instead of `this`, so a message that comes after the
    // screen is gone is dropped.
    auto notify = [self](const QString &message, bool isError) {
        if (self)
            self->_showToast(message, isError);
    };
    // The stream submits the job when the dialog starts listening: one press, one job.
    auto *dialog = new PrintStatusDialog(m_service.printPdfAndTrack(std::move(request)), _selectedPrinter->name, notify,
                                         m_service, m_admin, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Shows the capabilities already held at once, or else fetches them behind a progress panel. This
// fetch takes no number from m_capabilityFetch, so it does not outdate one started by a selection.
QCoro::Task<> PrintingScreen::_showWindowsCapabilities()
{
    if (!_selectedPrinter)
        co_return;
    const QString printer = _selectedPrinter->name;
    // The lambda uses `this` unguarded, so after a wait it may be called only once `self` has been
    // tested.
    auto showDialog = [this, printer](const PrinterCapabilities &capabilities) {
        auto *dialog = new CapabilitiesDialog(printer, capabilities, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    };
    if (_capabilities) {
        showDialog(*_capabilities);
        co_return;
    }
    QPointer<PrintingScreen> self(this);
    // The panel deletes itself when it closes, which can happen before the answer comes, hence the
    // guarded pointer and the tests before done().
    QPointer<ProgressPanel> progress = new ProgressPanel(this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    std::optional<PrinterCapabilities> result;
    try {
        // The service is asked only after this delay, with the panel already open.
        co_await pause(m_timings.progressDelayMs);
        result = co_await m_service.printerCapabilities(printer);
    } catch (...) {
        if (progress)
            progress->done(QDialog::Accepted);
        if (self)
            _showToast(platformText(PlatformText::CapabilitiesFailed) + errorText(std::current_exception()), true);
        co_return;
    }
    // The panel is closed before the early returns below, so none of them leaves it standing.
    if (progress)
        progress->done(QDialog::Accepted);
    if (!self)
        co_return;
    // An empty result means the call went through but gave no capabilities; a call that threw was
    // reported above with its error text.
    if (!result) {
        _showToast(QStringLiteral("Could not retrieve capabilities for this printer."), true);
        co_return;
    }
    _capabilities = result; // the chosen paper size and source stay as they are
    redraw();
    showDialog(*result);
}

// Opens the printer's own properties behind a progress panel and reports one of three outcomes.
// The name is copied first, so a selection changed during the wait does not alter which printer is
// opened.
QCoro::Task<> PrintingScreen::_openPrinterProperties()
{
    if (!_selectedPrinter)
        co_return;
    const QString printer = _selectedPrinter->name;
    QPointer<PrintingScreen> self(this);
    QPointer<ProgressPanel> progress = new ProgressPanel(this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    try {
        co_await pause(m_timings.progressDelayMs);
        const PropertiesResult result = co_await openPrinterProperties(m_service, printer, window());
        if (progress)
            progress->done(QDialog::Accepted);
        if (!self)
            co_return;
        switch (result) {
        case PropertiesResult::changed:
            _showToast(QStringLiteral("Printer properties updated successfully."));
            // Changed properties may mean other defaults, so the capabilities are read again,
            // which also picks the paper size and source afresh. After a cancel or a failure
            // nothing is fetched.
            _fetchWindowsCapabilities();
            break;
        case PropertiesResult::cancelled:
            _showToast(QStringLiteral("Printer properties dialog was canceled."));
            break;
        case PropertiesResult::failed:
            _showToast(QStringLiteral("Could not open printer properties."), true);
            break;
        }
    } catch (...) {
        if (progress)
            progress->done(QDialog::Accepted);
        if (self)
            _showToast(QStringLiteral("Error opening properties: ") + errorText(std::current_exception()), true);
    }
}

// Errors are also written to the log, with noquote() so that the text appears there without added
// quotation marks.
void PrintingScreen::_showToast(const QString &message, bool isError)
{
    if (isError)
        qCWarning(lcPrinting).noquote() << message;
    // Errors and information look the same: white, the message in navy.
    ui::SnackBar::show(noticeHost(), message, m_timings.noticeMs, ui::SnackBar::Look::light);
}

// Inside the page the notice sits on the parent, which is the whole page; a screen without a
// parent hosts it itself.
QWidget *PrintingScreen::noticeHost()
{
    return parentWidget() ? parentWidget() : this;
}

// Pushes the whole state into the widgets, so it must follow any change that should be seen. While
// a listing runs, the spinner and the request to select a printer show together. An empty list
// swaps the spinner for the empty state, a failed listing leaves the failure panel alone, and a
// selected printer brings the card.
void PrintingScreen::redraw()
{
    if (!isBuilt())
        return; // the state shows once the widgets are built
    m_selector->setPrinters(_printers, _selectedPrinter);
    const bool selected = _selectedPrinter.has_value();
    // A print system that did not answer has no printers to choose from, and
    // did not say it has none.
    const bool failed = m_listingError.has_value();
    ui::setShown(m_noSelection, !selected && !failed);
    ui::setShown(m_card, selected);
    ui::setShown(m_spinner, _isLoadingPrinters);
    ui::setShown(m_empty, !_isLoadingPrinters && _printers.isEmpty() && !failed);
    if (failed)
        m_listingFailure->setMessage(*m_listingError);
    ui::setShown(m_listingFailure, failed);
    // The capabilities and the paper choices are kept apart from m_options, so they are merged
    // into a copy for the settings and m_options stays as it is.
    PlatformSettingsValues values = m_options;
    values.capabilities = _capabilities;
    values.paperSize = _selectedPaperSize;
    values.paperSource = _selectedPaperSource;
    m_settings->setValues(values);
    m_card->setScaling(_scaling);
    m_card->setCollate(_collate);
    m_card->setSelectedFile(_selectedPdfPath);
}

PrintingPaper::PrintingPaper(PrintingService &service, PrinterAdmin *admin, PrintingPaperTimings timings,
                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("printingPaper"));
    ui::neu::followAppTheme(this);
    // A plain QWidget does not paint its palette's window colour by itself when it has a parent;
    // this flag makes the navy below show.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    setPalette(background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_screen = new PrintingScreen(service, admin, timings, this);
    column->addWidget(m_screen);
}

// The support panel is made on the first show and attached to this page together with the screen's
// scroll area.
void PrintingPaper::finishBuilding()
{
    if (isBuilt())
        return;
    m_supportPanel = new SupportPanel(QStringLiteral("Facing Issues?"), QStringLiteral("We'll resolve it for you."),
                                      QStringLiteral("Connect With Us"));
    m_supportPanel->attachTo(this, m_screen->scroller());
}

void PrintingPaper::start()
{
    m_screen->start();
}

void PrintingPaper::setVisible(bool visible)
{
    if (visible)
        finishBuilding(); // before it shows, so that its widgets show with it
    QWidget::setVisible(visible);
}

// The first show starts the printer listing, unless start() was called earlier; later shows change
// nothing, because the screen ignores repeated starts.
void PrintingPaper::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

} // namespace quillmark
