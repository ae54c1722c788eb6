// The Hardware Info page over a scripted snapshot source: sampling only while
// selected, the placeholder, hidden rows and sections, the header, the
// Core/Advanced breakpoint, folded sections, and the performance graph dialog
// with its redraw and hover; screenshots in both themes.

#include "HardwareInfoPage.h"
#include "PerformanceGraphDialog.h"
#include "hardware_fakes.h"
#include "hardware_info/hardware_info_data.h"
#include "hardware_info/hardware_info_page_state.h"
#ifndef Q_OS_WIN
#include "platform/sysinfo/linux_snapshot_source.h"
#endif
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/labels.h"
#include "widget/SupportPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>

using namespace quillmark;
using namespace std::chrono_literals;

namespace {

// The page at the home window's size, on its navy background.
void onNavy(QWidget *page)
{
    page->resize(1030, 720);
    QPalette navy = page->palette();
    navy.setColor(QPalette::Window, QColor::fromRgba(ui::colors::navy));
    page->setPalette(navy);
    page->setAutoFillBackground(true);
}

// Holds the page as entry 1 of a notifier that starts at 0, so a test begins with the page shown
// but not selected and selects it with index.setValue(1). Members are destroyed in reverse order:
// the page goes first, while the source and the notifier it was built on still exist. Keep `page`
// last.
struct Fixture {
    test::FakeSnapshotSource source;
    IndexNotifier index{0};
    std::unique_ptr<HardwareInfoPage> page;

    // Passing std::nullopt leaves the fake without a snapshot to give.
    explicit Fixture(std::optional<QJsonObject> snapshot = test::sampleSnapshot())
    {
        source.fallbackSnapshot = std::move(snapshot);
        // The ten-minute interval is far longer than a test, so no timed pass gets in between.
        // Further passes are the ones a test starts itself with _getInfo(), which keeps the
        // request counts and the history predictable.
        page = std::make_unique<HardwareInfoPage>(&index, 1, source, nullptr, 10min);
        onNavy(page.get());
        page->show();
    }

    // Finds a section's rows by object name and cuts the four characters of "row_", so
    // "row_Uptime" gives "Uptime". isVisibleTo() asks whether a row would show with the page, so a
    // row hidden by itself or by a parent inside the page is left out. The section has to exist: a
    // null one is not caught here, and tests for absent sections call section() directly.
    QStringList rowLabels(const QString &section) const
    {
        QCoreApplication::processEvents(); // widgets added to a shown page show from the event loop
        QStringList labels;
        for (QWidget *row : page->section(section)->findChildren<QWidget *>())
            if (row->objectName().startsWith(QLatin1String("row_")) && row->isVisibleTo(page.get()))
                labels << row->objectName().mid(4);
        return labels;
    }

    // The label has to exist under this object name, as a failed lookup is not caught.
    QString headerText(const char *name) const { return page->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
};

} // namespace

class TestHardwareInfoPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The theme belongs to the whole application and not to one page, so it is set before the
    // first test; tests that need the dark one switch it themselves.
    void initTestCase() { ui::applyTheme(ui::ThemeMode::Light); }

    void placeholderUntilSelected()
    {
        Fixture f;
        // Waiting for the window runs the event loop, so a sample started by merely showing the
        // page would already be counted in the next check.
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        QCOMPARE(f.source.snapshotRequests, 0); // not the selected page: nothing runs
        QVERIFY(f.page->placeholder()->isVisible());
        QVERIFY(!f.page->supportPanel()->isVisible());
        // Before the first snapshot a section does not exist at all; section() gives null for it,
        // not a hidden widget.
        QVERIFY(!f.page->section(QStringLiteral("System Performance")));
        QCOMPARE(
            f.page->findChild<QLabel *>(QStringLiteral("placeholderText"))->text(),
            QStringLiteral("Gathering hardware details… Please wait while we load the latest system information."));
        test::saveScreenshot(f.page.get(), QStringLiteral("hardware-info-placeholder"));

        // Selecting samples at once: the request is counted and the placeholder gone when
        // setValue() returns, with no event loop in between. The following checks rely on that and
        // do not wait.
        f.index.setValue(1);
        QCOMPARE(f.source.snapshotRequests, 1);
        QVERIFY(!f.page->placeholder()->isVisible());
        QVERIFY(f.page->supportPanel()->isVisible());
        QCOMPARE(f.page->supportPanel()->title(), QStringLiteral("Facing Issues?"));
        QVERIFY(f.page->state().isTimerRunning());
        // Leaving the page has to stop the timer, or the machine would go on being sampled for a
        // page nobody sees.
        f.index.setValue(0);
        QVERIFY(!f.page->state().isTimerRunning());
    }

