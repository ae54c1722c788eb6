// The help browser's page view with the real browser engine under Xvfb,
// against pages served on loopback: which links go to the Downloads folder,
// what lands there, and the view's own controls.

#include "help_browser_view.h"
#include "local_http_server.h"
#include "pdf_files.h"
#include "support_web/accent_dialog.h"
#include "support_web_dialog.h"
#include "test_support.h"
#include "ui/app_theme.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "web_page.h"
#include "web_view_widgets.h"
#include "webview_test_main.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEngineView>

using namespace quillmark;
using quillmark::test::LocalHttpServer;
using webview::HelpBrowserView;

namespace {

QByteArray linksPage()
{
    QByteArray longOptions;
    for (int i = 0; i < 15; ++i)
        longOptions += "<option>" + QByteArray::number(i) + "</option>";
    return R"html(<!doctype html><html><head><title>links</title></head>
<body style="height: 3000px">
<a id="exe" href="/files/setup.EXE?x=1">installer</a>
<a id="zip" href="/files/archive.zip"><span id="zipInner">archive</span></a>
<a id="html" href="/other.html">another page</a>
<a id="pdf" href="/doc.pdf">a document</a>
<a id="missing" href="/files/missing.exe">gone</a>
<a id="evil" href="/files/..%2F..%2Fevil.exe">sneaky</a>
<button id="openDownload" onclick="window.open('/files/popup.msi')">open</button>
<button id="openPage" onclick="window.open('/other.html')">open page</button>
<select id="long">)html"
        + longOptions + R"html(</select>
<select id="short"><option>a</option><option>b</option><option>c</option></select>
</body></html>)html";
}

} // namespace

