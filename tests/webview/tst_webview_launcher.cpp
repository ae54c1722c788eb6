// Opening the help browser from the main program: the helper program starts
// over a dimmed, modal barrier, and the dialog's end (or the helper's
// failure) ends the call. Runs the real helper under Xvfb.

#include "local_http_server.h"
#include "support_web/accent_dialog.h"
#include "test_support.h"
#include "widget/SupportSectionWebView.h"
#include "xvfb_server.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillmark;
using quillmark::test::LocalHttpServer;

namespace {

const QString kHelper = QStringLiteral(QUILLMARK_WEBVIEW_HELPER);

} // namespace

class TestWebViewLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The helper checks the network by resolving this host.
        qputenv("QUILLMARK_CONNECTIVITY_VERIFY_HOST", "localhost");
        m_server.route("/start.html", LocalHttpServer::Reply{200, "text/html", "<html><body>help</body></html>"});
        m_window.resize(1200, 800);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // The real helper shows the page (the server sees it asked for) and
    // ends; the call ends with it and no error is shown.
    void theHelperShowsThePageAndTheCallEndsWithIt()
    {
        bool ended = false;
        const SupportSectionWebView::Launch launch{kHelper, {QStringLiteral("--quit-after-first-page")}};
        auto running = [&]() -> QCoro::Task<> {
            co_await SupportSectionWebView::showAsDialog(&m_window, QUrl(m_server.baseUrl().toString() + "/start.html"),
                                                         launch);
            ended = true;
        };
        auto task = running();
        QTRY_VERIFY(test::findVisibleTopLevel<QDialog>("webViewBarrier"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/start.html"), 1, 90000);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QVERIFY(!test::findVisibleTopLevel<support_web::AccentDialog>("webViewErrorDialog"));
        QTRY_VERIFY(!test::findVisibleTopLevel<QDialog>("webViewBarrier"));
    }

    // Escape on the barrier ends a helper that is still open, as the user's
    // choice: no error follows.
    void escapeEndsTheHelper()
    {
        const int before = m_server.requestCount("/start.html");
        bool ended = false;
        const SupportSectionWebView::Launch launch{kHelper, {}};
        auto running = [&]() -> QCoro::Task<> {
            co_await SupportSectionWebView::showAsDialog(&m_window, QUrl(m_server.baseUrl().toString() + "/start.html"),
                                                         launch);
            ended = true;
        };
        auto task = running();
        QDialog *barrier = nullptr;
        QTRY_VERIFY((barrier = test::findVisibleTopLevel<QDialog>("webViewBarrier")));
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/start.html"), before + 1, 90000);
        QTest::keyClick(barrier, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QVERIFY(!test::findVisibleTopLevel<support_web::AccentDialog>("webViewErrorDialog"));
    }

    // A helper that is missing or fails: the "WebView error" dialog with
    // the reason and the choice to open the page elsewhere.
    void aFailingHelperIsReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "/nonexistent/quillmark-webview"
                                 << "";
        QTest::newRow("failing") << "/bin/false"
                                 << "The help browser ended with code 1.";
    }
    void aFailingHelperIsReported()
    {
        QFETCH(QString, program);
        QFETCH(QString, reason);
        bool ended = false;
        const SupportSectionWebView::Launch launch{program, {}};
        auto running = [&]() -> QCoro::Task<> {
            co_await SupportSectionWebView::showAsDialog(&m_window, QUrl(QStringLiteral("https://example.test/")),
                                                         launch);
            ended = true;
        };
        auto task = running();
        support_web::AccentDialog *error = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((error = test::findVisibleTopLevel<support_web::AccentDialog>("webViewErrorDialog")),
                                 20000);
        QVERIFY(error->message()->text().startsWith(QStringLiteral("Could not initialize embedded webview.\n")));
        if (!reason.isEmpty())
            QVERIFY2(error->message()->text().endsWith(reason), qPrintable(error->message()->text()));
        QVERIFY(error->findChild<QPushButton *>("openExternallyButton"));
        QVERIFY(!test::findVisibleTopLevel<QDialog>("webViewBarrier"));
        error->findChild<QPushButton *>("closeButton")->click();
        QTRY_VERIFY(ended);
    }

private:
    LocalHttpServer m_server;
    QWidget m_window;
};

QUILLMARK_XVFB_TEST_MAIN(TestWebViewLauncher)
#include "tst_webview_launcher.moc"
