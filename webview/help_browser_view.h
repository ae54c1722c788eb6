#pragma once

#include "support_web/download_gate.h"
#include "support_web/web_downloads.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace quillmark::ui {
class Spinner;
}

namespace quillmark::webview {

class WebPage;
class RoundButton;
class LoadingBar;
class LoadErrorState;

// The view of the help browser's dialog, in the helper program that
// SupportSectionWebView::showAsDialog starts: one web page, "Initializing..."
// until the engine is ready and the start address loaded, then the page with
// a loading bar, scroll buttons and (when there is a page to go back to) a
// back button. Ctrl+R and Meta+R reload. A page that cannot be shown (no
// network, a load that fails or does not finish in time) gives way to the
// "WebView error" state, with "Open externally" and "Retry"; the engine's own
// error pages are never shown. Files the page offers for download
// go to the Downloads folder: a download link the user clicks, or a file the
// page serves right after the user's click or key; a page's scripts start
// none by themselves.
class HelpBrowserView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Whether the internet is reachable; the default resolves the
        // deployment's verification host within 4 seconds.
        support_web::WebDownloads::NetworkCheck hasNetwork;
        QString downloadsFolder; // empty: the user's Downloads folder
        std::chrono::milliseconds longPress{450};
        std::chrono::milliseconds scrollRepeat{120};
        // How long a page may take to finish loading before the view gives up on it.
        std::chrono::milliseconds loadLimit{45000};
        support_web::DownloadGateLimits downloadLimits;
    };

    explicit HelpBrowserView(QUrl startAddress, QWidget *parent = nullptr);
    HelpBrowserView(QUrl startAddress, Options options, QWidget *parent = nullptr);
    ~HelpBrowserView() override;

    void reloadPage();
    bool launchingExternal();

    bool isInitialized() const { return _isInitialized; }
    bool canGoBack() const { return _canGoBack; }
    bool isLoading() const { return _loading; }
    // The "WebView error" state is shown in place of the page.
    bool isShowingError() const;
    LoadErrorState *errorState() const { return m_errorState; }
    QWebEngineView *browser() const { return m_browser; }
    WebPage *page() const { return m_page; }
    support_web::WebDownloads &downloads() { return *m_downloads; }
    RoundButton *upButton() const { return m_up; }
    RoundButton *downButton() const { return m_down; }
    RoundButton *backButton() const { return m_back; }
    bool isScrollingContinuously() const { return _scrollTimer.isActive(); }

    // The back button's action.
    QCoro::Task<> goBack();
    void _scrollBy(int dy);
    void _startContinuousScroll(int dy);
    void _stopContinuousScroll();

Q_SIGNALS:
    void initialized();
    // A download the page asked for and did not get, and why.
    void downloadRefused(const QUrl &address, const QString &reason);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> _initWebview();
    QCoro::Task<> initSteps();
    // Checks the network, then loads `address`; the page, or the error state,
    // follows from how the load ends.
    QCoro::Task<> openAddress(QUrl address);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onLoadTimedOut();
    void showPage();
    void showLoadError(const QString &reason, const QUrl &address);
    void onWebMessage(const QString &message);
    void onEngineDownload(QWebEngineDownloadRequest *download);
    void onWindowRequested(const QUrl &address);
    // Starts the download when the gate lets it through.
    void requestDownload(const QUrl &address, const char *origin);
    void setLoading(bool loading);
    void updateCanGoBack();
    void placeOverlayButtons();
    void wireScrollButton(RoundButton *button, int dy);
    QCoro::Task<QVariant> runScript(QString source);

    QUrl m_startAddress;
    Options m_options;
    QWebEngineProfile *m_profile = nullptr;
    WebPage *m_page = nullptr;
    QWebEngineView *m_browser = nullptr;
    QWidget *m_browserFrame = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_initializing = nullptr;
    LoadErrorState *m_errorState = nullptr;
    LoadingBar *m_loadingBar = nullptr;
    RoundButton *m_up = nullptr;
    RoundButton *m_down = nullptr;
    RoundButton *m_back = nullptr;
    std::unique_ptr<support_web::WebDownloads> m_downloads;
    support_web::DownloadGate m_downloadGate;

    bool _isInitialized = false;
    bool _canGoBack = false;
    bool _loading = false;
    bool m_attempting = false; // a network check or load is under way
    QUrl m_loadingAddress;     // what the last attempt loads, for Retry
    QTimer m_loadLimit;
    QTimer _scrollTimer;
    int _scrollStep = 0;
};

} // namespace quillmark::webview
