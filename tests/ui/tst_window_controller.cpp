// Window operations on an X display without a window manager: the system move,
// resize and maximise are not available there, so the fallbacks must do the work.

#include "platform/window/window_controller.h"
#include "widget/title_strip.h"
#include "xvfb_server.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace quillmark;

namespace {

// The event goes straight to the target and its handlers have run on return, so a test can check
// the controller's state on the next line. The local position is computed from the global one at
// each call, which keeps it right while the window moves under the pointer.
void sendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), target->mapFromGlobal(global), global, button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Each test gets its own window from init. Geometry is mostly compared with the QTRY macros,
// because the X server may apply a change only after the call that asked for it has returned.
class TestWindowController : public QObject {
    Q_OBJECT
private:
    QWidget *m_window = nullptr;
    TitleStrip *m_strip = nullptr;
    const QRect m_start{40, 40, 900, 600};

private Q_SLOTS:
    // When this comparison fails, Qt Test runs none of the tests, as geometry under another
    // platform plugin would prove nothing here.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void init()
    {
        m_window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_strip = new TitleStrip(m_window);
        layout->addWidget(m_strip);
        layout->addStretch(1);
        new EdgeResizer(m_window);
        WindowController::of(m_window)->setMaximizeGraceMs(0);
        m_window->setGeometry(m_start);
        m_window->show();
        // The tests derive global points from the window's position, so both its exposure and its
        // geometry must have settled first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTRY_COMPARE(m_window->geometry(), m_start);
    }
    void cleanup() { delete m_window; }

    void doubleClickOnTheStripMaximisesAndRestores()
    {
        const QRect available = m_window->screen()->availableGeometry();
        QTest::mouseDClick(m_strip, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_COMPARE(m_window->geometry(), available);
        QVERIFY(WindowController::of(m_window)->isMaximized());

        QTest::mouseDClick(m_strip, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_COMPARE(m_window->geometry(), m_start);
        QVERIFY(!WindowController::of(m_window)->isMaximized());
    }

    void draggingTheStripMovesTheWindow()
    {
        const QPoint press = m_strip->mapToGlobal(QPoint(200, 24));
        sendMouse(m_strip, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // The first move of 10 pixels is enough to start the manual move. Its distance still
        // counts: the window ends 120, 70 from its start, at 160, 110.
        sendMouse(m_strip, QEvent::MouseMove, press + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
        QVERIFY(WindowController::of(m_window)->isMovingManually());
        sendMouse(m_strip, QEvent::MouseMove, press + QPoint(120, 70), Qt::NoButton, Qt::LeftButton);
        sendMouse(m_strip, QEvent::MouseButtonRelease, press + QPoint(120, 70), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(m_window->pos(), m_start.topLeft() + QPoint(120, 70));
        QVERIFY(!WindowController::of(m_window)->isMovingManually());
        QCOMPARE(m_window->size(), m_start.size());
    }

    void draggingAMaximisedWindowRestoresItUnderThePointer()
    {
        QTest::mouseDClick(m_strip, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_VERIFY(WindowController::of(m_window)->isMaximized());
        const QRect maximized = m_window->geometry();

        // The grab point is half-way across the maximised width. Restored to 900 pixels, the
        // window must therefore lie about 450 to the left of the pointer, not keep the old pixel
        // offset.
        const QPoint press = m_strip->mapToGlobal(QPoint(maximized.width() / 2, 20));
        sendMouse(m_strip, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        sendMouse(m_strip, QEvent::MouseMove, press + QPoint(10, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(m_strip, QEvent::MouseMove, press + QPoint(40, 150), Qt::NoButton, Qt::LeftButton);
        sendMouse(m_strip, QEvent::MouseButtonRelease, press + QPoint(40, 150), Qt::LeftButton, Qt::NoButton);

        QVERIFY(!WindowController::of(m_window)->isMaximized());
        QTRY_COMPARE(m_window->size(), m_start.size()); // the size it had before
        // The pointer is where it grabbed: half-way across, in the title strip.
        const QPoint pointer = press + QPoint(40, 150);
        // Two pixels of tolerance absorb the rounding of the halved widths.
        QTRY_VERIFY(qAbs(m_window->geometry().center().x() - pointer.x()) <= 2);
        // The layout has no margins, so the strip starts at the window's top and the 20 pixels
        // pressed inside it are also the distance to the window's top.
        QCOMPARE(pointer.y() - m_window->y(), 20);
    }

    void edgesAreFoundOnTheBorder_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        QTest::newRow("inside") << QPoint(100, 100) << 0;
        QTest::newRow("left") << QPoint(2, 300) << int(Qt::LeftEdge);
        // With a border of 6, x = 897 is within the last six columns of a 900 pixel width (894 to
        // 899), and y = 597 likewise for the height.
        QTest::newRow("bottom right") << QPoint(897, 597) << int(Qt::RightEdge | Qt::BottomEdge);
        QTest::newRow("top left") << QPoint(0, 0) << int(Qt::LeftEdge | Qt::TopEdge);
        QTest::newRow("outside") << QPoint(-1, 10) << 0;
    }
    void edgesAreFoundOnTheBorder()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QCOMPARE(int(EdgeResizer::edgesAt(pos, QSize(900, 600), 6)), edges);
    }

    void draggingTheRightBottomCornerResizes()
    {
        // sendEvent does no hit testing, so the widget under the corner is looked up here; the
        // window itself takes the event when no child covers that point.
        QWidget *under = m_window->childAt(m_window->width() - 2, m_window->height() - 2);
        QWidget *target = under ? under : m_window;
        const QPoint press = m_window->mapToGlobal(QPoint(m_window->width() - 2, m_window->height() - 2));
        sendMouse(target, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // Unlike the strip's move, a resize begins with the press alone.
        QVERIFY(WindowController::of(m_window)->isResizingManually());
        sendMouse(target, QEvent::MouseMove, press + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
        sendMouse(target, QEvent::MouseButtonRelease, press + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(m_window->geometry(), QRect(m_start.topLeft(), m_start.size() + QSize(60, 40)));
        QVERIFY(!WindowController::of(m_window)->isResizingManually());
    }

    void resizingStopsAtTheMinimumSize()
    {
        WindowController *controller = WindowController::of(m_window);
        const QPoint press = m_window->mapToGlobal(QPoint(1, 300));
        // False means that the system did not take over the resize, so the caller has to drive it
        // with resizeTo and endGesture.
        QVERIFY(!controller->resizeBegin(Qt::LeftEdge, press));
        // Taken literally, this would leave a width of 900 - 5000, so the limit must apply.
        controller->resizeTo(press + QPoint(5000, 0));
        controller->endGesture();
        // The smallest the window allows: its layout's minimum, and never below 320.
        QTRY_COMPARE(m_window->width(), qMax(320, m_window->minimumWidth()));
        // Dragging the left edge must keep the right one in place even when the width is clamped;
        // otherwise the window would slide along with the pointer.
        QCOMPARE(m_window->geometry().right(), m_start.right());
    }
};

QUILLMARK_XVFB_TEST_MAIN(TestWindowController)
#include "tst_window_controller.moc"
