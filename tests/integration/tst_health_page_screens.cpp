// The Printer Health page against the lab's simulated printers
// (scripts/test-services) and schedulers of its own: before, during and after
// runs with each verdict, with no printer installed and with the target
// changed, with screenshots of each (both themes, and in a small window)
// written for review.

#include "health_fakes.h"
#include "platform/cups/cups_device_backend.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/device/native_printer_device.h"
#include "platform/dnssd/avahi_name_resolver.h"
#include "platform/dnssd/avahi_service_browser.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "private_scheduler.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/gradient_button.h"
#include "widget/SupportPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

namespace {

// The labels of `page` shown in `shot` whose text does not stand out from
// what lies behind it.
QStringList unreadableLabels(QWidget *page, const QImage &shot)
{
    // Only what shows: inside the scrolling area, and not under the support
    // panel that floats over its bottom.
    const QWidget *viewport = page->findChild<QScrollArea *>()->viewport();
    const QRect shown(viewport->mapTo(page, QPoint(0, 0)), viewport->size());
    const QWidget *panel = page->findChild<SupportPanel *>();
    QStringList unreadable;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->width() < 4
            || label->objectName() == QLatin1String("nothingToOpen"))
            continue;
        const QPoint at = label->mapTo(page, QPoint(1, 1));
        const bool underPanel = panel && !panel->isAncestorOf(label) && panel->geometry().contains(at);
        if ((!shown.contains(at) && !(panel && panel->isAncestorOf(label))) || underPanel)
            continue;
        const double ratio = test::contrastRatio(label->palette().color(QPalette::WindowText), shot.pixelColor(at));
        if (ratio < 3.0)
            unreadable << QStringLiteral("\"%1\" (%2)").arg(label->text().left(40)).arg(ratio, 0, 'f', 1);
    }
    return unreadable;
}

// A page as the home window shows it, on the navy background.
void dressAsInTheWindow(QWidget *page)
{
    QPalette navy = page->palette();
    navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    page->setPalette(navy);
    page->setAutoFillBackground(true);
}

// The page over the scheduler at `server`: its own spooler (whose worker
// reads CUPS_SERVER as it starts), view model and page, shown.
struct PageOver {
    std::unique_ptr<NativeSpooler> spooler;
    std::unique_ptr<PrinterHealthViewModel> model;
    std::unique_ptr<PrinterHealthPage> page;

    PageOver(const QString &server, ProbeSeams seams, UrlLauncher &launcher)
    {
        const QByteArray previous = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", server.toUtf8());
        spooler = std::make_unique<NativeSpooler>(std::make_unique<cups::CupsSpoolerBackend>());
        model = std::make_unique<PrinterHealthViewModel>(*spooler, seams);
        QCoro::waitFor(model->loadPrinters()); // the worker has read the server by now
        qputenv("CUPS_SERVER", previous);
        page = std::make_unique<PrinterHealthPage>(*model, launcher);
        dressAsInTheWindow(page.get());
        page->resize(1030, 1100);
        page->show();
        // Shown on its own, the page becomes a window of its own: once that is
        // active, the keyboard focus is the page's, as in the home window.
        if (QTest::qWaitForWindowActive(page.get()))
            page->setFocus();
    }
};

} // namespace

class TestHealthPageScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<NativeSpooler> m_spooler;
    QtProbeToolkit m_toolkit;
    AvahiNameResolver m_resolver;
    AvahiBrowser m_browser;
    NativePrinterDevice m_device{[] { return std::make_unique<cups::CupsDeviceBackend>(); }};
    test::FakeLauncher m_launcher;
    std::unique_ptr<PrinterHealthViewModel> m_model;
    std::unique_ptr<PrinterHealthPage> m_page;

    ProbeSeams seams() { return ProbeSeams{m_toolkit, m_resolver, m_device, m_browser}; }

    QString verdict() const { return m_page->findChild<SeverityBadge *>(QStringLiteral("verdictBadge"))->text(); }
    QString fact(QWidget *page, const QString &caption) const
    {
        auto *detail = page->findChild<PrinterHealthDetail *>();
        auto *label = detail ? detail->findChild<QLabel *>(caption) : nullptr;
        return label ? label->text() : QString();
    }

    // The summary's entries opened, their explanations and fixes shown.
    static void openEntries(QWidget *page)
    {
        for (FluentExpander *entry : page->findChild<PrinterHealthSummaryCard *>()->entries())
            entry->toggle();
        QTest::qWait(300); // the expanders' 220 ms animation, and the layout, for the picture
    }

    // `name`-light, -dark, -800x560-light and -800x560-dark; the dark ones
    // readable, every text on what lies behind it.
    static void shoot(QWidget *page, const QString &name)
    {
        const QSize size = page->size();
        QStringList unreadable;
        for (const QSize shotSize : {size, QSize(800, 560)}) {
            page->resize(shotSize);
            for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
                ui::applyTheme(mode);
                QTest::qWait(0); // the layout at the new size
                const QImage shot = page->grab().toImage();
                const QString variant = (shotSize == size ? QString() : QStringLiteral("-800x560"))
                    + (mode == ui::ThemeMode::Dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
                shot.save(test::artifactPath(name + variant + QStringLiteral(".png")));
                // (The light theme's status colours on white are the look's own choice.)
                if (mode == ui::ThemeMode::Dark)
                    for (const QString &label : unreadableLabels(page, shot))
                        unreadable << variant.mid(1) + QStringLiteral(": ") + label;
            }
        }
        ui::applyTheme(ui::ThemeMode::Light);
        page->resize(size);
        QTest::qWait(0);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_LAB_CUPS_SERVER"));
        ui::applyTheme(ui::ThemeMode::Light);
        m_spooler = std::make_unique<NativeSpooler>(std::make_unique<cups::CupsSpoolerBackend>());
        m_model = std::make_unique<PrinterHealthViewModel>(*m_spooler, seams());
        m_page = std::make_unique<PrinterHealthPage>(*m_model, m_launcher);
        dressAsInTheWindow(m_page.get());
        m_page->resize(1030, 1100);
        QTRY_VERIFY(m_page->printerChoice()->count() >= 6);
        QCOMPARE(m_page->printerChoice()->currentText(), QStringLiteral("Lab_HP_Color_4500"));
        test::saveScreenshot(m_page.get(), QStringLiteral("health-page-1-before-run"));
        // Shown, the page checks the selected printer once by itself.
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QTRY_VERIFY(m_model->diagnosticsSummary().has_value());
        QTRY_VERIFY(!m_model->isRunning());
    }

    void duringARun()
    {
        bool captured = false;
        const QMetaObject::Connection watch = connect(m_model.get(), &PrinterHealthViewModel::changed, this, [&] {
            if (!captured && m_model->isRunning()
                && m_model->progressMessage() == QLatin1String("Diagnostics complete")) {
                captured = true;
                QVERIFY(!m_page->resultsPanel());
                QVERIFY(!m_page->runButton()->isEnabled());
                test::saveScreenshot(m_page.get(), QStringLiteral("health-page-2-during-run"));
            }
        });
        QCoro::waitFor(m_model->runHealthCheck(QStringLiteral("Lab_HP_Color_4500")));
        disconnect(watch);
        QVERIFY(captured);
        // Its yellow toner at 10 %: the supplies read low, and the verdict says so.
        QCOMPARE(verdict(), QStringLiteral("Good"));
        QCOMPARE(m_page->detailView()->supplyTiles().size(), 4);
        QVERIFY(m_page->summaryCard());
        QCOMPARE(m_page->summaryCard()->warningIds(), QStringList{"supplies_low"});
        // The queue by its name, online, with its settings at the scheduler in use.
        QCOMPARE(m_page->detailView()->title(), QStringLiteral("Lab_HP_Color_4500"));
        QCOMPARE(fact(m_page.get(), QStringLiteral("Connectivity")), QStringLiteral("Online"));
        m_page->detailView()->findChild<QAbstractButton *>(QStringLiteral("openPrinterSettings"))->click();
        QCOMPARE(m_launcher.schedulerPages.value(0),
                 QUrl(QStringLiteral("http://%1/printers/Lab_HP_Color_4500")
                          .arg(qEnvironmentVariable("QUILLMARK_TEST_LAB_CUPS_SERVER"))));
        QTest::qWait(0);
        test::saveScreenshot(m_page.get(), QStringLiteral("health-page-3-low-supply"));
        shoot(m_page.get(), QStringLiteral("health-low-supply"));
    }

    // Another printer chosen with the last one's results on show: they go.
    void theTargetChangesMidResults()
    {
        QVERIFY(m_page->resultsPanel());
        const int epson = m_page->printerChoice()->findText(QStringLiteral("Lab_Epson_ET_3850"));
        QVERIFY(epson >= 0);
        m_page->printerChoice()->setCurrentIndex(epson);
        Q_EMIT m_page->printerChoice()->activated(epson);
        QVERIFY(!m_page->resultsPanel());
        QVERIFY(!m_model->diagnosticsSummary());
        QVERIFY(!m_page->detailView());
        QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("notCheckedNote"))->text(),
                 QStringLiteral("Lab_Epson_ET_3850 has not been checked yet."));
        shoot(m_page.get(), QStringLiteral("health-target-changed"));
    }

    void aWarning()
    {
        QCoro::waitFor(m_model->runHealthCheck(QStringLiteral("Lab_Epson_ET_3850")));
        QCOMPARE(verdict(), QStringLiteral("Good"));
        QVERIFY(m_page->summaryCard());
        QCOMPARE(m_page->summaryCard()->warningIds(), QStringList{"web_ui"});
        // Its web page answers 503: an error answer, not a page out of reach.
        QStringList texts;
        for (QLabel *label : m_page->summaryCard()->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(QStringLiteral("Web UI answered with an error (503)")), qPrintable(texts.join('|')));
        QVERIFY2(!texts.join(' ').contains(QStringLiteral("cannot be contacted")), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QStringLiteral("How to fix: Open http://%1/ in a browser; if the error stays, restart "
                                               "the printer.")
                                    .arg(test::labAddress(13))),
                 qPrintable(texts.join('|')));
        for (FluentExpander *entry : m_page->summaryCard()->entries())
            entry->toggle();
        QTest::qWait(300); // the expanders' 220 ms animation, and the layout, for the picture
        test::saveScreenshot(m_page.get(), QStringLiteral("health-page-4-after-good"));
    }

    void aCriticalFailure()
    {
        // A paused queue prints nothing: a critical failure, named at once.
        QCOMPARE(QProcess::execute(
                     QStringLiteral("cupsdisable"),
                     {QStringLiteral("-r"), QStringLiteral("Maintenance"), QStringLiteral("Lab_Brother_MFC_7860")}),
                 0);
        QCoro::waitFor(m_model->runHealthCheck(QStringLiteral("Lab_Brother_MFC_7860")));
        QProcess::execute(QStringLiteral("cupsenable"), {QStringLiteral("Lab_Brother_MFC_7860")});
        QCOMPARE(verdict(), QStringLiteral("Critical"));
        QVERIFY(m_page->showsInlineSummary());
        QCOMPARE(m_page->summaryCard()->criticalIds(), QStringList{"printer_status"});
        // Paused, and answering on the network: online.
        QCOMPARE(m_page->detailView()->title(), QStringLiteral("Lab_Brother_MFC_7860"));
        QCOMPARE(fact(m_page.get(), QStringLiteral("Connectivity")), QStringLiteral("Online"));
        auto *advanced = m_page->detailView()->findChild<NeuExpander *>(QStringLiteral("advancedDiagnostics"));
        QVERIFY(advanced);
        advanced->toggle();
        QVERIFY(m_page->detailView()->terminal()->displayedLines().size() > 5);
        m_page->resize(1030, 1700);
        QTest::qWait(0);
        test::saveScreenshot(m_page.get(), QStringLiteral("health-page-5-after-critical"));

        // The same page in the dark theme: every text readable on what lies behind it.
        ui::applyTheme(ui::ThemeMode::Dark);
        QCoreApplication::processEvents();
        const QImage dark = m_page->grab().toImage();
        dark.save(test::artifactPath(QStringLiteral("health-page-6-dark.png")));
        const QStringList unreadable = unreadableLabels(m_page.get(), dark);
        ui::applyTheme(ui::ThemeMode::Light);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
        m_page->resize(1030, 1100);
    }

    // Nothing answers at the printer's print port: critical, named by its
    // queue, with the reason.
    void anUnreachablePrinter()
    {
        QCoro::waitFor(m_model->runHealthCheck(QStringLiteral("Lab_Kyocera_Gone_2040")));
        QCOMPARE(verdict(), QStringLiteral("Critical"));
        QCOMPARE(m_page->printerChoice()->currentText(), QStringLiteral("Lab_Kyocera_Gone_2040"));
        QCOMPARE(m_page->detailView()->title(), QStringLiteral("Lab_Kyocera_Gone_2040"));
        QVERIFY(m_page->summaryCard()->criticalIds().contains(QStringLiteral("print_port")));
        openEntries(m_page.get());
        shoot(m_page.get(), QStringLiteral("health-unreachable"));
    }

    // The printer says its toner is empty and has stopped: critical, and
    // the supplies say empty. (A scheduler of the test's own: the reason is
    // set on its queue by an administrator's request, as a backend would.)
    void anEmptyToner()
    {
        test::PrivateScheduler scheduler;
        QVERIFY(scheduler.start());
        QVERIFY(scheduler.tool(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), QStringLiteral("Inkless"), QStringLiteral("-E"),
                                QStringLiteral("-v"), QStringLiteral("file:///dev/null")}));
        QVERIFY(scheduler.setReasons(QStringLiteral("Inkless"), QStringLiteral("toner-empty-error")));
        QVERIFY(scheduler.tool(QStringLiteral("cupsdisable"), {QStringLiteral("Inkless")}));
        PageOver over(scheduler.server(), seams(), m_launcher);
        QCOMPARE(over.model->selectedPrinter(), std::optional<QString>(QStringLiteral("Inkless")));
        // Shown, the page checks it by itself.
        QTRY_VERIFY_WITH_TIMEOUT(over.model->diagnosticsSummary() && !over.model->isRunning(), 30000);
        QCOMPARE(over.page->findChild<SeverityBadge *>(QStringLiteral("verdictBadge"))->text(),
                 QStringLiteral("Critical"));
        QCOMPARE(over.page->detailView()->title(), QStringLiteral("Inkless"));
        QCOMPARE(fact(over.page.get(), QStringLiteral("Supplies")), QStringLiteral("Empty"));
        QCOMPARE(fact(over.page.get(), QStringLiteral("Connectivity")), QStringLiteral("Online"));
        QCOMPARE(over.model->friendlyDetails().value(QStringLiteral("friendly_label")).toString(),
                 QStringLiteral("Toner or ink empty"));
        openEntries(over.page.get());
        shoot(over.page.get(), QStringLiteral("health-toner-empty"));
    }

    // A print system with no printer: no verdict, the way to set one up, and
    // a run asked for anyway finds none again.
    void noPrinterInstalled()
    {
        PageOver over(qEnvironmentVariable("QUILLMARK_TEST_EMPTY_CUPS_SERVER"), seams(), m_launcher);
        QVERIFY(over.model->noPrinterInstalled());
        QVERIFY(over.page->noPrinterPanel()->isVisible());
        QTest::mouseClick(over.page->runButton(), Qt::LeftButton);
        QVERIFY(over.model->isRunning()); // looking for printers again is part of the run
        QVERIFY(!over.page->runButton()->isEnabled());
        QTRY_VERIFY(!over.model->isRunning());
        QVERIFY(over.model->noPrinterInstalled());
        QVERIFY(!over.page->resultsPanel());
        QVERIFY(!over.page->findChild<SeverityBadge *>(QStringLiteral("verdictBadge")));
        QVERIFY(over.page->noPrinterPanel()->isVisible());
        shoot(over.page.get(), QStringLiteral("health-no-printer"));
    }

    // The supply tiles of a printer that tells no capacity and of a
    // monochrome copier with five supplies, in both themes, for review.
    void supplyTiles_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("unknown capacities") << "Lab_Brother_HL_5370"
                                            << "health-supplies-unknown-capacities"
                                            << QStringList{"Black Toner Cartridge: Some remaining",
                                                           "Black Toner Cartridge: Unknown", "Drum Unit: Unknown"};
        QTest::newRow("five monochrome supplies")
            << "Lab_Sharp_MX_M266"
            << "health-supplies-mono-five"
            << QStringList{"Black Toner Cartridge: 60%", "Drum Cartridge: Unknown", "Waste Toner Box: Some remaining",
                           "Fuser Unit: 80%", "Transfer Belt: 75%"};
    }
    void supplyTiles()
    {
        QFETCH(QString, printer);
        QFETCH(QString, picture);
        QFETCH(QStringList, tiles);
        m_page->resize(1030, 1100);
        QCoro::waitFor(m_model->runHealthCheck(printer));
        QStringList shown;
        for (const SupplyTile *tile : m_page->detailView()->supplyTiles())
            shown << tile->toolTip();
        QCOMPARE(shown, tiles);
        QCOMPARE(m_model->friendlyDetails().value("is_color").toBool(), false);
        auto *supplies = m_page->detailView()->findChild<QWidget *>(QStringLiteral("supplyTiles"));
        QVERIFY(supplies);
        // The tiles with the "Supplies" heading above them, on the card that
        // holds them (the page may have them scrolled out of its view).
        PrinterHealthDetail *detail = m_page->detailView();
        for (const ui::ThemeMode theme : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
            ui::applyTheme(theme);
            QCoreApplication::processEvents(); // the layout settles before the tiles are found
            const QRect area =
                QRect(supplies->mapTo(detail, QPoint(0, 0)), supplies->size()).adjusted(-16, -40, 16, 12);
            const QString name =
                picture + (theme == ui::ThemeMode::Dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            QVERIFY(detail->grab(area).save(test::artifactPath(name + QStringLiteral(".png"))));
        }
        ui::applyTheme(ui::ThemeMode::Light);
    }
};

QUILLMARK_TEST_MAIN(TestHealthPageScreens)
#include "tst_health_page_screens.moc"
