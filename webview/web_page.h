#pragma once

#include <QWebEnginePage>

namespace quillmark::webview {

// The prefix that marks a console line as a message for the host.
QString hostMessagePrefix();

// The scripts every document gets at its creation: the host's message
// channel, the page adapter (drop-down lists, overlay lists, wheel) and the
// download-link catcher, in that order.
void installPageScripts(QWebEnginePage &page);

// The embedded page: page scripts reach the host through the console
// channel; permission requests are refused; a page's new windows open in this
// page, so nothing escapes the dialog.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

Q_SIGNALS:
    // A message a page script posted through window.chrome.webview.postMessage.
    void webMessageReceived(const QString &message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void denyPermission(const QUrl &origin, Feature feature);
};

} // namespace quillmark::webview
