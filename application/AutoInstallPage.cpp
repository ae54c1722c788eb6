/*
 * Builds the widgets of the Quick Setup page once and from then on only shows, hides and refills
 * them from the state of a PrinterDiscovery. A button, the shortcut or the first show starts a
 * scan; the discovery's changed signal then drives redraw(), which carries the state into the scan
 * row, the summary, the empty card and the printer list. Adding a printer and reading the
 * installed queues run as coroutines beside this and meet the redraw in m_setupStates, the record
 * of what each card shows. They can resume after the page is gone, so they test a QPointer to it
 * after a co_await.
 */
#include "AutoInstallPage.h"

#include "base/logging.h"
#include "base/service_registry.h"
#include "discovery/printer_discovery.h"
#include "platform/dnssd/service_browser.h"
#include "platform/printing/printer_admin.h"
#include "ui/card.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "ui/icons.h"
#include "ui/labels.h"
#include "ui/page_scroll_area.h"
#include "widget/SupportPanel.h"
#include "widget/add_printer_dialog.h"
#include "widget/printer_list.h"
#include "windows_bluetooth.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace quillmark {

using ui::iconLabel;
using ui::makeLabel;

namespace {

// Kept outside the page, so a second page built in the same run does not start a scan by itself
// again.
bool autoScanScheduled = false; // once per program run

// The summary card's round badge: green when printers were found, orange when not.
class Badge : public QWidget {
public:
    Badge() { setFixedSize(40, 40); }
    void setFound(bool found)
    {
        m_found = found;
        // Only queues a repaint; paintEvent() picks the colour and the glyph from m_found later.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // No pen while the disc is filled, or it would get an outline. The white pen set
        // afterwards is for the glyph.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_found ? QColor(0x2E, 0x7D, 0x32) : QColor(0xF5, 0x7C, 0x00));
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        painter.setFont(ui::iconFont(22));
        painter.drawText(rect(), Qt::AlignCenter, ui::icons::text(m_found ? ui::icons::check : ui::icons::search));
    }

private:
    bool m_found = false;
};

// A card's state after an add.
CardSetup cardSetupOf(const AdminOutcome &outcome)
{
    if (outcome.ok())
        return {CardSetup::Kind::Added, outcome.queue, QString()};
    // The print system may still finish it: a second add would ask it to set
    // up a queue it is at work on.
    if (outcome.status == AdminOutcome::Status::Unfinished)
        return {CardSetup::Kind::SettingUp, outcome.queue, outcome.message};
    // A failed add carries only its message. addFound() refuses Adding and SettingUp but not
    // Failed, so the user can try this card again.
    return {CardSetup::Kind::Failed, QString(), outcome.message};
}

} // namespace

bool AutoInstallPage::autoScanDone()
{
    // True from the moment the scan is queued, which is before it starts: the flag is set first
    // and the timer then waits autoScanDelayMs.
    return autoScanScheduled;
}

void AutoInstallPage::resetAutoScanForTests()
{
    autoScanScheduled = false;
}

AutoInstallPage::AutoInstallPage(IndexNotifier *indexNotifier, ServiceRegistry &registry, QWidget *parent)
    : QWidget(parent), m_indexNotifier(indexNotifier)
{
    // m_ownedDiscovery is there for the lifetime alone. The rest of the page goes through
    // m_discovery, so it works the same with a discovery that belongs to the caller.
    m_ownedDiscovery =
        std::make_unique<PrinterDiscovery>(registry.get<ServiceBrowser>(), WindowsBluetooth::instance(registry));
    m_discovery = m_ownedDiscovery.get();
    // The administration is optional. Without it m_admin stays null, the cards get no setup
    // actions and the manual link changes the page index instead of opening a dialog.
    if (registry.isRegistered<PrinterAdmin>())
        m_admin = &registry.get<PrinterAdmin>();
    // Comes last, because build() connects to m_discovery and looks at m_admin to decide on the
    // list's actions.
    build();
}

AutoInstallPage::AutoInstallPage(IndexNotifier *indexNotifier, PrinterDiscovery &discovery, QWidget *parent,
                                 QuickSetupTimings timings, PrinterAdmin *admin)
    : QWidget(parent), m_discovery(&discovery), m_indexNotifier(indexNotifier), m_timings(timings), m_admin(admin)
{
    build();
}

AutoInstallPage::~AutoInstallPage()
{
    // The members are destroyed after this body, m_ownedDiscovery last of them as it is declared
    // first. A changed signal sent in that time would run redraw() on members that are gone, such
    // as m_setupStates.
    disconnect(m_discovery, nullptr, this, nullptr);
}

