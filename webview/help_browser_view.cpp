/*
 * Shows a web page inside a widget, with a spinner until the first page arrives, an error state
 * with retry, floating scroll and back buttons, and gated downloads. Construction builds the
 * widgets and starts _initWebview, which creates the profile, page and engine view and hands the
 * start address to openAddress. From there the engine's load signals drive everything:
 * onLoadingChanged or the load limit timer ends an attempt in showPage or showLoadError. The flags
 * _isInitialized and m_attempting, together with the stack's current widget, decide what reloading
 * and the buttons may do. The coroutines can outlive the view, so they hold a QPointer to it and
 * check it after waiting.
 */
#include "help_browser_view.h"

#include "app/data/network/host_resolver.h"
#include "base/deployment_settings.h"
#include "base/logging.h"
#include "base/signal_gate.h"
#include "support_web/accent_dialog.h"
#include "support_web/download_names.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/spinner.h"
#include "web_page.h"
#include "web_view_widgets.h"
#include "widget/SupportSectionWebView.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace quillmark::webview {

namespace {

// Pixels scrolled per step; the up button passes it negated.
constexpr int kScrollDistance = 400;

// The deployment's verification host, resolved within 4 seconds.
QCoro::Task<bool> resolveVerificationHost()
{
    // The resolver is owned by the coroutine's frame, so it lives until the awaited lookup has
    // ended.
    const std::unique_ptr<HostResolver> resolver = makeSystemHostResolver();
    co_return co_await resolvesWithin(*resolver, nullptr, DeploymentSettings::current().connectivityVerifyHost(),
                                      std::chrono::seconds(4));
}

} // namespace

HelpBrowserView::HelpBrowserView(QUrl startAddress, QWidget *parent)
    : HelpBrowserView(std::move(startAddress), Options{}, parent)
{
}

// m_downloadGate is initialized from m_options, so m_options has to stay declared before it in the
// class. The parameter has been moved from by the time the body runs, which is why the body reads
// m_options throughout.
HelpBrowserView::HelpBrowserView(QUrl startAddress, Options options, QWidget *parent)
    : QWidget(parent), m_startAddress(std::move(startAddress)), m_options(std::move(options)),
      m_downloadGate(m_options.downloadLimits)
{
    // Gaps in the options are filled before m_downloads is built, because it is given both the
    // network check and the folder.
    if (!m_options.hasNetwork)
        m_options.hasNetwork = resolveVerificationHost;
    if (m_options.downloadsFolder.isEmpty())
        m_options.downloadsFolder = support_web::downloadsFolder();
    m_downloads = std::make_unique<support_web::WebDownloads>(this, m_options.hasNetwork, m_options.downloadsFolder);

    setObjectName(QStringLiteral("supportSectionWebView"));
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(0);
    m_loadingBar = new LoadingBar(this);
    m_loadingBar->hide();
    outer->addWidget(m_loadingBar);
    // The stack shows one of three pages: the waiting page, the browser page or the error state.
    // The first one added becomes current, so the view opens on the spinner.
    m_stack = new QStackedLayout;
    outer->addLayout(m_stack, 1);

    m_initializing = new QWidget(this);
    auto *waiting = new QVBoxLayout(m_initializing);
    waiting->addStretch(1);
    auto *ring = new ui::Spinner(36, Qt::white, m_initializing);
    waiting->addWidget(ring, 0, Qt::AlignHCenter);
    auto *initText = new QLabel(QStringLiteral("Initializing..."), m_initializing);
    initText->setObjectName(QStringLiteral("initializingText"));
    initText->setTextFormat(Qt::PlainText);
    initText->setFont(ui::textFont(14, 600));
    initText->setStyleSheet(QStringLiteral("color: white;"));
    waiting->addWidget(initText, 0, Qt::AlignHCenter);
    waiting->addStretch(1);
    m_stack->addWidget(m_initializing);

    // The stack holds this outer page, not m_browserFrame itself. Code that switches to the
    // browser must therefore pass m_browserFrame->parentWidget().
    auto *browserPage = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(browserPage);
    pageLayout->setContentsMargins(10, 10, 10, 10);
    m_browserFrame = new QWidget(browserPage);
    auto *frameLayout = new QVBoxLayout(m_browserFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_browserFrame);
    m_stack->addWidget(browserPage);

    m_errorState = new LoadErrorState(this);
    m_stack->addWidget(m_errorState);
    connect(m_errorState, &LoadErrorState::openExternallyRequested, this, &HelpBrowserView::launchingExternal);
    connect(m_errorState, &LoadErrorState::retryRequested, this, &HelpBrowserView::reloadPage);
    // One timer covers a whole load. It starts in openAddress, starts over when the engine reports
    // a load, and is stopped by each way a load can end.
    m_loadLimit.setSingleShot(true);
    m_loadLimit.setInterval(m_options.loadLimit);
    connect(&m_loadLimit, &QTimer::timeout, this, &HelpBrowserView::onLoadTimedOut);

    // These buttons belong to no layout: they float over the page, and placeOverlayButtons
    // positions them. They stay hidden until showPage, since there is nothing to scroll before
    // that.
    m_up = new RoundButton(ui::icons::arrowUpward, QStringLiteral("Scroll up"), this);
    m_down = new RoundButton(ui::icons::arrowDownward, QStringLiteral("Scroll down"), this);
    m_back = new RoundButton(ui::icons::arrowBack, QStringLiteral("Back"), this);
    m_up->setObjectName(QStringLiteral("scrollUpButton"));
    m_down->setObjectName(QStringLiteral("scrollDownButton"));
    m_back->setObjectName(QStringLiteral("backButton"));
    for (RoundButton *button : {m_up, m_down, m_back})
        button->hide();
    wireScrollButton(m_up, -kScrollDistance);
    wireScrollButton(m_down, kScrollDistance);
    connect(m_back, &QAbstractButton::clicked, this, [this] { goBack(); });

    _scrollTimer.setInterval(m_options.scrollRepeat);
    connect(&_scrollTimer, &QTimer::timeout, this, [this] { _scrollBy(_scrollStep); });

    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::META | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The keys work while the focus is in this view or a child of it, which includes the
        // engine's view once that has taken the focus.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &HelpBrowserView::reloadPage);
    }
    setFocus();
    // The coroutine runs at once, up to its first real wait, so it must come last: it uses the
    // stack, the browser frame and the timer set up above. The returned task is dropped, and the
    // coroutine runs on without it.
    _initWebview();
}

