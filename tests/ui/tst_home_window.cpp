/*
 * Drives the real application window on fake platform services and checks start-up, menu, page
 * switching, themes, and the way from finding a printer to its health results. One registry and
 * one window, made in initTestCase, serve most tests, and init closes dialogs and returns to the
 * first page before each. Tests about first frames or failing services build further windows on
 * the same registry. What a test puts into the fakes stays for the tests after it unless it is
 * taken back, so their order matters. Pages are created and filled late, which is why many checks
 * select a page first and then poll.
 */
#include "AutoInstallPage.h"
#include "HardwareInfoPage.h"
#include "Print/PrinterSelector.h"
#include "Print/PrintingPaper.h"
#include "Print/PrintingQueuePage.h"
#include "Print/PrintingWidget.h"
#include "admin_fakes.h"
#include "app/data/network/api_client.h"
#include "app/data/network/connectivity_service.h"
#include "base/service_registry.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "faq/faq_page.h"
#include "hardware_fakes.h"
#include "hardware_info/hardware_info_page_state.h"
#include "health_fakes.h"
#include "main.h"
#include "my_home_page.h"
#include "platform/printing/printing_service.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "printer_health/supply_tile.h"
#include "printing_fakes.h"
#include "settings_dialog.h"
#include "test_main.h"
#include "test_support.h"
#include "themed_screenshots.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "widget/SupportPanel.h"
#include "widget/error_panel.h"
#include "widget/menu_pane.h"
#include "widget/nav_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

namespace {

// Records how start-up used the printing service.
class RecordingPrintingService : public test::FakePrintingService {
public:
    // Static, because the registry creates the object through a factory and the test reads the
    // values by class name. The -1 stays if the engine is not started at all, which tells that
    // case apart from a start with no window.
    static inline int starts = 0;
    static inline int homeWindowsAtFirstStart = -1;
    bool startPdfEngine() override
    {
        // Only the first start takes the count, so later starts cannot overwrite it. allWidgets()
        // includes widgets that are not shown, so a home window built too early is counted even
        // while hidden.
        if (starts++ == 0) {
            homeWindowsAtFirstStart = 0;
            for (QWidget *widget : QApplication::allWidgets())
                homeWindowsAtFirstStart += qobject_cast<MyHomePage *>(widget) != nullptr;
        }
        return true;
    }
};

QColor pixelAt(QWidget *widget, QPoint point)
{
    // The widget is drawn into an image and one pixel is read from it, so the check sees what is
    // painted and not what a palette or style sheet promises.
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

class TestHomeWindow : public QObject {
    Q_OBJECT
private:
    // Has to outlive the window that draws its services from it: cleanupTestCase deletes the
    // window while this member still exists.
    ServiceRegistry m_registry;
    MyApp *m_app = nullptr;
    MyHomePage *home() const { return m_app->homePage(); }

    void closeDialogs()
    {
        // Collects dialogs left open by a test that ended early as well, since a modal one would
        // block the clicks of the next test.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<SettingsDialog *>(widget))
                dialog->close();
        // Closing may only schedule a dialog's deletion, and ordinary event processing does not
        // always carry that out. Sending the deferred deletes here, for all objects, makes sure
        // the next search for a dialog cannot find an old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Lazy: the factory runs when the service is first asked for. All ten have to be
        // registered before appMain, which starts the application from them, and the test of the
        // registration count expects exactly ten from here.
        m_registry.registerLazySingleton<PrintingService>([] { return std::make_unique<RecordingPrintingService>(); });
        m_registry.registerLazySingleton<Spooler>([] { return std::make_unique<test::FakeSpooler>(); });
        m_registry.registerLazySingleton<ProbeToolkit>([] { return std::make_unique<test::FakeProbeToolkit>(); });
        m_registry.registerLazySingleton<NameResolver>([] { return std::make_unique<test::FakeNameResolver>(); });
        m_registry.registerLazySingleton<PrinterDevice>([] { return std::make_unique<test::FakePrinterDevice>(); });
        m_registry.registerLazySingleton<UrlLauncher>([] { return std::make_unique<test::FakeLauncher>(); });
        m_registry.registerLazySingleton<ServiceBrowser>([] { return std::make_unique<test::FakeServiceBrowser>(); });
        m_registry.registerLazySingleton<BleScanner>([] { return std::make_unique<test::FakeBleScanner>(); });
        m_registry.registerLazySingleton<PrinterAdmin>([] { return std::make_unique<test::FakePrinterAdmin>(); });
        m_registry.registerLazySingleton<SnapshotSource>([] {
            auto source = std::make_unique<test::FakeSnapshotSource>();
            // Set inside the factory, so the sample is in place before the hardware page can take
            // its first reading.
            source->fallbackSnapshot = test::sampleSnapshot();
            return source;
        });
        m_app = appMain(m_registry);
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app));
    }
    void cleanupTestCase()
    {
        // The dialogs go first and the window after them; the registry, as a member, is destroyed
        // later still.
        closeDialogs();
        delete m_app;
    }
    void init()
    {
        // Runs before each test and each data row. Selection and dialogs are reset, but theme,
        // window size and the contents of the fakes stay as the previous test left them.
        closeDialogs();
        home()->tapMenuEntry(0);
    }

