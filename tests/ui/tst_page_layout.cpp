// The pages in the home window at a large, a middle and a small window size:
// the support panel floats over each page's bottom edge, and every page
// leaves room under its content so that everything can be scrolled into view
// above the panel, and no visible widget lies outside the window (or past the
// side of what holds it), and every dialog the window opens fits inside it.
// Screenshots of each page and each dialog at each size go to the artifacts;
// at 1280 x 720 and 800 x 560 in both themes they are the walk for review
// (artifacts/walk/PAGE-or-dialog-WIDTHxHEIGHT-THEME.png): on a private X
// server without a compositor, as the screen shows the dim layers, and with
// the print system's scheduler down (CUPS_SERVER names a loopback port that
// takes no connections), as a machine without one shows every page.

#include "AutoInstallPage.h"
#include "HardwareInfoPage.h"
#include "PerformanceGraphDialog.h"
#include "Print/JobsList.h"
#include "Print/PrintingQueuePage.h"
#include "Print/capabilities_dialog.h"
#include "Print/confirm_dialog.h"
#include "Print/job_rows_view.h"
#include "Print/paused_queue_banner.h"
#include "Print/print_status_dialog.h"
#include "Print/printer_options_dialog.h"
#include "admin_fakes.h"
#include "base/service_registry.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "hardware_fakes.h"
#include "health_fakes.h"
#include "main.h"
#include "my_home_page.h"
#include "platform/cups/cups_admin_backend.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/printing/native_printer_admin.h"
#include "platform/printing/native_printing_service.h"
#include "platform/printing/printing_service.h"
#include "platform/spooler/spooler_bits.h"
#include "printer_health/printer_ffi_native.h"
#include "printing_fakes.h"
#include "settings_dialog.h"
#include "support_web/accent_dialog.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/spinner.h"
#include "widget/SupportPanel.h"
#include "widget/SupportSectionWebView.h"
#include "widget/WindowButtons.h"
#include "widget/add_printer_dialog.h"
#include "widget/printer_list.h"
#include "widget/tips_dialog.h"
#include "windows_bluetooth.h"
#include "xvfb_server.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>

using namespace quillmark;

