#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

namespace quillmark::webview {

// A 44-px round button over the page: the blue diagonal gradient, a soft
// black shadow, a white icon glyph.
class RoundButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 44;
    RoundButton(char16_t glyph, const QString &tooltip, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kDiameter + 8, kDiameter + 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char16_t m_glyph;
};

// The thin bar over the page while it loads: the share loaded when known,
// else a sliding stripe.
class LoadingBar : public QWidget {
    Q_OBJECT
public:
    explicit LoadingBar(QWidget *parent = nullptr);
    void setProgress(int percent); // 0..100; 0 shows the sliding stripe
    QSize sizeHint() const override { return {100, 5}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_percent = 0;
    int m_phase = 0;
    QTimer m_slide;
};

} // namespace quillmark::webview