    void noSnapshotAndNoFactsKeepsThePlaceholder()
    {
        Fixture f(std::nullopt);
        f.index.setValue(1);
        // Selecting makes one fallback request. When that brings nothing either, the placeholder
        // stays up in place of an empty page.
        QCOMPARE(f.source.fallbackRequests, 1);
        QVERIFY(f.page->placeholder()->isVisible());
    }

    void sectionsShowTheKnownRowsInOrder()
    {
        Fixture f;
        f.index.setValue(1);
        // Comparing whole lists checks the order as well as the names, and an extra row fails too.
        // The disk row's name comes from diskUsageLabel(), so the expectation is not tied to one
        // spelling of it.
        QCOMPARE(
            f.rowLabels(QStringLiteral("System Performance")),
            (QStringList{"CPU Usage", "Memory Usage", diskUsageLabel(), "Uptime", "Process Count", "Thread Count"}));
        // The empty update time and temperature are hidden.
        QVERIFY(!f.rowLabels(QStringLiteral("System Insights")).contains(QStringLiteral("Last Update Success")));
        QVERIFY(!f.rowLabels(QStringLiteral("System Insights")).contains(QStringLiteral("CPU Temperature (°C)")));
        QCOMPARE(f.headerText("headerComputerName"), QStringLiteral("DESK-1"));
        QCOMPARE(f.headerText("headerEdition"), QStringLiteral("Microsoft Windows 10 Pro"));
        QCOMPARE(f.headerText("headerArchitecture"), QStringLiteral("64-bit"));
        // The search is made inside each section. A search over the whole page would find the
        // performance button in both cases and prove nothing about Network.
        QVERIFY(f.page->section(QStringLiteral("System Performance"))
                    ->findChild<QToolButton *>(QStringLiteral("graphButton")));
        QVERIFY(!f.page->section(QStringLiteral("Network"))->findChild<QToolButton *>(QStringLiteral("graphButton")));
        test::saveScreenshot(f.page.get(), QStringLiteral("hardware-info-light"));
    }

    void aSectionWithNothingKnownDisappears()
    {
        // Texts from the system are shown as they are, never as markup.
        const QString os = QStringLiteral("<b>Linux</b><img src=x>");
        // Only three properties are given, one of them "N/A". The sections checked below get no
        // value from them and have to vanish, while OS Info keeps its single row.
        QJsonObject snapshot{{QStringLiteral("CpuLoad"), 5},
                             {QStringLiteral("ComputerName"), QStringLiteral("N/A")},
                             {QStringLiteral("OS"), os}};
        Fixture f(snapshot);
        f.index.setValue(1);
        // A section without rows is absent, so null is expected here and not an invisible widget.
        QVERIFY(!f.page->section(QStringLiteral("Network")));
        QVERIFY(!f.page->section(QStringLiteral("System Insights")));
        QVERIFY(!f.page->section(QStringLiteral("Hardware")));
        QCOMPARE(f.rowLabels(QStringLiteral("OS Info")), QStringList{"OS"});
        auto *value = f.page->section(QStringLiteral("OS Info"))->findChild<ui::ElidedLabel *>(QStringLiteral("value"));
        // The label may shorten what it draws, so the comparison uses fullText(). Together with
        // the plain text format this shows that the tags reach the screen as characters.
        QCOMPARE(value->fullText(), os);
        QCOMPARE(value->textFormat(), Qt::PlainText);
        QCOMPARE(f.headerText("headerComputerName"), QStringLiteral("N/A")); // shown as it is
    }