namespace {

// The lowest point of what `page` shows above its support panel, in page
// coordinates: the content of its scroll area scrolled to the end, or the
// page's own children.
int contentBottom(QWidget *page, SupportPanel *panel)
{
    // Scrolling to the maximum brings the end of the content into the viewport, and the positions
    // below are measured in that state. The bar stays there, so a screenshot taken afterwards
    // shows the end of the page too.
    if (auto *scroller = page->findChild<QScrollArea *>()) {
        QScrollBar *bar = scroller->verticalScrollBar();
        bar->setValue(bar->maximum());
        QWidget *content = scroller->widget();
        int bottom = 0;
        for (QWidget *child : content->findChildren<QWidget *>()) {
            // Hidden and zero-height widgets show nothing and would only distort the result. The
            // content widget itself is not among its own children, so blank room kept under the
            // last child is not counted.
            if (!child->isVisibleTo(content) || child->height() <= 0)
                continue;
            // mapTo() includes the scroll offset: a direct child at y 900 with height 40, scrolled
            // up by 500, ends at 440 plus the viewport's top in the page.
            bottom = qMax(bottom, child->mapTo(page, QPoint(0, child->height())).y());
        }
        // The viewport clips whatever lies below it, so its lower edge is the limit: children
        // ending at 700 in a viewport ending at 640 give 640.
        return qMin(bottom, scroller->viewport()->mapTo(page, QPoint(0, scroller->viewport()->height())).y());
    }
    int bottom = 0;
    for (QWidget *child : page->findChildren<QWidget *>()) {
        // The panel and the widgets in it must stay out, or the panel's own bottom would be taken
        // for content and the comparison with its top would fail. Containers count with their full
        // height, even where they look empty.
        if (child == panel || panel->isAncestorOf(child) || !child->isVisibleTo(page))
            continue;
        bottom = qMax(bottom, child->mapTo(page, QPoint(0, child->height())).y());
    }
    return bottom;
}

// A printer that offers more than a small window can list: many paper sizes,
// sources, media types and resolutions, and a dozen options.
PrinterCapabilities manyCapabilities()
{
    PrinterCapabilities capabilities;
    for (int i = 0; i < 24; ++i) {
        capabilities.paperSizes.append({QStringLiteral("size_%1").arg(i), QStringLiteral("Paper %1").arg(i), 210, 297});
        capabilities.paperSources.append({QStringLiteral("tray-%1").arg(i), QStringLiteral("Tray %1").arg(i)});
        capabilities.mediaTypes.append({QStringLiteral("type-%1").arg(i), QStringLiteral("Media %1").arg(i)});
    }
    capabilities.resolutions = {{300, 300}, {600, 600}, {1200, 1200}};
    return capabilities;
}

QList<PrinterOption> manyOptions()
{
    QList<PrinterOption> options;
    for (int i = 0; i < 12; ++i)
        options.append(
            {QStringLiteral("option-%1").arg(i),
             QStringLiteral("Option %1").arg(i),
             {{QStringLiteral("one"), QStringLiteral("One")}, {QStringLiteral("two"), QStringLiteral("Two")}},
             QStringLiteral("one")});
    return options;
}

// The dialogs opened over the home window one by one, directly with that
// window as their parent, as the pages open them.
QDialog *openOver(QWidget *window, const QString &which, PrintingService &printing, PrinterAdmin &admin)
{
    QDialog *dialog = nullptr;
    if (which == QLatin1String("capabilities"))
        dialog = new CapabilitiesDialog(QStringLiteral("Office"), manyCapabilities(), window);
    else if (which == QLatin1String("print status"))
        dialog = new PrintStatusDialog(
            printing.printPdfAndTrack({}), QStringLiteral("Office"), [](const QString &, bool) {}, printing, &admin,
            window, PrintStatusTimings{.switchMs = 0});
    else if (which == QLatin1String("printer options"))
        dialog = new PrinterOptionsDialog(QStringLiteral("Office"), manyOptions(), window);
    else if (which == QLatin1String("add printer"))
        dialog = new AddPrinterDialog(admin, window);
    else if (which == QLatin1String("download"))
        dialog = new support_web::DownloadProgressDialog(window);
    else if (which == QLatin1String("confirm"))
        dialog = new ConfirmDialog(QStringLiteral("Cancel stuck jobs"),
                                   QStringLiteral("Cancel the 3 jobs waiting on Office? This cannot be undone."),
                                   QStringLiteral("Cancel jobs"), QStringLiteral("Keep them"), window);
    else if (which == QLatin1String("wait"))
        dialog = new ProgressPanel(window);
    if (dialog)
        dialog->open();
    return dialog;
}

// Opens one of the window's dialogs: "settings" (its menu), "support",
// "about us" or "settings faq" (the settings' screens), "performance" (the
// Hardware Info graphs), "tips" (the window's tips button); any other one
// over the window itself.
QDialog *openDialog(MyHomePage *home, const QString &which, PrintingService &printing, PrinterAdmin &admin)
{
    if (which == QLatin1String("tips")) {
        home->window()->findChild<WindowButtons *>()->openTips();
        return test::findVisibleTopLevel<TipsDialog>(QStringLiteral("tipsDialog"));
    }
    if (QDialog *dialog = openOver(home->window(), which, printing, admin))
        return dialog;
    if (which == QLatin1String("performance")) {
        for (QWidget *page : home->pages())
            if (auto *hardware = qobject_cast<HardwareInfoPage *>(page)) {
                hardware->openPerformanceGraphs();
                return hardware->findChild<PerformanceGraphDialog *>();
            }
        return nullptr;
    }
    const QList<NavEntry> &entries = MyHomePage::navigationTable();
    for (int index = 0; index < entries.size(); ++index)
        if (entries[index].dialog)
            home->tapMenuEntry(index);
    SettingsDialog *settings = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<SettingsDialog *>(widget); dialog && dialog->isVisible())
            settings = dialog;
    const QHash<QString, QString> screens{{QStringLiteral("support"), QStringLiteral("support")},
                                          {QStringLiteral("about us"), QStringLiteral("aboutus")},
                                          {QStringLiteral("settings faq"), QStringLiteral("faq")}};
    if (settings && screens.contains(which))
        settings->tapEntry(screens.value(which));
    return settings;
}

// The walk's sizes: the window at these sizes is shot for review.
bool walked(QSize size)
{
    return size == QSize(1280, 720) || size == QSize(800, 560);
}

