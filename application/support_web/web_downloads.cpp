/*
 * Turns an address offered by a page into a file on disk, with dialogs for progress, retry,
 * failure and completion. handleDownloadFromWeb() turns away an address already running and
 * catches what download() throws; download() checks the address, waits for a network, awaits
 * transfer() and shows the outcome, from which openDownloadsFolder() may follow. These are
 * coroutines, so the WebDownloads object, the parent widget and the progress dialog can each
 * vanish during a wait. QPointers held in the coroutine frames are tested after such waits for
 * that reason.
 */
#include "support_web/web_downloads.h"

#include "base/logging.h"
#include "support_web/accent_dialog.h"
#include "support_web/download_names.h"
#include "ui/icons.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>

namespace quillmark::support_web {

WebDownloads::WebDownloads(QWidget *dialogParent, NetworkCheck hasNetwork, QString folder, WebDownloadLimits limits)
    : m_dialogParent(dialogParent), m_hasNetwork(std::move(hasNetwork)), m_folder(std::move(folder)), m_limits(limits)
{
}

QCoro::Task<> WebDownloads::handleDownloadFromWeb(QUrl address)
{
    // One transfer per address at a time: asking again while it runs (a
    // double click, a page that repeats itself) adds no second dialog.
    const QString key = address.toString(QUrl::FullyEncoded);
    if (m_running.contains(key)) {
        qCInfo(lcWebView).noquote() << "already downloading" << address.toDisplayString();
        co_return;
    }
    // The object may be destroyed while download() is suspended, and m_running goes with it; this
    // guard lives in the coroutine frame and can still be read.
    const QPointer<WebDownloads> self(this);
    m_running.insert(key);
    try {
        co_await download(std::move(address));
    } catch (const std::exception &error) {
        qCWarning(lcWebView) << "download ended with an error:" << error.what();
    }
    // Reached after success, refusal, cancel and a caught error alike, so the address can be
    // requested again.
    if (self)
        m_running.remove(key);
}

QCoro::Task<> WebDownloads::download(QUrl address)
{
    const QPointer<WebDownloads> self(this);
    if (!address.isValid() || address.host().isEmpty()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        qCInfo(lcWebView).noquote() << "not downloaded (not an http or https address):" << address.toDisplayString();
        co_return;
    }
    Q_EMIT started(address);
    const QString fileName = safeDownloadFileName(address);

    QPointer<DownloadProgressDialog> progress = new DownloadProgressDialog(m_dialogParent);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    // Does nothing once the user has closed the dialog. WA_DeleteOnClose defers the deletion, so
    // for a moment the dialog is hidden but its QPointer not yet null; the visibility tests cover
    // that gap.
    const auto closeProgress = [&progress] {
        if (progress && !progress->isHidden() && progress->isVisible())
            progress->close();
    };

    // Every retry checks the network anew; the loop ends when it is there, when the user declines
    // to retry, or when this object is gone.
    while (true) {
        const bool online = co_await m_hasNetwork();
        if (!self) {
            closeProgress();
            co_return;
        }
        if (online)
            break;
        // The object is tested after the answer, because the next pass calls m_hasNetwork, a
        // member.
        if (!co_await askRetryWithoutNetwork(m_dialogParent) || !self) {
            closeProgress();
            co_return;
        }
    }

    const FileDownload::Result result = co_await transfer(address, fileName, progress);
    closeProgress();
    if (!self || !m_dialogParent)
        co_return;
    // Listeners hear of the end before any closing dialog is answered, and of a cancelled transfer
    // too.
    Q_EMIT finished(result.ok, result.ok ? result.path : result.message);
    if (result.cancelled)
        co_return; // the user's own choice needs no dialog

    if (!result.ok) {
        auto *failed = new AccentDialog(m_dialogParent, ui::icons::errorOutline, QStringLiteral("Download failed"),
                                        result.message);
        failed->setObjectName(QStringLiteral("downloadFailedDialog"));
        failed->setAttribute(Qt::WA_DeleteOnClose);
        failed->addButton(QStringLiteral("Close"), kClose, false, QStringLiteral("closeButton"));
        co_await failed->ask();
        co_return;
    }
    auto *done = new AccentDialog(m_dialogParent, ui::icons::checkCircle, QStringLiteral("Download complete"),
                                  QStringLiteral("Downloaded to: ") + result.path);
    done->setObjectName(QStringLiteral("downloadCompleteDialog"));
    done->setAttribute(Qt::WA_DeleteOnClose);
    done->addButton(QStringLiteral("Close"), kClose, false, QStringLiteral("closeButton"));
    done->addButton(QStringLiteral("Open folder"), kOpenFolder, true, QStringLiteral("openFolderButton"));
    const int choice = co_await done->ask();
    if (choice == kOpenFolder && self)
        co_await openDownloadsFolder(m_dialogParent, result.path);
}

QCoro::Task<FileDownload::Result> WebDownloads::transfer(QUrl address, QString fileName,
                                                         QPointer<DownloadProgressDialog> progress)
{
    QString problem;
    const std::unique_ptr<FileDownload> transfer = makeWebDownload(m_folder, m_limits, problem);
    // Both flags are false, so download() takes this for a failure rather than a cancel and shows
    // the message.
    if (!transfer)
        co_return FileDownload::Result{false, false, QString(), downloadFailureMessage(false, problem)};
    // With this object as context the connection ends when it is destroyed. The lambda keeps its
    // own QPointer, since the dialog can close while the transfer still reports progress.
    connect(transfer.get(), &FileDownload::progressChanged, this, [progress](double fraction, bool indeterminate) {
        if (progress)
            progress->setProgress(fraction, indeterminate);
    });
    if (progress)
        connect(progress, &DownloadProgressDialog::cancelRequested, transfer.get(), &FileDownload::cancel);
    // Awaited here instead of handing the task on: this frame owns the transfer object, which must
    // outlive its run.
    co_return co_await transfer->run(std::move(address), std::move(fileName));
}

namespace {

// The desktop's file manager, asked over D-Bus to show the file selected.
QCoro::Task<bool> showItemInFileManager(QString filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, 5000)); // the call's own limit bounds the wait
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    // An error reply, a missing service and a timeout all give false, which sends
    // openDownloadsFolder() on to opening the plain folder.
    co_return !watcher.isError();
}

} // namespace

QCoro::Task<> openDownloadsFolder(QWidget *dialogParent, QString filePath)
{
    const QPointer<QWidget> parent(dialogParent);
    if (!filePath.isEmpty() && co_await showItemInFileManager(filePath))
        co_return;
    // A known file decides the folder: /home/u/Files/a.pdf opens /home/u/Files, whatever
    // downloadsFolder() returns.
    QString folder = downloadsFolder();
    if (!filePath.isEmpty())
        folder = QFileInfo(filePath).absolutePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        co_return;
    // The D-Bus call may have suspended this coroutine, and the parent may have been destroyed
    // meanwhile.
    if (!parent)
        co_return;
    auto *failed = new AccentDialog(parent, ui::icons::errorOutline, QStringLiteral("Unable to open folder"),
                                    QStringLiteral("No file manager could open ") + folder);
    failed->setObjectName(QStringLiteral("openFolderFailedDialog"));
    failed->setAttribute(Qt::WA_DeleteOnClose);
    failed->addButton(QStringLiteral("OK"), kClose, true, QStringLiteral("okButton"));
    co_await failed->ask();
}

} // namespace quillmark::support_web
