// The pages in the home window at a large, a middle and a small window size:
// the support panel floats over each page's bottom edge, and every page
// leaves room under its content so that everything can be scrolled into view
// above the panel, and no visible widget lies outside the window (or past the
// side of what holds it). Screenshots of each page at each size go to the
// artifacts.

#include "AutoInstallPage.h"
#include "HardwareInfoPage.h"
#include "PerformanceGraphDialog.h"
#include "Print/JobsList.h"
#include "Print/PrintingQueuePage.h"
#include "Print/job_rows_view.h"
#include "Print/paused_queue_banner.h"
#include "base/service_registry.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "hardware_fakes.h"
#include "health_fakes.h"
#include "main.h"
#include "my_home_page.h"
#include "platform/printing/printing_service.h"
#include "platform/spooler/spooler_bits.h"
#include "printing_fakes.h"
#include "settings_dialog.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "widget/SupportPanel.h"
#include "widget/printer_list.h"
#include "windows_bluetooth.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace quillmark;

namespace {

// The lowest point of what `page` shows above its support panel, in page
// coordinates: the content of its scroll area scrolled to the end, or the
// page's own children.
int contentBottom(QWidget *page, SupportPanel *panel)
{
    if (auto *scroller = page->findChild<QScrollArea *>()) {
        QScrollBar *bar = scroller->verticalScrollBar();
        bar->setValue(bar->maximum());
        QWidget *content = scroller->widget();
        int bottom = 0;
        for (QWidget *child : content->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(content) || child->height() <= 0)
                continue;
            bottom = qMax(bottom, child->mapTo(page, QPoint(0, child->height())).y());
        }
        return qMin(bottom, scroller->viewport()->mapTo(page, QPoint(0, scroller->viewport()->height())).y());
    }
    int bottom = 0;
    for (QWidget *child : page->findChildren<QWidget *>()) {
        if (child == panel || panel->isAncestorOf(child) || !child->isVisibleTo(page))
            continue;
        bottom = qMax(bottom, child->mapTo(page, QPoint(0, child->height())).y());
    }
    return bottom;
}

// Opens one of the window's dialogs: "settings" (its menu), "support" (the
// settings' Support screen) or "performance" (the Hardware Info graphs).
QDialog *openDialog(MyHomePage *home, const QString &which)
{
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
    if (settings && which == QLatin1String("support"))
        settings->tapEntry(QStringLiteral("support"));
    return settings;
}

} // namespace

class TestPageLayout : public QObject {
    Q_OBJECT
private:
    ServiceRegistry m_registry;
    MyApp *m_app = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_registry.registerLazySingleton<PrintingService>([] { return std::make_unique<test::FakePrintingService>(); });
        m_registry.registerLazySingleton<Spooler>([] { return std::make_unique<test::FakeSpooler>(); });
        m_registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<test::FakeProbeToolkit>(); });
        m_registry.registerLazySingleton<NameResolver>([] { return std::make_unique<test::FakeNameResolver>(); });
        m_registry.registerLazySingleton<PrinterDevice>([] { return std::make_unique<test::FakePrinterDevice>(); });
        m_registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<test::FakeLauncher>(); });
        m_registry.registerLazySingleton<ServiceBrowser>([] { return std::make_unique<test::FakeServiceBrowser>(); });
        m_registry.registerLazySingleton<BleScanner>([] { return std::make_unique<test::FakeBleScanner>(); });
        m_registry.registerLazySingleton<SnapshotSource>([] {
            auto source = std::make_unique<test::FakeSnapshotSource>();
            source->fallbackSnapshot = test::sampleSnapshot();
            return source;
        });
        m_app = appMain(m_registry);
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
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
        ui::applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ThemeMode::Light); });
        MyHomePage *home = m_app->homePage();
        m_app->resize(size);
        home->indexNotifier()->setValue(page);
        QTRY_COMPARE(home->size(), size);
        QWidget *shown = home->currentPage();
        QCoreApplication::processEvents();
        auto *panel = shown->findChild<SupportPanel *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY2(panel && panel->isVisible(), "every page carries the support panel");
        QCOMPARE(panel->geometry().bottom(), shown->height() - 12 - 1); // at the page's bottom edge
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
            for (const char *dialog : {"settings", "support", "performance"})
                for (const bool dark : {false, true})
                    QTest::addRow("%dx%d %s %s", size.width(), size.height(), dialog, dark ? "dark" : "light")
                        << size << QString::fromLatin1(dialog) << dark;
    }
    void dialogsFitTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QString, dialog);
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ThemeMode::Light); });
        MyHomePage *home = m_app->homePage();
        m_app->resize(size);
        QTRY_COMPARE(home->size(), size);
        QDialog *shown = openDialog(home, dialog);
        QVERIFY(shown);
        const auto closeIt = qScopeGuard([shown] { delete shown; });
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCoreApplication::processEvents();
        test::saveScreenshot(shown,
                             QStringLiteral("dialog-%1-%2x%3-%4")
                                 .arg(dialog)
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
        ui::applyTheme(dark ? ThemeMode::Dark : ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ThemeMode::Light); });
        QCoreApplication::processEvents();
        MyHomePage *home = m_app->homePage();
        m_app->resize(800, 560);
        home->indexNotifier()->setValue(4);
        QTRY_COMPARE(home->size(), QSize(800, 560));
        auto *page = qobject_cast<PrintingQueuePage *>(home->currentPage());
        QVERIFY(page);
        auto &service = static_cast<test::FakePrintingService &>(m_registry.get<PrintingService>());
        service.printers = {Printer{QStringLiteral("Office"), true}};
        QCoro::Task<> listing = page->_refreshPrinters();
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
        const QImage shot = m_app->grab().toImage();
        shot.save(test::artifactPath(
            QStringLiteral("print-queue-long%1-%2-800x560.png").arg(paused ? "-paused" : "", dark ? "dark" : "light")));
        const double ratio = test::contrastRatio(note->palette().color(QPalette::WindowText),
                                                 shot.pixelColor(note->mapTo(m_app, QPoint(1, 1))));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        auto *panel = page->findChild<SupportPanel *>(QString(), Qt::FindDirectChildrenOnly);
        QWidget *list = page->jobsList()->list();
        QVERIFY(list->mapTo(page, QPoint(0, list->height())).y() <= panel->geometry().top());
        QCOMPARE(page->pausedBanner()->isVisible(), paused);
    }
};

QUILLMARK_TEST_MAIN(TestPageLayout)
#include "tst_page_layout.moc"
