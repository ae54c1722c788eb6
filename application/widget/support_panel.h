#pragma once

#include <QWidget>

class QLabel;

namespace quillmark {

namespace ui {
class ElidedLabel;
class GradientButton;
} // namespace ui

// The one-line call-to-action card the pages place at their bottom: a gradient
// tile with the support picture, a title and subtitle, and the "Connect With
// Us" button. The whole card shows the hand cursor; a click anywhere on it
// does what the button does.
class SupportPanel : public QWidget {
    Q_OBJECT
public:
    SupportPanel(const QString &title, const QString &subtitle, const QString &actionLabel, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QWidget *button() const;

    QSize sizeHint() const override;
    // Floats the panel over the bottom of its parent page: 90 % of the page's
    // width, centred, 12 pixels above its bottom edge. Call on resize and show.
    void placeAtBottom();

Q_SIGNALS:
    void connectRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ui::ElidedLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QWidget *m_button;
};

// Shows the support contact (the e-mail address of the deployment settings)
// in a small navy dialog, as the Support screen of the settings shows it.
void showSupportContact(QWidget *parent);

} // namespace quillmark
