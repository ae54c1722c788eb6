// The settings dialog offscreen: its menu, the framed screens and the way
// back, closing from any screen (button and Escape), the policy pages opened
// in the browser only after the dialog has closed, the addresses the browser
// may be given, and the appearance choice kept in the settings. Screenshots of
// each screen, light and dark, go to the artifacts.

#include "faq/faq_card.h"
#include "faq/faq_page.h"
#include "health_fakes.h"
#include "settings_dialog.h"
#include "settings_screens.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "widget/SupportPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// Records when it was asked to open an address, and whether the dialog was
// still on screen then.
class TimedLauncher : public test::FakeLauncher {
public:
    // Borrowed from the test, which must set it before an address can be opened, since openUrl()
    // reads it on each call. The test's finished handler reads the same clock, which makes the two
    // times comparable.
    QElapsedTimer *clock = nullptr;
    // A QPointer turns null when the dialog is destroyed, so a call that comes after that records
    // the dialog as not shown.
    QPointer<QWidget> dialog;
    // -1 means not called yet; a reading of a started clock is never negative.
    qint64 calledAt = -1;
    bool dialogShownAtCall = false;
    // Takes both readings before the base class gets the address, so once openedUrls holds it,
    // calledAt and dialogShownAtCall are filled in. A second call overwrites the readings of the
    // first.
    bool openUrl(const QUrl &url) override
    {
        calledAt = clock->nsecsElapsed();
        dialogShownAtCall = dialog && dialog->isVisible();
        return FakeLauncher::openUrl(url);
    }
};

const SettingsDialog::Links kLinks{QStringLiteral("https://example.org/privacy"),
                                   QStringLiteral("https://example.org/terms"), QStringLiteral("help@example.org")};

// The menu entries that open a page in the browser, and their addresses.
void addPolicyPageRows()
{
    // The columns must exist before the first row is added, and both tests that share these rows
    // fetch them by these names. The action doubles as the tail of the button's object name:
    // "privacy" finds "menu_privacy".
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("address");
    QTest::newRow("privacy") << "privacy" << kLinks.privacyPolicyUrl;
    QTest::newRow("terms") << "terms" << kLinks.termsUrl;
}

