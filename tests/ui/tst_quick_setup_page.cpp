// The Quick Setup page over a scripted DNS-SD browser and Bluetooth scanner:
// the automatic scan, Ctrl+R, the filter and count, the copy confirmation, the
// empty-state link to adding by address, and setting a driverless printer up
// from its card over a scripted printer administration; cards of printers
// without a model or without driverless printing, and the Bluetooth filter
// when Bluetooth is off.

#include "AutoInstallPage.h"
#include "admin_fakes.h"
#include "discovery/printer_discovery.h"
#include "discovery_fakes.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/gradient_button.h"
#include "ui/labels.h"
#include "widget/SupportPanel.h"
#include "widget/add_printer_dialog.h"
#include "widget/printer_list.h"
#include "windows_bluetooth.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// Everything a test needs, joined in one object. Members are built in declaration order and
// destroyed in reverse: `discovery` takes `browser` and `bluetooth`, and `page` takes `index`,
// `discovery` and `admin`, so `page` has to stay last. Tests script `browser`, `scanner` and
// `admin`, then read the result from `page` and `discovery`.
struct Fixture {
    test::FakeServiceBrowser browser;
    test::FakeBleScanner scanner;
    WindowsBluetooth bluetooth{scanner, 40ms};
    PrinterDiscovery discovery{browser, bluetooth, DiscoveryTimings{150ms, 20ms}};
    IndexNotifier index{0};
    test::FakePrinterAdmin admin;
    AutoInstallPage page;

    // `copyConfirmMs` is how long the copy confirmation stays. The default of 50 lets a test see
    // it close by itself; a test of another way to close it passes a time far longer than the test
    // waits.
    explicit Fixture(int copyConfirmMs = 50)
        : page(&index, discovery, nullptr, QuickSetupTimings{copyConfirmMs, 10}, &admin)
    {
        page.resize(1030, 720);
        // Here the page is a window of its own, so the backdrop for the screenshots has to come
        // from its own palette. `fromRgba` keeps the alpha part of the colour value, which the
        // plain `QColor` constructor ignores.
        QPalette navy = page.palette();
        navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
        page.setPalette(navy);
        page.setAutoFillBackground(true);
    }

    // Call it while a scan runs. Five announcements come to three printers: the two services on
    // hp.local count as one, Canon is the second, and the two Bluetooth advertisements are
    // together the third. Tests rely on this split of two network printers and one Bluetooth
    // printer.
    void announceThree()
    {
        // The model comes from `product`, whose value is wrapped in parentheses. The copy test
        // expects "OfficeJet Pro 9015" for this printer, so both the parentheses and the brand
        // have to be gone by then.
        browser.announce(test::service("HP OfficeJet", "_ipp._tcp", "hp.local",
                                       {{"product", QByteArray("(HP OfficeJet Pro 9015)")}}));
        browser.announce(test::service("HP OfficeJet", "_pdl-datastream._tcp", "hp.local"));
        // Without a `product` entry the model comes from `ty`: the printer is announced as "Canon
        // Office", yet what gets copied is "MF643Cdw".
        browser.announce(
            test::service("Canon Office", "_ipp._tcp", "canon.local", {{"ty", QByteArray("Canon MF643Cdw")}}));
        scanner.advertise(QStringLiteral("AA:BB"), QStringLiteral("ZD410"));
        scanner.advertise(QStringLiteral("AA:CC"), QStringLiteral("Zebra ZD410"));
    }
};

// `isVisibleTo(card)` asks whether the child would show if the card did, so the answer does not
// depend on the window being exposed. A missing child counts as not shown, so a negated check also
// holds for a card that never made that child.
bool shown(QWidget *card, const char *name)
{
    QWidget *child = card->findChild<QWidget *>(QString::fromLatin1(name));
    return child && child->isVisibleTo(card);
}

