// The Print Paper screen over a scripted printing service: what it asks the
// service for and what it does with the answers, where the real print system
// cannot be made to answer that way (late, failing, changing).

#include "Print/PrintingPaper.h"
#include "Print/capabilities_dialog.h"
#include "Print/platform_settings.h"
#include "Print/printer_options_dialog.h"
#include "Print/standard_actions_card.h"
#include "pdf_files.h"
#include "print_paper_driver.h"
#include "printing_fakes.h"
#include "test_main.h"
#include "test_support.h"
#include "themed_screenshots.h"
#include "ui/app_theme.h"
#include "ui/fonts.h"
#include "ui/neu_theme.h"
#include "ui/snack_bar.h"
#include "ui/wheel_guard.h"
#include "widget/SupportPanel.h"
#include "widget/error_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace quillmark;
using Field = PlatformSettings::Field;

namespace {

// The given size comes first and A5 second, each named by its id in capitals, so "a4" shows as
// "A4". The dimensions stay 210 x 297 whatever the id, so records made for "letter" and "legal"
// differ only in that first entry.
PrinterCapabilities capabilitiesWith(const QString &size)
{
    PrinterCapabilities capabilities;
    capabilities.paperSizes = {{size, size.toUpper(), 210, 297},
                               {QStringLiteral("a5"), QStringLiteral("A5"), 148, 210}};
    capabilities.paperSources = {{QStringLiteral("tray-1"), QStringLiteral("Tray 1")}};
    capabilities.mediaTypes = {{QStringLiteral("plain"), QStringLiteral("Plain paper")}};
    capabilities.resolutions = {{600, 600}};
    return capabilities;
}

// Tiles are read in the fixed order of this list, with the paper fields first, so a test can put
// their hints in front of kGeneralTiles. isHidden() looks at the tile's own flag and does not
// depend on whether its parents are on screen.
QStringList shownTiles(PlatformSettings *settings)
{
    QStringList shown;
    for (Field field : {Field::paperSize, Field::paperSource, Field::alignment, Field::quality, Field::colorMode,
                        Field::orientation, Field::duplex, Field::rotation})
        if (!settings->tile(field)->isHidden())
            shown << settings->select(field)->hint();
    return shown;
}

// The tiles expected while no capabilities are held. Their order must match the field list in
// shownTiles from quality onwards, because the lists are compared entry by entry.
const QStringList kGeneralTiles{"Print Quality", "Color Mode", "Orientation", "Duplex Mode", "PDF Rotation"};

} // namespace

// Notches of the wheel over `widget` (down for positive); whether the widget
// took them. (Qt hands an event sent this way to the receiver alone; one
// from the window system that the receiver leaves unaccepted goes on to its
// parents, and the scrolling area scrolls.)
bool turnWheel(QWidget *widget, int notches)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // Qt counts 120 units of angle to a notch, and a negative y turns the wheel down: one notch
    // down is -120, one notch up (-1) is +120.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// Each test sets up the fake first and then calls startPage, because the page asks for printers
// and capabilities as soon as it starts. Later changes to the fake affect the answers to later
// requests.
class TestPrintingScreen : public QObject {
    Q_OBJECT
private:
    // One folder serves the whole run, so files written by one test are still there for the next;
    // the tests use different names in it.
    QTemporaryDir m_files;
    std::unique_ptr<test::FakePrintingService> m_fake;
    // Declared after the fake, so that it is also destroyed before the service it talks to.
    std::unique_ptr<PrintingPaper> m_page;

    test::FakePrintingService &service() { return *m_fake; }

    PrintingScreen &screen() { return *m_page->screen(); }

