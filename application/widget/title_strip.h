#pragma once

#include <QWidget>

namespace quillmark {

class WindowButtons;

// The product header: a 145-pixel gap, the logo (40 x 40), a 16-pixel gap and
// "Quillmark" in white, 16 px, weight 800, with a soft dark shadow.
class PremiumHeader : public QWidget {
    Q_OBJECT
public:
    explicit PremiumHeader(QWidget *parent = nullptr);
};

// The home window's own title strip, 48 pixels high: the product header centred
// in the space left of the window buttons. A drag anywhere on it moves the
// window; a double click maximises or restores it. Its children keep their input.
class TitleStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    explicit TitleStrip(QWidget *parent = nullptr);

    WindowButtons *windowButtons() const { return m_buttons; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void startWindowDrag(QPoint globalPress);

    WindowButtons *m_buttons;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressGlobal;
};

} // namespace quillmark