// Hands the widget to the common screenshot helper and, when QUILLMARK_SHOTS names a directory,
// also writes name.png there, creating the directory first. `grab()` renders just this widget, so
// a single card can be pictured as well as a whole page.
void saveShot(QWidget *widget, const QString &name)
{
    test::saveScreenshot(widget, name);
    const QString dir = qEnvironmentVariable("QUILLMARK_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The theme is set for the whole application, so this ends by going back to Light, which the other
// tests start from. Events are processed after each switch so that pending style and layout
// changes are done before the picture is taken.
void saveInBothThemes(QWidget *page, const QString &name)
{
    for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
        ui::applyTheme(mode);
        QCoreApplication::processEvents();
        saveShot(page, mode == ui::ThemeMode::Dark ? name + QStringLiteral("-dark") : name);
    }
    ui::applyTheme(ui::ThemeMode::Light);
    QCoreApplication::processEvents();
}

// The label has to exist, since the search result is used without a check. For a child that may be
// absent, use `shown()`.
QString labelText(QWidget *parent, const char *name)
{
    return parent->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

// Qt Test runs each private slot as a test, apart from `initTestCase`, `init` and the slots ending
// in `_data`, which supply the rows for the test of the same name. Tests share no fixture: each
// builds its own, so only application-wide state such as the theme, the clipboard and the
// automatic scan's memory carries over.
class TestQuickSetupPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }
    // Runs before every test function and data row. The automatic scan happens once per run of the
    // program, so without this reset only the first page shown would scan, and later tests would
    // wait in vain for `isScanning()`.
    void init() { AutoInstallPage::resetAutoScanForTests(); }

    // Follows one page through its automatic scan, a key press that must be ignored, the result,
    // the filters and a second scan. The steps depend on each other: the filter counts need the
    // three announced printers, and the browse counts add up over both scans.
    void scansByItselfOnceAndListsWhatItFinds()
    {
        Fixture f;
        QVERIFY(f.page.emptyState()->isVisibleTo(&f.page)); // before the first scan
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        // Polled, because the scan need not have begun by the time the window is exposed.
        // Announcements are made only after this point.
        QTRY_VERIFY(f.discovery.isScanning());
        QCOMPARE(f.page.scanButton()->text(), QStringLiteral("Scanning..."));
        QVERIFY(!f.page.scanButton()->isEnabled());
        f.announceThree();
        QTRY_COMPARE(f.discovery.printers().size(), 3);
        QVERIFY(f.page.printerList()->isVisibleTo(&f.page)); // listed during the scan
        test::saveScreenshot(&f.page, QStringLiteral("quick-setup-1-scanning"));

        // Ctrl+R during the scan changes nothing.
        QTest::keyClick(&f.page, Qt::Key_R, Qt::ControlModifier);
        // One scan starts three browses. A second scan begun by the key press would have raised
        // the count to six.
        QCOMPARE(f.browser.started.size(), 3);

        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        QVERIFY(f.page.summaryCard()->isVisibleTo(&f.page));
        QCOMPARE(labelText(f.page.summaryCard(), "summaryTitle"), QStringLiteral("Scan Complete"));
        QCOMPARE(labelText(f.page.summaryCard(), "summaryText"), QStringLiteral("Scan complete. Found 3 printer(s)."));
        QVERIFY(!f.page.emptyState()->isVisibleTo(&f.page));
        test::saveScreenshot(&f.page, QStringLiteral("quick-setup-2-found"));
        ui::applyTheme(ui::ThemeMode::Dark);
        QCoreApplication::processEvents();
        test::saveScreenshot(&f.page, QStringLiteral("quick-setup-2-found-dark"));
        ui::applyTheme(ui::ThemeMode::Light);
        QCoreApplication::processEvents();

        // Filters and count.
        PrinterList *list = f.page.printerList();
        QCOMPARE(list->shownCount(), 3);
        // The two filters split the three printers without overlap, one Bluetooth and two network.
        // The count label follows the filter, so it reads "1 found" here although three are known.
        list->setFilter(QStringLiteral("Bluetooth"));
        QCOMPARE(list->shownCount(), 1);
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("1 found"));
        list->setFilter(QStringLiteral("Network"));
        QCOMPARE(list->shownCount(), 2);
        list->setFilter(QStringLiteral("All"));

        // Ctrl+R after the scan clears the list and scans again.
        QTest::keyClick(&f.page, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(f.discovery.isScanning());
        // Nothing is announced during this second scan, so printers still present here would be
        // left over from the first.
        QVERIFY(f.discovery.printers().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        // Three browses from the automatic scan and three from this one; the ignored key press
        // added none.
        QCOMPARE(f.browser.started.size(), 6);

        // A second page in the same run does not scan by itself.
        Fixture again;
        again.page.show();
        // A fixed wait, because polling for something that must not happen would succeed at once.
        // `init` has not run since the first page scanned, so the automatic scan still counts as
        // used.
        QTest::qWait(100);
        QVERIFY(again.browser.started.isEmpty());
    }

    void copyingShowsAConfirmationThatCloses()
    {
        Fixture f;
        AutoInstallPage::resetAutoScanForTests();
        f.page.show();
        QTRY_VERIFY(f.discovery.isScanning());
        f.announceThree();
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        // Which of the three cards comes first is left open, so the clipboard may hold any of the
        // three models, each without its brand: "HP OfficeJet Pro 9015" is copied as "OfficeJet
        // Pro 9015".
        QWidget *card = f.page.printerList()->cards().first();
        QTest::mouseClick(card->findChild<QAbstractButton *>(QStringLiteral("copyButton")), Qt::LeftButton);
        const QStringList expected{QStringLiteral("OfficeJet Pro 9015"), QStringLiteral("MF643Cdw"),
                                   QStringLiteral("ZD410")};
        QVERIFY2(expected.contains(QGuiApplication::clipboard()->text()),
                 qPrintable(QGuiApplication::clipboard()->text()));
        // Looked up straight after the click rather than polled for, since it stays only for the
        // fixture's 50 ms.
        QWidget *confirmation = f.page.findChild<QWidget *>(QStringLiteral("copiedDialog"));
        QVERIFY(confirmation && confirmation->isVisible());
        // `findChild` finds hidden widgets too, so this holds only once the confirmation has been
        // deleted or taken from the page, not merely hidden.
        QTRY_VERIFY(!f.page.findChild<QWidget *>(QStringLiteral("copiedDialog"))); // by itself
    }

    void aClickOutsideClosesTheCopyConfirmation()
    {
        // `QTRY_VERIFY` gives up after five seconds by default, so a confirmation gone by then was
        // closed by the click and not by its timer.
        Fixture f(60000); // it would stay a minute
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        f.page._copyPrinterNameToClipboard(QStringLiteral("M404"));
        // Closing may delete the dialog. `QPointer` then turns null, where a plain pointer would
        // dangle in the last check; that check accepts a deleted dialog as well as a hidden one.
        QPointer<QWidget> confirmation = f.page.findChild<QWidget *>(QStringLiteral("copiedDialog"));
        QVERIFY(confirmation && confirmation->isVisible());
        // Through the window system, as a user's click comes.
        QTest::mouseClick(f.page.windowHandle(), Qt::LeftButton, {}, QPoint(8, 8));
        QTRY_VERIFY(!confirmation || !confirmation->isVisible());
    }

    // The browses start normally but hear nothing, so the page may say that no printers were
    // found. Compare `withoutTheDiscoveryServiceThePageSaysSo`, where the browses fail and it may
    // not.
    void nothingFoundLeadsToAddingByAddress()
    {
        Fixture f;
        // Set before the page is shown, because showing it starts the scan that reads the
        // adapter's state.
        f.scanner.state = BleAdapterState::PoweredOff;
        f.page.show();
        QTRY_VERIFY(f.discovery.isScanning());
        QTRY_COMPARE(f.page.bluetoothStatus()->text(),
                     QStringLiteral("Bluetooth is not available or powered off. Please enable Bluetooth."));
        QVERIFY(f.page.bluetoothStatus()->isVisibleTo(&f.page));
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        QCOMPARE(labelText(f.page.summaryCard(), "summaryTitle"), QStringLiteral("Scan Result"));
        QVERIFY(f.page.emptyState()->isVisibleTo(&f.page));
        test::saveScreenshot(&f.page, QStringLiteral("quick-setup-3-nothing-found"));
        QTest::mouseClick(f.page.emptyState()->findChild<QLabel *>(QStringLiteral("manualLink")), Qt::LeftButton);
        QTRY_VERIFY(f.page.findChild<AddPrinterDialog *>());
        QCOMPARE(f.index.value(), 0); // no longer Hardware Info, which holds nothing for it
        QCOMPARE(f.page.supportPanel()->title(), QStringLiteral("Facing issue?"));
        f.page.findChild<AddPrinterDialog *>()->close();
    }

    // `answered` and `driverless` script the printer's reply, `says` is a part of the status text
    // to expect, and `queue` is the name of the queue to be made, empty where none may be.
    void addingByAddressAsksThePrinterFirst_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("driverless");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("queue");
        // The scripted printer would answer and print driverless, so the refusal in this row can
        // only come from the typed text.
        QTest::newRow("not an address") << "http://10.0.0.5/" << true << true << "That is not a printer address"
                                        << "";
        QTest::newRow("no answer") << "10.0.0.5" << false << false << "The printer at 10.0.0.5:631 does not answer"
                                   << "";
        QTest::newRow("needs a driver") << "10.0.0.5" << true << false << "does not print driverless"
                                        << "";
        QTest::newRow("driverless") << "ipp://10.0.0.5/ipp/print" << true << true << "Added as"
                                    << "Office_Laser";
    }
    void addingByAddressAsksThePrinterFirst()
    {
        QFETCH(QString, typed);
        QFETCH(bool, answered);
        QFETCH(bool, driverless);
        QFETCH(QString, says);
        QFETCH(QString, queue);
        test::FakePrinterAdmin admin;
        // The queue's name is derived from the model given here: "Office Laser" becomes
        // "Office_Laser". The refusal message is the same in all rows, but only the row without an
        // answer expects to see it.
        admin.nextCheck =
            DeviceCheck{answered,  driverless, QStringLiteral("Office Laser"),
                        QString(), QString(),  QStringLiteral("The printer at 10.0.0.5:631 does not answer: refused")};
        admin.nextAdd = AdminOutcome{AdminOutcome::Status::Done, QStringLiteral("Added as Office_Laser.")};
        AddPrinterDialog dialog(admin);
        QSignalSpy added(&dialog, &AddPrinterDialog::added);
        dialog.addressField()->setText(typed);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QTRY_VERIFY2(dialog.status()->text().contains(says), qPrintable(dialog.status()->text()));
        // The status can repeat words that come from the printer, so it must not be read as
        // markup.
        QCOMPARE(dialog.status()->textFormat(), Qt::PlainText);
        QCOMPARE(admin.adds.size(), queue.isEmpty() ? 0 : 1); // a queue only for a driverless printer
        QCOMPARE(added.size(), queue.isEmpty() ? 0 : 1);
        if (!queue.isEmpty()) {
            QCOMPARE(admin.adds.first().name, queue);
            QCOMPARE(admin.adds.first().deviceUri, QStringLiteral("ipp://10.0.0.5:631/ipp/print"));
        }
        // Only the "needs a driver" row gets here. The row without an answer has the same address
        // but `answered` is false.
        if (typed == QLatin1String("10.0.0.5") && !driverless && answered) {
            dialog.show();
            saveShot(&dialog, QStringLiteral("add-by-address-not-driverless"));
        }
    }

    void withoutTheDiscoveryServiceThePageSaysSo()
    {
        Fixture f;
        // These are the three service types of a scan. With all of them failing and Bluetooth off,
        // neither half of the scan can look for anything, which is what the page must report
        // instead of an empty result.
        f.browser.failingTypes = {QStringLiteral("_ipp._tcp"), QStringLiteral("_pdl-datastream._tcp"),
                                  QStringLiteral("_ipps._tcp")};
        f.scanner.state = BleAdapterState::PoweredOff;
        f.page.show();
        QTRY_VERIFY(f.discovery.isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        QCOMPARE(labelText(f.page.summaryCard(), "summaryTitle"), QStringLiteral("Scan Result"));
        QCOMPARE(labelText(f.page.summaryCard(), "summaryText"),
                 QStringLiteral("The network discovery service is not running"));
        QVERIFY(labelText(f.page.summaryCard(), "summaryHint").contains(QStringLiteral("avahi-daemon")));
        QVERIFY(f.page.summaryCard()->findChild<QLabel *>(QStringLiteral("summaryHint"))->isVisibleTo(&f.page));
        QVERIFY(!f.page.emptyState()->isVisibleTo(&f.page)); // not "No printers found": nobody looked
        test::saveScreenshot(&f.page, QStringLiteral("quick-setup-4-service-not-running"));
    }

    // Drives a `PrinterList` alone, handing it the full list each time as a scan would. Keeping
    // the card widgets matters because other code, like these tests, may hold a pointer to a card
    // while more printers arrive.
    void cardsAreUpdatedInPlace()
    {
        PrinterList list([](const QString &) {});
        list.resize(700, 500);
        list.show();
        DiscoveredPrinter laser{QStringLiteral("Laser"),
                                QStringLiteral("HP LaserJet M404"),
                                {QStringLiteral("Network")},
                                QStringLiteral("laser.local"),
                                QString(),
                                0};
        QList<DiscoveredPrinter> printers{laser};
        list.setPrinters(printers);
        QTRY_COMPARE(list.cards().size(), 1);
        // Turns null if the card is deleted. A new card could be placed at the old address, so
        // comparing plain pointers would not prove that the widget was kept.
        const QPointer<QWidget> first = list.cards().first();

        // Another printer arrives: the first card stays the same widget.
        printers << DiscoveredPrinter{QStringLiteral("Ink"),
                                      QStringLiteral("Epson ET-2720"),
                                      {QStringLiteral("Bluetooth")},
                                      std::nullopt,
                                      QString(),
                                      0};
        list.setPrinters(printers);
        QTRY_COMPARE(list.cards().size(), 2);
        // A widget given to `deleteLater()` lives on until its deferred delete event is delivered.
        // Delivering those events now makes a replaced card really go, so the next check cannot
        // pass on one that is only waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first && list.cards().first() == first);

        // A merge changes the printer: its card shows it, still the same widget.
        printers[0].connections << QStringLiteral("Bluetooth");
        list.setPrinters(printers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first && list.cards().first() == first);
        // Gathers the text of every label on the card, so the check does not depend on which label
        // holds the connections, and a failure prints them all.
        QStringList lines;
        for (QLabel *label : first->findChildren<QLabel *>())
            lines << label->text();
        QVERIFY2(lines.contains(QStringLiteral("Connection: Network, Bluetooth")), qPrintable(lines.join(u'|')));

        list.setPrinters({}); // a new scan
        QVERIFY(list.cards().isEmpty());
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("0 found"));
    }

    // The same long title at two widths: at 420 it has to be shortened, at 1600 it has to fit
    // whole.
    void cardsShowNamesAsTextAndCutTitlesAtTheirWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("narrow page") << 420 << true;
        QTest::newRow("wide page") << 1600 << false;
    }
    void cardsShowNamesAsTextAndCutTitlesAtTheirWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        // The model holds markup, which a label left to detect the format could render as a
        // heading. It is also long enough to need cutting on the narrow page.
        const QString model = QStringLiteral("HP <h1>Pwned</h1> Colour LaserJet Enterprise Flow MFP M880z Plus");
        PrinterList list([](const QString &) {});
        list.resize(width, 300);
        list.show();
        list.setPrinters({DiscoveredPrinter{model, model, {QStringLiteral("Network")}, std::nullopt, QString(), 0}});
        QTRY_COMPARE(list.cards().size(), 1);
        auto *title = list.cards().first()->findChild<ui::ElidedLabel *>(QStringLiteral("title"));
        QVERIFY(title);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        // The title leaves out the first word, the brand: "HP <h1>Pwned</h1> Colour..." is titled
        // "<h1>Pwned</h1> Colour...", with the tags kept as plain characters.
        QCOMPARE(title->fullText(), model.section(u' ', 1));
        // The text is cut to the label's width, so the checks below mean something only once the
        // layout has given it one.
        QTRY_VERIFY(title->width() > 0);
        // `fullText()` keeps the whole title while `text()` is what is displayed, so the two
        // differ exactly when the title was cut.
        QCOMPARE(title->text() != title->fullText(), cut);
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
        for (QLabel *label : list.cards().first()->findChildren<QLabel *>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // Three printers take different paths: "Lab Laser" is added and leads on to its health check,
    // "Raw Printer" is not offered an add, and "Office" is refused for lack of rights.
    void aDriverlessPrinterIsAddedFromItsCard()
    {
        Fixture f;
        // The fake administration keeps an add pending until `release()`, so the card can be
        // examined while the add is under way.
        f.admin.holdAdds = true;
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QTRY_VERIFY(f.discovery.isScanning());
        // The record that makes a card offer "Add". `rp` becomes the path of the queue's address,
        // and `ty` its description. "Raw Printer" is announced without any of this.
        const QMap<QString, std::optional<QByteArray>> driverless{{"rp", QByteArray("ipp/print")},
                                                                  {"pdl", QByteArray("application/pdf,image/urf")},
                                                                  {"ty", QByteArray("Lab Laser 4000")}};
        f.browser.announce(test::service("Lab Laser", "_ipp._tcp", "laser.local", driverless));
        f.browser.announce(test::service("Raw Printer", "_pdl-datastream._tcp", "raw.local"));
        f.browser.announce(test::service("Office", "_ipp._tcp", "office.local", driverless));
        QTRY_VERIFY(!f.discovery.isScanning());
        QTRY_COMPARE(f.page.printerList()->cards().size(), 3);
        // The cards are taken in the order of the announcements above, so changing that order
        // changes which printer each pointer stands for.
        QWidget *laser = f.page.printerList()->cards().at(0);
        QWidget *raw = f.page.printerList()->cards().at(1);
        QWidget *office = f.page.printerList()->cards().at(2);
        QVERIFY(shown(laser, "addButton"));
        QVERIFY(!shown(raw, "addButton")); // raw printing only: no driverless set-up
        QVERIFY(shown(raw, "driverNote")); // and the card says why
        QVERIFY(raw->findChild<QLabel *>(QStringLiteral("driverNote"))->text().contains(u"its maker's driver"));
        QVERIFY(!shown(laser, "driverNote"));
        saveShot(raw, QStringLiteral("card-0-needs-a-driver"));
        QCOMPARE(laser->findChild<QAbstractButton *>(QStringLiteral("addButton"))->accessibleName(),
                 QStringLiteral("Add printer"));
        saveShot(laser, QStringLiteral("card-1-before-adding"));

        QTest::mouseClick(laser->findChild<QAbstractButton *>(QStringLiteral("addButton")), Qt::LeftButton);
        QTRY_VERIFY(shown(laser, "addingIndicator"));
        QVERIFY(!shown(laser, "addButton"));
        saveShot(laser, QStringLiteral("card-2-adding"));
        QCOMPARE(f.admin.adds.size(), 1);
        QCOMPARE(f.admin.adds.first().name, QStringLiteral("Lab_Laser"));
        QCOMPARE(f.admin.adds.first().deviceUri, QStringLiteral("ipp://laser.local:631/ipp/print"));
        QCOMPARE(f.admin.adds.first().info, QStringLiteral("Lab Laser 4000"));

        f.admin.release();
        QTRY_VERIFY(shown(laser, "addedLabel"));
        QVERIFY(shown(laser, "checkHealthButton"));
        QVERIFY(!shown(laser, "addingIndicator"));
        saveShot(laser, QStringLiteral("card-3-added"));
        // The signal carries the name of the queue that was made, Lab_Laser, and not the announced
        // name with its space.
        QSignalSpy health(&f.page, &AutoInstallPage::checkHealthRequested);
        QTest::mouseClick(laser->findChild<QAbstractButton *>(QStringLiteral("checkHealthButton")), Qt::LeftButton);
        QCOMPARE(health.size(), 1);
        QCOMPARE(health.first().first().toString(), QStringLiteral("Lab_Laser"));

        // Refused: the card says what is needed, and "Add" stays offered.
        f.admin.holdAdds = false;
        f.admin.nextAdd = AdminOutcome{AdminOutcome::Status::NeedsRights, adminRightsText()};
        QTest::mouseClick(office->findChild<QAbstractButton *>(QStringLiteral("addButton")), Qt::LeftButton);
        QTRY_VERIFY(shown(office, "setupNote"));
        QCOMPARE(office->findChild<QLabel *>(QStringLiteral("setupNote"))->text(), adminRightsText());
        QCOMPARE(office->findChild<QLabel *>(QStringLiteral("setupNote"))->textFormat(), Qt::PlainText);
        QVERIFY(shown(office, "addButton"));
        QLabel *note = office->findChild<QLabel *>(QStringLiteral("setupNote"));
        // A wrapped label lower than `heightForWidth` for its width would lose its last lines.
        // Polled, because the card grows only when the layout has taken in the new note.
        QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));  // all its lines shown
        QTRY_VERIFY(office->height() >= office->minimumSizeHint().height()); // and the card's
        saveShot(office, QStringLiteral("card-4-refused"));
    }

    // An add the print system was still at work on when the wait ran out:
    // the card says the printer is being set up, with the outcome's words,
    // and offers no second add; once the queue prints, the card says Added.
    void anUnfinishedAddShowsTheCardAsBeingSetUp()
    {
        Fixture f;
        // The third value names the queue that was left behind. The page keeps it in its set-up
        // state, checked below, besides showing the message on the card.
        f.admin.nextAdd = AdminOutcome{AdminOutcome::Status::Unfinished,
                                       QStringLiteral("The print scheduler was still setting up Lab_Laser after 60 s "
                                                      "(it asks the printer for its description), so Lab_Laser stays, "
                                                      "stopped and refusing jobs."),
                                       QStringLiteral("Lab_Laser")};
        f.page.resize(800, 560);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QTRY_VERIFY(f.discovery.isScanning());
        // A function because the printer is announced twice: a new scan starts from an empty list,
        // so it has to be heard again.
        const auto announceLaser = [&f] {
            f.browser.announce(
                test::service("Lab Laser", "_ipp._tcp", "laser.local",
                              {{"rp", QByteArray("ipp/print")}, {"pdl", QByteArray("application/pdf")}}));
        };
        announceLaser();
        QTRY_VERIFY(!f.discovery.isScanning());
        QTRY_COMPARE(f.page.printerList()->cards().size(), 1);
        QWidget *laser = f.page.printerList()->cards().first();

        QTest::mouseClick(laser->findChild<QAbstractButton *>(QStringLiteral("addButton")), Qt::LeftButton);
        QTRY_VERIFY(shown(laser, "settingUpLabel"));
        QVERIFY(!shown(laser, "addButton"));
        QVERIFY(!shown(laser, "addingIndicator"));
        QVERIFY(!shown(laser, "addedLabel"));
        QVERIFY(shown(laser, "settingUpNote"));
        QVERIFY(!shown(laser, "setupNote"));
        QCOMPARE(labelText(laser, "settingUpNote"), f.admin.nextAdd.message);
        // Set-up states are kept by the printer's key and not by card.
        QCOMPARE(f.page.setupStates().value(PrinterList::setupKey(f.discovery.printers().first())).queue,
                 QStringLiteral("Lab_Laser"));
        saveInBothThemes(&f.page, QStringLiteral("quick-setup-being-set-up"));
        QCOMPARE(f.admin.adds.size(), 1);

        // The print system finished it: the next scan's end finds the queue.
        f.admin.installed << InstalledPrinter{QStringLiteral("Lab_Laser"),
                                              QStringLiteral("ipp://laser.local:631/ipp/print")};
        // The task starts running when it is called, so the printer can be announced between this
        // line and `waitFor`, which returns only when the scan is over. Announced after that, it
        // would be missed.
        QCoro::Task<> rescan = f.discovery.findPrinters();
        announceLaser();
        QCoro::waitFor(std::move(rescan));
        QTRY_COMPARE(f.page.printerList()->cards().size(), 1);
        // Fetched again because the new scan emptied the list, and the earlier card went with it.
        laser = f.page.printerList()->cards().first();
        QTRY_VERIFY(shown(laser, "addedLabel"));
        QVERIFY(!shown(laser, "settingUpLabel"));
        QVERIFY(!shown(laser, "settingUpNote"));
    }

    // A printer that announces no readable model: the card is titled with the
    // announced name, copies it, and shows no "Brand: N/A".
    void aCardWithoutAModelShowsAndCopiesTheName()
    {
        Fixture f;
        f.page.resize(800, 560);
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QTRY_VERIFY(f.discovery.isScanning());
        f.browser.announce(test::service("Büro Drucker", "_ipp._tcp", "buero.local",
                                         {{"product", QByteArray("\xff\xfe")}})); // not UTF-8: "N/A"
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        QTRY_COMPARE(f.page.printerList()->cards().size(), 1);
        QWidget *card = f.page.printerList()->cards().first();
        QCOMPARE(f.discovery.printers().first().model, QStringLiteral("N/A"));
        // The title falls back to the announced name, shown whole: no first word is dropped as a
        // brand here.
        QCOMPARE(card->findChild<ui::ElidedLabel *>(QStringLiteral("title"))->fullText(),
                 QString::fromUtf8("Büro Drucker"));
        for (QLabel *label : card->findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(QStringLiteral("N/A")), qPrintable(label->text()));
        QTest::mouseClick(card->findChild<QAbstractButton *>(QStringLiteral("copyButton")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Büro Drucker"));
        saveInBothThemes(&f.page, QStringLiteral("quick-setup-no-model"));
    }

    // A scan whose Bluetooth half could not run: under the Bluetooth filter
    // the list says why it is empty, after the scan too; a scan where
    // Bluetooth runs has nothing to explain.
    void theBluetoothFilterSaysWhyItIsEmpty()
    {
        Fixture f;
        f.page.resize(800, 560);
        f.scanner.state = BleAdapterState::PoweredOff;
        f.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.page));
        QTRY_VERIFY(f.discovery.isScanning());
        // With the adapter off the two Bluetooth advertisements go unheard, so only the network
        // printers are listed. The list under "All" is therefore not empty and needs no
        // explanation.
        f.announceThree();
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        PrinterList *list = f.page.printerList();
        QTRY_VERIFY(list->shownCount() > 0);
        auto *note = list->findChild<QLabel *>(QStringLiteral("bluetoothNote"));
        QVERIFY(note && !note->isVisibleTo(list)); // not under "All"
        list->setFilter(QStringLiteral("Bluetooth"));
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("0 found"));
        QVERIFY(note->isVisibleTo(list));
        QCOMPARE(note->text(), QStringLiteral("Bluetooth is not available or powered off. Please enable Bluetooth."));
        saveInBothThemes(&f.page, QStringLiteral("quick-setup-bluetooth-off"));

        list->setFilter(QStringLiteral("All"));
        // Nothing is announced in this second scan, so the Bluetooth filter is empty again, but
        // with the adapter on the note must stay away: it depends on why the list is empty, not on
        // its being empty.
        f.scanner.state = BleAdapterState::PoweredOn;
        QTest::mouseClick(f.page.scanButton(), Qt::LeftButton);
        QTRY_VERIFY(f.discovery.isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.discovery.isScanning(), 5000);
        list->setFilter(QStringLiteral("Bluetooth"));
        QVERIFY(!note->isVisibleTo(list));
    }

    void aPrinterSetUpAlreadyShowsAdded()
    {
        Fixture f;
        // The queue differs from what "Lab Laser" would be given in its name, scheme and port, and
        // shares only the host and path. The card must still find it, so the match cannot rest on
        // the name or on the whole address.
        f.admin.installed = {{QStringLiteral("Front_Desk"), QStringLiteral("ipps://laser.local:443/ipp/print")}};
        // The page is never shown, so no automatic scan begins and the test starts one itself. The
        // printer is announced while that scan runs, before `waitFor` sees it through.
        QCoro::Task<> scan = f.discovery.findPrinters();
        f.browser.announce(test::service("Lab Laser", "_ipp._tcp", "laser.local",
                                         {{"rp", QByteArray("ipp/print")}, {"pdl", QByteArray("image/urf")}}));
        QCoro::waitFor(std::move(scan));
        QTRY_COMPARE(f.page.printerList()->cards().size(), 1);
        QWidget *card = f.page.printerList()->cards().first();
        QTRY_VERIFY(shown(card, "addedLabel"));
        QVERIFY(!shown(card, "addButton"));
        QCOMPARE(f.page.setupStates().value(PrinterList::setupKey(f.discovery.printers().first())).queue,
                 QStringLiteral("Front_Desk"));
    }
};

// A class with `Q_OBJECT` defined in a .cpp file needs the moc output included at the end of that
// file, after the class is complete; without it the test would not link.
QUILLMARK_TEST_MAIN(TestQuickSetupPage)
#include "tst_quick_setup_page.moc"