    // What the snapshot could not find out reads "Unknown": such a row says
    // nothing, so it is hidden like "N/A", and the rows beside it stay.
    void factsTheSystemDoesNotKnowAreHidden()
    {
        QJsonObject snapshot = test::sampleSnapshot();
        // Only these four values are replaced in the sample; the others stay known, so their
        // sections remain and can be searched below.
        for (const char *property : {"GpuVRAM", "Motherboard", "DiskHealth", "InstallDate"})
            snapshot.insert(QLatin1String(property), QStringLiteral("Unknown"));
        Fixture f(snapshot);
        f.index.setValue(1);
        // The four rows are spread over several sections, so the visible rows of all three are
        // joined before looking for them.
        const QStringList shown = f.rowLabels(QStringLiteral("Hardware")) + f.rowLabels(QStringLiteral("OS Info"))
            + f.rowLabels(QStringLiteral("System Insights"));
        for (const char *row : {"GPU VRAM", "Motherboard", "Disk Health", "Install Date"})
            QVERIFY2(!shown.contains(QLatin1String(row)), row);
        // The counterpart of the loop above: without it, a page that hid every row would pass.
        for (const char *row : {"GPU Driver Version", "BIOS Version", "Top Process", "OS"})
            QVERIFY2(shown.contains(QLatin1String(row)), row);
    }

    // On a page too narrow for them, the header's values end in an ellipsis
    // inside the header, the whole value in the tooltip, in both themes.
    void aLongHeaderValueEndsInAnEllipsis_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aLongHeaderValueEndsInAnEllipsis()
    {
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        // A failing check returns from the test function early. The guard puts the light theme
        // back on that path too, so later tests do not run in the dark one.
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        const QString name = QStringLiteral("ACCOUNTING-WORKSTATION-THIRD-FLOOR-EAST-WING-0042");
        QJsonObject snapshot = test::sampleSnapshot();
        snapshot.insert(QStringLiteral("ComputerName"), name);
        Fixture f(snapshot);
        // Narrowed before the page is selected, so the header's values arrive when there is
        // already too little room for them.
        f.page->resize(550, 512); // the page area of an 800 × 560 window
        f.index.setValue(1);
        // Lets the pending layout run, since the shortened text depends on the width the label
        // ends up with.
        QCoreApplication::processEvents();
        test::saveScreenshot(f.page.get(), QStringLiteral("hardware-info-narrow-%1").arg(dark ? "dark" : "light"));
        auto *label = f.page->findChild<QLabel *>(QStringLiteral("headerComputerName"));
        QWidget *header = f.page->findChild<QWidget *>(QStringLiteral("publicHeader"));
        // U+2026 is the ellipsis character. text() is what the label shows after shortening, which
        // is why the full name is looked for in the tooltip instead.
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        QVERIFY2(label->toolTip().contains(name), qPrintable(label->toolTip())); // the whole value
        // The point at x = width() lies just past the label's last pixel. Mapped into the header
        // it may equal the header's width, which is a label ending flush with the edge, but not
        // exceed it.
        QVERIFY(label->mapTo(header, QPoint(label->width(), 0)).x() <= header->width());
        QVERIFY2(test::widgetsOutOfReach(f.page.get(), header).isEmpty(),
                 qPrintable(test::widgetsOutOfReach(f.page.get(), header).join(QStringLiteral("; "))));
    }

    void valuesUpdateInPlaceAndRowsComeAndGo()
    {
        Fixture f;
        f.index.setValue(1);
        // The pointer is taken before the next pass and read after it, so the check below holds
        // only if the row was updated and not replaced.
        auto *uptime = f.page->section(QStringLiteral("System Performance"))
                           ->findChild<QWidget *>(QStringLiteral("row_Uptime"))
                           ->findChild<ui::ElidedLabel *>(QStringLiteral("value"));
        QJsonObject next = test::sampleSnapshot();
        next.insert(QStringLiteral("Uptime"), QStringLiteral("3d 04:05:08"));
        // A snapshot pushed here is what the next pass reads, in place of the fixture's standing
        // one. waitFor() then runs the pass to its end before anything is checked.
        f.source.snapshots.push_back(next);
        QCoro::waitFor(f.page->state()._getInfo());
        QCOMPARE(uptime->fullText(), QStringLiteral("3d 04:05:08")); // the same label, a new text
        // A temperature brings in a row that was hidden, and a changed set of rows builds the
        // sections anew. `uptime` may point to a deleted label from here on and must not be used
        // again.
        next.insert(QStringLiteral("CpuTempC"), 48.5);
        f.source.snapshots.push_back(next);
        QCoro::waitFor(f.page->state()._getInfo());
        QVERIFY(f.rowLabels(QStringLiteral("System Insights")).contains(QStringLiteral("CPU Temperature (°C)")));
    }