    void startUpStartsThePdfEngineOnceBeforeAnyScreen()
    {
        // The engine is started once and at a moment when no home window existed, not even a
        // hidden one.
        QCOMPARE(RecordingPrintingService::starts, 1);
        QCOMPARE(RecordingPrintingService::homeWindowsAtFirstStart, 0);
        // The platform services and the catalog layer's eleven; no screen looks
        // the catalog up, so none of it exists and it asks nothing of the network.
        QCOMPARE(m_registry.registrationCount(), 10 + 11);
        QVERIFY(!m_registry.isCreated<ApiClient>());
        QVERIFY(!m_registry.isCreated<ConnectivityService>());
    }

    // Only the page the first frame shows is built before it; the others
    // follow once the window has painted it, so their start-up work still
    // runs at start.
    void theHiddenPagesAreBuiltAfterTheFirstFrame()
    {
        // A window of its own is needed, because the shared one painted its first frame long ago.
        // Between construction and show() no frame can have been painted, so the health page must
        // not exist yet.
        MyHomePage window(m_registry, nullptr);
        QVERIFY(window.findChild<AutoInstallPage *>());
        QVERIFY(!window.findChild<PrinterHealthPage *>());
        window.resize(1280, 720);
        window.show();
        QTRY_VERIFY(window.findChild<PrinterHealthPage *>());
        QTRY_COMPARE(window.findChildren<FaqPage *>().size(), 1);
        // Hidden, the health page loads its printer list; its widgets wait
        // until it is shown.
        auto *health = window.findChild<PrinterHealthPage *>();
        // The fake spooler has no printers at this point in the run, so a finished load shows as
        // "no printer installed". That makes it visible that the model worked while the page had
        // no widgets.
        QTRY_VERIFY(health->model().noPrinterInstalled());
        QVERIFY(!health->isBuilt());
        window.tapMenuEntry(2);
        QTRY_VERIFY(health->isBuilt());
        // Hidden, the hardware page follows the selected page and the FAQ page
        // holds its entries; their widgets wait until they are shown.
        auto *hardware = window.findChild<HardwareInfoPage *>();
        auto *faq = window.findChild<FaqPage *>();
        // The pages exist but have built no widgets, and the hardware page is also inactive: it
        // has made no pass, so hidden it does not spend time on readings.
        QVERIFY(hardware && !hardware->isBuilt() && !faq->isBuilt());
        QVERIFY(!hardware->state().isActive());
        QCOMPARE(hardware->state().passCount(), 0);
        window.tapMenuEntry(1);
        QVERIFY(hardware->isBuilt());
        QVERIFY(hardware->state().isActive());
        QTRY_VERIFY(hardware->state().passCount() >= 1);
        QVERIFY(!faq->isBuilt());
        // Index 5 means two things: as a page it is the FAQ, as a menu entry it is Settings. The
        // notifier has to be set directly, since tapping entry 5 would open the dialog.
        window.indexNotifier()->setValue(5); // only a page shows the FAQ
        QVERIFY(faq->isBuilt());
        QCOMPARE(faq->cards().size(), builtInFaqs().size());
        // Asked for, a page is there at once, even before the window is shown.
        MyHomePage unshown(m_registry, nullptr);
        // This window is not shown, so no first frame will ever trigger the building. page() has
        // to create the page by itself, and pages() still has six entries.
        QVERIFY(qobject_cast<PrinterHealthPage *>(unshown.page(2)));
        QCOMPARE(unshown.pages().size(), 6);
    }