HelpBrowserView::~HelpBrowserView()
{
    // Left to QObject, children go in the order they were added, which would delete the profile
    // before the page. The explicit deletes below turn that round.
    _stopContinuousScroll();
    // The page goes before its profile, as the engine requires.
    delete m_browser;
    m_browser = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_profile;
}

// Runs the setup and turns an exception from it into the error state plus a question whether to
// open the page externally. C++ allows no co_await inside a catch block, so the handler just keeps
// the text and the rest happens after it.
QCoro::Task<> HelpBrowserView::_initWebview()
{
    const QPointer<HelpBrowserView> self(this);
    QString failure;
    try {
        co_await initSteps();
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The view may have been destroyed while initSteps was waiting; from here on members are used,
    // so this check has to come first.
    if (!self)
        co_return;
    qCWarning(lcWebView).noquote() << "the browser could not start:" << failure;
    m_attempting = false;
    showLoadError(QStringLiteral("Could not initialize embedded webview.\n") + failure, m_startAddress);
    if (co_await support_web::askOpenExternallyAfterError(this, failure) && self)
        launchingExternal();
}

QCoro::Task<> HelpBrowserView::initSteps()
{
    const QPointer<HelpBrowserView> self(this);
    // An own, off-the-record profile: nothing of the pages (cookies, cache)
    // is kept on disk after the dialog closes.
    m_profile = new QWebEngineProfile(this);
    m_profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true); // the PDF viewer
    m_profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // A window only at the user's gesture, never at a script's whim.
    m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &HelpBrowserView::onEngineDownload);
    m_page = new WebPage(m_profile, this);
    connect(m_page, &WebPage::webMessageReceived, this, &HelpBrowserView::onWebMessage);
    connect(m_page, &WebPage::windowRequested, this, &HelpBrowserView::onWindowRequested);
    // Each load start tells the download gate that a new page begins, whether the load came from
    // openAddress, a link or a reload.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_downloadGate.newPage(); });
    m_browser = new QWebEngineView(m_browserFrame);
    m_browser->setPage(m_page);
    m_browserFrame->layout()->addWidget(m_browser);
    // A load that fails shows the view's own error state, never the engine's page.
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_page->setBackgroundColor(Qt::transparent);

    // Also covers loads the user starts by following links, so these get the time limit too. The
    // bar appears just for loads after the first page; before that the spinner page already shows
    // the waiting.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loadLimit.start();
        setLoading(_isInitialized && !isShowingError());
    });
    // Progress is ignored while the bar is hidden, as during the first load.
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (_loading)
            m_loadingBar->setProgress(percent);
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &HelpBrowserView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &HelpBrowserView::updateCanGoBack);
    connect(m_page, &QWebEnginePage::loadFinished, this, &HelpBrowserView::updateCanGoBack);
    co_await openAddress(m_startAddress);
}

