#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

namespace quillmark {

// Moves, resizes, maximises and restores a frameless top-level window. Each
// operation asks the window system first (QWindow::startSystemMove / Resize,
// showMaximized); when there is no window manager to do it (CI, a bare X
// server), the controller does the same work itself.
class WindowController : public QObject {
    Q_OBJECT
public:
    // The controller of `widget`'s top-level window, created on first use.
    static WindowController *of(QWidget *widget);

    explicit WindowController(QWidget *window);

    QWidget *window() const { return m_window; }

    // Dragging: begin on the press (or the start of a pan); moves arrive while
    // the button is held. Returns true when the window system runs the move.
    // A maximised window is restored under the pointer first.
    bool beginMove(QPoint globalPress);
    void moveTo(QPoint globalPos);
    bool resizeBegin(Qt::Edges edges, QPoint globalPress);
    void resizeTo(QPoint globalPos);
    void endGesture();
    bool isMovingManually() const { return m_gesture == Gesture::Move; }
    bool isResizingManually() const { return m_gesture == Gesture::Resize; }

    bool isMaximized() const;
    void toggleMaximizeRestore();
    void minimize();
    void close();

    // How long to give a window manager to maximise before doing it ourselves.
    void setMaximizeGraceMs(int ms) { m_maximizeGraceMs = ms; }

Q_SIGNALS:
    void maximizedChanged(bool maximized);

private:
    enum class Gesture { None, Move, Resize };
    void maximizeManually();
    void restoreUnder(QPoint globalPress);

    QPointer<QWidget> m_window;
    int m_maximizeGraceMs = 150;
    Gesture m_gesture = Gesture::None;
    Qt::Edges m_edges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    bool m_manuallyMaximized = false;
    QRect m_restoreGeometry;
};

// Lets the user resize a frameless window by its edges: over a border a few
// pixels wide the pointer shows the resize cursor and a press starts a resize.
class EdgeResizer : public QObject {
    Q_OBJECT
public:
    explicit EdgeResizer(QWidget *window, int borderWidth = 6);
    ~EdgeResizer() override;

    // The edges a point (in window coordinates) touches.
    static Qt::Edges edgesAt(QPoint pos, QSize windowSize, int borderWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCursor(Qt::Edges edges);

    QPointer<QWidget> m_window;
    int m_border;
    bool m_cursorOverridden = false;
    bool m_resizing = false;
};

} // namespace quillmark