// Searches the whole tree under the dialog by object name. A widget of that name that is no
// QAbstractButton counts as missing: the name goes to the log and the result is null.
QAbstractButton *button(QWidget *dialog, const QString &name)
{
    auto *found = dialog->findChild<QAbstractButton *>(name);
    if (!found)
        qWarning() << "no button" << name;
    return found;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share the members below. The
// addresses m_launcher records are not cleared between tests, so a test that expects a page to
// open brings its own launcher; the checks that nothing was opened rely on that. The theme is
// application-wide too, so tests that switch it with applyTheme() go back to light at their end.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private:
    QWidget m_window; // the window the dialog opens over
    test::FakeLauncher m_launcher;
    // Each test that needs settings uses a file name of its own in here, so a choice stored by one
    // test is not read by another. The directory goes away with the test object.
    QTemporaryDir m_settingsDir;

    // The caller owns the dialog, although m_window is its parent: destroying it first takes it
    // out of the parent's children. Without a launcher it uses m_launcher. A dialog that is not
    // exposed only gets a warning, because QVERIFY returns without a value and cannot be used in a
    // function that returns one.
    std::unique_ptr<SettingsDialog> openDialog(ui::AppTheme *theme = nullptr, UrlLauncher *launcher = nullptr)
    {
        auto dialog = std::make_unique<SettingsDialog>(kLinks, launcher ? *launcher : m_launcher, theme, &m_window);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning() << "dialog not exposed";
        return dialog;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ui::applyTheme(ui::ThemeMode::Light);
        // The FAQ screen is laid out for this window, so the scale of 0.9 that
        // faqScreenHasNeitherHeaderNorPanel() expects goes with this size.
        m_window.resize(1280, 720);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void menuListsTheFiveEntriesThenAppearance()
    {
        QSettings settings(m_settingsDir.filePath(QStringLiteral("menu.ini")), QSettings::IniFormat);
        ui::AppTheme theme(nullptr, &settings);
        auto dialog = openDialog(&theme);
        QStringList titles;
        // Each table entry must have a visible button named after its action; the titles are
        // gathered and compared as one list, so a changed order or an extra entry fails as well.
        for (const SettingsDialog::MenuEntry &entry : SettingsDialog::menuTable()) {
            titles << entry.title;
            QVERIFY(button(dialog.get(), QStringLiteral("menu_") + entry.action)->isVisible());
        }
        QCOMPARE(titles, (QStringList{"Privacy Policy", "Terms and Conditions", "Support", "About Us", "FAQ"}));
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("appearanceRow"))->isVisible());
        QVERIFY(dialog->isModal());
        QVERIFY(dialog->currentAction().isEmpty());
        // Without a theme to choose there is no appearance row.
        auto plain = openDialog();
        QVERIFY(!plain->findChild<QWidget *>(QStringLiteral("appearanceRow")));
    }

    void screensOpenFramedAndBackReturnsToTheMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screen");
        // Tells on which side of the screen the frame's one scroll area lies. For "support" it is
        // an ancestor of the screen, so isAncestorOf(shown) is true; for "faq" it belongs to the
        // screen's own content, so the same call gives false.
        QTest::addColumn<bool>("frameScrolls");
        QTest::newRow("support") << "support"
                                 << "Support"
                                 << "supportScreen" << true;
        QTest::newRow("about us") << "aboutus"
                                  << "About Us"
                                  << "aboutUsScreen" << true;
        QTest::newRow("faq") << "faq"
                             << "FAQ"
                             << "faqDialogScreen" << false;
    }
    void screensOpenFramedAndBackReturnsToTheMenu()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, screen);
        QFETCH(bool, frameScrolls);
        auto dialog = openDialog();
        // The second round fails if going back left something behind, such as a second scroll area
        // in the frame.
        for (int round = 0; round < 2; ++round) { // there and back twice
            QTest::mouseClick(button(dialog.get(), QStringLiteral("menu_") + action), Qt::LeftButton);
            QCOMPARE(dialog->currentAction(), action);
            QWidget *shown = dialog->currentScreen();
            QVERIFY(shown && shown->isVisible());
            QCOMPARE(shown->objectName(), screen);
            auto *frame = dialog->findChild<QWidget *>(QStringLiteral("screenFrame"));
            QCOMPARE(frame->size(), SettingsDialog::kScreenFrame);
            QCOMPARE(frame->findChild<QLabel *>(QStringLiteral("screenTitle"))->text(), title);
            // The FAQ scrolls its own list; the frame adds no scroll area of its own.
            const QList<QScrollArea *> scrollers = frame->findChildren<QScrollArea *>();
            QCOMPARE(scrollers.size(), 1);
            QCOMPARE(scrollers[0]->isAncestorOf(shown), frameScrolls);

            QTest::mouseClick(button(dialog.get(), QStringLiteral("backButton")), Qt::LeftButton);
            QVERIFY(dialog->currentAction().isEmpty());
            QVERIFY(!dialog->currentScreen());
            QVERIFY(dialog->isVisible());
            // The dialog's state has changed by the time the click returns and is compared at
            // once; the entry's visibility is polled, so it may follow later.
            QTRY_VERIFY(button(dialog.get(), QStringLiteral("menu_") + action)->isVisible());
        }
    }

    void keyboardOpensAScreenAndComesBackToItsEntry()
    {
        auto dialog = openDialog();
        // A widget has keyboard focus only in the active window, so without this the hasFocus()
        // checks below could not succeed.
        QApplication::setActiveWindow(dialog.get());
        QAbstractButton *support = button(dialog.get(), QStringLiteral("menu_support"));
        support->setFocus();
        QTest::keyClick(support, Qt::Key_Return);
        QCOMPARE(dialog->currentAction(), QStringLiteral("support"));
        QAbstractButton *back = button(dialog.get(), QStringLiteral("backButton"));
        QTRY_VERIFY(back->hasFocus());
        QTest::keyClick(back, Qt::Key_Space);
        QVERIFY(dialog->currentAction().isEmpty());
        // Focus has to return to the entry that was used, so a keyboard user goes on from the same
        // place in the menu.
        QTRY_VERIFY(button(dialog.get(), QStringLiteral("menu_support"))->hasFocus());
    }

    void faqScreenHasNeitherHeaderNorPanel()
    {
        auto dialog = openDialog();
        dialog->tapEntry(QStringLiteral("faq"));
        // The cast gives null for any other kind of screen, so the check after it also proves
        // which class the "faq" entry opens.
        auto *screen = qobject_cast<FaqDialogScreen *>(dialog->currentScreen());
        QVERIFY(screen);
        QVERIFY(!screen->content()->header());
        QVERIFY(!screen->findChild<SupportPanel *>());
        QCOMPARE(screen->content()->cards().size(), 9);
        // Laid out for the window beneath, not for the dialog.
        QCOMPARE(screen->content()->scale(), 0.9);
    }

    void supportShowsTheAddressFromTheSettingsAsText()
    {
        auto dialog = openDialog();
        dialog->tapEntry(QStringLiteral("support"));
        auto *address = dialog->currentScreen()->findChild<QLabel *>(QStringLiteral("supportEmail"));
        QCOMPARE(address->text(), kLinks.supportEmail);
        // As plain text, an address containing markup is shown literally. With external links off
        // as well, the label cannot open anything past the launcher.
        QCOMPARE(address->textFormat(), Qt::PlainText);
        QVERIFY(!address->openExternalLinks());
        QCOMPARE(dialog->currentScreen()->findChildren<SupportCard *>().size(), 3);
    }

    void closesFromAnyScreen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("escape");
        // Four places times two ways of closing make eight rows. The empty action stands for the
        // menu itself, giving names such as "menu, Escape" and "faq, close button".
        for (const char *action : {"", "support", "aboutus", "faq"})
            for (bool escape : {false, true})
                QTest::addRow("%s, %s", *action ? action : "menu", escape ? "Escape" : "close button")
                    << QString::fromLatin1(action) << escape;
    }
    void closesFromAnyScreen()
    {
        QFETCH(QString, action);
        QFETCH(bool, escape);
        auto dialog = openDialog();
        if (!action.isEmpty())
            dialog->tapEntry(action);
        // Must be connected before the dialog closes, or the signal is missed. The count of
        // exactly one also catches a dialog that finishes twice.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        if (escape) {
            QApplication::setActiveWindow(dialog.get());
            // The key goes to the focused widget, as a real key press would, and has to reach the
            // dialog from there; with nothing focused it goes to the dialog directly.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(button(dialog.get(), QStringLiteral("closeButton")), Qt::LeftButton);
        }
        QCOMPARE(finished.count(), 1);
        QVERIFY(!dialog->isVisible());
        QVERIFY(m_launcher.openedUrls.isEmpty());
    }

    void policyPagesOpenAfterTheDialogHasClosed_data() { addPolicyPageRows(); }
    void policyPagesOpenAfterTheDialogHasClosed()
    {
        QFETCH(QString, action);
        QFETCH(QString, address);
        QElapsedTimer clock;
        clock.start();
        TimedLauncher launcher;
        launcher.clock = &clock;
        auto dialog = openDialog(nullptr, &launcher);
        launcher.dialog = dialog.get();
        // No pause, but the launch still has to come after finished: the checks below compare the
        // two times.
        dialog->setOpenDelay(0ms);
        qint64 closedAt = -1;
        connect(dialog.get(), &QDialog::finished, this, [&] { closedAt = clock.nsecsElapsed(); });
        QTest::mouseClick(button(dialog.get(), QStringLiteral("menu_") + action), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QTRY_COMPARE(launcher.openedUrls, QList<QUrl>{QUrl(address)});
        // Checked first because the next comparison would pass without it: had finished never
        // fired, closedAt would still be -1, and any calledAt is greater than that.
        QVERIFY(closedAt >= 0);
        QVERIFY(launcher.calledAt > closedAt);
        QVERIFY(!launcher.dialogShownAtCall);
    }

    // No browser could be opened: said over the window beneath, as "Fix now"
    // says it, with the address to copy.
    void aPageNoBrowserOpensIsSaidWithItsAddress_data() { addPolicyPageRows(); }
    void aPageNoBrowserOpensIsSaidWithItsAddress()
    {
        QFETCH(QString, action);
        QFETCH(QString, address);
        QWidget window;
        window.resize(800, 560);
        window.setAutoFillBackground(true);
        QPalette navy = window.palette();
        navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
        window.setPalette(navy);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::FakeLauncher launcher;
        // The launcher still records the address but reports failure, which is what brings up the
        // notice.
        launcher.canOpen = false;
        // A plain pointer, since the dialog deletes itself on closing. It must not be used after
        // the click below, and the notice must appear without it.
        auto *dialog = new SettingsDialog(kLinks, launcher, nullptr, &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose); // as the home window opens it
        dialog->setOpenDelay(0ms);
        dialog->show();
        QTest::mouseClick(button(dialog, QStringLiteral("menu_") + action), Qt::LeftButton);
        QTRY_COMPARE(launcher.openedUrls, QList<QUrl>{QUrl(address)});
        QWidget *panel = nullptr;
        // The search is part of the polled condition, so it is repeated until the panel exists and
        // is visible; panel then keeps the last result for the checks that follow.
        QTRY_VERIFY((panel = window.findChild<QWidget *>(QStringLiteral("nothingToOpenPanel"))) && panel->isVisible());
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("nothingToOpen"))->text(),
                 QStringLiteral("Nothing to open: no browser could be opened."));
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("nothingToOpenAddress"))->text(), address);
        QVERIFY(window.rect().contains(panel->geometry()));
        for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
            ui::applyTheme(mode);
            QCoreApplication::processEvents();
            test::saveScreenshot(&window,
                                 QStringLiteral("settings-no-browser-%1-%2")
                                     .arg(action, mode == ui::ThemeMode::Dark ? "dark" : "light"));
        }
        ui::applyTheme(ui::ThemeMode::Light);
        QTest::mouseClick(panel->findChild<QAbstractButton *>(QStringLiteral("copyAddress")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), address);
        // Closing the notice must delete it, not just hide it. The QPointer shows this by turning
        // null, which the plain pointer could not.
        QPointer<QWidget> closing(panel);
        QTest::mouseClick(panel->findChild<QAbstractButton *>(QStringLiteral("closeNotice")), Qt::LeftButton);
        QTRY_VERIFY(!closing);
    }

    void theBrowserWaitsForThePause()
    {
        auto dialog = openDialog();
        dialog->setOpenDelay(1h); // longer than the test runs
        dialog->tapEntry(QStringLiteral("privacy"));
        QVERIFY(!dialog->isVisible());
        // A launch queued without a delay would be delivered here, so the empty list below shows
        // that the pause holds it back.
        QCoreApplication::processEvents();
        QVERIFY(m_launcher.openedUrls.isEmpty());
    }

    void onlyWebAddressesGoToTheBrowser_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/privacy" << true;
        QTest::newRow("http, spaces around") << "  http://example.org/terms " << true;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("a program's scheme") << "ms-settings:printers" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("not set") << "" << false;
    }
    void onlyWebAddressesGoToTheBrowser()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QCOMPARE(!webAddress(address).isEmpty(), opened);
    }

    void appearanceChoiceIsKeptInTheSettings()
    {
        QSettings settings(m_settingsDir.filePath(QStringLiteral("appearance.ini")), QSettings::IniFormat);
        ui::AppTheme theme(nullptr, &settings);
        auto dialog = openDialog(&theme);
        QVERIFY(button(dialog.get(), QStringLiteral("appearance_system"))->isChecked());
        QTest::mouseClick(button(dialog.get(), QStringLiteral("appearance_dark")), Qt::LeftButton);
        QCOMPARE(theme.value(), ui::ThemeMode::Dark);
        // Pins the key and the word that are stored; changing either would leave choices saved
        // earlier unread.
        QCOMPARE(settings.value(QStringLiteral("appearance/theme")).toString(), QStringLiteral("dark"));
        QVERIFY(!button(dialog.get(), QStringLiteral("appearance_system"))->isChecked());
        // The next opening shows the choice.
        auto again = openDialog(&theme);
        // Both dialogs share one AppTheme, so this shows that a new dialog reads the theme's
        // current value, not that the file is loaded again.
        QVERIFY(button(again.get(), QStringLiteral("appearance_dark"))->isChecked());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("action");
        for (bool dark : {false, true})
            for (const char *action : {"", "support", "aboutus", "faq"})
                QTest::addRow("%s %s", dark ? "dark" : "light", *action ? action : "menu")
                    << dark << QString::fromLatin1(action);
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QString, action);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        QSettings settings(m_settingsDir.filePath(QStringLiteral("shots.ini")), QSettings::IniFormat);
        ui::AppTheme theme(nullptr, &settings);
        // Set before the dialog is built, so that the appearance row shows the same choice as the
        // colours applied above.
        theme.setValue(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        auto dialog = openDialog(&theme);
        if (!action.isEmpty())
            dialog->tapEntry(action);
        // The unchecked cast relies on "faq" opening a FaqDialogScreen, which
        // faqScreenHasNeitherHeaderNorPanel() verifies; the index needs at least two cards.
        if (action == QLatin1String("faq"))
            static_cast<FaqDialogScreen *>(dialog->currentScreen())->content()->cards()[1]->click();
        QCoreApplication::processEvents();
        test::saveScreenshot(dialog.get(),
                             QStringLiteral("settings-%1-%2")
                                 .arg(dark ? "dark" : "light", action.isEmpty() ? QStringLiteral("menu") : action));
        // The theme outlives this row, so it is put back for whatever runs next.
        ui::applyTheme(ui::ThemeMode::Light);
    }
};

QUILLMARK_TEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
