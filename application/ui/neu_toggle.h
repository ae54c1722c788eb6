#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace quillmark::ui {

// A 54 × 30 px switch. It holds no value of its own: a click, or Space or
// Enter pressed while it has the focus, asks for the other value
// (toggleRequested), and the owner answers with setValue. Between the two
// looks it moves with an ease-out animation. Accessibility sees a toggle
// button: a checkable button, checked while on.
class NeuToggle : public QWidget {
    Q_OBJECT
public:
    struct Colours {
        QColor active;
        QColor inactive;
        QColor thumb;
    };

    NeuToggle(const QString &accessibleName, Colours colours, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool on);
    // How long the switch takes between its looks (220 ms; tests use 0).
    void setAnimationDuration(int ms) { m_motion.setDuration(ms); }
    bool isHovered() const { return m_hovered; }
    // 0 while off, 1 while on, in between as it moves.
    qreal position() const { return m_position; }

    QSize sizeHint() const override { return size(); }

Q_SIGNALS:
    void toggleRequested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintTrack(QPainter &painter, const QRectF &track) const;
    void paintThumb(QPainter &painter, const QRectF &track) const;

    Colours m_colours;
    bool m_value = false;
    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_position = 0;
    QVariantAnimation m_motion;
};

} // namespace quillmark::ui
