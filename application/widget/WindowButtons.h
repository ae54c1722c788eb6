#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace quillmark {

// One window button of the title strip: a 42 x 28 box with curved corners, the
// icon centred, a background only while the pointer is over it.
class WindowButton : public QAbstractButton {
    Q_OBJECT
public:
    WindowButton(char16_t glyph, qreal iconPixelSize, QColor iconColour, QColor hoverColour, const QString &tooltip,
                 QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    void setGlyph(char16_t glyph);
    QSize sizeHint() const override { return {50, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    char16_t m_glyph;
    qreal m_iconSize;
    QColor m_iconColour;
    QColor m_hoverColour;
    bool m_hovered = false;
};

// The row at the right end of the title strip: the leaf that opens the
// paper-saving tips, then minimise, maximise / restore and close, standing in
// for the system's caption buttons.
class WindowButtons : public QWidget {
    Q_OBJECT
public:
    explicit WindowButtons(QWidget *parent = nullptr);

    WindowButton *tipsButton() const { return m_tips; }
    WindowButton *minimizeButton() const { return m_minimize; }
    WindowButton *maximizeButton() const { return m_maximize; }
    WindowButton *closeButton() const { return m_close; }

    // Opens the paper-saving tips over the window (a new dialog each time).
    void openTips();

private:
    void _minimize();
    void _toggleMaximizeRestore();
    void _close();

    WindowButton *m_tips;
    WindowButton *m_minimize;
    WindowButton *m_maximize;
    WindowButton *m_close;
};

} // namespace quillmark
