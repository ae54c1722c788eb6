#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace quillmark::ui {
class GradientButton;
}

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

// Where the page would be when it could not be shown: "WebView error", why,
// the address, and the two ways on, "Open externally" and "Retry". Texts from
// outside (addresses, the engine's error texts) are shown as plain text.
class LoadErrorState : public QWidget {
    Q_OBJECT
public:
    explicit LoadErrorState(QWidget *parent = nullptr);
    void setFailure(const QString &reason, const QUrl &address);
    QString reason() const;
    QAbstractButton *openExternallyButton() const;
    QAbstractButton *retryButton() const;

Q_SIGNALS:
    void openExternallyRequested();
    void retryRequested();

private:
    QLabel *m_reason;
    QLabel *m_address;
    ui::GradientButton *m_openExternally;
    ui::GradientButton *m_retry;
};

} // namespace quillmark::webview