class TestSupportWebView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ui::loadBundledFonts();
        QString pdfPath = m_folder.filePath(QStringLiteral("source.pdf"));
        QVERIFY(test::writeNumberedPdf(pdfPath, 1));
        QFile pdf(pdfPath);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray pdfBytes = pdf.readAll();
        pdf.remove();
        m_downloads = m_folder.filePath(QStringLiteral("Downloads"));

        m_server.route("/page.html", LocalHttpServer::Reply{200, "text/html", linksPage()});
        m_server.route("/other.html", LocalHttpServer::Reply{200, "text/html", "<html><body>other</body></html>"});
        m_server.route("/doc.pdf", LocalHttpServer::Reply{200, "application/pdf", pdfBytes});
        m_server.route("/files/setup.EXE?x=1", LocalHttpServer::Reply{200, "application/octet-stream", "EXE"});
        m_server.route("/files/archive.zip", LocalHttpServer::Reply{200, "application/zip", "NEW ZIP"});
        m_server.route("/files/popup.msi", LocalHttpServer::Reply{200, "application/octet-stream", "MSI"});
        m_server.route("/files/missing.exe", LocalHttpServer::Reply{404, "text/html", "not here"});
        m_server.route("/files/..%2F..%2Fevil.exe", LocalHttpServer::Reply{200, "application/octet-stream", "EVIL"});
        m_server.route("/files/sneaky.zip", LocalHttpServer::Reply{200, "application/zip", "SNEAKY"});

        HelpBrowserView::Options options;
        options.hasNetwork = []() -> QCoro::Task<bool> { co_return true; };
        options.downloadsFolder = m_downloads;
        m_view = new HelpBrowserView(QUrl(m_server.baseUrl().toString() + "/page.html"), options);
        // In its dialog, as the helper program shows it.
        m_dialog = std::make_unique<webview::SupportWebDialog>(m_view);
        m_dialog->placeOver(QRect(0, 0, 1280, 900));
        m_dialog->show();
        QVERIFY(m_view->findChild<QLabel *>("initializingText"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isInitialized(), 90000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), 30000);
    }

    void cleanupTestCase()
    {
        m_dialog.reset(); // the page and its profile go before the application
    }

    void init() { loadPage(); }

    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<support_web::AccentDialog *>(widget))
                dialog->deleteLater();
        QCoreApplication::processEvents();
    }

    // Installer and archive links the user clicks (also on an element inside
    // the link, or a button that opens one in a window) go to the Downloads
    // folder; the page stays where it is.
    void downloadLinksAreIntercepted_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("setup.EXE?x=1") << "exe"
                                       << "/files/setup.EXE?x=1"
                                       << "setup.EXE" << QByteArray("EXE");
        QTest::newRow("inside the link") << "zipInner"
                                         << "/files/archive.zip"
                                         << "archive.zip" << QByteArray("NEW ZIP");
        QTest::newRow("window.open") << "openDownload"
                                     << "/files/popup.msi"
                                     << "popup.msi" << QByteArray("MSI");
        QTest::newRow("encoded separators") << "evil"
                                            << "/files/..%2F..%2Fevil.exe"
                                            << "evil.exe" << QByteArray("EVIL");
    }
    void downloadLinksAreIntercepted()
    {
        QFETCH(QString, element);
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QSignalSpy finished(&m_view->downloads(), &support_web::WebDownloads::finished);
        clickWithMouse(element);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QCOMPARE(finished.first().at(1).toString(), QDir(m_downloads).filePath(fileName));
        QFile file(QDir(m_downloads).filePath(fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        QCOMPARE(m_view->page()->url().path(), QStringLiteral("/page.html"));
        // Nothing outside the Downloads folder.
        QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("evil.exe"))));
        QTRY_VERIFY(test::findVisibleTopLevel<support_web::AccentDialog>("downloadCompleteDialog"));
        QVERIFY(!m_view->isShowingError());
    }

    // The same archive again: the first file stays, the second gets a number.
    void aSecondDownloadOfTheSameNameIsNumbered()
    {
        QSignalSpy finished(&m_view->downloads(), &support_web::WebDownloads::finished);
        clickWithMouse(QStringLiteral("zip"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().at(1).toString(), QDir(m_downloads).filePath(QStringLiteral("archive (1).zip")));
        QVERIFY(QFileInfo::exists(QDir(m_downloads).filePath(QStringLiteral("archive.zip"))));
    }

    void aServerErrorIsReported()
    {
        QSignalSpy finished(&m_view->downloads(), &support_web::WebDownloads::finished);
        clickWithMouse(QStringLiteral("missing"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Download failed: Exception: Server returned 404"));
        support_web::AccentDialog *failed = nullptr;
        QTRY_VERIFY((failed = test::findVisibleTopLevel<support_web::AccentDialog>("downloadFailedDialog")));
        QCOMPARE(failed->message()->text(), QStringLiteral("Download failed: Exception: Server returned 404"));
    }

    // A page's own scripts start no download: not through a channel to the
    // host (there is none they can reach, and console lines that imitate it
    // are only lines), not through windows (none opens without the user), not
    // by clicking links themselves or serving a file unasked. A click of the
    // user's still works after all of that.
    void pageScriptsStartNoDownloads()
    {
        QSignalSpy started(&m_view->downloads(), &support_web::WebDownloads::started);
        QSignalSpy refused(m_view, &HelpBrowserView::downloadRefused);
        evaluate(QStringLiteral(R"js(
            (function () {
              var ask = function (url) { return JSON.stringify({ type: 'download', url: url }); };
              for (var i = 0; i < 300; ++i) {
                var url = location.origin + '/files/pushed' + i + '.zip';
                try { window.chrome.webview.postMessage(ask(url)); } catch (e) { }
                console.debug('⁣quillmark-host:' + ask(url));
                console.debug('⁣quillmark-host:' + JSON.stringify({ type: 'gesture' }));
                window.open('/files/popup' + i + '.msi');
              }
              var link = document.createElement('a');
              link.href = '/files/sneaky.zip';
              document.body.appendChild(link);
              link.click();
              return 0;
            })())js"));
        const auto refusedSneaky = [&refused] {
            return std::any_of(refused.begin(), refused.end(), [](const QList<QVariant> &arguments) {
                return arguments.at(0).toUrl().path() == QLatin1String("/files/sneaky.zip");
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(refusedSneaky() || !started.isEmpty(), 30000);
        QCOMPARE(started.size(), 0);
        QVERIFY(!m_view->isShowingError()); // a file the page served is no failed page

        QSignalSpy finished(&m_view->downloads(), &support_web::WebDownloads::finished);
        clickWithMouse(QStringLiteral("exe"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().at(0).toUrl().path(), QStringLiteral("/files/setup.EXE"));
        QCOMPARE(m_view->page()->url().path(), QStringLiteral("/page.html"));
    }

    // Pages and documents open in the view as usual, and the back button
    // appears once there is a page to go back to.
    // Clicked with the mouse, as a user does: the engine skips history
    // entries a script made without a user's gesture when going back.
    void otherLinksNavigate_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("path");
        QTest::newRow("window.open of a page") << "openPage"
                                               << "/other.html";
        QTest::newRow("page.html") << "html"
                                   << "/other.html";
        QTest::newRow("PDF") << "pdf"
                             << "/doc.pdf";
    }
    void otherLinksNavigate()
    {
        QFETCH(QString, element);
        QFETCH(QString, path);
        QSignalSpy started(&m_view->downloads(), &support_web::WebDownloads::started);
        clickWithMouse(element);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->page()->url().path(), path, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), 30000);
        QCOMPARE(started.size(), 0);
        QTRY_VERIFY(m_view->canGoBack());
        QVERIFY(m_view->backButton()->isVisible());
        m_view->goBack();
        QTRY_COMPARE_WITH_TIMEOUT(m_view->page()->url().path(), QStringLiteral("/page.html"), 30000);
    }

    // Drop-down lists open in place: as many rows as options, at most 10,
    // and back to their own size on blur.
    void dropDownListsExpandInPlace()
    {
        QCOMPARE(evaluate("var s = document.getElementById('long'); s.focus(); s.size").toInt(), 10);
        QCOMPARE(evaluate("var t = document.getElementById('short'); t.focus(); t.size").toInt(), 3);
        QCOMPARE(evaluate("document.getElementById('short').blur(); document.getElementById('short').size").toInt(), 0);
    }

    void ctrlRReloads()
    {
        const int before = m_server.requestCount("/page.html");
        // Shortcuts need an active window; without a window manager nobody
        // activates it.
        QApplication::setActiveWindow(m_dialog.get());
        QTRY_VERIFY(m_dialog->isActiveWindow());
        QWidget *target = m_view->browser()->focusProxy() ? m_view->browser()->focusProxy() : m_view->browser();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/page.html"), before + 1, 30000);
    }

    // Holding a scroll button scrolls on every 120 ms until it is released;
    // a tap scrolls once.
    void scrollButtonsScroll()
    {
        QCOMPARE(m_dialog->refreshButton()->toolTip(), QStringLiteral("Refresh page"));
        // From the X server, before scrolling: the page itself is drawn by
        // the engine's GL surface, which a widget grab does not see.
        m_dialog->screen()->grabWindow(m_dialog->winId()).save(test::artifactPath("support_web_dialog.png"));
        m_view->_scrollBy(400);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate("window.scrollY").toDouble() > 0, 20000);
        m_view->_startContinuousScroll(400);
        QVERIFY(m_view->isScrollingContinuously());
        m_view->_stopContinuousScroll();
        QVERIFY(!m_view->isScrollingContinuously());
    }

    // Pages get no permissions: a location request is refused.
    void permissionRequestsAreDenied()
    {
        evaluate(QStringLiteral("window.__geo = 'waiting'; navigator.geolocation.getCurrentPosition("
                                "function () { window.__geo = 'granted'; },"
                                "function (e) { window.__geo = 'denied:' + e.code; }); 0"));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.__geo")).toString(), QStringLiteral("denied:1"),
                                  20000);
    }

    // Offline at the start: the no-connection dialog; "Cancel" gives the
    // "WebView error" state, not an endless "Initializing...", and the page
    // is never asked for. Refresh starts over from the network check.
    void offlineAtStartShowsTheErrorState()
    {
        m_server.route("/offline.html", LocalHttpServer::Reply{200, "text/html", "<html>offline</html>"});
        HelpBrowserView::Options options;
        int checks = 0;
        bool online = false;
        options.hasNetwork = [&checks, &online]() -> QCoro::Task<bool> {
            ++checks;
            co_return online;
        };
        options.downloadsFolder = m_downloads;
        auto offline =
            std::make_unique<HelpBrowserView>(QUrl(m_server.baseUrl().toString() + "/offline.html"), options);
        offline->resize(800, 560);
        offline->show();
        support_web::AccentDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = test::findVisibleTopLevel<support_web::AccentDialog>("noConnectionDialog")),
                                 30000);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("No internet connection"));
        dialog->findChild<QPushButton *>("retryButton")->click();
        QTRY_COMPARE(checks, 2);
        QTRY_VERIFY((dialog = test::findVisibleTopLevel<support_web::AccentDialog>("noConnectionDialog")));
        dialog->findChild<QPushButton *>("cancelButton")->click();
        QTRY_VERIFY(offline->isShowingError());
        QVERIFY(!offline->isInitialized());
        QVERIFY(!offline->findChild<QLabel *>("initializingText")->isVisible());
        QVERIFY(offline->errorState()->isVisible());
        QVERIFY(offline->errorState()->reason().startsWith(QStringLiteral("No internet connection")));
        QVERIFY(offline->errorState()->openExternallyButton()->isVisible());
        saveErrorShots(offline.get(), QStringLiteral("support-web-offline"));
        QCOMPARE(m_server.requestCount("/offline.html"), 0);

        // Refresh, still offline: the question again, nothing loaded behind it.
        offline->reloadPage();
        QTRY_VERIFY((dialog = test::findVisibleTopLevel<support_web::AccentDialog>("noConnectionDialog")));
        QCOMPARE(checks, 3);
        QCOMPARE(m_server.requestCount("/offline.html"), 0);
        dialog->findChild<QPushButton *>("cancelButton")->click();
        QTRY_VERIFY(offline->isShowingError());

        // Back online, "Retry" shows the page.
        online = true;
        offline->errorState()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(offline->isInitialized(), 30000);
        QVERIFY(!offline->isShowingError());
        QCOMPARE(m_server.requestCount("/offline.html"), 1);
    }

    // A start page that cannot be reached, or that does not finish loading
    // within the limit: the error state in place of the page (never the
    // engine's own error page, never an endless "Initializing..."). "Retry"
    // loads it again; a server's own error page is a page like any other.
    void startPageFailuresShowTheErrorState_data()
    {
        QTest::addColumn<QString>("address"); // "" : this server's /slow.html
        QTest::addColumn<QString>("reason");
        QTest::newRow("refused") << closedPortAddress() << "The page could not be loaded";
        QTest::newRow("no answer within the limit") << ""
                                                    << "The page did not finish loading in time.";
    }
    void startPageFailuresShowTheErrorState()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        m_server.route("/slow.html", LocalHttpServer::Reply{200, "text/html", {}, true});
        const QUrl start(address.isEmpty() ? m_server.baseUrl().toString() + "/slow.html" : address);
        HelpBrowserView::Options options;
        int checks = 0;
        options.hasNetwork = [&checks]() -> QCoro::Task<bool> {
            ++checks;
            co_return true;
        };
        options.downloadsFolder = m_downloads;
        options.loadLimit = std::chrono::milliseconds(300);
        auto view = std::make_unique<HelpBrowserView>(start, options);
        view->resize(800, 560);
        view->show();
        QTRY_VERIFY_WITH_TIMEOUT(view->isShowingError(), 30000);
        QVERIFY2(view->errorState()->reason().startsWith(reason), qPrintable(view->errorState()->reason()));
        QVERIFY(!view->isInitialized());
        QVERIFY(!view->browser()->isVisible());
        QVERIFY(!view->findChild<QLabel *>("initializingText")->isVisible());
        QCOMPARE(view->errorState()->findChild<QLabel *>("errorAddress")->text(), start.toDisplayString());

        if (address.isEmpty()) // the server answers now
            m_server.route("/slow.html", LocalHttpServer::Reply{404, "text/html", "<html>its own 404</html>"});
        view->errorState()->retryButton()->click();
        QTRY_COMPARE(checks, 2);
        if (address.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(view->isInitialized(), 30000);
            QVERIFY(!view->isShowingError());
            QVERIFY(view->browser()->isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(view->isShowingError(), 30000);
        }
    }

    // Shown once, then a link that leads nowhere: the error state over the
    // page, and Refresh tries that address again, not the page before.
    void aFailedNavigationShowsTheErrorState()
    {
        const QUrl nowhere(closedPortAddress());
        m_view->page()->load(nowhere);
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isShowingError(), 30000);
        QVERIFY(!m_view->upButton()->isVisible());
        QVERIFY(!m_view->isLoading());
        m_dialog->screen()->grabWindow(m_dialog->winId()).save(test::artifactPath("support_web_dialog_error.png"));
        m_view->reloadPage();
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isShowingError(), 30000);
        QCOMPARE(m_view->errorState()->findChild<QLabel *>("errorAddress")->text(), nowhere.toDisplayString());
        // The page it was on stays behind the error state; loaded again, it shows.
        QCOMPARE(m_view->page()->url().path(), QStringLiteral("/page.html"));
        m_view->page()->load(QUrl(m_server.baseUrl().toString() + "/page.html"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->isShowingError(), 30000);
        QVERIFY(m_view->upButton()->isVisible());
    }

    // 90 % of the owner window, at most 1000 x 720, at most the window less
    // 24 px; centred on it.
    void dialogSize_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("panel");
        QTest::newRow("large window") << QRect(0, 0, 1920, 1080) << QRect(460, 180, 1000, 720);
        QTest::newRow("medium window") << QRect(100, 50, 800, 600) << QRect(140, 80, 720, 540);
        QTest::newRow("1280 x 720 window") << QRect(0, 0, 1280, 720) << QRect(140, 36, 1000, 648);
        QTest::newRow("800 x 560 window") << QRect(0, 0, 800, 560) << QRect(40, 28, 720, 504);
        QTest::newRow("small window") << QRect(0, 0, 200, 100) << QRect(12, 12, 176, 76);
    }
    void dialogSize()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, panel);
        QCOMPARE(webview::SupportWebDialog::panelGeometry(owner), panel);
    }

