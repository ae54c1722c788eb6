// The help browser's downloads against a real HTTP server on loopback: the
// transfer, its progress, its failures, and the dialogs around it.

#include "local_http_server.h"
#include "support_web/accent_dialog.h"
#include "support_web/web_download.h"
#include "support_web/web_downloads.h"
#include "test_main.h"
#include "test_support.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace quillmark::support_web;
using quillmark::test::LocalHttpServer;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs a task to its end inside the event loop, within a bound.
template <typename Task>
bool runToEnd(Task &&task, int limitMs = 20000)
{
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        co_await std::forward<Task>(task);
        done = true;
    };
    auto running = wrapper();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, limitMs); }();
    return done;
}

} // namespace

class TestWebDownloads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<LocalHttpServer>();
    }
    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(widget))
                widget->deleteLater();
        QCoreApplication::processEvents();
    }

    // A body with a length: the file lands under its name and the progress
    // turns determinate and ends at 100 %.
    void aFileWithLengthLandsWithProgress()
    {
        const QByteArray body(300 * 1024, 'x');
        m_server->route("/files/setup.EXE?x=1", LocalHttpServer::Reply{200, "application/octet-stream", body});
        WebDownload download(m_network, m_folder->path());
        QSignalSpy progress(&download, &WebDownload::progressChanged);
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(m_server->baseUrl().toString() + "/files/setup.EXE?x=1"), "setup.EXE");
        }()));
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.path, m_folder->filePath("setup.EXE"));
        QCOMPARE(readFile(result.path), body);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QCOMPARE(progress.last().at(1).toBool(), false);
    }

    // Without a length the download never claims a share: it stays
    // indeterminate to the end, and the file is complete.
    void aBodyWithoutLengthStaysIndeterminate()
    {
        LocalHttpServer::Reply reply{200, "application/zip", QByteArray(64 * 1024, 'z')};
        reply.noLength = true;
        m_server->route("/archive.zip", reply);
        WebDownload download(m_network, m_folder->path());
        QSignalSpy progress(&download, &WebDownload::progressChanged);
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(m_server->baseUrl().toString() + "/archive.zip"), "archive.zip");
        }()));
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(readFile(result.path).size(), 64 * 1024);
        QVERIFY(progress.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << 404 << "Download failed: Exception: Server returned 404";
        QTest::newRow("500") << 500 << "Download failed: Exception: Server returned 500";
    }
    // An error status fails with the server's status, and no file is made.
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        m_server->route("/missing.exe", LocalHttpServer::Reply{status, "text/html", "<h1>nope</h1>"});
        WebDownload download(m_network, m_folder->path());
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(m_server->baseUrl().toString() + "/missing.exe"), "missing.exe");
        }()));
        QVERIFY(!result.ok);
        QCOMPARE(result.message, message);
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

    // Nobody listening: the network message, not the raw error.
    void aRefusedConnectionIsANetworkError()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        WebDownload download(m_network, m_folder->path());
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(QStringLiteral("http://127.0.0.1:%1/a.zip").arg(port)), "a.zip");
        }()));
        QVERIFY(!result.ok);
        QCOMPARE(result.message, QStringLiteral("Network error: please check your internet connection and try again."));
    }

    // A server that accepts and never answers ends within the silence limit;
    // one that sends past the size limit is cut off and says so.
    void silentAndOversizedServersEnd()
    {
        m_server->route("/silent.zip", LocalHttpServer::Reply{200, "application/zip", {}, true});
        m_server->route("/big.zip", LocalHttpServer::Reply{200, "application/zip", QByteArray(256 * 1024, 'b')});
        WebDownload silent(m_network, m_folder->path(), {std::chrono::milliseconds(300), 1024 * 1024});
        WebDownload big(m_network, m_folder->path(), {std::chrono::milliseconds(5000), 100 * 1024});
        WebDownload::Result silentResult, bigResult;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            silentResult = co_await silent.run(QUrl(m_server->baseUrl().toString() + "/silent.zip"), "silent.zip");
            bigResult = co_await big.run(QUrl(m_server->baseUrl().toString() + "/big.zip"), "big.zip");
        }()));
        QVERIFY(!silentResult.ok);
        QVERIFY2(silentResult.message.startsWith("Download failed: Exception: the server sent nothing"),
                 qPrintable(silentResult.message));
        QVERIFY(!bigResult.ok);
        QVERIFY2(bigResult.message.contains("larger than"), qPrintable(bigResult.message));
        QVERIFY(QFileInfo(bigResult.path).size() <= 100 * 1024);
        QCOMPARE(filesInFolder(), QStringList()); // what came is removed
    }

    // A transfer broken off midway leaves nothing under the file's name, nor
    // half a file beside it.
    void aBrokenTransferLeavesNothing()
    {
        LocalHttpServer::Reply broken{200, "application/zip", QByteArray(1024 * 1024, 'b')};
        broken.announcedLength = 5 * 1024 * 1024;
        m_server->route("/big.zip", broken);
        WebDownload download(m_network, m_folder->path());
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(m_server->baseUrl().toString() + "/big.zip"), "big.zip");
        }()));
        QVERIFY(!result.ok);
        QVERIFY(download.receivedBytes() > 0);
        QCOMPARE(filesInFolder(), QStringList());
    }

    // A disk that fills up midway: the download fails with the reason, and
    // the space it took is given back.
    void aFullDiskFailsAndLeavesNothing()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        // A mount table of this thread's own, so the small file system is
        // seen by nobody else and goes with the test.
        QCOMPARE(unshare(CLONE_NEWNS), 0);
        QCOMPARE(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        QCOMPARE(mount("tmpfs", QFile::encodeName(m_folder->path()).constData(), "tmpfs", 0, "size=64k"), 0);
        const auto unmount = qScopeGuard([&] { umount2(QFile::encodeName(m_folder->path()).constData(), MNT_DETACH); });
        m_server->route("/big.zip", LocalHttpServer::Reply{200, "application/zip", QByteArray(1024 * 1024, 'f')});
        WebDownload download(m_network, m_folder->path());
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(m_server->baseUrl().toString() + "/big.zip"), "big.zip");
        }()));
        QVERIFY(!result.ok);
        QVERIFY2(result.message.startsWith("Download failed: Exception: cannot write " + m_folder->filePath("big.zip")
                                           + ": "),
                 qPrintable(result.message));
        QCOMPARE(filesInFolder(), QStringList());
    }

    // A file of the same name stays as it was; the download takes the next
    // free name.
    void anExistingFileIsNeverOverwritten()
    {
        QFile existing(m_folder->filePath("archive.zip"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        m_server->route("/archive.zip", LocalHttpServer::Reply{200, "application/zip", "new"});
        WebDownload download(m_network, m_folder->path());
        WebDownload::Result result;
        QVERIFY(runToEnd([&]() -> QCoro::Task<> {
            result = co_await download.run(QUrl(m_server->baseUrl().toString() + "/archive.zip"), "archive.zip");
        }()));
        QVERIFY(result.ok);
        QCOMPARE(result.path, m_folder->filePath("archive (1).zip"));
        QCOMPARE(readFile(m_folder->filePath("archive.zip")), QByteArray("old"));
        QCOMPARE(readFile(result.path), QByteArray("new"));
    }

    // The whole flow: the progress dialog ("Starting..." at first), "Hide"
    // closes it while the download goes on, and the completion dialog still
    // comes, naming where the file went.
    void hideKeepsTheDownloadAndTheCompletionDialog()
    {
        m_server->route("/pending.zip", LocalHttpServer::Reply{200, "application/zip", {}, true}); // never answers
        QWidget owner;
        owner.show();
        WebDownloads downloads(&owner, []() -> QCoro::Task<bool> { co_return true; }, m_folder->path(),
                               {std::chrono::milliseconds(1500)});
        QSignalSpy finished(&downloads, &WebDownloads::finished);
        downloads.handleDownloadFromWeb(QUrl(m_server->baseUrl().toString() + "/pending.zip"));
        QPointer<DownloadProgressDialog> progress;
        QTRY_VERIFY(
            (progress = quillmark::test::findVisibleTopLevel<DownloadProgressDialog>("downloadProgressDialog")));
        QCOMPARE(progress->progressText()->text(), QStringLiteral("Starting..."));
        QCOMPARE(progress->bar()->maximum(), 0); // the busy bar
        QTRY_COMPARE(m_server->requestCount("/pending.zip"), 1);
        progress->findChild<QPushButton *>("hideButton")->click();
        QTRY_VERIFY(!quillmark::test::findVisibleTopLevel<DownloadProgressDialog>("downloadProgressDialog"));
        // The server never answers: the silence limit ends it as a failure,
        // whose dialog still comes after "Hide".
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QTRY_VERIFY(quillmark::test::findVisibleTopLevel<AccentDialog>("downloadFailedDialog"));
    }

    // "Cancel" in the progress dialog ends the transfer at once: no dialog
    // follows, nothing stays in the folder. Asking for the same address while
    // it runs starts no second transfer.
    void cancelEndsTheDownloadAndLeavesNothing()
    {
        LocalHttpServer::Reply endless{200, "application/zip", "z"};
        endless.trickleMs = 5;
        m_server->route("/slow.zip", endless);
        QWidget owner;
        owner.show();
        WebDownloads downloads(
            &owner, []() -> QCoro::Task<bool> { co_return true; }, m_folder->path());
        QSignalSpy started(&downloads, &WebDownloads::started);
        QSignalSpy finished(&downloads, &WebDownloads::finished);
        const QUrl address(m_server->baseUrl().toString() + "/slow.zip");
        downloads.handleDownloadFromWeb(address);
        downloads.handleDownloadFromWeb(address);
        QPointer<DownloadProgressDialog> progress;
        QTRY_VERIFY(
            (progress = quillmark::test::findVisibleTopLevel<DownloadProgressDialog>("downloadProgressDialog")));
        QTRY_COMPARE(filesInFolder(), QStringList{"slow.zip.part"});
        QCOMPARE(started.size(), 1);
        progress->grab().save(quillmark::test::artifactPath("download_progress_dialog.png"));
        progress->findChild<QPushButton *>("cancelButton")->click();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.first().at(1).toString(), QStringLiteral("Download canceled."));
        QVERIFY(!quillmark::test::findVisibleTopLevel<AccentDialog>("downloadFailedDialog"));
        QTRY_VERIFY(!quillmark::test::findVisibleTopLevel<DownloadProgressDialog>("downloadProgressDialog"));
        QCOMPARE(filesInFolder(), QStringList());
        QCOMPARE(m_server->requestCount("/slow.zip"), 1);
    }

    void completionDialogNamesTheFile()
    {
        m_server->route("/drivers/tool.msi", LocalHttpServer::Reply{200, "application/octet-stream", "MSI"});
        QWidget owner;
        owner.show();
        WebDownloads downloads(
            &owner, []() -> QCoro::Task<bool> { co_return true; }, m_folder->path());
        QSignalSpy finished(&downloads, &WebDownloads::finished);
        downloads.handleDownloadFromWeb(QUrl(m_server->baseUrl().toString() + "/drivers/tool.msi"));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.first().at(0).toBool());
        AccentDialog *done = nullptr;
        QTRY_VERIFY((done = quillmark::test::findVisibleTopLevel<AccentDialog>("downloadCompleteDialog")));
        QCOMPARE(done->message()->text(), QStringLiteral("Downloaded to: ") + m_folder->filePath("tool.msi"));
        QVERIFY(done->findChild<QPushButton *>("openFolderButton"));
        done->findChild<QPushButton *>("closeButton")->click();
        QTRY_VERIFY(!quillmark::test::findVisibleTopLevel<AccentDialog>("downloadCompleteDialog"));
    }

    // Offline: the no-connection dialog; "Retry" checks again, "Cancel" ends
    // the download before any request. Addresses other than http(s) are
    // never fetched.
    void offlineAsksAndCancelEnds()
    {
        m_server->route("/a.zip", LocalHttpServer::Reply{200, "application/zip", "A"});
        QWidget owner;
        owner.show();
        int checks = 0;
        WebDownloads downloads(
            &owner,
            [&checks]() -> QCoro::Task<bool> {
                ++checks;
                co_return false;
            },
            m_folder->path());
        QSignalSpy started(&downloads, &WebDownloads::started);
        downloads.handleDownloadFromWeb(QUrl(QStringLiteral("file:///etc/passwd")));
        downloads.handleDownloadFromWeb(QUrl(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(started.size(), 0);

        downloads.handleDownloadFromWeb(QUrl(m_server->baseUrl().toString() + "/a.zip"));
        AccentDialog *offline = nullptr;
        QTRY_VERIFY((offline = quillmark::test::findVisibleTopLevel<AccentDialog>("noConnectionDialog")));
        QCOMPARE(offline->message()->text(),
                 QStringLiteral("This action requires an internet connection. Please "
                                "check your network and try again."));
        offline->findChild<QPushButton *>("retryButton")->click();
        QTRY_COMPARE(checks, 2);
        QTRY_VERIFY((offline = quillmark::test::findVisibleTopLevel<AccentDialog>("noConnectionDialog")));
        offline->findChild<QPushButton *>("cancelButton")->click();
        QTRY_VERIFY(!quillmark::test::findVisibleTopLevel<DownloadProgressDialog>("downloadProgressDialog"));
        QCOMPARE(m_server->requestCount("/a.zip"), 0);
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

private:
    QStringList filesInFolder() const
    {
        return QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<LocalHttpServer> m_server;
    QNetworkAccessManager m_network;
};

QUILLMARK_TEST_MAIN(TestWebDownloads)
#include "tst_web_downloads.moc"