void AutoInstallPage::build()
{
    setObjectName(QStringLiteral("quickSetupPage"));
    // The page itself must be able to hold the keyboard focus, since Ctrl+R works only while the
    // focus is on the page or inside it.
    setFocusPolicy(Qt::StrongFocus);
    QScrollArea *scroller = ui::makePageScrollArea(this);
    auto *column = new QVBoxLayout(scroller->widget());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    column->addWidget(makeLabel(QStringLiteral("Quick Setup"), 24, QFont::Bold, Qt::white));
    column->addWidget(makeLabel(QStringLiteral("Scan your network to discover printers."), 16, QFont::Normal,
                                QColor(255, 255, 255, 220)));

    column->addLayout(buildScanRow());

    // Summary of the last scan.
    auto *summary = new ui::Card(ui::ThemeRole::Surface);
    summary->setObjectName(QStringLiteral("summaryCard"));
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(18, 14, 18, 16);
    summaryRow->setSpacing(14);
    auto *badge = new Badge;
    // Held as a plain QWidget because Badge is known only in this file. redraw() casts it back
    // with static_cast, so nothing but a Badge may be stored here.
    m_summaryBadge = badge;
    summaryRow->addWidget(badge, 0, Qt::AlignTop);
    auto *summaryTexts = new QVBoxLayout;
    m_summaryTitle = makeLabel(QString(), 16, QFont::Bold, ui::ThemeRole::OnSurface);
    m_summaryTitle->setObjectName(QStringLiteral("summaryTitle"));
    m_summaryText = makeLabel(QString(), 13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    m_summaryText->setObjectName(QStringLiteral("summaryText"));
    m_summaryText->setWordWrap(true);
    m_summaryHint = makeLabel(QString(), 13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    m_summaryHint->setObjectName(QStringLiteral("summaryHint"));
    m_summaryHint->setWordWrap(true);
    summaryTexts->addWidget(m_summaryTitle);
    summaryTexts->addWidget(m_summaryText);
    summaryTexts->addWidget(m_summaryHint);
    summaryRow->addLayout(summaryTexts, 1);
    auto *retry = new ui::GradientButton(QStringLiteral("Retry"), ui::icons::refresh);
    retry->setObjectName(QStringLiteral("retry"));
    connect(retry, &QAbstractButton::clicked, this, &AutoInstallPage::startScan);
    summaryRow->addWidget(retry, 0, Qt::AlignVCenter);
    m_summary = summary;
    column->addWidget(summary);

    // Nothing found (yet).
    auto *empty = new ui::Card(ui::ThemeRole::Surface);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(24, 20, 24, 22);
    emptyColumn->setSpacing(8);
    auto *icon = iconLabel(ui::icons::print, 56, ui::ThemeRole::Emblem);
    emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(makeLabel(QStringLiteral("No printers found"), 18, QFont::Bold, ui::ThemeRole::OnSurface), 0,
                           Qt::AlignHCenter);
    auto *explanation = makeLabel(
        QStringLiteral(
            "We couldn't find any printers on your network or via Bluetooth. Make sure your printer is powered "
            "on and connected, then try rescanning or add a printer manually."),
        13, QFont::Normal, ui::ThemeRole::OnSurfaceMuted);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(explanation);
    auto *manual =
        makeLabel(QStringLiteral("Try Installing Manually Driver"), 14, QFont::DemiBold, ui::ThemeRole::Link);
    manual->setObjectName(QStringLiteral("manualLink"));
    manual->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so eventFilter() watches for the mouse release. It knows the
    // label by its object name: the name set here and the one tested there have to stay the same.
    manual->installEventFilter(this);
    emptyColumn->addWidget(manual, 0, Qt::AlignHCenter);
    m_empty = empty;
    column->addWidget(empty);

    m_list = new PrinterList([this](const QString &text) { _copyPrinterNameToClipboard(text); });
    if (m_admin)
        m_list->setSetupActions(
            [this](const DiscoveredPrinter &printer) {
                QCoro::Task<> adding = addFound(printer); // runs on; the card follows it
                Q_UNUSED(adding);
            },
            [this](const QString &queue) { Q_EMIT checkHealthRequested(queue); });
    column->addWidget(m_list, 1);
    // Takes the spare height while the list is hidden, which keeps the cards at the top. Once the
    // list shows, its stretch of 1 wins over the 0 here and the list gets that height.
    column->addStretch(0);

    m_supportPanel = new SupportPanel(QStringLiteral("Facing issue?"), QStringLiteral("We'll resolve it for you."),
                                      QStringLiteral("Connect With Us"));
    m_supportPanel->attachTo(this, scroller);

    auto *refresh = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), this);
    // Limits Ctrl+R to the time when the page or one of its children has the focus, so it does not
    // fire from elsewhere in the window.
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, &AutoInstallPage::_onRefreshShortcut);
    connect(m_discovery, &PrinterDiscovery::changed, this, &AutoInstallPage::redraw);
    // Brings the new widgets in line with the discovery now, without waiting for its first signal:
    // it may hold printers already.
    redraw();
}