    // Returns once the printer list is in or has failed. The capabilities of the selected printer
    // may still be on their way, so tests that need them wait for isLoadingCapabilities() to turn
    // false or for a record to appear.
    void startPage()
    {
        m_page = std::make_unique<PrintingPaper>(service(), nullptr, PrintingPaperTimings{0, 0, 4000});
        m_page->resize(900, 700);
        m_page->show();
        QTRY_VERIFY(!screen().isLoadingPrinters());
    }

private Q_SLOTS:
    void initTestCase() { ui::loadBundledFonts(); }
    // Runs before every test and every data row, so an error, gate or record set on the fake never
    // reaches the next one.
    void init()
    {
        m_fake = std::make_unique<test::FakePrintingService>();
        // The tests rely on Office being selected by the page itself; Lab is the printer they
        // switch to.
        service().printers = {{QStringLiteral("Office"), true}, {QStringLiteral("Lab"), false}};
        service().capabilities = capabilitiesWith(QStringLiteral("a4"));
    }
    void cleanup()
    {
        // The page goes first, while the service it uses is still alive.
        m_page.reset();
        m_fake.reset();
    }

    void theOptionsGoToTheServiceInTheirOrder()
    {
        startPage();
        // Paper size and source are taken from the capabilities, so printing before they arrive
        // would give a different option list.
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        const QString pdf = m_files.filePath(QStringLiteral("order.pdf"));
        QVERIFY(test::writeNumberedPdf(pdf, 1));
        QVERIFY(test::choosePdf(screen(), pdf));
        screen().actionsCard()->copiesInput()->setText(QStringLiteral("2"));
        // The extra option is handed in with the call and must come out after the screen's own
        // choices and before collation.
        screen()._printPdf({{QStringLiteral("job-hold-until"), QStringLiteral("indefinite")}});
        // The request reaches the fake through the event loop, so its arrival is awaited before
        // first() is read.
        QTRY_COMPARE(service().printed.size(), 1);
        const PrintRequest &request = service().printed.first();
        QCOMPARE(request.printer, QStringLiteral("Office"));
        QCOMPARE(request.copies, 2);
        QCOMPARE(request.documentName, QStringLiteral("order.pdf"));
        // List equality covers order as well as content. The first two entries come from the a4
        // and tray-1 of the fake's record, the next six are the card's untouched defaults.
        const QList<PrintOption> expected{PaperSizeOption{"a4"},
                                          PaperSourceOption{"tray-1"},
                                          PrintAlignment::center,
                                          PageOrientation::portrait,
                                          ColorMode::color,
                                          PrintQuality::normal,
                                          DuplexMode::singleSided,
                                          PdfRotation::automatic,
                                          ExtraOption{"job-hold-until", "indefinite"},
                                          CollateOption{true}};
        QCOMPARE(request.options, expected);
        // Scaling travels in a field of its own, not among the options.
        QCOMPARE(request.scaling, PrintScaling{PrintScaling::Kind::fitPage});
        QTRY_COMPARE(test::notice(screen()), QStringLiteral("PDF sent to printer successfully!"));
    }

