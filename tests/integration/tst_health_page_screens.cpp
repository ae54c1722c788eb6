// The Printer Health page against the lab's simulated printers
// (scripts/test-services): before, during and after runs with each verdict,
// with a screenshot of each written for review.

#include "health_fakes.h"
#include "platform/cups/cups_spooler_backend.h"
#include "platform/probes/qt_probe_toolkit.h"
#include "printer_health/printer_ffi_native.h"
#include "printer_health/printer_health_page.h"
#include "printer_health/printer_health_view_model.h"
#include "printer_health/printer_health_widgets.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/gradient_button.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmark;

class TestHealthPageScreens : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<NativeSpooler> m_spooler;
    QtProbeToolkit m_toolkit;
    test::FakeLauncher m_launcher;
    std::unique_ptr<PrinterHealthViewModel> m_model;
    std::unique_ptr<PrinterHealthPage> m_page;

    QString verdict() const { return m_page->findChild<SeverityBadge *>(QStringLiteral("verdictBadge"))->text(); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("CUPS_SERVER", qgetenv("QUILLMARK_TEST_LAB_CUPS_SERVER"));
        ui::applyTheme(ThemeMode::Light);
        m_spooler = std::make_unique<NativeSpooler>(std::make_unique<cups::CupsSpoolerBackend>());
        m_model = std::make_unique<PrinterHealthViewModel>(*m_spooler, m_toolkit);
        m_page = std::make_unique<PrinterHealthPage>(*m_model, m_launcher);
        QPalette navy = m_page->palette();
        navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
        m_page->setPalette(navy);
        m_page->setAutoFillBackground(true);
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
        m_page->tapMetricPills();
        QVERIFY(m_page->summaryCard());
        QCOMPARE(m_page->summaryCard()->warningIds(), QStringList{"supplies_low"});
        QTest::qWait(0);
        test::saveScreenshot(m_page.get(), QStringLiteral("health-page-3-low-supply"));
    }

    void aWarning()
    {
        QCoro::waitFor(m_model->runHealthCheck(QStringLiteral("Lab_Epson_ET_3850")));
        QCOMPARE(verdict(), QStringLiteral("Good"));
        m_page->tapMetricPills();
        QVERIFY(m_page->summaryCard());
        QCOMPARE(m_page->summaryCard()->warningIds(), QStringList{"web_ui"});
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
        auto *advanced = m_page->detailView()->findChild<NeuExpander *>(QStringLiteral("advancedDiagnostics"));
        QVERIFY(advanced);
        advanced->toggle();
        QVERIFY(m_page->detailView()->terminal()->displayedLines().size() > 5);
        m_page->resize(1030, 1700);
        QTest::qWait(0);
        test::saveScreenshot(m_page.get(), QStringLiteral("health-page-5-after-critical"));

        // The same page in the dark theme: every text readable on what lies behind it.
        ui::applyTheme(ThemeMode::Dark);
        QCoreApplication::processEvents();
        const QImage dark = m_page->grab().toImage();
        dark.save(test::artifactPath(QStringLiteral("health-page-6-dark.png")));
        QStringList unreadable;
        for (QLabel *label : m_page->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->width() < 4
                || label->objectName() == QLatin1String("nothingToOpen"))
                continue;
            const double ratio = test::contrastRatio(label->palette().color(QPalette::WindowText),
                                                     dark.pixelColor(label->mapTo(m_page.get(), QPoint(1, 1))));
            if (ratio < 3.0)
                unreadable << QStringLiteral("\"%1\" (%2)").arg(label->text().left(40)).arg(ratio, 0, 'f', 1);
        }
        ui::applyTheme(ThemeMode::Light);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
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
        for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
            ui::applyTheme(theme);
            QCoreApplication::processEvents(); // the layout settles before the tiles are found
            const QRect area =
                QRect(supplies->mapTo(detail, QPoint(0, 0)), supplies->size()).adjusted(-16, -40, 16, 12);
            const QString name =
                picture + (theme == ThemeMode::Dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            QVERIFY(detail->grab(area).save(test::artifactPath(name + QStringLiteral(".png"))));
        }
        ui::applyTheme(ThemeMode::Light);
    }
};

QUILLMARK_TEST_MAIN(TestHealthPageScreens)
#include "tst_health_page_screens.moc"
