#include "ui/see_through.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#ifdef QUILLMARK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace quillmark::ui {

namespace {

#ifdef QUILLMARK_HAVE_XCB
// The screen number of the display the program talks to (":0.1" is 1).
int displayScreen()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype dot = display.lastIndexOf(QLatin1Char('.'));
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int screen = dot > colon ? display.mid(dot + 1).toInt(&ok) : 0;
    return ok ? screen : 0;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool x11Composites()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreen());
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return true;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false; // nobody ever claimed it
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    return owned;
}
#endif

// Paints, under everything the window paints itself, the part of its
// owner's window that it covers, taken when it is shown or moved.
class Backdrop : public QObject {
public:
    explicit Backdrop(QWidget *window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            m_stale = true; // taken at the next paint, once the window has settled
            break;
        case QEvent::Move:
            // A move alone repaints nothing: the window would go on showing
            // what lay behind it at its old place.
            m_stale = true;
            m_window->update();
            break;
        case QEvent::Paint:
            if (m_stale && !m_taking)
                takeSnapshot();
            if (!m_snapshot.isNull()) {
                // Painting here, inside the window's own paint event, comes
                // before its paintEvent draws over it.
                QPainter painter(m_window);
                painter.drawPixmap(0, 0, m_snapshot);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void takeSnapshot()
    {
        m_stale = false;
        QWidget *owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible()) {
            m_snapshot = QPixmap();
            return;
        }
        // Rendering the owner hands pending moves to its children, this
        // window among them: that must not start another snapshot.
        m_taking = true;
        const QRect covered(owner->mapFromGlobal(m_window->mapToGlobal(QPoint(0, 0))), m_window->size());
        m_snapshot = owner->grab(covered);
        m_taking = false;
    }

    QPointer<QWidget> m_window;
    QPixmap m_snapshot;
    bool m_stale = true;
    bool m_taking = false;
};

} // namespace

bool screenComposites()
{
#ifdef QUILLMARK_HAVE_XCB
    // Asked each time (two round trips): a compositor may start or stop
    // while the program runs.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11Composites();
#endif
    return true;
}

void makeSeeThrough(QWidget *window, Compositing compositing)
{
    const bool composites =
        compositing == Compositing::detect ? screenComposites() : compositing == Compositing::present;
    if (composites) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    // A window of its own (the help browser's) has nothing of ours behind it
    // to show: it stays opaque in its palette's colour.
    if (!window->parentWidget())
        return;
    window->setAttribute(Qt::WA_NoSystemBackground);
    new Backdrop(window);
}

} // namespace quillmark::ui
