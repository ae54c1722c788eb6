// The title strip's tips leaf and its dialog, and the help browser's
// sweeping credit line (both without the browser engine).

#include "base/deployment_settings.h"
#include "support_web/marquee.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/gradient_button.h"
#include "widget/JourneyItem.h"
#include "widget/WindowButtons.h"
#include "widget/tips_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace quillmark;
using support_web::Marquee;
using support_web::MarqueeTimings;

namespace {

// Shortens only the two waits that would slow the tests down; the other timings keep their
// defaults. With a recheck interval of 0 ms, a recheck is due on each pass of the event loop, so
// thirty of them finish well within the time QTRY_COMPARE polls.
MarqueeTimings quickTimings()
{
    MarqueeTimings timings;
    timings.recheck = std::chrono::milliseconds(0);
    timings.pauseBeforeRepeat = std::chrono::milliseconds(1);
    return timings;
}

} // namespace

// The tests share no members: each builds its own widgets. What carries over is the
// application-wide state, the fonts and the theme set in initTestCase(), so a test that changes
// the theme has to restore it.
class TestTipsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any widget is built, since text widths, and with them scrolling and line
        // breaks, depend on the font in use.
        ui::loadBundledFonts();
        ui::applyTheme(ui::ThemeMode::Light);
    }

    // A text that fits never scrolls; the marquee re-checks 30 times (the
    // space may still settle) and then stops checking.
    void aFittingTextNeverScrollsAndRechecksStop()
    {
        Marquee marquee(QStringLiteral("Hi"), nullptr, quickTimings());
        marquee.resize(400, 16);
        marquee.show();
        QTRY_COMPARE(marquee.rechecks(), 30);
        for (int round = 0; round < 20; ++round) // further 0-ms rechecks, had they gone on, would run here
            QCoreApplication::processEvents();
        QCOMPARE(marquee.rechecks(), 30);
        QCOMPARE(marquee.isRunning(), false);
        QCOMPARE(marquee.offset(), 0);
        // An extent of 0 means there is nothing to scroll, which is why the offset has to stay at
        // 0 too.
        QCOMPARE(marquee.scrollExtent(), 0);
    }

    // Too wide: it scrolls from the start towards the end, and a widening
    // that makes it fit ends the scrolling at the start.
    void aLongTextScrollsUntilItFits()
    {
        const QString credit = QStringLiteral("Data and maps provided by Global Forest Watch (WRI). We are not "
                                              "affiliated with them, but we support their mission.");
        Marquee marquee(credit, nullptr, quickTimings());
        marquee.setFont(ui::textFont(12, 700));
        // Far narrower than the credit, so it has to scroll; the 10000 px set further down are far
        // wider, so the same text then fits.
        marquee.resize(300, 16);
        marquee.show();
        QTRY_VERIFY(marquee.isRunning());
        QTRY_VERIFY(marquee.offset() > 0);
        QVERIFY(marquee.offset() <= marquee.scrollExtent());
        marquee.resize(10000, 16);
        QTRY_VERIFY(!marquee.isRunning());
        QCOMPARE(marquee.offset(), 0);
    }

    void theCreditSweepsThroughItsColours()
    {
        MarqueeTimings timings = quickTimings();
        // A full cycle takes a fifth of a second, so the polling below has time for many of them.
        timings.colourCycle = std::chrono::milliseconds(200);
        Marquee marquee(QStringLiteral("credit"), nullptr, timings);
        const QColor light = QColor::fromRgba(0xFFF4F4F4), blue = QColor::fromRgba(0xFF0065F8);
        marquee.setSweepColours({light, blue, light, blue});
        // The colour passes near the blue and comes back near the light grey.
        const auto near = [](QColor a, QColor b) {
            // Adds up the differences of the three channels. Light (244, 244, 244) and blue (0,
            // 101, 248) are 244 + 143 + 4 = 391 apart, so with a limit of 60 no colour can count
            // as near both.
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
        };
        bool wasBlue = false;
        // QTRY_VERIFY evaluates its condition again after the polling succeeds, when the colour
        // may have moved on. wasBlue therefore stays true once the blue was seen.
        QTRY_VERIFY((wasBlue = wasBlue || near(marquee.currentColour(), blue), wasBlue));
        QTRY_VERIFY(near(marquee.currentColour(), light));
    }

    // The gap check counts on right() being the last pixel inside the button. If the leaf ends at
    // x = 45, a gap of 12 px puts minimise at 58, and 45 + 12 < 58 holds; with 11 px it would
    // start at 57 and fail.
    void theLeafOpensTheTips()
    {
        QWidget window;
        window.resize(1200, 800);
        auto *buttons = new WindowButtons(&window);
        window.show();
        QCOMPARE(buttons->tipsButton()->toolTip(), QStringLiteral("Print with purpose"));
        QCOMPARE(buttons->minimizeButton()->toolTip(), QStringLiteral("Minimize"));
        QCOMPARE(buttons->maximizeButton()->toolTip(), QStringLiteral("Maximize / Restore"));
        QCOMPARE(buttons->closeButton()->toolTip(), QStringLiteral("Close"));
        // The leaf comes first, 12 px before minimise.
        QVERIFY(buttons->tipsButton()->geometry().right() + 12 < buttons->minimizeButton()->geometry().left());
        buttons->tipsButton()->click();
        TipsDialog *tips = nullptr;
        QTRY_VERIFY((tips = window.findChild<TipsDialog *>()) && tips->isVisible());
        QVERIFY(tips->isModal());
        tips->closeButton()->click();
        // Closing must delete the dialog, not only hide it; the search is polled because the
        // deletion may come after the click returns.
        QTRY_VERIFY(!window.findChild<TipsDialog *>());
    }

    void theDialogShowsTheTips()
    {
        // The second argument is what the dialog calls to open a page. This one finishes at once,
        // so no browser dialog is needed.
        TipsDialog dialog(nullptr, [](QWidget *, QUrl) -> QCoro::Task<> { co_return; });
        dialog.show();
        QCOMPARE(dialog.findChild<QLabel *>("tipsTitle")->text(), QStringLiteral("More Than Just White Space"));
        QCOMPARE(dialog.findChild<QLabel *>("tipsSentence")->text(),
                 QStringLiteral("It took decades for nature to craft this sheet of paper. Let\u2019s make sure we use "
                                "it wisely."));
        const QList<JourneyItem *> items = dialog.findChildren<JourneyItem *>();
        // The count comes first because the items are then read by index, in the order the dialog
        // holds them.
        QCOMPARE(items.size(), 4);
        const QStringList titles{"Respect the Other Side", "Give it a Second Chance", "Measure Twice, Print Once",
                                 "Shrink the Margins"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(items[i]->title(), titles[i]);
        QVERIFY(items[2]->description().contains(QStringLiteral("Use \"Print Preview\" religiously")));
        QCOMPARE(dialog.deforestationButton()->toolTip(),
                 QStringLiteral("Data and maps provided by Global Forest Watch (WRI). We are not affiliated with "
                                "them, but we support their mission."));
        QVERIFY(dialog.findChild<QWidget *>("paperPicture")->height() == 200);
        QVERIFY(dialog.maximumWidth() <= 720 && dialog.maximumHeight() <= 640);
        test::saveScreenshot(&dialog, QStringLiteral("tips_dialog"));
    }

    // The sentence under the picture reads on the dialog's surface in either
    // theme, also after the theme changed while the dialog was open.
    void theSentenceReadsInEitherTheme_data()
    {
        QTest::addColumn<ui::ThemeMode>("builtIn");
        QTest::addColumn<ui::ThemeMode>("shownIn");
        QTest::newRow("light") << ui::ThemeMode::Light << ui::ThemeMode::Light;
        QTest::newRow("dark") << ui::ThemeMode::Dark << ui::ThemeMode::Dark;
        QTest::newRow("built light, turned dark") << ui::ThemeMode::Light << ui::ThemeMode::Dark;
    }
    void theSentenceReadsInEitherTheme()
    {
        QFETCH(ui::ThemeMode, builtIn);
        QFETCH(ui::ThemeMode, shownIn);
        // A guard, because a failing check returns from the test early and the dark theme would
        // otherwise stay on for the tests after it.
        const auto light = qScopeGuard([] { ui::applyTheme(ui::ThemeMode::Light); });
        ui::applyTheme(builtIn);
        TipsDialog dialog(nullptr, [](QWidget *, QUrl) -> QCoro::Task<> { co_return; });
        dialog.show();
        // Applied while the dialog is open. In the first two rows it is the same theme again; in
        // the third, the label's text colour and the ground must both follow the change.
        ui::applyTheme(shownIn);
        QCoreApplication::processEvents();
        auto *sentence = dialog.findChild<QLabel *>("tipsSentence");
        const QImage shot = dialog.grab().toImage();
        // Samples the ground just inside the label's top left corner. The image is in device
        // pixels, so the point is scaled: at a ratio of 2, a label at (20, 260) is read at (42,
        // 522).
        const QColor ground = shot.pixelColor(sentence->mapTo(&dialog, QPoint(1, 1)) * dialog.devicePixelRatioF());
        const double ratio = test::contrastRatio(sentence->palette().color(QPalette::WindowText), ground);
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // A long description keeps to three lines, the last one cut.
    void descriptionsStopAtThreeLines()
    {
        JourneyItem item(QStringLiteral("Title"), QString(QStringLiteral("word ")).repeated(200));
        // The 200 words come to 1000 characters, far more than three lines of 300 px hold, so the
        // last line must end in an ellipsis. The short text below stays whole, on one line.
        const QStringList lines = item.descriptionLines(300);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        JourneyItem shortItem(QStringLiteral("Title"), QStringLiteral("Short."));
        QCOMPARE(shortItem.descriptionLines(300), QStringList{QStringLiteral("Short.")});
    }

    // Each green button opens its page in the browser dialog while the tips
    // stay open beneath it.
    void theGreenButtonsOpenTheirPagesOverTheTips()
    {
        QList<QUrl> opened;
        bool tipsVisibleMeanwhile = true;
        // Filled in once the dialog exists: the opener has to be passed to the constructor, before
        // there is an address to compare with. It runs only on a click, when the pointer is set.
        TipsDialog *dialogPointer = nullptr;
        TipsDialog dialog(nullptr, [&](QWidget *parent, QUrl address) -> QCoro::Task<> {
            opened << address;
            // Stays false after one bad call, so a later good one cannot hide it.
            tipsVisibleMeanwhile = tipsVisibleMeanwhile && parent == dialogPointer && dialogPointer->isVisible();
            co_return;
        });
        dialogPointer = &dialog;
        dialog.show();
        dialog.worldMapButton()->click();
        dialog.deforestationButton()->click();
        QTRY_COMPARE(opened.size(), 2);
        QVERIFY(tipsVisibleMeanwhile);
        QVERIFY(dialog.isVisible());
        // The expected addresses come from the settings, so the test holds for whatever addresses
        // are deployed.
        const DeploymentSettings &settings = DeploymentSettings::current();
        QCOMPARE(opened[0], QUrl(settings.worldForestMapUrl()));
        QCOMPARE(opened[1], QUrl(settings.deforestationUrl()));
    }
};

QUILLMARK_TEST_MAIN(TestTipsDialog)
#include "tst_tips_dialog.moc"