// What the screen shows over `window` (a dialog and its dim layer with it),
// as artifacts/walk/NAME-WIDTHxHEIGHT-THEME.png.
void saveWalkShot(QWidget *window, const QString &name, bool dark)
{
    QDir().mkpath(test::artifactPath(QStringLiteral("walk")));
    // Laid out and painted as the window settles: a new size's layouts ask
    // for further passes through posted requests.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const QRect area = window->geometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(test::artifactPath(QStringLiteral("walk/%1-%2x%3-%4.png")
                                     .arg(name)
                                     .arg(area.width())
                                     .arg(area.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
}

// Whether `page` has finished reading what it shows: no spinner turns in it.
bool settled(QWidget *page)
{
    const QList<ui::Spinner *> spinners = page->findChildren<ui::Spinner *>();
    return std::none_of(spinners.begin(), spinners.end(), [](ui::Spinner *spinner) { return spinner->isVisible(); });
}

// Points the print system at a loopback port that is taken but never
// listened on, so every connection is refused at once: the scheduler is down.
void takeTheSchedulerDown()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("no loopback port for the scheduler that is down");
    // The socket stays open, bound and silent, until the test ends.
    qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(ntohs(address.sin_port)));
}

} // namespace

class TestPageLayout : public QObject {
    Q_OBJECT
private:
    ServiceRegistry m_registry;
    MyApp *m_app = nullptr;
    test::FakePrinterAdmin m_admin;
    QTemporaryDir m_helperFolder;
    QString m_waitingHelper; // a help browser that stays open until it is ended
    std::optional<QCoro::Task<>> m_webDialog;