    // The file dialog opens in the user's documents (else at home), then
    // beside the file chosen last; never in the program's working folder.
    void theFileDialogOpensWhereTheUsersFilesAre()
    {
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        // Set up before the variables are changed, because a failing check returns from the test
        // at once and the later tests must still find the real environment.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
        });
        const QString newHome = m_files.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(newHome));
        qputenv("HOME", newHome.toUtf8());
        // On Linux the desktop's folder settings live in the config folder. Moving it too keeps
        // the real user's Documents path out of the result.
        qputenv("XDG_CONFIG_HOME", (newHome + QStringLiteral("/.config")).toUtf8());
        startPage();
        // Opens the dialog, reads its folder and dismisses it without a choice, so asking does not
        // itself change which file was chosen last. A missing dialog comes back as text, which
        // makes the caller's comparison fail with a readable value.
        auto openedIn = [this] {
            screen().actionsCard()->selectPdfButton()->click();
            QFileDialog *dialog = nullptr;
            if (!QTest::qWaitFor([&] { return (dialog = test::openFileDialog()) != nullptr; }, 5000))
                return QStringLiteral("no dialog");
            QString folder = dialog->directory().absolutePath();
            dialog->reject();
            // One turn of the event loop lets the rejected dialog finish before the next click
            // opens another.
            QTest::qWait(0);
            return folder;
        };
        // The new home has no Documents folder yet, so the dialog falls back to home.
        QCOMPARE(openedIn(), newHome);
        QVERIFY(QDir(newHome).mkdir(QStringLiteral("Documents")));
        // The folder was made after the page started, so it is found only if the place is worked
        // out at each opening.
        QCOMPARE(openedIn(), newHome + QStringLiteral("/Documents"));
        const QString pdf = m_files.filePath(QStringLiteral("elsewhere/chosen.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(pdf).absolutePath()));
        QVERIFY(test::writeNumberedPdf(pdf, 1));
        QVERIFY(test::choosePdf(screen(), pdf));
        // Documents still exists here, so this shows that the last chosen file takes precedence
        // over it.
        QCOMPARE(openedIn(), QFileInfo(pdf).absolutePath());
    }

    // The wheel over a drop-down the user has not picked scrolls the page,
    // and leaves the value alone; once focused, the drop-down takes it.
    void theWheelScrollsPastUnfocusedDropDowns()
    {
        ui::WheelGuard::install();
        startPage();
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        QComboBox *size = screen().settingsCard()->select(Field::paperSize);
        const int before = size->currentIndex();
        // The turn must lead to an existing entry: from index 0 down to 1, otherwise up by one. A
        // turn past the end of the list would leave the value alone even without the guard and
        // prove nothing.
        const int towardsAnother = before == 0 ? 1 : -1;
        // Focus needs an active window; without a window manager nobody activates it.
        QApplication::setActiveWindow(m_page.get());
        QTRY_VERIFY(m_page->isActiveWindow());
        // Puts the focus on the page itself, so the drop-down does not start with it.
        m_page->setFocus();
        QVERIFY(!size->hasFocus());
        // An event left unaccepted is what lets the scrolling area have it.
        QVERIFY(!turnWheel(size, towardsAnother));
        QCOMPARE(size->currentIndex(), before);

        size->setFocus();
        QVERIFY(size->hasFocus());
        // The same notch as before; only the focus differs.
        QVERIFY(turnWheel(size, towardsAnother));
        QVERIFY(size->currentIndex() != before);
    }

    void thePrintersOwnChoicesShowOnlyWithItsCapabilities()
    {
        // Held before the page starts, since the request for Office goes out during loading. Until
        // the gate opens, the loading state stays put and can be examined.
        service().holdCapabilitiesOf = QStringLiteral("Office");
        startPage();
        QVERIFY(screen().isLoadingCapabilities());
        QCOMPARE(shownTiles(screen().settingsCard()), kGeneralTiles);
        service().capabilitiesGate.open();
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        QCOMPARE(shownTiles(screen().settingsCard()),
                 QStringList({"Paper Size", "Paper Source", "Alignment"}) + kGeneralTiles);
        QCOMPARE(screen().settingsCard()->select(Field::paperSize)->currentText(), QStringLiteral("A4"));

        // A printer without a capability record.
        service().capabilities.reset();
        // Lab is not held back, and the emptied record makes the fake answer that it has none. The
        // paper tiles shown for Office must then disappear again.
        screen()._onPrinterSelected(Printer{QStringLiteral("Lab"), false});
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        QCOMPARE(shownTiles(screen().settingsCard()), kGeneralTiles);
    }

    // Office's answer is held while Lab is selected and answered, then let go. A screen that took
    // whichever answer came last would show Office's paper under Lab's name.
    void aLateAnswerForAnEarlierPrinterIsDropped()
    {
        service().holdCapabilitiesOf = QStringLiteral("Office");
        startPage();
        service().capabilities = capabilitiesWith(QStringLiteral("letter"));
        screen()._onPrinterSelected(Printer{QStringLiteral("Lab"), false});
        // Lab's answer has to be stored before the gate opens, or the two would not arrive in the
        // intended order.
        QTRY_VERIFY(screen().capabilities().has_value());
        service().capabilities = capabilitiesWith(QStringLiteral("legal"));
        service().capabilitiesGate.open(); // the office printer's answer comes last
        // Each printer was asked about once, in the order of selection.
        QTRY_COMPARE(service().capabilityRequests, (QStringList{"Office", "Lab"}));
        // Gives the late answer a turn of the event loop to arrive; otherwise the checks below
        // could pass merely because it had not been delivered yet.
        QTest::qWait(0);
        // Whether the held answer carries the record from when it was asked (a4) or from when it
        // was released (legal), neither is letter, so a wrong overwrite shows.
        QCOMPARE(screen().selectedPaperSize()->id, QStringLiteral("letter"));
        QVERIFY(!screen().isLoadingCapabilities());
    }

    void showAllCapabilitiesAsksTheServiceOnlyWithoutARecord()
    {
        startPage();
        QTRY_VERIFY(screen().capabilities().has_value());
        screen().settingsCard()->capabilitiesButton()->click();
        CapabilitiesDialog *dialog = nullptr;
        // The search is repeated on each try, because the dialog may not exist yet right after the
        // click.
        QTRY_VERIFY((dialog = screen().findChild<CapabilitiesDialog *>()) && dialog->isVisible());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Capabilities for Office"));
        const QStringList texts = dialog->texts();
        // A section starts with a heading that counts its entries, followed by a name line and a
        // detail line for each: two sizes give "(2)", then A4 and its id with the dimensions.
        QCOMPARE(texts.mid(0, 3), (QStringList{"Paper Sizes (2)", "A4", "ID: a4, 210.0 x 297.0 mm"}));
        QVERIFY(texts.contains(QStringLiteral("Paper Sources (1)")));
        QVERIFY(texts.contains(QStringLiteral("Media Types (1)")));
        QCOMPARE(texts.last(), QStringLiteral("600 x 600 DPI"));
        test::saveScreenshot(dialog, QStringLiteral("print-paper-capabilities"));
        QCOMPARE(service().capabilityRequests.size(), 1); // the stored record
        dialog->reject();

        service().capabilities.reset();
        screen()._onPrinterSelected(Printer{QStringLiteral("Lab"), false});
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        screen().settingsCard()->capabilitiesButton()->click();
        QTRY_COMPARE(test::notice(screen()), QStringLiteral("Could not retrieve capabilities for this printer."));
        // One request for Office at the start, one for Lab on selection and one more from the
        // button, because Lab left no record to show.
        QCOMPARE(service().capabilityRequests.size(), 3);
    }

    // The capabilities are a card of the theme in effect, its list and every
    // text on it readable there: opened in either theme and after a change.
    void theCapabilitiesFollowTheTheme_data()
    {
        QTest::addColumn<ui::ThemeMode>("openedIn");
        QTest::newRow("opened light") << ui::ThemeMode::Light;
        QTest::newRow("opened dark") << ui::ThemeMode::Dark;
    }
    void theCapabilitiesFollowTheTheme()
    {
        QFETCH(ui::ThemeMode, openedIn);
        // The theme belongs to the whole application, so light is put back even when a check ends
        // the test early.
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        ui::applyTheme(openedIn);
        startPage();
        QTRY_VERIFY(screen().capabilities().has_value());
        // A local with the page as parent: it is destroyed when the test returns, before cleanup()
        // deletes the page, so the page never tries to delete it.
        CapabilitiesDialog dialog(QStringLiteral("Office"), *screen().capabilities(), m_page.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The first round checks the dialog as opened, the later ones after a change. Opened light
        // it runs light, dark, light; opened dark it runs dark, dark, light.
        for (const ui::ThemeMode mode : {openedIn, ui::ThemeMode::Dark, ui::ThemeMode::Light}) {
            ui::applyTheme(mode);
            // Restyling and layout posted by the theme change have to be carried out before the
            // picture is taken.
            QCoreApplication::processEvents();
            const QColor surface = mode == ui::ThemeMode::Dark ? ui::neu::darkTheme().surface : QColor(Qt::white);
            const QImage shot = dialog.grab().toImage();
            // The grabbed picture is in device pixels while widget positions are not, hence the
            // factor: at a ratio of 2, the point (10, 50) of the dialog is read at (20, 100).
            auto colourAt = [&](QWidget *widget, QPoint point) {
                return shot.pixelColor(widget->mapTo(&dialog, point) * dialog.devicePixelRatioF());
            };
            QCOMPARE(colourAt(dialog.panel(), QPoint(10, dialog.panel()->height() / 2)), surface);
            QCOMPARE(colourAt(dialog.list(), QPoint(dialog.list()->width() - 4, 2)), surface);
            // The colour comes from the palette, not from the picture, where smoothed letter edges
            // would blur it. 4.5 is the WCAG AA minimum contrast for text of normal size.
            for (QLabel *label : dialog.findChildren<QLabel *>())
                QVERIFY2(test::contrastRatio(label->palette().color(QPalette::WindowText), surface) >= 4.5,
                         qPrintable(label->text() + QLatin1Char(' ') + ui::themeModeName(mode)));
        }
    }

    // "fetches" counts capability requests over the whole test: one when Office is loaded, and a
    // second only after its properties were changed.
    void printerPropertiesEndInANotice_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("fetches");
        QTest::newRow("changed") << int(PropertiesResult::changed) << "Printer properties updated successfully." << 2;
        QTest::newRow("cancelled") << int(PropertiesResult::cancelled) << "Printer properties dialog was canceled."
                                   << 1;
        QTest::newRow("failed") << int(PropertiesResult::failed) << "Could not open printer properties." << 1;
    }
    void printerPropertiesEndInANotice()
    {
        QFETCH(int, result);
        QFETCH(QString, notice);
        QFETCH(int, fetches);
        service().options = {{QStringLiteral("sides"),
                              QStringLiteral("2-Sided Printing"),
                              {{QStringLiteral("one-sided"), QStringLiteral("Off")},
                               {QStringLiteral("two-sided-long-edge"), QStringLiteral("Long Edge")}},
                              QStringLiteral("one-sided")}};
        // In this row the options cannot be read, so no dialog opens and the block that works it
        // is skipped.
        if (PropertiesResult(result) == PropertiesResult::failed)
            service().optionsError = QStringLiteral("the scheduler went away");
        startPage();
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        screen().settingsCard()->propertiesButton()->click();
        if (PropertiesResult(result) != PropertiesResult::failed) {
            PrinterOptionsDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = screen().window()->findChild<PrinterOptionsDialog *>()) && dialog->isVisible());
            // The value is altered in the cancelled row too, so that row shows that an edited
            // choice is dropped and not merely that nothing was edited.
            dialog->select(QStringLiteral("sides"))->setValue(QStringLiteral("two-sided-long-edge"));
            (PropertiesResult(result) == PropertiesResult::changed ? dialog->saveButton() : dialog->cancelButton())
                ->click();
        }
        QTRY_COMPARE(test::notice(screen()), notice);
        if (PropertiesResult(result) == PropertiesResult::changed)
            QCOMPARE(service().savedDefaults.size(), 1);
        else
            QVERIFY(service().savedDefaults.isEmpty());
        QTRY_COMPARE(service().capabilityRequests.size(), fetches); // changed: the capabilities again
        // findChild also finds hidden widgets, so the progress panel must really be gone, not just
        // out of sight.
        QTRY_VERIFY(!screen().findChild<ProgressPanel *>());
    }

    // Failures become notices; a print system that does not list its
    // printers is also said so on the page, in its words, with Retry (and
    // the page claims neither that it has none nor that one is to be chosen).
    void failuresBecomeNotices()
    {
        service().listingError = QStringLiteral("the scheduler went away");
        startPage();
        QTRY_COMPARE(test::notice(screen()), QStringLiteral("Failed to get printers: the scheduler went away"));
        QVERIFY(!screen().emptyState()->isVisible());
        QVERIFY(!screen().noSelectionText()->isVisible());
        ErrorPanel *panel = screen().listingFailure();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->message(), QStringLiteral("the scheduler went away"));
        // The notice sits above the support panel, leaving its texts readable.
        QWidget *bar = ui::SnackBar::current(screen().noticeHost());
        SupportPanel *support = m_page->supportPanel();
        QVERIFY(bar && support->isVisible());
        // Both positions are in the coordinates of the notice's parent. QRect::bottom() is the
        // last row inside, so the two may touch: a notice at y 500 with height 40 ends at 539, and
        // the panel may start at 540.
        QVERIFY2(bar->geometry().bottom() < support->mapTo(bar->parentWidget(), QPoint(0, 0)).y(),
                 qPrintable(QStringLiteral("notice ends at %1, the panel starts at %2")
                                .arg(bar->geometry().bottom())
                                .arg(support->mapTo(bar->parentWidget(), QPoint(0, 0)).y())));
        QVERIFY(!screen().isLoadingPrinters());
        test::saveThemedScreenshots(m_page.get(), QStringLiteral("print-paper-scheduler-down"),
                                    {QSize(800, 560), QSize(1280, 720)});

        // Listing works again but the next step fails, so Retry must get past the first error and
        // report the second. The different text also proves that the notice is a new one.
        service().listingError.reset();
        service().capabilitiesError = QStringLiteral("no answer");
        QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