    // Hidden, the print pages list the printers and follow the chosen one's
    // jobs; their widgets wait until they are shown, and then show that state.
    void theHiddenPrintPagesStartTheirWorkAndBuildWhenShown()
    {
        // The registry hands out the interface, but what was registered derives from the fake, so
        // the cast is valid and gives access to its printer list.
        auto &service = static_cast<test::FakePrintingService &>(m_registry.get<PrintingService>());
        const QString office = QStringLiteral("Office");
        service.printers = {Printer{office, true}};
        // A failing check returns from the function at once. The guard clears the list on that way
        // out too, so the shared fake does not carry the printer into later tests.
        const auto noPrinters = qScopeGuard([&service] { service.printers.clear(); });
        MyHomePage window(m_registry, nullptr);
        window.resize(1280, 720);
        window.show();
        // The FAQ is the last page in the list, so its presence serves as the sign that the hidden
        // pages have been created and can be looked up.
        QTRY_COMPARE(window.findChildren<FaqPage *>().size(), 1);
        auto *paper = window.findChild<PrintingPaper *>();
        auto *queue = window.findChild<PrintingQueuePage *>();
        QVERIFY(paper && queue);
        // The selection is optional; value_or turns "nothing chosen yet" into an empty name, which
        // lets the comparison poll until the list has arrived.
        QTRY_COMPARE(paper->screen()->selectedPrinter().value_or(Printer{}).name, office);
        QVERIFY(paper->screen()->jobsSubscription());
        QTRY_COMPARE(queue->selectedPrinter().value_or(Printer{}).name, office);
        QVERIFY(queue->jobsSubscription());
        // The printer is chosen and the jobs are followed although there is no selector yet, so
        // this state cannot have come from a widget.
        QVERIFY(!paper->findChild<PrinterSelector *>());
        QVERIFY(!queue->findChild<PrinterSelector *>());
        for (QWidget *page : {static_cast<QWidget *>(paper), static_cast<QWidget *>(queue)}) {
            // Menu entries and pages share their numbers for these two pages, which is why the
            // index in the page list can be tapped.
            window.tapMenuEntry(window.pages().indexOf(page));
            QTRY_VERIFY(page->findChild<PrinterSelector *>());
            QTRY_VERIFY(page->findChild<PrinterSelector *>()->isVisible());
            // The selector is new, yet it shows the printer chosen while the page was hidden.
            // Starting with an empty selection would lose that state.
            QCOMPARE(page->findChild<PrinterSelector *>()->select()->currentText(), office);
            QTRY_VERIFY(page->findChild<SupportPanel *>() && page->findChild<SupportPanel *>()->isVisible());
        }
        QVERIFY(paper->isBuilt() && queue->isBuilt());
    }

    void typefacesAreTheBundledOnes()
    {
        // QFontInfo reports the font that is really used, while QFont only repeats the one asked
        // for. A bundled font that failed to load would show up here as its substitute.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Albert Sans"));
        const QFont icons = ui::iconFont(18);
        QCOMPARE(QFontInfo(icons).family(), QStringLiteral("Quillmark Icons"));
        const QFontMetrics metrics(icons);
        // An icon missing from the font would be drawn as an empty box or from another font, so
        // each entry's character is looked up, and a failure names the entry.
        for (const NavEntry &entry : MyHomePage::navigationTable())
            QVERIFY2(metrics.inFont(QChar(entry.icon)), qPrintable(entry.title));
    }

