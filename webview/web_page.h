#pragma once

#include <QWebEnginePage>

namespace quillmark::webview {

// The embedded page. Every document gets two scripts at its creation: the
// page adapter (drop-down lists, overlay lists, wheel) in the page's own
// world, and the download-link catcher in a world of its own. That one talks
// to the host in console lines marked with this page's secret prefix, which
// the page's own scripts never see, so nothing they write reaches the host.
// Permission requests are refused; a page's new windows come to the host as
// addresses, so nothing escapes the dialog.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

Q_SIGNALS:
    // A message of the download-link script: {"type":"gesture"} for the
    // user's click or key, {"type":"download","url":…} for a download link
    // the user clicked.
    void webMessageReceived(const QString &message);
    // The first http(s) address of a window the page opened.
    void windowRequested(const QUrl &address);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void installScripts();
    void denyPermission(const QUrl &origin, Feature feature);

    const QString m_channelPrefix;
};

} // namespace quillmark::webview