// Makes one attempt at an address: network check, then load. It returns once the load has been
// started, not when it has finished; the result arrives through onLoadingChanged or
// onLoadTimedOut. Exceptions are handled here, so a failing network check gives the error state
// without the dialog of _initWebview.
QCoro::Task<> HelpBrowserView::openAddress(QUrl address)
{
    const QPointer<HelpBrowserView> self(this);
    // While this is set, reloadPage does nothing, so two attempts cannot run side by side. Each
    // path that ends the attempt with the view still alive must clear it, or reloading would stay
    // blocked.
    m_attempting = true;
    m_loadingAddress = address;
    m_stack->setCurrentWidget(_isInitialized ? m_browserFrame->parentWidget() : m_initializing);
    QString failure;
    try {
        // Each round checks the network anew. It ends when the check succeeds, or when the user
        // declines to retry, which leads to the error state.
        while (true) {
            const bool online = co_await m_options.hasNetwork();
            if (!self)
                co_return;
            if (online)
                break;
            // Two outcomes meet here: the user declined, or the view went away during the
            // question. Just the first may touch members, hence the second test of self.
            if (!co_await support_web::askRetryWithoutNetwork(this) || !self) {
                if (self) {
                    m_attempting = false;
                    showLoadError(QStringLiteral("No internet connection. Please check your network and try again."),
                                  address);
                }
                co_return;
            }
        }
        m_page->load(address);
        m_loadLimit.start(); // also when the engine is slow to say it started
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    qCWarning(lcWebView).noquote() << "the page could not be opened:" << failure;
    m_attempting = false;
    showLoadError(failure, address);
}

void HelpBrowserView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // Following the engine's address keeps m_loadingAddress right for links as well, so a
        // timeout names the page that was loading and a retry asks for that one rather than the
        // start page.
        m_loadingAddress = info.url();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A stopped load ends the attempt but switches no page: what is on show stays. After a
        // timeout the error state comes from onLoadTimedOut itself.
        m_loadLimit.stop();
        m_attempting = false;
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loadLimit.stop();
        m_attempting = false;
        showPage();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_loadLimit.stop();
        m_attempting = false;
        // A server's answer with an error status is still the server's page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            // A 404 with its own page, for example, is displayed like a successful load, whereas a
            // host that cannot be reached goes on to the error state below.
            showPage();
            return;
        }
        qCInfo(lcWebView).noquote() << "the page did not load:" << info.url().toDisplayString() << "-"
                                    << info.errorString();
        showLoadError(QStringLiteral("The page could not be loaded (%1).").arg(info.errorString()), info.url());
        return;
    }
}

void HelpBrowserView::onLoadTimedOut()
{
    // Copied before the stop, so that load signals it sets off cannot change which address is
    // reported.
    const QUrl address = m_loadingAddress;
    qCInfo(lcWebView).noquote() << "the page did not finish loading within" << m_options.loadLimit.count()
                                << "ms:" << address.toDisplayString();
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
    m_attempting = false;
    showLoadError(QStringLiteral("The page did not finish loading in time."), address);
}

// Ends a load in the browser page. The order matters: updateCanGoBack reads both the stack's
// current page and _isInitialized, so both are set before it is called. The focus change and the
// initialized signal happen for the first page alone.
void HelpBrowserView::showPage()
{
    setLoading(false);
    m_stack->setCurrentWidget(m_browserFrame->parentWidget());
    m_up->show();
    m_down->show();
    if (_isInitialized) {
        updateCanGoBack();
        return;
    }
    _isInitialized = true;
    updateCanGoBack();
    m_browser->setFocus();
    Q_EMIT initialized();
}

