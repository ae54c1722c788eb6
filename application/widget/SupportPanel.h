#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;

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

    // Floats the panel over the bottom of `page`: 90 % of the page's width,
    // centred, 12 pixels above its bottom edge, kept there as the page
    // resizes. Under the content of `scroller`, the page's scrolling body, it
    // leaves room for itself, so the page's last content can always be
    // scrolled into view above the panel, at every window size.
    void attachTo(QWidget *page, QScrollArea *scroller);
    // The room under a page's content: the panel, its margin and a gap.
    int roomBelow() const;

Q_SIGNALS:
    void connectRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Places the panel and the room now (attachTo keeps doing it by itself).
    void placeAtBottom();

private:
    QPointer<QScrollArea> m_scroller;
    ui::ElidedLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QWidget *m_button;
};

// Shows the support contact (the e-mail address of the deployment settings)
// in a small navy dialog, as the Support screen of the settings shows it.
void showSupportContact(QWidget *parent);

} // namespace quillmark