    void coreAndAdvancedSideBySideFrom700()
    {
        Fixture f;
        f.index.setValue(1);
        QCoreApplication::processEvents(); // the new sections show
        QWidget *groups = f.page->findChild<QWidget *>(QStringLiteral("hardwareGroups"));
        QWidget *core = groups->findChild<QWidget *>(QStringLiteral("groupCore"));
        QWidget *advanced = groups->findChild<QWidget *>(QStringLiteral("groupAdvanced"));
        // One width on either side of the breakpoint, so a limit shifted by a single pixel fails.
        for (const int width : {699, 700}) {
            groups->resize(width, 600);
            // The height hint depends on the arrangement, and that on the width. So the width is
            // set first, and the height is asked for afterwards.
            groups->resize(width, groups->sizeHint().height()); // the height the section gives it
            // Applies the geometry now; otherwise the positions would be read before the layout
            // had run.
            groups->layout()->activate();
            if (width < HardwareInfoPage::kSideBySideWidth) {
                // Stacked: Advanced starts 12 pixels under Core and takes the full width.
                QCOMPARE(advanced->y(), core->height() + 12);
                QCOMPARE(advanced->width(), width);
            } else {
                // Side by side: the same top, equal widths and a gap of 12. Two columns filling
                // 700 pixels are (700 - 12) / 2 = 344 wide, with Advanced at x = 356.
                QCOMPARE(advanced->y(), core->y());
                QCOMPARE(core->width(), advanced->width());
                QCOMPARE(advanced->x(), core->width() + 12);
            }
        }
    }

    void foldedSectionsStayFolded()
    {
        Fixture f;
        f.index.setValue(1);
        QWidget *header =
            f.page->section(QStringLiteral("Network"))->findChild<QWidget *>(QStringLiteral("sectionHeader"));
        // A real click on the header, so the fold goes the way a user's does.
        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(!f.page->section(QStringLiteral("Network"))
                     ->findChild<QWidget *>(QStringLiteral("sectionContent"))
                     ->isVisibleTo(f.page.get()));
        // A pass that shows another set of rows builds the sections anew.
        QJsonObject next = test::sampleSnapshot();
        // The temperature adds a row and so forces the rebuild. The sections are looked up again
        // afterwards because the old widgets may be gone; the fold has to be remembered outside
        // them.
        next.insert(QStringLiteral("CpuTempC"), 51);
        f.source.snapshots.push_back(next);
        QCoro::waitFor(f.page->state()._getInfo());
        QCoreApplication::processEvents();
        QVERIFY(!f.page->section(QStringLiteral("Network"))
                     ->findChild<QWidget *>(QStringLiteral("sectionContent"))
                     ->isVisibleTo(f.page.get()));
        // A section that was not clicked is still open, so the fold is remembered for each section
        // by itself.
        QVERIFY(f.page->section(QStringLiteral("OS Info"))
                    ->findChild<QWidget *>(QStringLiteral("sectionContent"))
                    ->isVisibleTo(f.page.get()));
    }

    void darkTheme()
    {
        ui::applyTheme(ui::ThemeMode::Dark);
        QCoreApplication::processEvents();
        Fixture f;
        f.index.setValue(1);
        QCOMPARE(f.rowLabels(QStringLiteral("Network")).size(), 4);
        // The new sections get their height from the event loop, so this polls until Network has
        // room for its rows; a screenshot taken earlier could catch them squeezed.
        QTRY_VERIFY(f.page->section(QStringLiteral("Network"))->height() > 120); // laid out for the new theme
        test::saveScreenshot(f.page.get(), QStringLiteral("hardware-info-dark"));
        // Each pass adds a value to the histories. With the one made on selection this gives the
        // graphs six points to draw.
        for (int pass = 0; pass < 5; ++pass)
            QCoro::waitFor(f.page->state()._getInfo());
        f.page->openPerformanceGraphs();
        auto *dialog = f.page->findChild<PerformanceGraphDialog *>();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        test::saveScreenshot(dialog, QStringLiteral("performance-graphs-dark"));
        dialog->reject();
        const QLabel *value = f.page->findChild<QLabel *>(QStringLiteral("headerComputerName"));
        // Reads the colour the label really uses, which catches text that kept its light theme
        // colour.
        QVERIFY(test::luminance(value->palette().color(QPalette::WindowText)) > 0.5); // light text on the dark card
        ui::applyTheme(ui::ThemeMode::Light);
    }

#ifndef Q_OS_WIN
    // The page over this machine's own collector, on its thread.
    void thisMachine()
    {
        LinuxSnapshotSource source;
        // Starting at 1 makes the page the selected one from the beginning, so it samples without
        // a setValue().
        IndexNotifier index(1);
        HardwareInfoPage page(&index, 1, source);
        onNavy(&page);
        page.show();
        // The answer comes from another thread, so the sections cannot be expected right away as
        // with the fake.
        QTRY_VERIFY(page.section(QStringLiteral("System Performance")));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("headerComputerName"))->text(), QSysInfo::machineHostName());
        // Checked as soon as the sections appear, when only the first pass has added a value. Slow
        // work placed before this line could let a timed pass in and make it two.
        QCOMPARE(page.state().data().cpuHistory.size(), 1);
        QCoreApplication::processEvents();
        // No value on screen may read "Unknown", whatever this machine lacks. A failure prints the
        // object name of the value's parent, to tell which row it was.
        for (ui::ElidedLabel *value : page.findChildren<ui::ElidedLabel *>(QStringLiteral("value")))
            QVERIFY2(value->fullText() != QLatin1String("Unknown"), qPrintable(value->parentWidget()->objectName()));
        test::saveScreenshot(&page, QStringLiteral("hardware-info-this-machine"));
    }