// The overlay buttons float above the whole view and would cover the error state, so they are
// hidden with the switch. updateCanGoBack keeps the back button hidden while the error shows; the
// scroll buttons return with showPage.
void HelpBrowserView::showLoadError(const QString &reason, const QUrl &address)
{
    setLoading(false);
    m_errorState->setFailure(reason, address);
    m_stack->setCurrentWidget(m_errorState);
    for (RoundButton *button : {m_up, m_down, m_back})
        button->hide();
}

bool HelpBrowserView::isShowingError() const
{
    return m_stack->currentWidget() == m_errorState;
}

void HelpBrowserView::setLoading(bool loading)
{
    _loading = loading;
    m_loadingBar->setVisible(loading);
    // The bar is set back to zero as it appears, so it does not start from where the previous load
    // left it.
    if (loading)
        m_loadingBar->setProgress(0);
}

void HelpBrowserView::updateCanGoBack()
{
    // Called on address changes, finished loads and showPage. The flag is kept apart from the
    // button's visibility because goBack falls back on it when the page's script gives no usable
    // answer.
    _canGoBack = m_page && m_page->history()->canGoBack();
    m_back->setVisible(_isInitialized && _canGoBack && !isShowingError());
    placeOverlayButtons();
}

void HelpBrowserView::reloadPage()
{
    // Without a page, setup failed before the engine's page existed and there is nothing to
    // reload, so the address is opened outside instead.
    if (!m_page) {
        launchingExternal();
        return;
    }
    if (m_attempting)
        return; // it ends in the page or the error state
    if (isShowingError() || !_isInitialized) {
        // Over again from the network check: a reload of a page that never
        // came would only fetch the failure anew.
        QCoro::Task<> opening = openAddress(m_loadingAddress.isEmpty() ? m_startAddress : m_loadingAddress);
        Q_UNUSED(opening); // runs on; the view follows the load
        return;
    }
    // A page is on show, so the engine's own reload is enough. It does not set m_attempting, and a
    // further request during it reaches the engine again.
    m_page->triggerAction(QWebEnginePage::Reload);
}

bool HelpBrowserView::launchingExternal()
{
    // Opens the address the view was created with, even if the user has since followed links to
    // another page.
    return quillmark::SupportSectionWebView::launchingExternal(m_startAddress);
}

// Accepts JSON objects with a "type" of "gesture" or "download" and silently drops anything else,
// including malformed JSON and a download whose "url" is not a string. {"type":"gesture"} merely
// informs the gate; a download still has to pass it in requestDownload.
void HelpBrowserView::onWebMessage(const QString &message)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("gesture"))
        m_downloadGate.noteGesture();
    else if (type == QLatin1String("download") && object.value(QStringLiteral("url")).isString())
        requestDownload(QUrl(object.value(QStringLiteral("url")).toString()), "link");
}

void HelpBrowserView::onEngineDownload(QWebEngineDownloadRequest *download)
{
    // Files the engine itself would save (an attachment, say) take the same
    // way as the page's download links: safe name, no overwriting.
    const QUrl address = download->url();
    // The engine's own transfer is dropped, and the address, read beforehand, is fetched again by
    // m_downloads.
    download->cancel();
    requestDownload(address, "served file");
}

// No second window is opened: a download link goes through the gate, and any other address
// replaces the page in this view.
void HelpBrowserView::onWindowRequested(const QUrl &address)
{
    if (support_web::isDownloadLink(address))
        requestDownload(address, "window");
    else if (m_page)
        m_page->load(address);
}

// The common way for page links, served files and requested windows, so the gate's limits apply to
// them together. A refusal is logged and signalled with its reason, and nothing is fetched; origin
// serves the log alone.
void HelpBrowserView::requestDownload(const QUrl &address, const char *origin)
{
    if (const std::optional<QString> refusal = m_downloadGate.refusal()) {
        qCInfo(lcWebView).noquote() << "not downloaded (" << origin << "):" << address.toDisplayString() << "-"
                                    << *refusal;
        Q_EMIT downloadRefused(address, *refusal);
        return;
    }
    m_downloads->handleDownloadFromWeb(address);
}

