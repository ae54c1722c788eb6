/*
 * Moves, resizes, maximises and restores a top-level window, tracking the pointer itself only when
 * the window system declines the gesture. A manual gesture stores the press point and the geometry
 * at that moment, and later pointer positions are applied as offsets from those two. EdgeResizer
 * filters the application's mouse events, turns a left press near a border into a resize on the
 * window's controller, and swallows mouse events while a manual resize runs. Maximising has a
 * delayed second step that fills the screen when the state changed but the size did not.
 */
#include "platform/window/window_controller.h"

#include "base/logging.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quillmark {

// The controller is a direct child of the top-level widget, so a call from another widget in the
// same window finds the same one, and it is deleted with the window.
WindowController *WindowController::of(QWidget *widget)
{
    QWidget *top = widget->window();
    if (auto *existing = top->findChild<WindowController *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowController(top);
}

WindowController::WindowController(QWidget *window) : QObject(window), m_window(window)
{
}

bool WindowController::beginMove(QPoint globalPress)
{
    if (!m_window)
        return false;
    // The restore has to come first: both the system move and the geometry saved below must start
    // from the restored window, not the maximised one.
    if (isMaximized())
        restoreUnder(globalPress);
    if (QWindow *handle = m_window->windowHandle(); handle && handle->startSystemMove())
        return true;
    // Reached only when the system did not take the move. After a true return m_gesture is not set
    // here, so the caller need not send moves or end the gesture.
    m_gesture = Gesture::Move;
    m_pressGlobal = globalPress;
    m_pressGeometry = m_window->geometry();
    return false;
}

// Does not test m_window itself; beginMove has done so.
void WindowController::restoreUnder(QPoint globalPress)
{
    // As desktops do: the restored window keeps the pointer at the same place
    // across its width and at the same height in its title strip.
    const QRect maximized = m_window->geometry();
    const QSize restored = m_manuallyMaximized ? m_restoreGeometry.size() : m_window->normalGeometry().size();
    const qreal across = maximized.width() > 0 ? qreal(globalPress.x() - maximized.left()) / maximized.width() : 0.5;
    // With a window maximised from 0 to 1920 and a press at x = 1440, across is 0.75; a restored
    // width of 800 puts the left edge at 1440 - 600 = 840.
    const QPoint topLeft(globalPress.x() - qRound(across * restored.width()), maximized.top());
    m_manuallyMaximized = false;
    if (m_window->isMaximized())
        m_window->showNormal();
    // Set after showNormal, which brings back the window's own normal geometry and would otherwise
    // undo this position.
    m_window->setGeometry(QRect(topLeft, restored));
    Q_EMIT maximizedChanged(false);
}

void WindowController::moveTo(QPoint globalPos)
{
    if (m_gesture != Gesture::Move || !m_window)
        return;
    m_window->move(m_pressGeometry.topLeft() + (globalPos - m_pressGlobal));
}

bool WindowController::resizeBegin(Qt::Edges edges, QPoint globalPress)
{
    // A false return has two meanings, refused here or handled manually below; isResizingManually
    // tells them apart.
    if (!m_window || !edges || isMaximized())
        return false;
    if (QWindow *handle = m_window->windowHandle(); handle && handle->startSystemResize(edges))
        return true;
    m_gesture = Gesture::Resize;
    m_edges = edges;
    m_pressGlobal = globalPress;
    m_pressGeometry = m_window->geometry();
    return false;
}

void WindowController::resizeTo(QPoint globalPos)
{
    if (m_gesture != Gesture::Resize || !m_window)
        return;
    const QPoint delta = globalPos - m_pressGlobal;
    // A floor of 320 by 240 applies even when the widget sets no minimum size, so a drag cannot
    // collapse the window.
    const QSize minimum = m_window->minimumSize().expandedTo(QSize(320, 240));
    // Each edge moves alone and stops where the minimum is reached, so the opposite edge stays
    // put. QRect's right is left + width - 1, hence the ones: with left 100 and width 500, right
    // is 599, and a minimum of 320 stops the left edge at 280.
    QRect geometry = m_pressGeometry;
    if (m_edges & Qt::LeftEdge)
        geometry.setLeft(qMin(geometry.left() + delta.x(), geometry.right() - minimum.width() + 1));
    if (m_edges & Qt::RightEdge)
        geometry.setRight(qMax(geometry.right() + delta.x(), geometry.left() + minimum.width() - 1));
    if (m_edges & Qt::TopEdge)
        geometry.setTop(qMin(geometry.top() + delta.y(), geometry.bottom() - minimum.height() + 1));
    if (m_edges & Qt::BottomEdge)
        geometry.setBottom(qMax(geometry.bottom() + delta.y(), geometry.top() + minimum.height() - 1));
    m_window->setGeometry(geometry);
}

void WindowController::endGesture()
{
    m_gesture = Gesture::None;
}

bool WindowController::isMaximized() const
{
    // Either source counts: the flag covers a window filled by maximizeManually, the widget's
    // state one that the window system maximised.
    return m_manuallyMaximized || (m_window && m_window->isMaximized());
}

void WindowController::toggleMaximizeRestore()
{
    if (!m_window)
        return;
    // Tested before the widget's own state, which was also maximised when the flag was set; the
    // other branch would leave the flag on and skip m_restoreGeometry.
    if (m_manuallyMaximized) {
        m_manuallyMaximized = false;
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
        m_window->setGeometry(m_restoreGeometry);
        Q_EMIT maximizedChanged(false);
        return;
    }
    if (m_window->isMaximized()) {
        m_window->showNormal();
        Q_EMIT maximizedChanged(false);
        return;
    }
    // Saved before showMaximized because it serves twice: as the size to return to, and as the
    // mark by which the timer sees that nothing resized the window.
    m_restoreGeometry = m_window->geometry();
    m_window->showMaximized();
    // A window manager answers at once by resizing the window. Without one the
    // state flips but the geometry stays: then fill the available area ourselves.
    QTimer::singleShot(m_maximizeGraceMs, this, [this] {
        // The window may have been restored or destroyed during the wait, so its state is tested
        // again. Passing this as the timer's context drops the call if the controller is gone.
        if (m_window && m_window->isMaximized() && m_window->geometry() == m_restoreGeometry)
            maximizeManually();
    });
    Q_EMIT maximizedChanged(true);
}

void WindowController::maximizeManually()
{
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    qCDebug(lcWindow) << "no window manager maximised the window; filling" << screen->availableGeometry();
    // No signal is sent here, since toggleMaximizeRestore has already announced the maximised
    // state.
    m_manuallyMaximized = true;
    m_window->setGeometry(screen->availableGeometry());
}

void WindowController::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void WindowController::close()
{
    // Like posting the close message: the caller returns at once and the window
    // closes from the event loop, as with the system's close command.
    if (m_window)
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
}

// --- EdgeResizer ---------------------------------------------------------

EdgeResizer::EdgeResizer(QWidget *window, int borderWidth) : QObject(window), m_window(window), m_border(borderWidth)
{
    // Filtering the application rather than the window also catches events delivered to child
    // widgets that cover the border.
    qApp->installEventFilter(this);
}

EdgeResizer::~EdgeResizer()
{
    // Override cursors are application-wide, so one left behind would outlive this object.
    if (m_cursorOverridden)
        QGuiApplication::restoreOverrideCursor();
}

// A point outside the window touches no edge, and one in a corner touches two. With a width of 800
// and a border of 6, x from 0 to 5 is left and 794 to 799 is right.
Qt::Edges EdgeResizer::edgesAt(QPoint pos, QSize size, int border)
{
    Qt::Edges edges;
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return edges;
    if (pos.x() < border)
        edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - border)
        edges |= Qt::RightEdge;
    if (pos.y() < border)
        edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - border)
        edges |= Qt::BottomEdge;
    return edges;
}

static Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool mainDiagonal = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

void EdgeResizer::updateCursor(Qt::Edges edges)
{
    // Setting an override pushes onto a stack. At most one entry is pushed, later shapes replace
    // it, and leaving the border pops it.
    if (edges && !m_cursorOverridden) {
        QGuiApplication::setOverrideCursor(cursorFor(edges));
        m_cursorOverridden = true;
    } else if (edges && m_cursorOverridden) {
        QGuiApplication::changeOverrideCursor(cursorFor(edges));
    } else if (!edges && m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
}

bool EdgeResizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_window || !widget || widget->window() != m_window)
        return false;
    // The type test above makes this cast valid, as all three event types are delivered as
    // QMouseEvent.
    auto *mouse = static_cast<QMouseEvent *>(event);
    WindowController *controller = WindowController::of(m_window);
    const QPoint global = mouse->globalPosition().toPoint();

    if (m_resizing) {
        if (type == QEvent::MouseMove) {
            controller->resizeTo(global);
        } else if (type == QEvent::MouseButtonRelease) {
            controller->endGesture();
            m_resizing = false;
        }
        return true;
    }
    // A maximised window has no resize borders, so presses at its rim go on to the widgets there.
    const Qt::Edges edges =
        controller->isMaximized() ? Qt::Edges() : edgesAt(m_window->mapFromGlobal(global), m_window->size(), m_border);
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton)
        updateCursor(edges);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
        // m_resizing is set only for a manual resize; when the system runs it, there is nothing to
        // follow here. The press is swallowed either way, so the widget under the border does not
        // act on it.
        if (!controller->resizeBegin(edges, global))
            m_resizing = controller->isResizingManually();
        return true;
    }
    return false;
}

} // namespace quillmark