QLayout *AutoInstallPage::buildScanRow()
{
    m_scanRow = new QGridLayout;
    m_scanRow->setHorizontalSpacing(14);
    m_scanRow->setVerticalSpacing(10);
    m_scanButton = new ui::GradientButton(QStringLiteral("Find Printers"), ui::icons::search);
    m_scanButton->setObjectName(QStringLiteral("findPrinters"));
    connect(m_scanButton, &QAbstractButton::clicked, this, &AutoInstallPage::startScan);
    m_scanRow->addWidget(m_scanButton, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_progressBox = new QWidget;
    auto *progressRow = new QHBoxLayout(m_progressBox);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(14);
    auto *progress = new QProgressBar;
    progress->setRange(0, 0); // indeterminate
    progress->setTextVisible(false);
    progress->setFixedHeight(8);
    progress->setMinimumWidth(60); // 180 where there is room
    progress->setMaximumWidth(180);
    progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    progressRow->addWidget(progress, 3);
    progressRow->addWidget(makeLabel(QStringLiteral("Searching..."), 13, QFont::Normal, Qt::white));
    m_bluetoothStatus = makeLabel(QString(), 12, QFont::Normal, QColor(255, 255, 255, 190));
    m_bluetoothStatus->setObjectName(QStringLiteral("bluetoothStatus"));
    m_bluetoothStatus->setWordWrap(true); // long on a narrow page
    progressRow->addWidget(m_bluetoothStatus, 2);
    // Starts beside the button, which matches m_progressBelow being false at first. resizeEvent()
    // relies on the two agreeing.
    m_scanRow->addWidget(m_progressBox, 0, 1);
    m_scanRow->setColumnStretch(1, 1);
    return m_scanRow;
}

void AutoInstallPage::placeProgress(bool belowTheButton)
{
    // Beside the button, or under it where the page is too narrow for both.
    m_progressBelow = belowTheButton;
    // Takes the box out of the grid only; it keeps its parent and stays shown or hidden as it was.
    m_scanRow->removeWidget(m_progressBox);
    if (belowTheButton)
        m_scanRow->addWidget(m_progressBox, 1, 0, 1, 2);
    else
        m_scanRow->addWidget(m_progressBox, 0, 1);
    m_scanRow->setColumnStretch(1, belowTheButton ? 0 : 1);
}

void AutoInstallPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Moves the box only when the width crosses the limit, not on each resize. With kNarrowWidth
    // at 560, a page 559 wide has it below the button and one 560 wide beside it.
    if ((width() < kNarrowWidth) != m_progressBelow)
        placeProgress(width() < kNarrowWidth);
}