QCoro::Task<QVariant> HelpBrowserView::runScript(QString source)
{
    if (!m_page)
        co_return QVariant();
    // The script may answer after the wait has given up and this frame is gone. The answer is
    // therefore shared with the callback, and the gate is reached through a QPointer that turns
    // null with it.
    auto answer = std::make_shared<QVariant>();
    SignalGate done;
    const QPointer<SignalGate> doneAlive(&done);
    m_page->runJavaScript(source, [answer, doneAlive](const QVariant &value) {
        *answer = value;
        if (doneAlive)
            doneAlive->open();
    });
    // Waits at most 2 seconds. Without an answer by then the result is an invalid QVariant, which
    // callers must tell apart from a real value.
    co_await done.wait(std::chrono::seconds(2));
    co_return *answer;
}

void HelpBrowserView::_scrollBy(int dy)
{
    if (!_isInitialized || !m_page)
        return;
    m_page->runJavaScript(QStringLiteral("window.scrollBy({top: %1, left: 0, behavior: 'smooth'});").arg(dy));
}

void HelpBrowserView::_startContinuousScroll(int dy)
{
    // The first step is taken at once and the timer adds the others, so scrolling does not pause
    // for one interval at the start. The step is stored because the timer's handler has no other
    // way to know the direction.
    _scrollTimer.stop();
    _scrollStep = dy;
    _scrollBy(dy);
    _scrollTimer.start();
}

void HelpBrowserView::_stopContinuousScroll()
{
    _scrollTimer.stop();
}

void HelpBrowserView::wireScrollButton(RoundButton *button, int dy)
{
    // A tap scrolls once; holding the button scrolls on until it is released.
    auto *hold = new QTimer(button);
    hold->setSingleShot(true);
    hold->setInterval(m_options.longPress);
    connect(hold, &QTimer::timeout, this, [this, dy] { _startContinuousScroll(dy); });
    connect(button, &QAbstractButton::pressed, hold, qOverload<>(&QTimer::start));
    connect(button, &QAbstractButton::released, this, [this, hold, dy] {
        // A single-shot timer is inactive once it has fired. Still active at release therefore
        // means a tap: it is cancelled and one step of 400 pixels is made. Otherwise continuous
        // scrolling has begun and has to be stopped.
        if (hold->isActive()) {
            hold->stop();
            _scrollBy(dy);
        } else {
            _stopContinuousScroll();
        }
    });
}

// Asks the page for its history length first, as scripts can add entries there. With more than one
// entry it goes back through the engine if that can, else through the page's own history.back().
QCoro::Task<> HelpBrowserView::goBack()
{
    const QPointer<HelpBrowserView> self(this);
    if (_isInitialized && m_page) {
        const QVariant length = co_await runScript(QStringLiteral("window.history.length"));
        if (!self || !m_page)
            co_return;
        bool isNumber = false;
        const double entries = length.toDouble(&isNumber);
        qCDebug(lcWebView) << "back: the page's history holds" << length
                           << "entries; the view can go back:" << m_page->history()->canGoBack();
        // A length of 1, or no number because the script did not answer in time, falls through to
        // the decision by _canGoBack below.
        if (isNumber && entries > 1) {
            if (m_page->history()->canGoBack())
                m_page->triggerAction(QWebEnginePage::Back);
            else
                m_page->runJavaScript(QStringLiteral("history.back();"));
            co_return;
        }
    }
    if (!m_page)
        co_return;
    if (_canGoBack)
        m_page->triggerAction(QWebEnginePage::Back);
    else
        m_page->runJavaScript(QStringLiteral("history.back();"));
}

void HelpBrowserView::placeOverlayButtons()
{
    // The frame sits inside nested layouts, so its corner is mapped to this view's coordinates, in
    // which the buttons are placed. For a frame at (22, 22) of 1000 by 600 and buttons 40 wide and
    // high, up lands at (501, 26) and down at (501, 577).
    const QRect area(m_browserFrame->mapTo(this, QPoint(0, 0)), m_browserFrame->size());
    const int half = m_up->width() / 2;
    m_up->move(area.center().x() - half, area.top() + 4);
    m_down->move(area.center().x() - half, area.bottom() - m_down->height() - 4);
    m_back->move(area.left() + 12, area.top() + 4);
    for (RoundButton *button : {m_up, m_down, m_back})
        button->raise();
}

void HelpBrowserView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout moves the overlay buttons, so without this call they would stay at their old
    // places when the view changes size.
    placeOverlayButtons();
}

} // namespace quillmark::webview