#endif

    void graphButtonOpensTheDialogOverTheSeries()
    {
        Fixture f;
        f.index.setValue(1);
        for (int pass = 0; pass < 4; ++pass)
            QCoro::waitFor(f.page->state()._getInfo());
        // click() returns while the dialog is open, so opening must not block, although the dialog
        // is modal.
        f.page->section(QStringLiteral("System Performance"))
            ->findChild<QToolButton *>(QStringLiteral("graphButton"))
            ->click();
        auto *dialog = f.page->findChild<PerformanceGraphDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Real-time Performance"));
        // Charts are numbered in the order of the dialog's series: processor, memory, disk. Chart
        // 1 therefore has to hold the page's memory history.
        QCOMPARE(dialog->chart(1)->painter().data(), f.page->state().data().memoryHistory);
        QVERIFY(dialog->isRedrawing());
        // The dialog is still read after this click, so closing may hide it but not delete it on
        // the spot. Its redraw has to stop as well, or a closed dialog would go on working.
        dialog->findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->isRedrawing());
    }

    // A chart at 100 % and one at 0 %: their dots and lines stay clear of the
    // view's edges (drawn whole, not cut in half), and the grid shows on the
    // surface of either theme.
    void chartsDrawWholeOverAVisibleGrid_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void chartsDrawWholeOverAVisibleGrid()
    {
        QFETCH(bool, dark);
        ui::applyTheme(dark ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        // Full histories make each line run across the whole chart. Chart 0 gets the 100 % series
        // and chart 1 the 0 % one, the two extremes where dots come closest to an edge.
        const QList<double> full(HardwareInfoData::kHistoryLength, 100.0);
        const QList<double> empty(HardwareInfoData::kHistoryLength, 0.0);
        const QList<double> half(HardwareInfoData::kHistoryLength, 50.0);
        PerformanceGraphDialog dialog(full, empty, half, nullptr, 10min);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The scans below use dialog coordinates directly as image pixels, which needs a device
        // pixel ratio of 1.
        const QImage shot = dialog.grab().toImage();
        shot.save(test::artifactPath(QStringLiteral("performance-graphs-edges-%1.png").arg(dark ? "dark" : "light")));
        // Accepts a strong blue only: 40, 120, 230 passes, while white fails on its red and a dark
        // surface on its blue. Pixels blended into the background at a line's rim may drop out.
        const auto isChartColour = [](QColor pixel) {
            return pixel.blue() > 150 && pixel.red() < 90 && pixel.green() < 160;
        };
        // The rows of a view holding the chart's colour, top to bottom.
        const auto colouredRows = [&](LineChartView *view) {
            // The view's rectangle in dialog coordinates. Rows are reported relative to its top,
            // so row 0 is the first row of the view itself.
            const QRect area(view->mapTo(&dialog, QPoint(0, 0)), view->size());
            QList<int> rows;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (isChartColour(shot.pixelColor(x, y))) {
                        rows << y - area.top();
                        // One matching pixel is enough, so a row is listed once and the list stays
                        // in ascending order.
                        break;
                    }
            return rows;
        };
        const QList<int> top = colouredRows(dialog.chart(0));
        QVERIFY(!top.isEmpty());
        // Colour in row 0 would mean that the dots reach the edge and go on beyond it.
        QVERIFY2(top.first() > 0, "the dots at 100 % are cut at the top");
        const QList<int> bottom = colouredRows(dialog.chart(1));
        QVERIFY(!bottom.isEmpty());
        // height() - 1 is the last row of the view, so the lowest coloured row has to lie above
        // it.
        QVERIFY2(bottom.last() < dialog.chart(1)->height() - 1, "the dots at 0 % are cut at the bottom");

        // The middle grid line of the 100 % chart, away from its line and
        // label: the strongest step between a row and the row under it.
        LineChartView *view = dialog.chart(0);
        // Looks only at the middle third of the height, where the 50 % grid line runs, far below
        // the series at the top. For a view 120 pixels high these are rows 40 to 79.
        const int x = view->width() / 3;
        double ratio = 1.0;
        for (int y = view->height() / 3; y < view->height() * 2 / 3; ++y) {
            const QPoint at = view->mapTo(&dialog, QPoint(x, y));
            ratio = std::max(ratio, test::contrastRatio(shot.pixelColor(at), shot.pixelColor(at + QPoint(0, 1))));
        }
        // Equal colours have a contrast ratio of 1, so a grid that blends into the surface leaves
        // `ratio` at its start value and fails.
        QVERIFY2(ratio >= 1.2, qPrintable(QString::number(ratio)));
    }

    void dialogRedrawsWhatThePageAppends()
    {
        // The dialog sees what is appended to these lists later, so it works on the lists
        // themselves and not on copies. They are declared before it and so outlive it.
        QList<double> cpu = {10, 35, 20, 60, 45, 80, 55, 30, 40, 25};
        QList<double> memory = {62, 63, 63, 64, 66, 65, 64, 64, 65, 66};
        QList<double> disk = {71, 71, 71, 71, 71, 71, 71, 71, 71, 71};
        // A redraw every 20 ms lets the appended value appear well within the polling time of
        // QTRY_COMPARE.
        PerformanceGraphDialog dialog(cpu, memory, disk, nullptr, 20ms);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("chartArea"))->size(), QSize(600, 450));
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("chart0"))
                     ->findChild<QLabel *>(QStringLiteral("maxPill"))
                     ->text(),
                 QStringLiteral("MAX: 80.0%"));

        // 120 lies above the top of a percentage scale on purpose: the pill has to show the true
        // maximum and not cap it at 100.
        cpu.append(120.0); // the page samples while the dialog is open
        QTRY_COMPARE(dialog.chart(0)->painter().data().size(), 11);
        // Read without waiting: the pill has to change in the same redraw that takes in the
        // eleventh value.
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("chart0"))
                     ->findChild<QLabel *>(QStringLiteral("maxPill"))
                     ->text(),
                 QStringLiteral("MAX: 120.0%"));

        // Unchanged series and pointer: no repaint on a redraw tick.
        QCoreApplication::processEvents();
        // Paints still pending were delivered just before, so they are not counted. The
        // processEvents() after refresh() would deliver a new one, if refresh() had asked for it.
        const int paints = dialog.chart(2)->paintCount();
        dialog.chart(2)->refresh();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.chart(2)->paintCount(), paints);

        LineChartView *view = dialog.chart(0);
        // The width is divided into 29 steps, room for 30 points, filled from the left. The third
        // value has index 2 and lies at 2 * step: in a view 580 wide, at x = 40. A value of 20 %
        // is drawn 80 % of the way down. The offsets of 3 and 4 pixels check that being near a
        // point is enough.
        const double step = view->width() / 29.0;
        QTest::mouseMove(view,
                         QPoint(qRound(2 * step) + 3, qRound(view->height() * 0.8) - 4)); // near the 3rd value, 20
        QTRY_VERIFY(view->painter().hoverPosition().has_value());
        test::saveScreenshot(&dialog, QStringLiteral("performance-graphs-hover"));
        // Sent directly, so the view has handled it when sendEvent() returns and the hover can be
        // checked without waiting.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
        QVERIFY(!view->painter().hoverPosition());
    }
};

QUILLMARK_TEST_MAIN(TestHardwareInfoPage)
#include "tst_hardware_info_page.moc"
