// The Print Paper page against the real scheduler and the simulated IPP
// Everywhere printer (scripts/test-services): what the user does on the page,
// and what reaches the printer. The test prints on a queue of its own.

#include "Print/PrinterSelector.h"
#include "Print/PrintingPaper.h"
#include "Print/pdf_preview.h"
#include "Print/platform_settings.h"
#include "Print/print_status_dialog.h"
#include "Print/standard_actions_card.h"
#include "base/blocking_wait.h"
#include "pdf_files.h"
#include "platform/cups/cups_admin_backend.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/printing/native_printer_admin.h"
#include "platform/printing/native_printing_service.h"
#include "print_paper_driver.h"
#include "printer_health/printer_ffi_native.h"
#include "simulated_printer.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/neu_toggle.h"
#include "widget/error_panel.h"

#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;
using namespace quillmark::test;
using Field = PlatformSettings::Field;

namespace {

// Drives a real Print Paper page over a NativePrintingService and checks the outcome in three
// places: the page's widgets, the scheduler's job count from schedulerJobs, and the job attributes
// and raster pages that pagesPrinted reads at the printer's end. initTestCase creates the queue,
// the service and the admin the cases share; a case then opens a page with openPage or
// openOnTestQueue, and cleanup drops it. The last three cases build services of their own while
// CUPS_SERVER names another scheduler, and put the variable back afterwards. CUPS_SERVER must
// already be set when the run starts.
const QString kQueue = QStringLiteral("Quillmark_Paper_Test");
// Must already be the scheduler's default printer when the run starts: nothing here creates it,
// yet the cases on the first listing and on refresh expect the page to choose it.
const QString kDefault = QStringLiteral("Office_HP_9015");

// The jobs the scheduler holds for `queue`, finished ones included.
int schedulerJobs(const QString &queue)
{
    // Asks lpstat rather than the page, so a job counts only once the scheduler has it. "-W all"
    // keeps a job in the count after it has printed, which lets callers compare a count before and
    // after without racing the printer.
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {"-W", "all", "-o", queue});
    // False both when lpstat cannot be started and when it runs past 10 s; -1 keeps that apart
    // from the 0 of an empty queue.
    if (!lpstat.waitForFinished(10000))
        return -1;
    // lpstat writes one line for a job, so two jobs held give two newlines and a result of 2.
    return int(lpstat.readAllStandardOutput().count('\n'));
}

// Selects by the entry's data, not its label, and does what a user's choice does. Setting the
// index alone does not send `activated`, which a combo box keeps for user interaction, so it is
// emitted by hand for whatever listens to it. A value the printer's list lacks fails the test
// here.
void choose(NeuSelect *select, const QVariant &value)
{
    const int index = select->findData(value);
    QVERIFY2(index >= 0, qPrintable(value.toString()));
    select->setCurrentIndex(index);
    Q_EMIT select->activated(index);
}

// Types through key events, so the field's own input handling takes part, and the comparison
// catches characters it refused. Selecting first makes the typing replace the old text. An empty
// `text` types nothing and so clears nothing: it passes only on a field that is empty already.
void setText(NeuInput *input, const QString &text)
{
    input->field()->selectAll();
    QTest::keyClicks(input->field(), text);
    QCOMPARE(input->text(), text);
}

} // namespace