bool AutoInstallPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->objectName() == QLatin1String("manualLink") && event->type() == QEvent::MouseButtonRelease) {
        // Adding a printer by hand means its address: Hardware Info, where the
        // link once led, holds nothing for setting a printer up.
        if (m_admin)
            openAddByAddress();
        else if (m_indexNotifier)
            m_indexNotifier->setValue(1); // the home window shows Hardware Info
        // Consumed here, so the label does not handle the release as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AutoInstallPage::redraw()
{
    // Everything is read afresh from the discovery, so it does not matter how many signals came or
    // what each was about. The one thing remembered between two calls is m_wasScanning.
    const bool scanning = m_discovery->isScanning();
    const QList<DiscoveredPrinter> &printers = m_discovery->printers();
    m_scanButton->setText(scanning ? QStringLiteral("Scanning...") : QStringLiteral("Find Printers"));
    m_scanButton->setEnabled(!scanning);
    // The two button texts differ in width, so the layout has to ask for the button's size again.
    m_scanButton->updateGeometry();
    ui::setShown(m_progressBox, scanning);
    ui::setShown(m_bluetoothStatus, scanning && !m_discovery->bluetoothStatus().isEmpty());
    m_bluetoothStatus->setText(m_discovery->bluetoothStatus());

    // Without a message there is nothing to sum up, and during a scan the last result is out of
    // date. Retry sits on this card and so disappears with it.
    const bool showSummary = !scanning && !m_discovery->statusMessage().isEmpty();
    ui::setShown(m_summary, showSummary);
    static_cast<Badge *>(m_summaryBadge)->setFound(!printers.isEmpty());
    m_summaryTitle->setText(printers.isEmpty() ? QStringLiteral("Scan Result") : QStringLiteral("Scan Complete"));
    m_summaryText->setText(m_discovery->statusMessage());
    m_summaryHint->setText(m_discovery->statusHint());
    ui::setShown(m_summaryHint, !m_summaryHint->text().isEmpty());

    // Without the network half the summary says why; "No printers found" would not be true.
    ui::setShown(m_empty, !scanning && printers.isEmpty() && !m_discovery->networkUnavailable());
    // Does not wait for the end of the scan: the list appears as soon as the discovery holds one
    // printer.
    ui::setShown(m_list, !printers.isEmpty());
    m_list->setPrinters(printers);
    m_list->setBluetoothNote(m_discovery->bluetoothNote());
    m_list->setSetupStates(m_setupStates);
    // A scan's end: which of its printers are set up already.
    if (m_wasScanning && !scanning && m_admin) {
        // A QCoro task starts running at once and is not cancelled when its handle goes, so the
        // local may be dropped here.
        QCoro::Task<> refreshing = refreshInstalled();
        Q_UNUSED(refreshing);
    }
    // Set after the test above, which needs the value of the previous redraw. True then false is
    // the end of a scan and reads the queues once; false then false does nothing.
    m_wasScanning = scanning;
}

AddPrinterDialog *AutoInstallPage::openAddByAddress()
{
    if (!m_admin)
        return nullptr;
    auto *dialog = new AddPrinterDialog(*m_admin, this);
    // The dialog deletes itself when closed, and open() returns without waiting for that. The
    // returned pointer is therefore good only while the dialog is open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QCoro::Task<> AutoInstallPage::refreshInstalled()
{
    // Taken before the first suspension, while the page certainly exists.
    const QPointer<AutoInstallPage> self(this);
    try {
        if (!m_admin)
            co_return;
        const std::optional<QList<InstalledPrinter>> installed = co_await m_admin->installedPrinters();
        // The page may have been destroyed during the wait, so self is tested before any member is
        // touched. No answer leaves the cards as they are, while an empty list is an answer and
        // takes the Added marks away.
        if (!self || !installed)
            co_return;
        for (const DiscoveredPrinter &printer : m_discovery->printers()) {
            // Matching works on the service record. A printer without one cannot be compared with
            // the queues and keeps its state.
            if (!printer.service)
                continue;
            const QString key = PrinterList::setupKey(printer);
            // addFound() is waiting for this printer's result and will write it itself. A card in
            // SettingUp is not skipped, so it turns to Added once its queue is in the list.
            if (m_setupStates.value(key).kind == CardSetup::Kind::Adding)
                continue;
            if (const std::optional<QString> queue = installedQueueFor(*printer.service, *installed))
                m_setupStates.insert(key, CardSetup{CardSetup::Kind::Added, *queue, QString()});
            else if (m_setupStates.value(key).kind == CardSetup::Kind::Added)
                m_setupStates.remove(key); // removed since
        }
        m_list->setSetupStates(m_setupStates);
    } catch (const std::exception &error) {
        // redraw() drops the task, so an exception that left this coroutine would reach nobody. It
        // ends in the log.
        qCWarning(lcDiscovery) << "could not read the installed printers:" << error.what();
    }
}

// Takes the printer by value: the coroutine keeps its own copy, while the reference the list
// handed to the callback need not outlive the first suspension.
QCoro::Task<> AutoInstallPage::addFound(DiscoveredPrinter printer)
{
    const QPointer<AutoInstallPage> self(this);
    // Worked out once, before the wait, so the result is filed under the same card even if a new
    // scan changes the list meanwhile.
    const QString key = PrinterList::setupKey(printer);
    try {
        const std::optional<PrinterSetup> setup = setupFor(printer);
        const CardSetup::Kind now = m_setupStates.value(key).kind;
        // Returns without a word when there is no administration, when setupFor() has nothing to
        // offer for this printer, or when an add for it is still under way.
        if (!m_admin || !setup || now == CardSetup::Kind::Adding || now == CardSetup::Kind::SettingUp)
            co_return;
        // Written before the co_await. From here on a second click stops at the check above and
        // refreshInstalled() leaves the card alone.
        m_setupStates.insert(key, CardSetup{CardSetup::Kind::Adding, QString(), QString()});
        m_list->setSetupStates(m_setupStates);
        const AdminOutcome outcome = co_await m_admin->addPrinter(*setup);
        // Members are reached through this, which is gone if the page was closed during the wait.
        // The add itself has been carried out by then; only its display is dropped.
        if (!self)
            co_return;
        m_setupStates.insert(key, cardSetupOf(outcome));
        m_list->setSetupStates(m_setupStates);
        qCInfo(lcDiscovery).noquote() << "add" << printer.name << "->" << outcome.message;
    } catch (const std::exception &error) {
        qCWarning(lcDiscovery) << "adding a printer failed:" << error.what();
        // The exception may come out of the wait, so the page is tested here too. Without the
        // Failed state the card would stay at Adding, and the check at the start would refuse each
        // later try.
        if (self) {
            m_setupStates.insert(key, CardSetup{CardSetup::Kind::Failed, QString(), QString::fromUtf8(error.what())});
            m_list->setSetupStates(m_setupStates);
        }
    }
}

void AutoInstallPage::startScan()
{
    // The scan button is disabled during a scan, but Ctrl+R still gets here, so the check is
    // needed for it.
    if (m_discovery->isScanning())
        return;
    QCoro::Task<> scan = m_discovery->findPrinters(); // runs on; the page follows the discovery
    Q_UNUSED(scan);
}

void AutoInstallPage::_onRefreshShortcut()
{
    startScan();
}

void AutoInstallPage::_copyPrinterNameToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        qCDebug(lcPrinterList) << "Failed to copy to clipboard: no clipboard";
        return;
    }
    clipboard->setText(text);
    // The text is on the clipboard by now in either case. The confirmation is centred on the page,
    // so it is left out when the page is not on screen.
    if (!isVisible())
        return;
    // A popup: it closes by itself, or at once on a click anywhere outside it.
    auto *confirmation = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    confirmation->setObjectName(QStringLiteral("copiedDialog"));
    confirmation->setAttribute(Qt::WA_DeleteOnClose);
    confirmation->setFrameShape(QFrame::StyledPanel);
    QPalette surface = confirmation->palette();
    surface.setColor(QPalette::Window, ui::themeColour(ui::ThemeRole::Surface));
    confirmation->setPalette(surface);
    confirmation->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(confirmation);
    row->setContentsMargins(20, 16, 24, 16);
    row->addWidget(iconLabel(ui::icons::contentCopy, 22, ui::ThemeRole::Link));
    row->addWidget(
        makeLabel(QStringLiteral("Printer name copied to clipboard."), 14, QFont::Normal, ui::ThemeRole::OnSurface));
    // Must come before the move, which needs the final size to find the popup's centre.
    confirmation->adjustSize();
    // Puts the popup's centre on the page's centre. For a page of 800 x 600 at screen position
    // (100, 100) the centre is (499, 399); a popup of 300 x 60 has its own at (149, 29), so its
    // corner goes to (350, 370).
    confirmation->move(mapToGlobal(rect().center()) - confirmation->rect().center());
    confirmation->show();
    QPointer<QFrame> closing(confirmation);
    // The popup is also the timer's context, so one that was clicked away and deleted early takes
    // its timer with it.
    QTimer::singleShot(m_timings.copyConfirmMs, confirmation, [closing] {
        if (closing)
            closing->close();
    });
}

void AutoInstallPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done on each show; what follows the check below happens only on the first.
    m_discovery->setActive(true);
    if (m_firstShown)
        return;
    m_firstShown = true;
    // After the first frame: take the focus, and once per run scan by itself.
    QTimer::singleShot(0, this, [this] {
        setFocus();
        if (autoScanScheduled)
            return;
        // Set before the delay begins, not when the scan starts, so another page shown in between
        // does not queue a second one.
        autoScanScheduled = true;
        QTimer::singleShot(m_timings.autoScanDelayMs, this, [this] {
            // The user may have started a scan during the delay.
            if (!m_discovery->isScanning())
                startScan();
        });
    });
}

void AutoInstallPage::mousePressEvent(QMouseEvent *event)
{
    setFocus(); // a click on the background gives the page the keyboard again
    QWidget::mousePressEvent(event);
}

} // namespace quillmark