    void everyWidgetUsesAlbertSans()
    {
        QStringList others;
        // Every page shown once: a hidden page builds its widgets only then.
        const int shown = home()->indexNotifier()->value();
        for (int page = 0; page < home()->pages().size(); ++page) {
            home()->indexNotifier()->setValue(page);
            QCoreApplication::processEvents();
        }
        home()->indexNotifier()->setValue(shown);
        QCoreApplication::processEvents();
        for (QWidget *widget : m_app->findChildren<QWidget *>()) {
            const QString family = QFontInfo(widget->font()).family();
            // Compares the family asked for, so a widget meant for icons is passed over whatever
            // it resolves to; the others are judged by the resolved family. The offenders are
            // collected so that one run lists them all.
            if (widget->font().family() == QLatin1String(ui::kIconFamily))
                continue; // icons are drawn with the icon font on purpose
            if (family != QLatin1String("Albert Sans"))
                others << QStringLiteral("%1 (%2): %3")
                              .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                   family);
        }
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String("; "))));
    }

    void menuHasSixEntriesWithSettingsLast()
    {
        const QList<NavButton *> buttons = home()->menuPane()->buttons();
        QStringList titles;
        for (NavButton *button : buttons)
            titles << button->title();
        QCOMPARE(
            titles,
            (QStringList{"Quick Setup", "Hardware Info", "Printer Health", "Print Paper", "Print Queue", "Settings"}));
        // Six entries and six pages match in number but not in kind: the last entry opens a
        // dialog, and the last page, the FAQ, has no entry.
        QCOMPARE(home()->pages().size(), 6);
        QCOMPARE(home()->selectedIndex(), 0);
        QVERIFY(buttons[0]->isSelected());
    }

    void tappingAnEntryShowsItsPageAndMovesTheHighlight()
    {
        // One tap must give one notification. If menu and notifier answered each other's changes,
        // the count would be higher although the right page showed in the end.
        QSignalSpy notified(home()->indexNotifier(), &ValueNotifierBase::changed);
        QTest::mouseClick(home()->menuPane()->buttons()[2], Qt::LeftButton);
        QCOMPARE(home()->selectedIndex(), 2);
        QCOMPARE(home()->currentPage(), home()->pages()[2]);
        QCOMPARE(home()->indexNotifier()->value(), 2);
        QCOMPARE(notified.count(), 1);
        QVERIFY(home()->menuPane()->buttons()[2]->isSelected());
        QVERIFY(!home()->menuPane()->buttons()[0]->isSelected());
    }

    void settingsOpensAModalDialogAndLeavesTheSelection()
    {
        // Starts from entry 3 and not 0, so a selection that stays can be told from one that falls
        // back to the first page.
        home()->tapMenuEntry(3);
        QWidget *before = home()->currentPage();
        QTest::mouseClick(home()->menuPane()->buttons()[5], Qt::LeftButton);

        SettingsDialog *dialog = nullptr;
        // The assignment happens inside the polled condition, so the pointer is set as soon as the
        // dialog is active. The extra parentheses mark it as intended and keep the macro's
        // argument whole. The click itself has to return while the dialog is open.
        QTRY_VERIFY((dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget())));
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->palette().color(QPalette::Window).isValid(), true);
        // The middle of the dialog is read from the painted image and must have the fixed navy,
        // independent of the palette.
        QCOMPARE(pixelAt(dialog, QPoint(dialog->width() / 2, dialog->height() / 2)),
                 QColor::fromRgba(ui::colors::navy));
        QCOMPARE(home()->selectedIndex(), 3);
        QCOMPARE(home()->indexNotifier()->value(), 3);
        QCOMPARE(home()->currentPage(), before);
        QVERIFY(home()->menuPane()->buttons()[3]->isSelected());
        QVERIFY(!home()->menuPane()->buttons()[5]->isSelected());
        test::saveScreenshot(dialog, QStringLiteral("settings-dialog"));
    }

    void notifierSwitchesPages_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("highlighted"); // -1: no menu entry
        QTest::newRow("hardware info, set by a page") << 1 << 1;
        // No button has index -1, so in this row the comparison below expects each of them to be
        // unselected.
        QTest::newRow("faq, which no entry selects") << 5 << -1;
    }
    void notifierSwitchesPages()
    {
        QFETCH(int, value);
        QFETCH(int, highlighted);
        home()->indexNotifier()->setValue(value);
        // Setting the notifier must have the same effect as a tap, at once: index, visible page
        // and highlight are compared without polling.
        QCOMPARE(home()->selectedIndex(), value);
        QCOMPARE(home()->currentPage(), home()->pages()[value]);
        const QList<NavButton *> buttons = home()->menuPane()->buttons();
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(buttons[i]->isSelected(), i == highlighted);
    }

    void pagesKeepTheirStateAcrossSwitches()
    {
        QWidget *quickSetup = home()->pages()[0];
        // The field stands for whatever a page may hold. As a child of the page it would vanish if
        // switching destroyed and rebuilt the page, and the text would be lost if the page were
        // reset.
        auto *field = new QLineEdit(quickSetup);
        field->show();
        QTest::keyClicks(field, QStringLiteral("kept"));
        home()->tapMenuEntry(4);
        home()->tapMenuEntry(0); // and the already selected entry once more
        home()->tapMenuEntry(0);
        QCOMPARE(home()->pages()[0], quickSetup);
        QCOMPARE(home()->currentPage(), quickSetup);
        QCOMPARE(field->text(), QStringLiteral("kept"));
        // The page belongs to the shared window, so the extra field is removed before other tests
        // take screenshots of it.
        delete field;
    }

    void compactBelow1200By800_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("compact");
        // One side below its limit is enough: 1199 fails the width, 799 the height, and 1200 by
        // 800 is the first size that is not compact. The start size is wide enough but only 720
        // high.
        QTest::newRow("1199 x 800") << QSize(1199, 800) << true;
        QTest::newRow("1200 x 799") << QSize(1200, 799) << true;
        QTest::newRow("1200 x 800") << QSize(1200, 800) << false;
        QTest::newRow("1280 x 720 (start size)") << QSize(1280, 720) << true;
    }
    void compactBelow1200By800()
    {
        QFETCH(QSize, size);
        QFETCH(bool, compact);
        // The rule is checked as a plain function and again on the live window, which has to apply
        // it after a resize. The size is polled first, because the new geometry may arrive later.
        QCOMPARE(MyHomePage::isCompactSize(size), compact);
        m_app->resize(size);
        QTRY_COMPARE(home()->size(), size);
        QCOMPARE(home()->isCompact(), compact);
    }

    void screenshots()
    {
        // This size lies above both limits and shows the normal layout; the one used further down
        // is compact because of its height.
        m_app->resize(1440, 900);
        QTRY_COMPARE(home()->size(), QSize(1440, 900));
        const QImage normal = m_app->grab().toImage();
        normal.save(test::artifactPath(QStringLiteral("home-window-normal.png")));
        // Looks 40 px from the right edge and 20 px from the bottom, an area that has to show the
        // window's own background.
        QCOMPARE(normal.pixelColor(1400, 880), QColor::fromRgba(ui::colors::navy));
        m_app->resize(1280, 720);
        QTRY_COMPARE(home()->size(), QSize(1280, 720));
        test::saveScreenshot(m_app, QStringLiteral("home-window-compact"));
    }

    void everyPageIsReadableInBothThemes_data()
    {
        // Two themes times six pages gives twelve rows. The page number goes to the notifier, so
        // the FAQ is covered as well.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("page");
        for (bool dark : {false, true})
            for (int page = 0; page < 6; ++page)
                QTest::addRow("%s page %d", dark ? "dark" : "light", page) << dark << page;
    }
    void everyPageIsReadableInBothThemes()
    {
        QFETCH(bool, dark);
        QFETCH(int, page);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        QCoreApplication::processEvents(); // the new palette reaches the widgets
        m_app->resize(1280, 720);
        home()->indexNotifier()->setValue(page);
        QTRY_COMPARE(home()->size(), QSize(1280, 720));
        // All samples come from this one picture, so the labels are judged against the same state
        // of the window.
        const QImage shot = m_app->grab().toImage();
        // Each label's text against what lies behind it (the pixel at its corner).
        QStringList unreadable;
        for (QLabel *label : home()->currentPage()->findChildren<QLabel *>()) {
            // Labels that are hidden, empty or too narrow for a sample at (1, 1) say nothing about
            // readability and are passed over.
            if (!label->isVisible() || label->text().isEmpty() || label->width() < 4)
                continue;
            // isVisible() stays true for a label that a scroll area has clipped. Its corner would
            // then map to a pixel that belongs to something else, so the visible region is asked
            // instead.
            if (!label->visibleRegion().contains(QPoint(1, 1)))
                continue; // scrolled out of view
            const QPoint inWindow = label->mapTo(m_app, QPoint(1, 1));
            // The panel's geometry is given in its parent's coordinates, so the window point is
            // converted to these before the test. Labels inside the panel are not skipped and are
            // checked like the others.
            if (QWidget *panel = home()->currentPage()->findChild<SupportPanel *>(); panel && panel->isVisible()
                && !panel->isAncestorOf(label)
                && panel->geometry().contains(panel->parentWidget()->mapFrom(m_app, inWindow)))
                continue; // under the support panel that floats over the page's bottom
            // The text colour comes from the palette, not from the picture, because smoothed
            // letters mix with the background. The corner pixel gives the background that is
            // really there, whichever widget painted it.
            const double ratio =
                test::contrastRatio(label->palette().color(QPalette::WindowText), shot.pixelColor(inWindow));
            // 3.0 is the lowest ratio accepted. Misses are collected with text and ratio, so one
            // failure names all unreadable labels of the page.
            if (ratio < 3.0)
                unreadable << QStringLiteral("\"%1\" (%2)").arg(label->text()).arg(ratio, 0, 'f', 1);
        }
        // The support panel's card follows the theme (its inset frame is at the
        // edge).
        {
            QWidget *panel = home()->currentPage()->findChild<SupportPanel *>();
            // Sampled at half the width and 9 px down, which is inside the frame. On the luminance
            // scale from 0 to 1 a dark card must lie below 0.1 and a light one above 0.9, so a
            // medium grey fits neither theme.
            const double surface = test::luminance(shot.pixelColor(panel->mapTo(m_app, QPoint(panel->width() / 2, 9))));
            QVERIFY2(dark ? surface < 0.1 : surface > 0.9, qPrintable(QString::number(surface)));
        }
        test::saveScreenshot(m_app, QStringLiteral("home-%1-page-%2").arg(dark ? "dark" : "light").arg(page));
        // Comes before the last check, because a failing check returns at once and the dark theme
        // would remain for the tests that follow.
        ui::applyTheme(ui::ThemeMode::Light);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
    }

    void followsTheDesktopWhenItSwitchesWhileRunning()
    {
        // The application's own choice is still "follow the system": the tests before this one
        // applied themes directly, without going through it.
        QCOMPARE(m_app->theme()->value(), ui::ThemeMode::System);
        m_app->resize(1280, 720);
        home()->tapMenuEntry(0);
        QWidget *emptyState = home()->currentPage()->findChild<QWidget *>(QStringLiteral("emptyState"));
        QVERIFY(!ui::isDarkTheme());
        // The second label of the empty state is the title. value(1) gives null instead of failing
        // an assertion if there are fewer.
        auto *title = emptyState->findChildren<QLabel *>().value(1);
        QTRY_COMPARE(title->palette().color(QPalette::WindowText), ui::themeColour(ui::ThemeRole::OnSurface));
        // Kept for two comparisons: the dark colour has to differ from it, and the return to light
        // has to give exactly this colour again.
        const QColor lightText = title->palette().color(QPalette::WindowText);

        // The desktop turns dark: the toolkit computes the platform's palette
        // anew (handing it to the style) and tells every widget of the change.
        QPalette desktop(QColor(0x30, 0x30, 0x30));
        desktop.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        QApplication::style()->polish(desktop);
        // The event is sent and not posted, so it has been handled when sendEvent returns and
        // isDarkTheme() can be checked at once. The labels receive their colours through the
        // palette later, so these are polled.
        QEvent change(QEvent::ThemeChange);
        QApplication::sendEvent(m_app, &change);
        QVERIFY(ui::isDarkTheme());
        QTRY_COMPARE(title->palette().color(QPalette::WindowText), ui::themeColour(ui::ThemeRole::OnSurface));
        QVERIFY(title->palette().color(QPalette::WindowText) != lightText);

        // And light again.
        QPalette light(QColor(0xEE, 0xEE, 0xEE));
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        // The same steps as for the dark palette. Having switched once must not stop the window
        // from following the desktop a second time.
        QApplication::style()->polish(light);
        QApplication::sendEvent(m_app, &change);
        QVERIFY(!ui::isDarkTheme());
        QTRY_COMPARE(title->palette().color(QPalette::WindowText), lightText);
    }

    void appearanceInTheSettingsSwitchesTheWholeWindow()
    {
        QCOMPARE(m_app->theme()->value(), ui::ThemeMode::System);
        home()->tapMenuEntry(0);
        auto *title = home()
                          ->currentPage()
                          ->findChild<QWidget *>(QStringLiteral("emptyState"))
                          ->findChildren<QLabel *>()
                          .value(1);
        const QColor lightText = title->palette().color(QPalette::WindowText);
        QTest::mouseClick(home()->menuPane()->buttons()[5], Qt::LeftButton);
        SettingsDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget())));
        // The lambda copies the pointer, so it can only be defined after the dialog has been
        // found. It finds each button by the prefix plus the mode's name.
        auto choose = [dialog](const char *mode) {
            QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("appearance_") + QLatin1String(mode)),
                              Qt::LeftButton);
        };
        choose("dark");
        // The choice takes effect while the dialog is still open: the theme's value, the global
        // state and then the labels of the window behind it.
        QCOMPARE(m_app->theme()->value(), ui::ThemeMode::Dark);
        QVERIFY(ui::isDarkTheme());
        QTRY_COMPARE(title->palette().color(QPalette::WindowText), ui::themeColour(ui::ThemeRole::OnSurface));
        QVERIFY(title->palette().color(QPalette::WindowText) != lightText);
        test::saveScreenshot(m_app, QStringLiteral("home-after-appearance-dark"));
        choose("light");
        QVERIFY(!ui::isDarkTheme());
        QTRY_COMPARE(title->palette().color(QPalette::WindowText), lightText);
        choose("system"); // as it was, also in the settings file
        QCOMPARE(m_app->theme()->value(), ui::ThemeMode::System);
    }

    void theThemeChoiceIsKeptInTheSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        // The empty text stands for a missing key: the test writes nothing in that case. Both this
        // row and the unknown word end in the system theme, so a damaged settings entry cannot
        // stop the start.
        QTest::newRow("nothing stored") << "" << int(ui::ThemeMode::System);
        QTest::newRow("dark") << "dark" << int(ui::ThemeMode::Dark);
        QTest::newRow("light") << "light" << int(ui::ThemeMode::Light);
        QTest::newRow("unknown") << "sepia" << int(ui::ThemeMode::System);
    }
    void theThemeChoiceIsKeptInTheSettings()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        // The settings live in a temporary directory that is removed with this object, so the
        // user's own preferences are neither read nor changed.
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        if (!stored.isEmpty())
            settings.setValue(QStringLiteral("appearance/theme"), stored);
        // The stored word has to be written before this line, because the value is compared
        // straight after construction.
        ui::AppTheme theme(nullptr, &settings);
        QCOMPARE(int(theme.value()), mode);
        theme.setValue(ui::ThemeMode::Dark); // as the settings dialog will
        // Saved as a word and not as a number, in the same form the rows above read, so what one
        // run stores the next can load.
        QCOMPARE(settings.value(QStringLiteral("appearance/theme")).toString(), QStringLiteral("dark"));
    }

    void darkThemeChangesTheKitButNotTheFixedColours()
    {
        ui::applyTheme(ui::ThemeMode::Dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), ui::darkPalette().color(QPalette::Window));
        // Lightness runs from 0 to 255. The two limits, below 80 for dark and above 200 for light,
        // leave a wide gap, so shades may be tuned without touching this test.
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);
        // Ten pixels from the corner the window paints its fixed navy, which must survive the dark
        // theme.
        QCOMPARE(pixelAt(m_app, QPoint(m_app->width() - 10, m_app->height() - 10)), QColor::fromRgba(ui::colors::navy));
        ui::applyTheme(ui::ThemeMode::Light);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 200);
        // Changing the theme twice must not put the application's font back to the platform's.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Albert Sans"));
    }

    // A print system that does not answer: each page that lists printers
    // says so in the same words, on the same panel with Retry, in either
    // theme; none of them claims there are no printers or no jobs.
    void aSchedulerThatDoesNotAnswerReadsTheSameOnEachPrinterPage()
    {
        const QString down =
            QStringLiteral("Cannot connect to the print scheduler at localhost:631 (is CUPS running there?)");
        auto &spooler = static_cast<test::FakeSpooler &>(m_registry.get<Spooler>());
        auto &printing = static_cast<test::FakePrintingService &>(m_registry.get<PrintingService>());
        // Both fakes need the error: the health page lists printers through the spooler, the two
        // print pages through the printing service.
        spooler.listingError = down;
        printing.listingError = down;
        // Runs on each way out, a failed check included. It also puts back the light theme, which
        // the themed screenshots may have changed.
        const auto answering = qScopeGuard([&] {
            spooler.listingError.reset();
            printing.listingError.reset();
            ui::applyTheme(ui::ThemeMode::Light);
        });
        // Built after the errors are set, so its first listing fails. The shared window's pages
        // listed their printers earlier and could still hold a good answer.
        MyApp window(m_registry);
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const int index : {2, 3, 4}) {
            window.homePage()->tapMenuEntry(index);
            QWidget *page = window.homePage()->currentPage();
            ErrorPanel *panel = nullptr;
            // The panel is looked up anew on each try, since the page creates it only when the
            // error arrives, and it has to be visible as well as present.
            QTRY_VERIFY((panel = page->findChild<ErrorPanel *>()) && panel->isVisible());
            QCOMPARE(panel->message(), down);
            QVERIFY(panel->retryButton()->isVisible());
            // The health page alone has this field. Its placeholder must stay the neutral prompt
            // and not claim that there are no printers.
            if (auto *health = qobject_cast<PrinterHealthPage *>(page))
                QCOMPARE(health->printerChoice()->placeholderText(), QStringLiteral("Select printer"));
            for (const QLabel *label : page->findChildren<QLabel *>())
                for (const char *untrue : {"No printers found", "No Active Jobs", "queue is empty", "select a printer"})
                    QVERIFY2(!label->isVisible() || !label->text().contains(QLatin1String(untrue)),
                             qPrintable(label->text()));
            test::saveThemedScreenshots(&window, QStringLiteral("home-scheduler-down-page-%1").arg(index),
                                        {QSize(800, 560), QSize(1280, 720)});
        }
    }

    // With no printer installed, the health page says so, and its way to set
    // one up is the Quick Setup page.
    void theHealthPageWithoutAPrinterLeadsToQuickSetup()
    {
        // Relies on a fake spooler without printers, so it has to run before the next test, which
        // leaves one installed.
        home()->tapMenuEntry(2);
        auto *health = qobject_cast<PrinterHealthPage *>(home()->currentPage());
        QVERIFY(health);
        QWidget *panel = nullptr;
        QTRY_VERIFY((panel = health->findChild<QWidget *>(QStringLiteral("noPrinterPanel"))) && panel->isVisible());
        // With nothing to check there must be no results area either, not even an empty one.
        QVERIFY(!health->resultsPanel());
        QTest::mouseClick(panel->findChild<QAbstractButton *>(QStringLiteral("setUpPrinter")), Qt::LeftButton);
        QCOMPARE(home()->selectedIndex(), 0);
        QVERIFY(qobject_cast<AutoInstallPage *>(home()->currentPage()));
    }

    // The whole way a user takes: Quick Setup finds a driverless printer,
    // "Add" sets it up, "Check health" opens the health page, which checks
    // the new queue, and the printer itself: its ".local" name resolved, and
    // asked over IPP. Another printer's check under way then does not swallow
    // it: the new one is checked when that one ends. Last: the run leaves
    // results on the health page.
    void findAddAndCheckANewPrinter()
    {
        auto &spooler = static_cast<test::FakeSpooler &>(m_registry.get<Spooler>());
        auto &browser = static_cast<test::FakeServiceBrowser &>(m_registry.get<ServiceBrowser>());
        auto &admin = static_cast<test::FakePrinterAdmin &>(m_registry.get<PrinterAdmin>());
        auto &names = static_cast<test::FakeNameResolver &>(m_registry.get<NameResolver>());
        auto &device = static_cast<test::FakePrinterDevice &>(m_registry.get<PrinterDevice>());
        spooler.printers = {QStringLiteral("Front Desk")};
        spooler.defaultPrinter = QStringLiteral("Front Desk");
        spooler.records[QStringLiteral("Front Desk")] =
            test::printerRecord(QStringLiteral("Front Desk"), QStringLiteral("usb://Brother/HL?serial=1"));
        // The record is there before the queue is listed, so the health check finds its data as
        // soon as the printer has been added.
        spooler.records[QStringLiteral("Lab_Laser")] =
            test::printerRecord(QStringLiteral("Lab_Laser"), QStringLiteral("ipp://laser.local:631/ipp/print"));
        // The only entry that turns the ".local" name into an address. The device's answer further
        // down is filed under that address, not the name, so it is found only if the check
        // resolves the name first.
        names.hosts[QStringLiteral("laser.local")] = QStringLiteral("10.0.0.9");
        device::PrinterAttributes answer;
        answer.answered = true;
        // State 3 is what the details later show as "idle", and the single marker with level 64
        // becomes the one supply tile at the end.
        answer.state = 3;
        answer.markerNames = {"Black Toner"};
        answer.markerLevels = {64};
        device.answers[QStringLiteral("10.0.0.9:631/ipp/print")] = answer;
        auto *quickSetup = qobject_cast<AutoInstallPage *>(home()->pages()[0]);
        auto *health = qobject_cast<PrinterHealthPage *>(home()->pages()[2]);
        QVERIFY(quickSetup && health);
        QCOMPARE(home()->selectedIndex(), 0);

        // The user starts a scan (unless the page's own first scan runs).
        if (!quickSetup->discovery().isScanning())
            QTest::mouseClick(quickSetup->scanButton(), Qt::LeftButton);
        QTRY_VERIFY(quickSetup->discovery().isScanning());
        // The service's text record: the path of the queue, the formats the printer takes and its
        // model name. Path and host together make up the address stored in the record above.
        const QMap<QString, std::optional<QByteArray>> driverless{{"rp", QByteArray("ipp/print")},
                                                                  {"pdl", QByteArray("application/pdf,image/urf")},
                                                                  {"ty", QByteArray("Lab Laser 4000")}};
        // Announced only once the scan is known to run, so the browser has a listener for it.
        browser.announce(test::service("Lab Laser", "_ipp._tcp", "laser.local", driverless));
        QWidget *card = nullptr;
        // Allows 20 seconds instead of the usual five, as the card may wait for slower parts of
        // the scan. The emptiness check has to come first, since first() must not be called on an
        // empty list.
        QTRY_VERIFY_WITH_TIMEOUT(!quickSetup->printerList()->cards().isEmpty()
                                     && (card = quickSetup->printerList()->cards().first()),
                                 20000);
        QAbstractButton *add = nullptr;
        QTRY_VERIFY((add = card->findChild<QAbstractButton *>(QStringLiteral("addButton"))) && add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE(admin.adds.size(), 1);
        // The name "Lab Laser" becomes "Lab_Laser", as a CUPS queue name may not contain a space.
        // Spooler record and health check use the same form.
        QCOMPARE(admin.adds.first().name, QStringLiteral("Lab_Laser"));
        // The fake admin only records the call, so the test itself adds the queue to the list that
        // the health page will read.
        spooler.printers << QStringLiteral("Lab_Laser"); // what the scheduler now lists

        QAbstractButton *check = nullptr;
        QTRY_VERIFY((check = card->findChild<QAbstractButton *>(QStringLiteral("checkHealthButton")))
                    && check->isVisible());
        // Another printer's check is under way (the page's own, or a refresh).
        spooler.holdDiagnostics = true;
        QCoro::Task<> other = health->model().runHealthCheck(QStringLiteral("Front Desk"));
        QVERIFY(health->model().isRunning());
        // Taken before the click, so that the wait below accepts only a run that began afterwards
        // and not an earlier one.
        const qsizetype runsBefore = spooler.healthRunTargets.size();
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(home()->selectedIndex(), 2);
        // The page changes with the click and the selection follows, although the other check has
        // not finished.
        QTRY_COMPARE(health->model().selectedPrinter(), std::optional<QString>(QStringLiteral("Lab_Laser")));
        // The hold is lifted before the gate opens. In the other order, the new printer's check
        // could start while the hold is still set and stop there too.
        spooler.holdDiagnostics = false;
        spooler.diagnosticsGate.open();
        // Two conditions together: there is a newer run, and its target is the new queue. The
        // count alone would also accept a repeat for the other printer.
        QTRY_VERIFY(spooler.healthRunTargets.size() > runsBefore
                    && spooler.healthRunTargets.last() == std::optional<QString>(QStringLiteral("Lab_Laser")));
        QTRY_VERIFY(!health->model().isRunning());
        QVERIFY(health->model().printers().contains(QStringLiteral("Lab_Laser")));
        const Record details = health->model().friendlyDetails();
        // Shows both halves of the way to the printer: the name that was announced and the address
        // it was resolved to.
        QCOMPARE(details.value(QStringLiteral("name_resolution")).toString(),
                 QStringLiteral("laser.local \u2192 10.0.0.9 (mDNS)"));
        QCOMPARE(details.value(QStringLiteral("ipp_device")).toString(), QStringLiteral("answered: idle"));
        // The last request went to the resolved address with the port and path from the queue's
        // own address.
        QCOMPARE(device.calls.last(), QStringLiteral("ipp 10.0.0.9:631/ipp/print"));
        QTRY_VERIFY(health->detailView());
        QCOMPARE(health->detailView()->supplyTiles().size(), 1);
        QCOMPARE(health->detailView()->supplyTiles().first()->label(), QStringLiteral("Black Toner"));
        // The level 64 has passed from the device's answer through the model's details into the
        // tile, which shows that the printer itself was asked.
        QCOMPARE(health->detailView()->supplyTiles().first()->level(), 64);
        // The spooler is shared, so the added queue is taken off its list again; "Front Desk" and
        // the records stay.
        spooler.printers.removeAll(QStringLiteral("Lab_Laser"));
    }
};

// As the last step the moc output is included, because this Q_OBJECT class too is declared in a
// .cpp.
QUILLMARK_TEST_MAIN(TestHomeWindow)
#include "tst_home_window.moc"