    // The help browser's barrier (its helper stays open until Escape ends
    // it), its "No internet connection" question or its "WebView error"
    // dialog saying `error`, over the window.
    QDialog *openWebDialog(const QString &which,
                           const QString &error = QStringLiteral("The help browser ended with code 1. ").repeated(6))
    {
        QWidget *window = m_app->homePage()->window();
        if (which == QLatin1String("help browser")) {
            m_webDialog = SupportSectionWebView::showAsDialog(window, QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                                              {m_waitingHelper, {}});
            QDialog *barrier = nullptr;
            if (!QTest::qWaitFor([&] { return (barrier = test::findVisibleTopLevel<QDialog>("webViewBarrier")); }))
                return nullptr;
            return barrier;
        }
        if (which == QLatin1String("no connection")) {
            m_webDialog = [](QWidget *over) -> QCoro::Task<> {
                co_await support_web::askRetryWithoutNetwork(over);
            }(window);
            return test::findVisibleTopLevel<support_web::AccentDialog>(QStringLiteral("noConnectionDialog"));
        }
        m_webDialog = [](QWidget *over, QString error) -> QCoro::Task<> {
            co_await support_web::askOpenExternallyAfterError(over, error);
        }(window, error);
        return test::findVisibleTopLevel<support_web::AccentDialog>(QStringLiteral("webViewErrorDialog"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The print system is the real one, over the scheduler that is
        // down; the rest stay fakes (no browsing, probing or launching from
        // a test).
        m_registry.registerLazySingleton<Spooler>(
            [] { return std::make_unique<NativeSpooler>(std::make_unique<cups::CupsSpoolerBackend>()); });
        m_registry.registerLazySingleton<PrintingService>([] {
            return std::make_unique<NativePrintingService>([] { return std::make_unique<cups::CupsPrintBackend>(); });
        });
        m_registry.registerLazySingleton<PrinterAdmin>([] {
            return std::make_unique<NativePrinterAdmin>([] { return std::make_unique<cups::CupsAdminBackend>(); });
        });
        m_registry.registerLazySingleton<PrinterDevice>([] {
            return std::make_unique<NativePrinterDevice>([] { return std::make_unique<cups::CupsDeviceBackend>(); });
        });
        m_registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<test::FakeProbeToolkit>(); });
        m_registry.registerLazySingleton<NameResolver>([] { return std::make_unique<test::FakeNameResolver>(); });
        m_registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<test::FakeLauncher>(); });
        m_registry.registerLazySingleton<ServiceBrowser>([] { return std::make_unique<test::FakeServiceBrowser>(); });
        m_registry.registerLazySingleton<BleScanner>([] { return std::make_unique<test::FakeBleScanner>(); });
        m_registry.registerLazySingleton<SnapshotSource>([] {
            auto source = std::make_unique<test::FakeSnapshotSource>();
            source->fallbackSnapshot = test::sampleSnapshot();
            return source;
        });
        // `cat` waits on its input, which stays open until the helper is ended.
        QVERIFY(m_helperFolder.isValid());
        m_waitingHelper = m_helperFolder.filePath(QStringLiteral("waiting-helper"));
        QFile helper(m_waitingHelper);
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.write("#!/bin/sh\nexec cat\n");
        helper.close();
        helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_app = appMain(m_registry);
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
        // The pointer rests off the window: no card in the shots is hovered.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    }
    void cleanupTestCase() { delete m_app; }

    void everyPageLeavesRoomForTheSupportPanel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("dark");
        const QList<int> pages{0, 1, 2, 3, 4, 5};
        for (const bool dark : {false, true})
            for (const QSize size : {QSize(1280, 720), QSize(800, 560), QSize(600, 450)})
                for (int page : pages)
                    QTest::addRow("%dx%d %s%s", size.width(), size.height(),
                                  qPrintable(m_app->homePage()->pages()[page]->objectName()), dark ? " dark" : "")
                        << size << page << dark;
    }
    void everyPageLeavesRoomForTheSupportPanel()
    {
        QFETCH(QSize, size);
        QFETCH(int, page);
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        MyHomePage *home = m_app->homePage();
        m_app->resize(size);
        home->indexNotifier()->setValue(page);
        QTRY_COMPARE(home->size(), size);
        QWidget *shown = home->currentPage();
        QCoreApplication::processEvents();
        auto *panel = shown->findChild<SupportPanel *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY2(panel && panel->isVisible(), "every page carries the support panel");
        QCOMPARE(panel->geometry().bottom(), shown->height() - 12 - 1); // at the page's bottom edge
        QVERIFY(QTest::qWaitFor([shown] { return settled(shown); }, 5000));
        if (walked(size)) {
            if (auto *scroller = shown->findChild<QScrollArea *>())
                scroller->verticalScrollBar()->setValue(0); // as the page opens
            saveWalkShot(m_app, shown->objectName(), dark);
        }
        const int bottom = contentBottom(shown, panel);
        QCoreApplication::processEvents();
        test::saveScreenshot(m_app,
                             QStringLiteral("page-%1-%2x%3%4")
                                 .arg(page)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(dark ? QStringLiteral("-dark") : QString()));
        QVERIFY2(
            bottom <= panel->geometry().top(),
            qPrintable(
                QStringLiteral("content ends at %1, the panel starts at %2").arg(bottom).arg(panel->geometry().top())));
        const QStringList outOfReach = test::widgetsOutOfReach(m_app, shown);
        QVERIFY2(outOfReach.isEmpty(),
                 qPrintable(QStringLiteral("out of the window: ") + outOfReach.join(QStringLiteral("; "))));
        const QStringList cut = test::cutLabels(shown);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("texts cut: ") + cut.join(QStringLiteral("; "))));
    }

    // The dialogs the window opens, at each window size and in either theme:
    // none is larger than the window or lies outside it, and nothing in it
    // (its close button included) is out of reach.
    void dialogsFitTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("dark");
        for (const QSize size : {QSize(1280, 720), QSize(800, 560), QSize(600, 450)})
            for (const char *dialog : {"settings", "support", "about us", "settings faq", "performance", "capabilities",
                                       "wait", "print status", "printer options", "confirm", "tips", "add printer",
                                       "help browser", "no connection", "web view error", "download"})
                for (const bool dark : {false, true})
                    QTest::addRow("%dx%d %s %s", size.width(), size.height(), dialog, dark ? "dark" : "light")
                        << size << QString::fromLatin1(dialog) << dark;
    }
    void dialogsFitTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QString, dialog);
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        MyHomePage *home = m_app->homePage();
        m_app->resize(size);
        QTRY_COMPARE(home->size(), size);
        const bool web = dialog == QLatin1String("help browser") || dialog == QLatin1String("web view error")
            || dialog == QLatin1String("no connection");
        QDialog *shown =
            web ? openWebDialog(dialog) : openDialog(home, dialog, m_registry.get<PrintingService>(), m_admin);
        QVERIFY(shown);
        const auto closeIt = qScopeGuard([this, shown, dialog] {
            if (dialog == QLatin1String("help browser"))
                QTest::keyClick(shown, Qt::Key_Escape); // ends the helper, which closes the barrier
            else
                delete shown;
            if (m_webDialog)
                QVERIFY(QTest::qWaitFor([this] { return m_webDialog->isReady(); }, 10000));
            m_webDialog.reset();
        });
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // The print status over the scheduler that is down: shot once it has
        // told the end, as the user reads it.
        if (auto *status = qobject_cast<PrintStatusDialog *>(shown))
            QVERIFY(QTest::qWaitFor([status] { return status->isFinished(); }, 5000));
        QCoreApplication::processEvents();
        if (walked(size))
            saveWalkShot(m_app, QString(dialog).replace(u' ', u'-'), dark);
        test::saveScreenshot(shown,
                             QStringLiteral("dialog-%1-%2x%3-%4")
                                 .arg(QString(dialog).replace(u' ', u'-'))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(dark ? "dark" : "light"));
        const QRect window = m_app->geometry();
        QVERIFY2(window.contains(shown->geometry()),
                 qPrintable(QStringLiteral("the dialog at %1, %2, %3 × %4 over a window at %5, %6, %7 × %8")
                                .arg(shown->x())
                                .arg(shown->y())
                                .arg(shown->width())
                                .arg(shown->height())
                                .arg(window.x())
                                .arg(window.y())
                                .arg(window.width())
                                .arg(window.height())));
        const QStringList outOfReach = test::widgetsOutOfReach(shown, shown);
        QVERIFY2(outOfReach.isEmpty(), qPrintable(QStringLiteral("out of the dialog: ") + outOfReach.join(u';')));
        const QStringList cut = test::cutLabels(shown);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("texts cut: ") + cut.join(QStringLiteral("; "))));
    }

    // A help browser error longer than a window has room for: the dialog
    // stays inside the window, its message scrolls inside it, and its title
    // and buttons stay in reach.
    void aLongWebViewErrorScrollsInsideItsDialog_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(800, 560), QSize(600, 450)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }
    void aLongWebViewErrorScrollsInsideItsDialog()
    {
        QFETCH(QSize, size);
        m_app->resize(size);
        QTRY_COMPARE(m_app->homePage()->size(), size);
        QDialog *shown = openWebDialog(
            QStringLiteral("web view error"),
            QStringLiteral("qt.webengine: the GPU process exited with code 1 (out of memory). ").repeated(30));
        QVERIFY(shown);
        const auto closeIt = qScopeGuard([this, shown] {
            delete shown;
            QVERIFY(QTest::qWaitFor([this] { return m_webDialog->isReady(); }, 10000));
            m_webDialog.reset();
        });
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCoreApplication::processEvents();
        test::saveScreenshot(shown,
                             QStringLiteral("dialog-web-view-error-long-%1x%2").arg(size.width()).arg(size.height()));
        QVERIFY(m_app->geometry().contains(shown->geometry()));
        const QStringList outOfReach = test::widgetsOutOfReach(shown, shown);
        QVERIFY2(outOfReach.isEmpty(), qPrintable(QStringLiteral("out of the dialog: ") + outOfReach.join(u';')));
        // The message is whole, what the panel has no room for scrolled to.
        auto *message = shown->findChild<QLabel *>(QStringLiteral("dialogMessage"));
        QVERIFY2(message->height() >= message->heightForWidth(message->width()),
                 qPrintable(QStringLiteral("the message cut to %1 of its %2 px")
                                .arg(message->height())
                                .arg(message->heightForWidth(message->width()))));
        auto *scroller = shown->findChild<QScrollArea *>();
        QVERIFY(scroller && scroller->verticalScrollBar()->maximum() > 0);
        for (auto *button : shown->findChildren<QPushButton *>())
            QVERIFY(shown->rect().contains(QRect(button->mapTo(shown, QPoint(0, 0)), button->size())));
    }

    void quickSetupResultsScrollAboveThePanel_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("printers");
        for (const QSize size : {QSize(1280, 720), QSize(800, 560), QSize(600, 450)})
            for (int printers : {0, 6})
                QTest::addRow("%dx%d, %d printers", size.width(), size.height(), printers) << size << printers;
    }
    void quickSetupResultsScrollAboveThePanel()
    {
        QFETCH(QSize, window);
        QFETCH(int, printers);
        using namespace std::chrono_literals;
        test::FakeServiceBrowser browser;
        test::FakeBleScanner scanner;
        scanner.state = BleAdapterState::Unavailable;
        WindowsBluetooth bluetooth(scanner, 10ms);
        PrinterDiscovery discovery(browser, bluetooth, DiscoveryTimings{60ms, 0ms});
        IndexNotifier index(0);
        AutoInstallPage::resetAutoScanForTests();
        AutoInstallPage page(&index, discovery, nullptr, QuickSetupTimings{50, 0});
        page.resize(window - QSize(250, 48)); // the page area of that window
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(discovery.isScanning());
        for (int i = 1; i <= printers; ++i)
            browser.announce(
                test::service(QStringLiteral("Printer %1").arg(i), QStringLiteral("_ipp._tcp"),
                              QStringLiteral("printer-%1.local").arg(i),
                              {{"product", QByteArray("(Office Colour LaserJet M4") + QByteArray::number(i) + ")"}}));
        QTRY_VERIFY_WITH_TIMEOUT(!discovery.isScanning(), 5000);
        QTRY_COMPARE(page.printerList()->cards().size(), printers);
        auto *panel = page.findChild<SupportPanel *>(QString(), Qt::FindDirectChildrenOnly);
        const int bottom = contentBottom(&page, panel);
        QCoreApplication::processEvents();
        test::saveScreenshot(
            &page,
            QStringLiteral("quick-setup-%1x%2-%3-printers").arg(window.width()).arg(window.height()).arg(printers));
        QVERIFY2(
            bottom <= panel->geometry().top(),
            qPrintable(
                QStringLiteral("content ends at %1, the panel starts at %2").arg(bottom).arg(panel->geometry().top())));
    }

    // The Print Queue page of a window at its middle size, with a queue
    // longer than the list (one job of it held), on a printer going or
    // paused: the line saying so reads well in either theme, and the list
    // stays above the support panel.
    void aLongQueueReadsWellAboveThePanel_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("paused");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("paused, light") << false << true;
        QTest::newRow("paused, dark") << true << true;
    }
    void aLongQueueReadsWellAboveThePanel()
    {
        QFETCH(bool, dark);
        QFETCH(bool, paused);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        QCoreApplication::processEvents();
        MyHomePage *home = m_app->homePage();
        m_app->resize(800, 560);
        home->indexNotifier()->setValue(4);
        QTRY_COMPARE(home->size(), QSize(800, 560));
        QVERIFY(qobject_cast<PrintingQueuePage *>(home->currentPage()));
        // The page at the size the window gives it, over a print system of
        // the test's own (the window's has its scheduler down).
        test::FakePrintingService service;
        service.printers = {Printer{QStringLiteral("Office"), true}};
        PrintingQueuePage queuePage(service);
        PrintingQueuePage *page = &queuePage;
        page->resize(home->currentPage()->size());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QTRY_VERIFY(service.lastListing() && page->jobsSubscription() == service.lastListing());
        QList<PrintJob> newest;
        for (int id = 2000; id > 2000 - kMaxListedJobs; --id)
            newest.append({id, QStringLiteral("Quarterly report %1.pdf").arg(id), id % 5 ? 0u : JobStatus::Printing});
        newest[1].rawStatus = JobStatus::Paused;
        for (PrintJob &job : newest)
            job.queuePaused = paused;
        service.lastListing()->send(newest, 2000);
        QLabel *note = page->jobsList()->shownNote();
        QTRY_VERIFY(note->isVisible());
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        shot.save(test::artifactPath(
            QStringLiteral("print-queue-long%1-%2-800x560.png").arg(paused ? "-paused" : "", dark ? "dark" : "light")));
        const double ratio = test::contrastRatio(note->palette().color(QPalette::WindowText),
                                                 shot.pixelColor(note->mapTo(page, QPoint(1, 1))));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        auto *panel = page->findChild<SupportPanel *>(QString(), Qt::FindDirectChildrenOnly);
        QWidget *list = page->jobsList()->list();
        QVERIFY(list->mapTo(page, QPoint(0, list->height())).y() <= panel->geometry().top());
        QCOMPARE(page->pausedBanner()->isVisible(), paused);
    }
};

QUILLMARK_XVFB_TEST_MAIN_PREPARED(TestPageLayout, takeTheSchedulerDown())
#include "tst_page_layout.moc"
