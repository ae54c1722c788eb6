#include "my_home_page.h"

#include "AutoInstallPage.h"
#include "HardwareInfoPage.h"
#include "Print/PrintingPaper.h"
#include "Print/PrintingQueuePage.h"
#include "base/deployment_settings.h"
#include "base/logging.h"
#include "base/service_registry.h"
#include "faq/faq_page.h"
#include "platform/launcher/url_launcher.h"
#include "platform/printing/printer_admin.h"
#include "platform/printing/printing_service.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "settings_dialog.h"
#include "ui/colors.h"
#include "ui/first_frame.h"
#include "ui/icons.h"
#include "widget/placeholder_page.h"
#include "widget/title_strip.h"

#include <QCoro/QCoroTask>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmark {

namespace {
constexpr int kTopShadeHeight = 6;
constexpr int kQuickSetupIndex = 0; // Quick Setup, the first page: where printers are set up
constexpr int kHealthPageIndex = 2; // Printer Health, the third page
constexpr int kCompactWidth = 1200;
constexpr int kCompactHeight = 800;
// Where the pages an event opens sit, in the menu and among the pages.
constexpr int kHealthIndex = 2;
constexpr int kQueueIndex = 4;
} // namespace

const QList<NavEntry> &MyHomePage::navigationTable()
{
    static const QList<NavEntry> table = {
        {QStringLiteral("Quick Setup"), ui::icons::print, false},
        {QStringLiteral("Hardware Info"), ui::icons::memory, false},
        {QStringLiteral("Printer Health"), ui::icons::monitorHeart, false},
        {QStringLiteral("Print Paper"), ui::icons::print, false},
        {QStringLiteral("Print Queue"), ui::icons::queue, false},
        {QStringLiteral("Settings"), ui::icons::settings, true},
    };
    return table;
}

bool MyHomePage::isCompactSize(QSize size)
{
    return size.width() < kCompactWidth || size.height() < kCompactHeight;
}

MyHomePage::MyHomePage(ServiceRegistry &registry, ui::AppTheme *theme, QWidget *parent)
    : QWidget(parent), m_registry(registry), m_theme(theme)
{
    setObjectName(QStringLiteral("homePage"));
    // It paints every pixel itself (navy and the shade), so the window and the
    // root beneath need not fill theirs first: two window-sized fills fewer
    // on every frame, the first one included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _indexNotifier = new IndexNotifier(m_selectedIndex, this);
    connect(_indexNotifier, &ValueNotifierBase::changed, this, &MyHomePage::_handleIndexChanged);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleStrip = new TitleStrip(this);
    column->addWidget(m_titleStrip);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_menu = new MenuPane(navigationTable(), this);
    connect(m_menu, &MenuPane::entryTapped, this, &MyHomePage::tapMenuEntry);
    body->addWidget(m_menu);
    m_pageArea = new QStackedWidget(this);
    body->addWidget(m_pageArea, 1);
    column->addLayout(body, 1);

    for (int index = 0; index < navigationTable().size(); ++index) {
        auto *standIn = new QWidget;
        _pages.append(standIn);
        m_built.append(false);
        m_pageArea->addWidget(standIn);
    }
    setSelectedIndex(m_selectedIndex);
    m_menu->setCompact(isCompactSize(size()));
}

MyHomePage::~MyHomePage()
{
    disconnect(_indexNotifier, nullptr, this, nullptr);
}

// The health check of a printer just set up, through the view model, which
// chooses it before the page opens (so the page's own first check is of it)
// and checks it once any run under way has ended.
static QCoro::Task<> checkHealthOf(QPointer<PrinterHealthPage> page, QString queue)
{
    try {
        if (page)
            co_await page->model().checkPrinterNext(queue);
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "the health check of" << queue << "did not start:" << error.what();
    }
}

// The printer administration, where the platform has one: the print pages
// offer to resume a paused printer with it.
static PrinterAdmin *printerAdminOf(ServiceRegistry &registry)
{
    return registry.isRegistered<PrinterAdmin>() ? &registry.get<PrinterAdmin>() : nullptr;
}

QWidget *MyHomePage::makePage(int index)
{
    // Position 5 holds the FAQ page while menu position 5 is "Settings": only a
    // page setting the notifier to 5 shows it.
    switch (index) {
    case kQuickSetupIndex: {
        auto *quickSetup = new AutoInstallPage(_indexNotifier, m_registry);
        connect(quickSetup, &AutoInstallPage::checkHealthRequested, this, [this](const QString &queue) {
            QPointer<PrinterHealthPage> health = qobject_cast<PrinterHealthPage *>(page(kHealthPageIndex));
            QCoro::Task<> checking = checkHealthOf(health, queue); // chooses the queue before the page opens
            Q_UNUSED(checking);
            setSelectedIndex(kHealthPageIndex);
        });
        return quickSetup;
    }
    case 1:
        return new HardwareInfoPage(_indexNotifier, 1, m_registry);
    case kHealthPageIndex: {
        auto *health = new PrinterHealthPage(m_registry);
        health->setPrinterEventsLive(m_printerEventsLive);
        connect(health, &PrinterHealthPage::setUpPrinterRequested, this, [this] { tapMenuEntry(kQuickSetupIndex); });
        return health;
    }
    case 3:
        return new PrintingPaper(m_registry.get<PrintingService>(), printerAdminOf(m_registry));
    case kQueueIndex:
        return new PrintingQueuePage(m_registry.get<PrintingService>(), printerAdminOf(m_registry));
    default:
        return new FaqPage;
    }
}