private:
    // An address on loopback where nothing listens.
    static QString closedPortAddress()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return {};
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1/help.html").arg(port);
    }

    static void saveErrorShots(QWidget *view, const QString &name)
    {
        for (const ui::ThemeMode mode : {ui::ThemeMode::Light, ui::ThemeMode::Dark}) {
            ui::applyTheme(mode);
            QCoreApplication::processEvents();
            // On the navy of the dialog's panel, as the helper shows it.
            QPixmap shot(view->size());
            shot.fill(QColor::fromRgba(ui::colors::navy));
            view->render(&shot, {}, {}, QWidget::DrawChildren);
            shot.save(test::artifactPath(name + (mode == ui::ThemeMode::Dark ? "-dark.png" : ".png")));
        }
        ui::applyTheme(ui::ThemeMode::System);
    }

    void clickWithMouse(const QString &id)
    {
        const QVariantList centre =
            evaluate(QStringLiteral("(function () { var r = document.getElementById('%1').getBoundingClientRect();"
                                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                         .arg(id))
                .toList();
        QCOMPARE(centre.size(), 2);
        QWidget *target = m_view->browser()->focusProxy() ? m_view->browser()->focusProxy() : m_view->browser();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    }

    void loadPage()
    {
        if (m_view->page()->url().path() == QLatin1String("/page.html") && !m_view->isLoading())
            return;
        m_view->page()->load(QUrl(m_server.baseUrl().toString() + "/page.html"));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->page()->url().path() == QLatin1String("/page.html"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), 30000);
    }

    QVariant evaluate(const QString &script)
    {
        // Shared with the callback, which may come after a timed-out wait.
        auto answer = std::make_shared<std::optional<QVariant>>();
        m_view->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answer->has_value(), 20000); }();
        return answer->value_or(QVariant());
    }

    QTemporaryDir m_folder;
    QString m_downloads;
    LocalHttpServer m_server;
    HelpBrowserView *m_view = nullptr; // owned by the dialog
    std::unique_ptr<webview::SupportWebDialog> m_dialog;
};

QUILLMARK_WEBVIEW_TEST_MAIN(TestSupportWebView)
#include "tst_support_web_view.moc"
