#pragma once

#include <QUrl>
#include <QWidget>

class QAbstractButton;

namespace quillmark::support_web {
class Marquee;
}

namespace quillmark::webview {

class HelpBrowserView;

// The help browser's dialog: an accent panel (corner radius 16, two soft
// shadows) with the "Global Forest Watch" header, the credit line sweeping
// through its colours, refresh and close buttons, and the page in a light
// blue box. It opens fading in while growing from 98 % to its full size.
class SupportWebDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShadow = 24; // room around the panel for its shadows

    SupportWebDialog(HelpBrowserView *view, QWidget *parent = nullptr);

    // The panel's size and place for an owner window (0 insets on a desktop):
    // 90 % of its size, at most 1000 x 720, never larger than the window
    // less 24 px; centred on it.
    static QRect panelGeometry(const QRect &ownerWindow);
    // The window geometry that holds the panel and its shadows.
    void placeOver(const QRect &ownerWindow);
    void openAnimated();

    HelpBrowserView *view() const { return m_view; }
    support_web::Marquee *marquee() const { return m_marquee; }
    QAbstractButton *refreshButton() const { return m_refresh; }
    QAbstractButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpBrowserView *m_view;
    support_web::Marquee *m_marquee;
    QAbstractButton *m_refresh;
    QAbstractButton *m_close;
};

} // namespace quillmark::webview