#ifdef Q_OS_WIN
        QTRY_COMPARE(test::notice(screen()), QStringLiteral("Failed to get Windows capabilities: no answer"));
#else
        QTRY_COMPARE(test::notice(screen()), QStringLiteral("Failed to get the printer's capabilities: no answer"));
#endif
        QVERIFY(!screen().isLoadingCapabilities());
        QVERIFY(!screen().capabilities());
        QVERIFY(!screen().emptyState()->isVisible());
        QVERIFY(!panel->isVisible());
        QVERIFY(!screen().listingError());
        // The job listing started for the selected printer is made to fail by hand. The notice is
        // compared without waiting, so it has to appear during this call.
        service().lastListing()->fail(QStringLiteral("queue gone"));
        QCOMPARE(test::notice(screen()), QStringLiteral("Error fetching jobs: queue gone"));
    }

    // Copies, Page Range and Scale holding values still say what they are,
    // at the page widths of an 800 × 560 and a 1280 × 720 window, in either theme.
    void theFieldsKeepTheirLabelsWithValues_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // Two widths by two themes give four rows, named like "550 light".
        for (const int width : {550, 1030})
            for (const bool dark : {false, true})
                QTest::addRow("%d %s", width, dark ? "dark" : "light") << width << dark;
    }
    void theFieldsKeepTheirLabelsWithValues()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        startPage();
        // Must follow startPage, which gives the page a width of 900.
        m_page->resize(width, 700);
        QTRY_VERIFY(!screen().isLoadingCapabilities());
        StandardActionsCard *card = screen().actionsCard();
        // Custom scaling is chosen before the Scale field is filled in and its caption is required
        // to be visible.
        card->setScaling(ScalingChoice::custom);
        const QList<std::pair<NeuInput *, QString>> fields{{card->copiesInput(), QStringLiteral("Copies")},
                                                           {card->pageRangeInput(), QStringLiteral("Page Range")},
                                                           {card->scaleInput(), QStringLiteral("Scale")}};
        card->copiesInput()->setText(QStringLiteral("2"));
        card->pageRangeInput()->setText(QStringLiteral("1-3, 5"));
        card->scaleInput()->setText(QStringLiteral("1.5"));
        // Lets the fields lay themselves out around their new values before the captions are
        // examined and the picture is taken.
        QCoreApplication::processEvents();
        for (const auto &[field, name] : fields) {
            // isVisible() holds only if the parents are visible too, so a caption inside a hidden
            // field fails. Just the start of its text is compared, which allows a caption to say
            // more after the name.
            auto *caption = field->findChild<QLabel *>();
            QVERIFY2(caption && caption->isVisible() && caption->text().startsWith(name), qPrintable(name));
        }
        test::saveScreenshot(card, QStringLiteral("print-paper-fields-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QUILLMARK_TEST_MAIN(TestPrintingScreen)
#include "tst_printing_screen.moc"
