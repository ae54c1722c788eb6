// The controls of the look: the printing views' buttons, selects and toggle,
// and the scroll bars every page has.

#include "Print/PrintingWidget.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/neu_toggle.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace quillmark;
using namespace quillmark::ui;

// Drives each control as a user would, with mouse, keys and the accessibility interface, and reads
// the result back from its public state. The button runs an action it is given, while the toggle
// only emits toggleRequested and waits for setValue from its owner. Checks that depend on
// animation or on a window being shown wait for it; the others read the state straight after the
// call. Some tests also save a screenshot.
class TestNeuKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A slim bar without arrow buttons whose handle spans the whole track
    // and is dragged as any scroll bar's; light on dark, dark on light.
    void scrollBarsAreSlimAndWork_data()
    {
        QTest::addColumn<ui::ThemeMode>("theme");
        QTest::newRow("light") << ui::ThemeMode::Light;
        QTest::newRow("dark") << ui::ThemeMode::Dark;
    }
    void scrollBarsAreSlimAndWork()
    {
        QFETCH(ui::ThemeMode, theme);
        applyTheme(theme);
        QScrollArea area;
        // 200 lines are far taller than the 400 pixel area, so the vertical bar is needed.
        // trimmed() drops the last line break, which would add an empty line.
        auto *content = new QLabel(QStringLiteral("Line\n").repeated(200).trimmed());
        area.setWidget(content);
        area.resize(300, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->width(), 10);
        // The option is filled by hand because QScrollBar::initStyleOption is protected. The style
        // works out the handle from the range, position and page step, so these have to match the
        // bar.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.pageStep = bar->pageStep();
        QStyle *style = bar->style();
        // An empty rectangle for the add-line part means that the style gives the bar no arrow
        // button there.
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
        const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        // The bar is at its minimum, so the handle starts where the track starts; 0 leaves no room
        // for an arrow button above it.
        QCOMPARE(handle.top(), 0);
        // The lower bound keeps the handle large enough to grab however long the content is; the
        // upper one leaves it room to travel.
        QVERIFY(handle.height() >= 32 && handle.height() < bar->height());
        // Dragged to the middle of the track, the content follows.
        QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
        // The handle can travel the bar's height less its own, and half of that puts it in the
        // middle. With a bar of 400 and a handle of 40 the move is 200 - 20 = 180, half of the 360
        // available.
        QTest::mouseMove(bar, handle.center() + QPoint(0, bar->height() / 2 - handle.height() / 2));
        QTest::mouseRelease(bar, Qt::LeftButton, {},
                            handle.center() + QPoint(0, bar->height() / 2 - handle.height() / 2));
        // The value only has to land in the middle third of the range, as whole pixels do not map
        // exactly to values.
        QVERIFY(bar->value() > bar->maximum() / 3 && bar->value() < bar->maximum() * 2 / 3);
        test::saveScreenshot(&area, QStringLiteral("scroll-bar-") + ui::themeModeName(theme));
    }

    void aButtonWithoutAnActionIsDisabled()
    {
        int pressed = 0;
        NeuButton button(QStringLiteral("Print"), 0, NeuButton::Variant::primary);
        button.show();
        QVERIFY(!button.isEnabled());
        // A click on the disabled button has to pass without effect; the total of 1 below comes
        // from the second click alone.
        QTest::mouseClick(&button, Qt::LeftButton);
        // Setting the action is what enables the button. The lambda holds pressed by reference,
        // which is declared before the button and so outlives it.
        button.setAction([&] { ++pressed; });
        QVERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QCOMPARE(button.accessibleName(), QStringLiteral("Print"));
    }

    void aSelectWithoutAValueShowsItsHint()
    {
        NeuSelect select(QStringLiteral("Paper Size"));
        select.setEntries({{QStringLiteral("a4"), QStringLiteral("A4")}, {QStringLiteral("a5"), QStringLiteral("A5")}});
        // Filling in the entries must not choose one. A plain QComboBox would select its first
        // item here, and the hint would not be seen.
        QCOMPARE(select.currentIndex(), -1);
        QCOMPARE(select.hint(), QStringLiteral("Paper Size"));
        // Values are matched by the first part of an entry, "a5", while the second part, "A5", is
        // what is shown.
        select.setValue(QStringLiteral("a5"));
        QCOMPARE(select.currentText(), QStringLiteral("A5"));
        // An invalid QVariant takes the choice back, so the select returns to index -1 instead of
        // keeping A5.
        select.setValue(QVariant());
        QCOMPARE(select.currentIndex(), -1);
        QCOMPARE(select.accessibleName(), QStringLiteral("Paper Size"));
    }

    // An empty field names itself by its placeholder; once it holds a value
    // the same words stand above the value, inside the field.
    void anInputKeepsItsLabelWhileItHoldsAValue()
    {
        NeuInput input(QStringLiteral("Copies"), QStringLiteral("1"));
        input.resize(200, input.height());
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        auto *caption = input.findChild<QLabel *>();
        // The pointer is tested first, since findChild returns null when there is no label; a
        // failed check leaves the test before caption is used below.
        QVERIFY2(caption && caption->isVisible(), "the field holds a value and shows no label");
        QCOMPARE(caption->text(), QStringLiteral("Copies"));
        QVERIFY(input.rect().contains(caption->geometry()));
        QVERIFY(caption->geometry().bottom() < input.field()->geometry().top()); // above the value, not over it
        QVERIFY(input.rect().contains(input.field()->geometry()));
        test::saveScreenshot(&input, QStringLiteral("neu-input-with-value"));

        // The caption follows the field's text at once, with no wait: clearing hides it, and the
        // first typed character brings it back.
        input.field()->clear();
        QVERIFY(!caption->isVisible());
        QCOMPARE(input.field()->placeholderText(), QStringLiteral("Copies"));
        QTest::keyClicks(input.field(), QStringLiteral("3"));
        QVERIFY(caption->isVisible());
        QCOMPARE(input.field()->accessibleName(), QStringLiteral("Copies"));
    }

    void theToggleAsksOnKeyDownOfSpaceOrEnterOnly_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("asks");
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        QTest::newRow("enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("a letter") << int(Qt::Key_A) << false;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false;
    }
    void theToggleAsksOnKeyDownOfSpaceOrEnterOnly()
    {
        QFETCH(int, key);
        QFETCH(bool, asks);
        NeuToggle toggle(QStringLiteral("Collate copies"), {Qt::blue, Qt::gray, Qt::white});
        QSignalSpy requests(&toggle, &NeuToggle::toggleRequested);
        QTest::keyPress(&toggle, Qt::Key(key));
        QCOMPARE(requests.size(), asks ? 1 : 0);
        QTest::keyRelease(&toggle, Qt::Key(key));
        QCOMPARE(requests.size(), asks ? 1 : 0); // nothing on the way up
        // The last argument marks the event as an auto-repeat, as a held key sends it. The count
        // has to stay where the first press left it: 1 for Space, 0 for Escape.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&toggle, &repeat);
        QCOMPARE(requests.size(), asks ? 1 : 0); // a held key does not flip it back and forth
        // The request carries the value wanted, not the present one: the toggle starts at false,
        // so it asks for true.
        if (asks)
            QCOMPARE(requests.first().first().toBool(), true);
    }

    void theToggleShowsTheValueItIsGivenAndIsAnAccessibleToggle()
    {
        NeuToggle toggle(QStringLiteral("Collate copies"), {Qt::blue, Qt::gray, Qt::white});
        // With a duration of 0 the position jumps with the value, so it can be compared right
        // after setValue; it runs from 0.0 for off to 1.0 for on.
        toggle.setAnimationDuration(0);
        toggle.show();
        QSignalSpy requests(&toggle, &NeuToggle::toggleRequested);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(toggle.value(), false); // the owner decides
        QCOMPARE(toggle.position(), 0.0);
        toggle.setValue(true);
        QCOMPARE(toggle.position(), 1.0);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&toggle);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Collate copies"));
        QVERIFY(accessible->state().checkable);
        QVERIFY(accessible->state().checked);
        // The accessible action takes the same way as a click: it sends a request and leaves the
        // value alone. The toggle is on by now, so the last request asks for false, and
        // setValue(false) has to follow before the checked state clears.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(requests.last().first().toBool(), false);
        toggle.setValue(false);
        QVERIFY(!accessible->state().checked);

        // Animated, it moves between its looks and ends at the value.
        toggle.setAnimationDuration(40);
        toggle.setValue(true);
        // Read right after setValue, the position has not arrived yet; a jump straight to 1.0
        // would fail here. The next line waits for the 40 ms to pass.
        QVERIFY(toggle.position() < 1.0);
        QTRY_COMPARE(toggle.position(), 1.0);
        test::saveScreenshot(&toggle, QStringLiteral("neu-toggle-on"));
    }
};

QUILLMARK_TEST_MAIN(TestNeuKit)
#include "tst_neu_kit.moc"
