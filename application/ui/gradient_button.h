#pragma once

#include <QAbstractButton>
#include <QColor>

namespace quillmark::ui {

// A primary button: white bold text (and an optional icon glyph) on the blue
// diagonal gradient, curved corners, a soft shadow. Disabled, it is drawn at
// 60 % opacity and does not react.
class GradientButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GradientButton(const QString &text, char16_t icon = 0, QWidget *parent = nullptr);

    void setTextPixelSize(int pixels, int weight = 700);
    void setRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    void setGreen(bool green)
    {
        m_green = green;
        update();
    }
    // Shows only the icon (the text becomes the tooltip), where room is short.
    void setIconOnly(bool iconOnly);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_icon;
    int m_pixels = 14;
    int m_weight = 700;
    qreal m_radius = 10;
    bool m_green = false;
    bool m_iconOnly = false;
};

// An on/off switch: a rounded track with the blue gradient when on, a white thumb.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {54, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillmark::ui