QWidget *MyHomePage::page(int index)
{
    if (index < 0 || index >= _pages.size())
        return nullptr;
    if (m_built[index])
        return _pages[index];
    QWidget *standIn = _pages[index];
    QWidget *built = makePage(index);
    // Built before the window is shown, a page waits for the window's size to
    // lay itself out (else it would do so twice).
    if (!m_firstFrameWatched && built->layout())
        built->layout()->setEnabled(false);
    const bool current = m_pageArea->currentWidget() == standIn;
    m_pageArea->insertWidget(index, built);
    if (current)
        m_pageArea->setCurrentWidget(built);
    m_pageArea->removeWidget(standIn);
    standIn->deleteLater();
    _pages[index] = built;
    m_built[index] = true;
    if (m_firstFramePainted)
        startAfterFirstFrame(built);
    return built;
}

const QList<QWidget *> &MyHomePage::pages()
{
    for (int index = 0; index < _pages.size(); ++index)
        page(index);
    return _pages;
}

void MyHomePage::startAfterFirstFrame(QWidget *page)
{
    if (auto *health = qobject_cast<PrinterHealthPage *>(page))
        health->startLoading(); // its widgets wait until it is shown
    else if (auto *queue = qobject_cast<PrintingQueuePage *>(page))
        queue->start();
    else if (auto *paper = qobject_cast<PrintingPaper *>(page))
        paper->start();
}

void MyHomePage::buildRemainingPages()
{
    if (!m_firstFramePainted) {
        m_firstFramePainted = true;
        for (int index = 0; index < _pages.size(); ++index)
            if (m_built[index])
                startAfterFirstFrame(_pages[index]);
    }
    // One page a turn of the event loop, each after whatever else waits: the
    // window stays responsive meanwhile.
    const auto next = std::find(m_built.begin(), m_built.end(), false);
    if (next == m_built.end())
        return;
    page(int(next - m_built.begin()));
    QTimer::singleShot(0, this, &MyHomePage::buildRemainingPages);
}

void MyHomePage::openPrinterHealth(const QString &printer)
{
    if (auto *health = qobject_cast<PrinterHealthPage *>(page(kHealthIndex)))
        health->model().preferPrinter(printer);
    tapMenuEntry(kHealthIndex);
}

void MyHomePage::setPrinterEventsLive(bool live)
{
    m_printerEventsLive = live;
    if (m_built[kHealthIndex])
        if (auto *health = qobject_cast<PrinterHealthPage *>(_pages[kHealthIndex]))
            health->setPrinterEventsLive(live);
}

void MyHomePage::notePrinterEvent()
{
    if (m_built[kHealthIndex])
        if (auto *health = qobject_cast<PrinterHealthPage *>(_pages[kHealthIndex]))
            health->notePrinterEvent();
}

void MyHomePage::openPrintQueue(const QString &printer)
{
    if (auto *queue = qobject_cast<PrintingQueuePage *>(page(kQueueIndex)))
        queue->preferPrinter(printer);
    tapMenuEntry(kQueueIndex);
}

QWidget *MyHomePage::currentPage() const
{
    return m_pageArea->currentWidget();
}

bool MyHomePage::isCompact() const
{
    return m_menu->isCompact();
}

void MyHomePage::setSelectedIndex(int index)
{
    if (!page(index))
        return;
    m_selectedIndex = index;
    m_pageArea->setCurrentIndex(index);
    m_menu->setSelectedIndex(index);
}

void MyHomePage::tapMenuEntry(int index)
{
    const QList<NavEntry> &table = navigationTable();
    if (index < 0 || index >= table.size())
        return;
    if (table[index].dialog) {
        _showSettingsDialog();
        return;
    }
    setSelectedIndex(index);
    _indexNotifier->setValue(index); // the listener then finds the values equal
}

void MyHomePage::_handleIndexChanged()
{
    if (_indexNotifier->value() != m_selectedIndex)
        setSelectedIndex(_indexNotifier->value());
}

void MyHomePage::_showSettingsDialog()
{
    auto *dialog = new SettingsDialog(SettingsDialog::Links::fromSettings(DeploymentSettings::current()),
                                      m_registry.get<UrlLauncher>(), m_theme, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MyHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameWatched)
        return;
    m_firstFrameWatched = true;
    // The pages built so far, now at the size the window has.
    for (int index = 0; index < _pages.size(); ++index) {
        if (QLayout *layout = _pages[index]->layout(); m_built[index] && layout && !layout->isEnabled()) {
            layout->setEnabled(true);
            layout->activate();
        }
    }
    // The other pages, and the work that waits for the first frame, once the
    // window has it: nothing hidden delays it.
    auto *watcher = new ui::FirstFrameWatcher(window());
    connect(watcher, &ui::FirstFrameWatcher::firstFramePainted, this,
            [this] { QTimer::singleShot(0, this, &MyHomePage::buildRemainingPages); });
}

void MyHomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_menu->setCompact(isCompactSize(size()));
}

void MyHomePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(ui::colors::navy));
    QLinearGradient shade(0, 0, 0, kTopShadeHeight);
    shade.setColorAt(0, ui::withAlpha(0xFF000000, 0.06));
    shade.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(0, 0, width(), kTopShadeHeight), shade);
}

} // namespace quillmark