// Shares one service and one admin between the cases, while a page lives for one case at most. The
// page is built on both, so it has to go first: the members are declared in that order, since
// destruction runs backwards, and cleanupTestCase resets them in the same sequence.
class TestPrintingPaper : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_files;
    std::unique_ptr<NativePrintingService> m_service;
    // The status dialog resumes a paused printer through it.
    std::unique_ptr<NativePrinterAdmin> m_admin;
    std::unique_ptr<PrintingPaper> m_page;

    // Hands the service a factory for its CUPS backend, not a backend. The cases that need another
    // scheduler set CUPS_SERVER first and then call this for a service of their own, leaving
    // m_service on the usual one.
    static std::unique_ptr<NativePrintingService> makeService()
    {
        return std::make_unique<NativePrintingService>([] { return std::make_unique<cups::CupsPrintBackend>(); },
                                                       PrintingTimings{std::chrono::milliseconds(50), 2000});
    }

    PrintingScreen &screen() { return *m_page->screen(); }
    StandardActionsCard *card() { return screen().actionsCard(); }

    // `name`-light and -dark of the dialog alone, and -800x560-light and
    // -dark of the page at that size with the dialog over its middle.
    void shootWithDialog(PrintStatusDialog *dialog, const QString &name)
    {
        // The status line fades in as it changes: shot once it has.
        auto *fade = static_cast<QGraphicsOpacityEffect *>(dialog->mainLine()->graphicsEffect());
        QTRY_COMPARE(fade->opacity(), 1.0);
        // Kept because the loop shrinks the page to 800x560 for the second shot and has to give it
        // back its size before the next theme.
        const QSize size = m_page->size();
        for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
            ui::applyTheme(mode);
            const QString theme = mode == ui::ThemeMode::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            QTest::qWait(20);
            test::saveScreenshot(dialog, name + theme);
            m_page->resize(800, 560);
            QTest::qWait(20);
            // Grabbing the page does not draw a dialog that is a window of its own, so the picture
            // is composed: the page, a black veil of 90/255 (about 35 %), then the dialog. Half
            // the difference in size centres it: a dialog 400 px wide on the 800 px page starts at
            // x = 200.
            QImage shot = m_page->grab().toImage();
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 90)); // the page behind, as a modal dialog leaves it
            const QImage over = dialog->grab().toImage();
            painter.drawImage((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
            painter.end();
            shot.save(test::artifactPath(name + QStringLiteral("-800x560") + theme + QStringLiteral(".png")));
            m_page->resize(size);
        }
        ui::applyTheme(ui::ThemeMode::Light);
    }

    // The page on `service`, shown, its printers listed.
    void openPage(PrintingService &service, QSize size = QSize(1030, 672))
    {
        // The new page is built before the assignment destroys an old one, so a case that opens a
        // second page resets m_page first to avoid having two at once.
        m_page = std::make_unique<PrintingPaper>(service, m_admin.get(), PrintingPaperTimings{0, 0, 60000});
        m_page->resize(size);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Waits for the listing to end, not for printers to appear: it may have brought some, none
        // or an error, and the cases on an empty and on a silent scheduler rely on that.
        QTRY_VERIFY_WITH_TIMEOUT(!screen().isLoadingPrinters(), 10000);
    }

    // The page with the test's queue chosen and its capabilities in.
    void openOnTestQueue(QSize size = QSize(1030, 672))
    {
        openPage(*m_service, size);
        // Calls the page's selection handler directly instead of going through the selector. By
        // now openPage has waited for the listing, in which the page makes its own first choice,
        // so this one comes after it.
        screen()._onPrinterSelected(Printer{kQueue, false});
        // Both conditions are needed: the end of loading alone does not say that capabilities
        // arrived, and the callers dereference them.
        QTRY_VERIFY_WITH_TIMEOUT(!screen().isLoadingCapabilities() && screen().capabilities(), 10000);
    }

    // A PDF of `pages` pages under a name of its own (the job's title).
    QString newPdf(const QString &name, int pages)
    {
        // The milliseconds make the name, and with it the job's title, differ between runs and
        // between data rows that pass the same `name`. pagesPrinted finds the job by that title
        // and would otherwise pick up an earlier one.
        const QString path =
            m_files.filePath(QStringLiteral("%1 %2.pdf").arg(name).arg(QDateTime::currentMSecsSinceEpoch()));
        // An empty path tells the caller that the file could not be written.
        return writeNumberedPdf(path, pages) ? path : QString();
    }

    // Waits for the printer to have finished the job of `pdf` and returns the pages it spooled.
    static QList<RasterPage> pagesPrinted(const QString &pdf, QMap<QString, QString> *attributes = nullptr)
    {
        // Finds the job by its title, which is the PDF's file name, then uses the job-id among the
        // attributes found to fetch its raster pages. If no such job turns up within 60 s the list
        // is empty and `attributes` is left untouched, so callers check the list before they trust
        // the map.
        QMap<QString, QString> job;
        const QString title = fileNameFromPath(pdf);
        // The lambda stores each answer in `job`, so the map that ended the wait is the one used
        // below and the printer is not asked again.
        if (!QTest::qWaitFor([&] { return !(job = deviceJob(title)).isEmpty(); }, 60000))
            return {};
        if (attributes)
            *attributes = job;
        return spooledPages(job.value("job-id").toInt());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any lpadmin call: without CUPS_SERVER those would go to the machine's own
        // scheduler and change its queues.
        QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty(), "test services not started");
        // Clears a queue left by a run that did not reach its cleanup. The result is ignored
        // because there is normally nothing to delete.
        run(QStringLiteral("lpadmin"), {"-x", kQueue});
        // The "everywhere" model makes lpadmin ask the printer itself what it can do, so the
        // simulated printer has to be answering by now.
        QVERIFY(run(QStringLiteral("lpadmin"), {"-p", kQueue, "-E", "-v", device(), "-m", "everywhere"}));
        m_service = makeService();
        m_admin = std::make_unique<NativePrinterAdmin>([] { return std::make_unique<cups::CupsAdminBackend>(); });
    }
    void cleanupTestCase()
    {
        m_page.reset();
        m_admin.reset();
        m_service.reset();
        run(QStringLiteral("lpadmin"), {"-x", kQueue});
    }
    // Qt Test calls this after every test function and data row, failed ones too, so neither a
    // page nor the dark theme of a screenshot row reaches the next one.
    void cleanup()
    {
        m_page.reset();
        ui::applyTheme(ui::ThemeMode::Light);
    }

    // Opens the page without choosing a printer, unlike most cases, so the selection and the
    // capabilities checked here come from the page's own start.
    void theDefaultPrinterIsChosenAndItsCapabilitiesLoad()
    {
        openPage(*m_service);
        QCOMPARE(screen().selectedPrinter()->name, kDefault);
        QVERIFY(screen().printers().contains(Printer{kQueue, false}));
        QTRY_VERIFY_WITH_TIMEOUT(screen().capabilities().has_value(), 10000);
        QVERIFY(screen().selectedPaperSize().has_value());
        QCOMPARE(screen().selectedPaperSource()->id, QStringLiteral("auto"));
        QVERIFY(!card()->printButton()->isEnabled()); // until a file is chosen
        QTRY_VERIFY(screen().jobListsReceived() > 0);
        QVERIFY(!screen().noSelectionText()->isVisible());
        QVERIFY(!screen().emptyState()->isVisible());
    }

    // The page starts from the printer's defaults, as every print dialog
    // does: the printer's own size at first (Letter for the simulated
    // printer, which lists its 3 x 5" cards first), the user's saved one
    // once there is one; a print that changes nothing asks for it.
    void aPrintStartsFromThePrintersDefaults()
    {
        openOnTestQueue();
        QCOMPARE(screen().selectedPaperSize()->id, QStringLiteral("na_letter_8.5x11in"));
        // Makes the check above mean something: Letter is not the first size listed, so a page
        // that simply took the first entry would fail.
        QVERIFY(screen().capabilities()->paperSizes.first().id != QLatin1String("na_letter_8.5x11in"));
        const QString pdf = newPdf(QStringLiteral("defaults"), 1);
        QVERIFY(choosePdf(screen(), pdf));
        card()->printButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(notice(screen()), QStringLiteral("PDF sent to printer successfully!"), 10000);
        QMap<QString, QString> job;
        QVERIFY(!pagesPrinted(pdf, &job).isEmpty());
        // IPP gives media sizes in hundredths of a millimetre: 8.5 in is 215.9 mm, hence 21590,
        // and 11 in is 279.4 mm, hence 27940.
        QVERIFY2(job.value("media-col").contains("media-size={x-dimension=21590 y-dimension=27940}"),
                 qPrintable(job.value("media-col")));

        // Blocks until the default is saved; the second page must not read the printer's defaults
        // before that.
        blockingWait(
            m_service->savePrinterDefaults(kQueue, {{QStringLiteral("media"), QStringLiteral("iso_a4_210x297mm")}}));
        m_page.reset();
        openOnTestQueue();
        QCOMPARE(screen().selectedPaperSize()->id, QStringLiteral("iso_a4_210x297mm"));
        // CUPS keeps a user's saved printer options in this file. Left there, A4 would stay this
        // queue's default for the cases that follow.
        QFile::remove(QDir::homePath() + QStringLiteral("/.cups/lpoptions"));
    }

    // A blank page range prints every page, "1-3, 5" those pages.
    void pagesAndCopiesArriveAtThePrinter_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("pages");
        // The expected number is pages chosen times copies, out of a five-page PDF: blank gives 5
        // x 1, "1-3, 5" gives 4 x 1, and page 2 alone in two copies gives 1 x 2.
        QTest::newRow("blank range: every page") << "   "
                                                 << "1" << 5;
        QTest::newRow("1-3, 5") << "1-3, 5"
                                << "1" << 4;
        QTest::newRow("2 copies") << "2"
                                  << "2" << 2;
    }
    void pagesAndCopiesArriveAtThePrinter()
    {
        QFETCH(QString, range);
        QFETCH(QString, copies);
        QFETCH(int, pages);
        openOnTestQueue();
        choose(screen().settingsCard()->select(Field::colorMode), int(ColorMode::monochrome));
        const QString pdf = newPdf(QStringLiteral("pages"), 5);
        QVERIFY(choosePdf(screen(), pdf));
        setText(card()->pageRangeInput(), range);
        setText(card()->copiesInput(), copies);
        card()->printButton()->click();
        // A quick scheduler may have taken the job already: the progress
        // notice then sits just below the success one.
        QVERIFY2(noticesJustShown(screen()).contains(QStringLiteral("Printing PDF...")),
                 qPrintable(noticesJustShown(screen()).join(u" | ")));
        QTRY_COMPARE_WITH_TIMEOUT(notice(screen()), QStringLiteral("PDF sent to printer successfully!"), 10000);
        QCOMPARE(pagesPrinted(pdf).size(), pages);
    }

    void refusedBeforeAnythingIsPrinted_data()
    {
        // Each row gets one thing wrong and leaves the other inputs valid, so the expected message
        // can only be about that one.
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("scale"); // empty: Fit
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("expected");
        QTest::newRow("abc as page range")
            << true << "abc"
            << ""
            << "1"
            << "Invalid page range format: \"abc\". Use a format like \"1-3,5,7-9\"."; // said once
        QTest::newRow("abc as scale") << true << ""
                                      << "abc"
                                      << "1"
                                      << "Invalid scale: \"abc\". Enter a number greater than 0, like 1.0.";
        QTest::newRow("zero as scale") << true << ""
                                       << "0"
                                       << "1"
                                       << "Invalid scale: \"0\". Enter a number greater than 0, like 1.0.";
        QTest::newRow("page 0") << true << "0"
                                << ""
                                << "1"
                                << "Invalid page range: Page numbers start at 1: \"0\".";
        // The print system would print nothing of it and call the job done.
        QTest::newRow("past the document's end")
            << true << "2-3"
            << ""
            << "1"
            << "Invalid page range: The document has 1 page: \"2-3\" is past its end.";
        // "ten" is no number, 0 and 1000 lie just outside the range 1 to 999, and 2147483648 is
        // one more than a 32-bit int holds, so it must be refused and not wrap round to some other
        // value.
        for (const char *copies : {"ten", "0", "1000", "2147483648"})
            QTest::addRow("%s copies", copies)
                << true << ""
                << "" << copies
                << QStringLiteral("Invalid copies: Copies must be a whole number from 1 to 999, not \"%1\".")
                       .arg(QLatin1String(copies));
        QTest::newRow("no file") << false << ""
                                 << ""
                                 << "1"
                                 << "Please select a PDF file first!";
    }
    void refusedBeforeAnythingIsPrinted()
    {
        QFETCH(bool, withFile);
        QFETCH(QString, range);
        QFETCH(QString, scale);
        QFETCH(QString, copies);
        QFETCH(QString, expected);
        openOnTestQueue();
        // Taken before anything is pressed, since the queue may still list finished jobs of
        // earlier cases; only the difference matters.
        const int before = schedulerJobs(kQueue);
        if (withFile) {
            QVERIFY(choosePdf(screen(), newPdf(QStringLiteral("refused"), 1)));
            QTRY_VERIFY(card()->preview() && card()->preview()->pageCount() == 1); // the pages it checks against
        }
        setText(card()->pageRangeInput(), range);
        setText(card()->copiesInput(), copies);
        if (!scale.isEmpty()) {
            // The scale field is hidden until Custom is chosen, so the segment is clicked before
            // typing into it.
            card()->scalingControl()->segment(ScalingChoice::custom)->click();
            setText(card()->scaleInput(), scale);
        }
        // Both ways to print must refuse with the same words. A click on a disabled button does
        // nothing, so without a file "Print" raises no notice and the check inside the loop passes
        // over it; the one after the loop covers what "Print and track" said.
        for (NeuButton *button : {card()->printButton(), card()->trackButton()}) {
            button->click(); // "Print" is disabled without a file
            if (button->isEnabled())
                QCOMPARE(notice(screen()), expected);
        }
        QCOMPARE(notice(screen()), expected);
        // The refusal must come before tracking starts, so no status dialog may have been created.
        QVERIFY(!screen().findChild<PrintStatusDialog *>());
        QTest::qWait(300); // what would have been sent has had time to arrive
        QCOMPARE(schedulerJobs(kQueue), before);
    }

    // The second press follows at once, without waiting for the first job to go out, so neither
    // may be dropped or merged with the other. The count includes finished jobs, so it reaches
    // before + 2 even if the first has printed by then.
    void twoPressesSubmitTwoJobs()
    {
        openOnTestQueue();
        const int before = schedulerJobs(kQueue);
        QVERIFY(choosePdf(screen(), newPdf(QStringLiteral("twice"), 1)));
        card()->printButton()->click();
        card()->printButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(schedulerJobs(kQueue), before + 2, 20000);
    }

    // Sets everything away from its starting value and then refreshes. Alignment, scaling, scale,
    // copies and page range must survive; the printer, the file, the colour mode and collation
    // must go back to how a new page has them.
    void aRefreshKeepsTheJobsShapeButForgetsTheFile()
    {
        openOnTestQueue();
        PlatformSettings *settings = screen().settingsCard();
        choose(settings->select(Field::alignment), int(PrintAlignment::bottomRight));
        choose(settings->select(Field::colorMode), int(ColorMode::monochrome));
        card()->scalingControl()->segment(ScalingChoice::custom)->click();
        setText(card()->scaleInput(), QStringLiteral("0.8"));
        setText(card()->copiesInput(), QStringLiteral("3"));
        setText(card()->pageRangeInput(), QStringLiteral("2-3"));
        // Collation starts switched on, so one press of Space turns it off; the check below
        // confirms it before the refresh is to turn it on again.
        QTest::keyClick(card()->collateToggle(), Qt::Key_Space);
        QVERIFY(!screen().collate());
        QVERIFY(choosePdf(screen(), newPdf(QStringLiteral("refresh"), 1)));
        QVERIFY(card()->fileRow()->isVisible());

        settings->refreshButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen().isLoadingPrinters(), 10000);
        // The test's queue was selected before the refresh, so this shows that the default is
        // chosen anew and not the previous printer kept.
        QCOMPARE(screen().selectedPrinter()->name, kDefault);
        QCOMPARE(settings->select(Field::alignment)->currentText(), QStringLiteral("BottomRight"));
        QCOMPARE(screen().scaling(), ScalingChoice::custom);
        QVERIFY(card()->scaleInput()->isVisible());
        QCOMPARE(card()->scaleInput()->text(), QStringLiteral("0.8"));
        QCOMPARE(card()->copiesInput()->text(), QStringLiteral("3"));
        QCOMPARE(card()->pageRangeInput()->text(), QStringLiteral("2-3"));
        QVERIFY(!screen().selectedPdfPath());
        QVERIFY(!card()->fileRow()->isVisible());
        QVERIFY(!card()->printButton()->isEnabled());
        QCOMPARE(screen().options().colorMode, ColorMode::color);
        QVERIFY(screen().collate());
    }

    // Hiding the field must not lose its value: 1.25 is typed, Shrink hides the field, and going
    // back to Custom shows 1.25 again instead of the initial 1.0.
    void customScalingShowsTheScaleField()
    {
        openOnTestQueue();
        QVERIFY(!card()->scaleInput()->isVisible());
        card()->scalingControl()->segment(ScalingChoice::custom)->click();
        QVERIFY(card()->scaleInput()->isVisible());
        QCOMPARE(card()->scaleInput()->text(), QStringLiteral("1.0"));
        setText(card()->scaleInput(), QStringLiteral("1.25"));
        card()->scalingControl()->segment(ScalingChoice::shrink)->click();
        QCOMPARE(screen().scaling(), ScalingChoice::shrink);
        QVERIFY(!card()->scaleInput()->isVisible());
        QVERIFY(card()->scalingControl()->segment(ScalingChoice::shrink)->isChecked());
        card()->scalingControl()->segment(ScalingChoice::custom)->click();
        QCOMPARE(card()->scaleInput()->text(), QStringLiteral("1.25"));
    }

    void theLayoutChangesAtItsBreakpoints()
    {
        openOnTestQueue();
        ButtonPair *buttons = screen().settingsCard()->buttons();
        // One pixel below the breakpoint: the buttons are stacked, and each may take the full 419
        // px.
        buttons->resize(419, buttons->height());
        QVERIFY(!buttons->isSideBySide());
        // Lays the buttons out now; otherwise the sizes checked next would wait for a later event.
        buttons->layout()->activate();
        QCOMPARE(screen().settingsCard()->propertiesButton()->height(), 48);
        QCOMPARE(screen().settingsCard()->capabilitiesButton()->width(), 419);
        buttons->resize(420, buttons->height());
        QVERIFY(buttons->isSideBySide());
        buttons->layout()->setGeometry(buttons->rect());
        // Side by side, the two share the width less a gap of 12 px: (420 - 12) / 2 = 204 each.
        QCOMPARE(screen().settingsCard()->propertiesButton()->width(), (420 - 12) / 2);
        QCOMPARE(screen().settingsCard()->capabilitiesButton()->width(), (420 - 12) / 2);

        // The actions card: 16 px of margin on each side of its inner width.
        card()->resize(799 + 32, card()->height());
        QVERIFY(!card()->isSideBySide());
        // The card is 832 px wide here and was 831 above, which leaves 800 and 799 inside its
        // margins: the change comes at an inner width of 800.
        card()->resize(800 + 32, card()->height());
        QVERIFY(card()->isSideBySide());
    }

    // Gives several settings a value other than the usual one, then looks for each in the
    // attributes of the job at the printer, so a setting lost between the page and the device
    // shows up by name.
    void printAndTrackFollowsTheJobToThePrinter()
    {
        openOnTestQueue();
        PlatformSettings *settings = screen().settingsCard();
        choose(settings->select(Field::paperSize), QStringLiteral("iso_a5_148x210mm"));
        choose(settings->select(Field::colorMode), int(ColorMode::monochrome));
        choose(settings->select(Field::quality), int(PrintQuality::high));
        choose(settings->select(Field::duplex), int(DuplexMode::longEdge));
        QTest::mouseClick(card()->collateToggle(), Qt::LeftButton);
        setText(card()->copiesInput(), QStringLiteral("2"));
        setText(card()->pageRangeInput(), QStringLiteral("1"));
        const QString pdf = newPdf(QStringLiteral("tracked"), 2);
        QVERIFY(choosePdf(screen(), pdf));
        card()->trackButton()->click();
        PrintStatusDialog *dialog = nullptr;
        // The dialog comes up some time after the click, so the search is repeated until it is
        // found and visible; the assignment inside the condition keeps the pointer for the lines
        // below.
        QTRY_VERIFY((dialog = screen().findChild<PrintStatusDialog *>()) && dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isFinished(), 60000);
        QVERIFY(dialog->isSuccess());
        QCOMPARE(dialog->mainText(), QStringLiteral("Job Completed"));

        QMap<QString, QString> job;
        const QList<RasterPage> pages = pagesPrinted(pdf, &job);
        // A5 in hundredths of a millimetre: 148 mm is 14800 and 210 mm is 21000.
        QVERIFY2(job.value("media-col").contains("media-size={x-dimension=14800 y-dimension=21000}"),
                 qPrintable(job.value("media-col")));
        QCOMPARE(job.value("print-color-mode"), QStringLiteral("monochrome"));
        QCOMPARE(job.value("print-quality"), QStringLiteral("high"));
        QCOMPARE(job.value("sides"), QStringLiteral("two-sided-long-edge"));
        QCOMPARE(job.value("multiple-document-handling"), QStringLiteral("separate-documents-uncollated-copies"));
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size()))); // page 1, twice
        // Eight bits to a pixel is a single grey channel, so the raster itself is monochrome and
        // not just the job's attribute.
        QCOMPARE(pages.first().bitsPerPixel, 8);
        // Turns pixels back into millimetres: at 300 dpi a width of 1748 px gives 1748 x 25.4 /
        // 300 = 147.998, which rounds to A5's 148.
        QCOMPARE(qRound(pages.first().width * 25.4 / pages.first().dpi), 148);
        dialog->button()->click(); // "Close"
    }

    // A tracked print on a paused printer: the status dialog says the printer
    // is paused, offers to resume it, and once resumed the job prints.
    void theStatusDialogOnAPausedPrinterResumesIt()
    {
        openOnTestQueue();
        // Paused before the job is sent; otherwise it could print before the dialog has a pause to
        // report.
        QVERIFY(run(QStringLiteral("cupsdisable"), {kQueue}));
        // The queue is shared with later cases, and a failing check returns from the function at
        // once. The guard enables the queue on that path too; after a successful resume it changes
        // nothing.
        const auto enabled = qScopeGuard([] { run(QStringLiteral("cupsenable"), {kQueue}); });
        QVERIFY(choosePdf(screen(), newPdf(QStringLiteral("paused printer"), 1)));
        card()->trackButton()->click();
        PrintStatusDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = screen().findChild<PrintStatusDialog *>()) && dialog->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(dialog->mainText(), QStringLiteral("Waiting: the printer is paused"), 10000);
        QVERIFY(dialog->resumeButton()->isVisible());
        QVERIFY(dialog->button()->isEnabled()); // "Cancel" still
        shootWithDialog(dialog, QStringLiteral("print-status-paused-printer"));
        dialog->resumeButton()->click();
        // Asks about the queue itself, so the button must have resumed the printer and not merely
        // changed what the dialog says.
        QTRY_VERIFY(!queueIsStopped(kQueue));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isFinished(), 60000);
        QVERIFY(dialog->isSuccess());
        QVERIFY(!dialog->resumeButton()->isVisible());
        dialog->button()->click(); // "Close"
    }

    void screenshotsInBothThemesAtTwoWidths_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        // Four rows: both themes at a width where the actions card stands side by side and at one
        // where it is stacked.
        for (bool dark : {false, true})
            for (QSize size : {QSize(1030, 672), QSize(550, 600)})
                QTest::addRow("%s %dx%d", dark ? "dark" : "light", size.width(), size.height()) << dark << size;
    }
    void screenshotsInBothThemesAtTwoWidths()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        openOnTestQueue(size);
        QVERIFY(choosePdf(screen(), newPdf(QStringLiteral("screenshot"), 3)));
        // Waits for a rendered page, so that the screenshots do not show an empty preview.
        QTRY_VERIFY_WITH_TIMEOUT(card()->preview() && card()->preview()->renderedCount() > 0, 10000);
        delete ui::SnackBar::current(screen().noticeHost()); // "PDF file selected: …" would cover the panel
        QCoreApplication::processEvents();
        // One grab serves the contrast check of all labels, taken at the top of the page before it
        // is scrolled.
        const QImage shot = m_page->grab().toImage();
        QStringList unreadable;
        for (QLabel *label : m_page->findChildren<QLabel *>()) {
            // Labels scrolled out of sight have nothing behind them to read against.
            if (!label->isVisible() || label->text().isEmpty() || label->width() < 4
                || !label->visibleRegion().contains(QPoint(1, 1)))
                continue;
            // The pixel just inside the label's corner stands for its background. The filter above
            // has made sure that this point is visible, so the colour is not that of something
            // covering it. Label coordinates match the image's pixels only at a device pixel ratio
            // of 1.
            const QPoint corner = label->mapTo(m_page.get(), QPoint(1, 1));
            const double ratio = contrastRatio(label->palette().color(QPalette::WindowText), shot.pixelColor(corner));
            // Collected instead of failing at once: the screenshots below are still saved, and the
            // failure then names every label at fault with its ratio.
            if (ratio < 3.0)
                unreadable << QStringLiteral("\"%1\" (%2)").arg(label->text()).arg(ratio, 0, 'f', 1);
        }
        const QString name = QStringLiteral("print-paper-%1-%2").arg(dark ? "dark" : "light").arg(size.width());
        saveScreenshot(m_page.get(), name);
        QScrollBar *scroll = screen().scroller()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        saveScreenshot(m_page.get(), name + QStringLiteral("-end"));
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
        // Of the two sizes used, 1030 is to give the wide layout and 550 the stacked one.
        QCOMPARE(card()->isSideBySide(), size.width() > 900);
    }

    // Last: these point the process's print system at another scheduler.
    void aSchedulerWithoutPrintersShowsTheEmptyState()
    {
        const QByteArray server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_EMPTY_CUPS_SERVER"));
        std::unique_ptr<NativePrintingService> empty = makeService();
        openPage(*empty);
        // openPage returns once the listing is over, so the variable can go back here while the
        // page stays open for the checks.
        qputenv("CUPS_SERVER", server);
        QVERIFY(screen().printers().isEmpty());
        QVERIFY(screen().noSelectionText()->isVisible());
        QCOMPARE(screen().noSelectionText()->text(),
                 QStringLiteral("Please select a printer to see standard actions."));
        QVERIFY(screen().emptyState()->isVisible());
        QVERIFY(screen().emptyState()->findChild<QLabel *>()->text()
                == QStringLiteral("No printers found. Press refresh to try again."));
        QVERIFY(screen().emptyRefreshButton()->isVisible());
        // -1 is a combo box's index when no entry is selected.
        QCOMPARE(screen().printerSelector()->select()->currentIndex(), -1);
        QVERIFY(!card()->isVisible());
        saveScreenshot(m_page.get(), QStringLiteral("print-paper-no-printers"));
        // The page was built on `empty`, a local of this function, so it goes before the service
        // does.
        m_page.reset();
    }

    // Nothing listens there: the page says so in the words the health page
    // shows for it (those of the health check's spooler), with Retry, and
    // claims neither that there are no printers nor that one is to be chosen.
    void aSchedulerThatDoesNotAnswerIsSaidSoInTheHealthPagesWords()
    {
        const QByteArray server = qgetenv("CUPS_SERVER");
        // Restores the variable on whichever path the function ends, including the return inside
        // QFAIL. It stays changed until then because both the spooler and the page's service below
        // must meet the same dead address.
        const auto back = qScopeGuard([&server] { qputenv("CUPS_SERVER", server); });
        qputenv("CUPS_SERVER", "localhost:9");
        QString healthWords;
        try {
            NativeSpooler spooler(std::make_unique<cups::CupsSpoolerBackend>());
            // Expected to throw: a list that does arrive means something answers at that address,
            // and the case stops there with the names it got.
            const QStringList listed = blockingWait(spooler.listPrinters());
            QFAIL(qPrintable(QStringLiteral("listed: ") + listed.join(QStringLiteral(", "))));
        } catch (const SpoolerUnavailable &unavailable) {
            healthWords = QString::fromUtf8(unavailable.what());
        }
        // Fixes the wording itself first. Comparing the page with the spooler alone would also
        // pass if both changed to the same unhelpful text.
        QCOMPARE(healthWords,
                 QStringLiteral("Cannot connect to the print scheduler at localhost:9 (is CUPS running there?)"));
        std::unique_ptr<NativePrintingService> down = makeService();
        openPage(*down);
        ErrorPanel *panel = screen().listingFailure();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->message(), healthWords);
        QVERIFY(panel->retryButton()->isVisible());
        QVERIFY(!screen().emptyState()->isVisible());
        QVERIFY(!screen().noSelectionText()->isVisible());
        saveScreenshot(m_page.get(), QStringLiteral("print-paper-scheduler-down"));
        m_page.reset();
    }

    // Adds two queues to the otherwise empty scheduler without making either the default, so the
    // page has to fall back on the first in its own list, whichever of the two that is.
    void withoutADefaultTheFirstPrinterIsChosen()
    {
        const QByteArray server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_EMPTY_CUPS_SERVER"));
        const QStringList queues{QStringLiteral("Paper_Second_Queue"), QStringLiteral("Paper_First_Queue")};
        for (const QString &queue : queues)
            QVERIFY(run(QStringLiteral("lpadmin"), {"-p", queue, "-E", "-v", device(), "-m", "everywhere"}));
        std::unique_ptr<NativePrintingService> service = makeService();
        openPage(*service);
        // Copies what the checks need, then drops the page and the service, deletes the queues and
        // restores CUPS_SERVER before checking anything. A failing check returns at once and would
        // otherwise leave printers in the scheduler that other cases need empty.
        const QList<Printer> printers = screen().printers();
        const std::optional<Printer> selected = screen().selectedPrinter();
        m_page.reset();
        service.reset();
        for (const QString &queue : queues)
            run(QStringLiteral("lpadmin"), {"-x", queue});
        qputenv("CUPS_SERVER", server);
        QCOMPARE(printers.size(), 2);
        // Confirms the premise: with a default among them, the comparison below would not test the
        // fallback.
        QVERIFY(std::none_of(printers.begin(), printers.end(), [](const Printer &p) { return p.isDefault; }));
        QCOMPARE(selected, printers.first());
    }
};

QUILLMARK_TEST_MAIN(TestPrintingPaper)
#include "tst_printing_paper.moc"
