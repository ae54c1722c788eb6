#include "support_web/web_download.h"

#include "base/logging.h"
#include "support_web/download_names.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace quillmark::support_web {

namespace {

// Errors where the server was never reached or the connection broke: the
// user's own network is the likely cause.
bool isSocketLevel(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Shown the way an exception's text form reads: "Exception: " and the reason.
QString exceptionText(const QString &reason)
{
    return QStringLiteral("Exception: ") + reason;
}

int statusCode(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

WebDownload::WebDownload(QNetworkAccessManager &network, QString folder, WebDownloadLimits limits, QObject *parent)
    : FileDownload(parent), m_network(network), m_folder(std::move(folder)), m_limits(limits)
{
}

struct WebDownload::Transfer {
    QNetworkReply *reply = nullptr;
    QString fileName;
    QFile file; // the partial file, until the body is complete
    qint64 announced = -1;
    QString refusal; // why the transfer was stopped from this side
    bool cancelled = false;
    Result result;

    void stop(const QString &why)
    {
        refusal = why;
        reply->abort();
    }
    void closeFile()
    {
        if (file.isOpen()) {
            file.flush();
            file.close();
        }
    }
    // A transfer that did not end well leaves nothing behind: half a file
    // is no use and may fill the disk.
    void discardFile()
    {
        closeFile();
        if (!file.fileName().isEmpty())
            file.remove();
        result.path.clear();
    }
};

struct WebDownload::Failure {
    QString reason; // empty: the download succeeded
    bool socketLevel = false;
};

QCoro::Task<WebDownload::Result> WebDownload::run(QUrl address, QString fileName)
{
    const QPointer<WebDownload> self(this);
    Transfer transfer;
    transfer.fileName = std::move(fileName);
    transfer.reply = startRequest(address);
    // Deleted later, never at once: this coroutine resumes inside the reply's
    // own finished() signal.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> replyOwner(
        transfer.reply, [](QNetworkReply *r) { r->deleteLater(); });
    m_running = &transfer;
    followReply(transfer);

    if (!transfer.reply->isFinished())
        co_await qCoro(transfer.reply, &QNetworkReply::finished);
    if (!self) {
        transfer.discardFile();
        co_return transfer.result;
    }
    m_running = nullptr;
    QObject::disconnect(transfer.reply, nullptr, this, nullptr);
    takeRemainder(transfer);

    Failure failure = failureOf(transfer);
    if (failure.reason.isEmpty() && !completeFile(transfer))
        failure = {transfer.refusal};
    if (!failure.reason.isEmpty())
        transfer.discardFile();
    co_return finish(address, transfer, failure);
}

void WebDownload::cancel()
{
    if (!m_running || !m_running->refusal.isEmpty())
        return;
    m_running->cancelled = true;
    m_running->stop(QStringLiteral("canceled"));
}

QNetworkReply *WebDownload::startRequest(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(m_limits.silence.count()));
    QNetworkReply *reply = m_network.get(request);
    // What is not read yet stays in the transport: an error page that goes on
    // and on then stalls, and the silence limit ends it.
    reply->setReadBufferSize(1024 * 1024);
    return reply;
}

void WebDownload::followReply(Transfer &transfer)
{
    connect(transfer.reply, &QNetworkReply::metaDataChanged, this,
            [this, &transfer] { noteAnnouncedLength(transfer); });
    connect(transfer.reply, &QNetworkReply::readyRead, this, [this, &transfer] { takeData(transfer); });
}

void WebDownload::noteAnnouncedLength(Transfer &transfer)
{
    const QVariant length = transfer.reply->header(QNetworkRequest::ContentLengthHeader);
    if (statusCode(*transfer.reply) <= 399 && length.isValid() && length.toLongLong() > 0 && transfer.announced <= 0) {
        transfer.announced = length.toLongLong();
        Q_EMIT progressChanged(0.0, false);
    }
}

void WebDownload::takeData(Transfer &transfer)
{
    if (!transfer.refusal.isEmpty())
        return;
    if (statusCode(*transfer.reply) > 399)
        return; // the error page is not the file: left unread (the read buffer bounds it)
    if (!openTarget(transfer)) {
        transfer.reply->abort();
        return;
    }
    const QByteArray chunk = transfer.reply->readAll();
    if (m_received + chunk.size() > m_limits.maxBytes) {
        transfer.stop(QStringLiteral("the file is larger than %1 MB").arg(m_limits.maxBytes / (1024 * 1024)));
        return;
    }
    if (transfer.file.write(chunk) != chunk.size()) {
        transfer.stop(QStringLiteral("cannot write ") + transfer.result.path + QStringLiteral(": ")
                      + transfer.file.errorString());
        return;
    }
    m_received += chunk.size();
    announceProgress(transfer);
}

// The file is made once the server has said yes, so an error page never lands
// in the Downloads folder.
bool WebDownload::openTarget(Transfer &transfer)
{
    if (transfer.file.isOpen())
        return true;
    if (!QDir().mkpath(m_folder)) {
        transfer.refusal = QStringLiteral("cannot create the folder ") + m_folder;
        return false;
    }
    // A file that appears between the look and the open is not replaced
    // either: NewOnly fails and the next free name is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString path = freeDownloadPath(m_folder, transfer.fileName);
        if (path.isEmpty())
            break;
        transfer.file.setFileName(partialDownloadPath(path));
        if (transfer.file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            transfer.result.path = path;
            return true;
        }
    }
    transfer.refusal = QStringLiteral("cannot create ") + QDir(m_folder).filePath(transfer.fileName)
        + QStringLiteral(": ") + transfer.file.errorString();
    transfer.file.setFileName(QString()); // not ours: never removed
    return false;
}

// The complete body takes its final name; a file that took that name
// meanwhile stays, and the next free name is used (a rename never replaces).
bool WebDownload::completeFile(Transfer &transfer)
{
    // The last buffered bytes are where a full disk shows.
    if (!transfer.file.flush()) {
        transfer.refusal =
            QStringLiteral("cannot write ") + transfer.result.path + QStringLiteral(": ") + transfer.file.errorString();
        return false;
    }
    transfer.file.close();
    QString target = transfer.result.path;
    for (int attempt = 0; attempt < 5 && !target.isEmpty(); ++attempt) {
        if (transfer.file.rename(target)) {
            transfer.result.path = target;
            return true;
        }
        target = freeDownloadPath(m_folder, transfer.fileName);
    }
    transfer.refusal = QStringLiteral("cannot name the file ") + transfer.result.path + QStringLiteral(": ")
        + transfer.file.errorString();
    return false;
}

void WebDownload::announceProgress(const Transfer &transfer)
{
    if (transfer.announced <= 0)
        return;
    const double fraction = std::min(1.0, double(m_received) / double(transfer.announced));
    Q_EMIT progressChanged(fraction, false);
}

// Bytes still buffered when the reply finishes belong to the file as well.
void WebDownload::takeRemainder(Transfer &transfer)
{
    if (transfer.refusal.isEmpty() && transfer.reply->error() == QNetworkReply::NoError
        && transfer.reply->bytesAvailable() > 0)
        takeData(transfer);
}

WebDownload::Failure WebDownload::failureOf(Transfer &transfer)
{
    if (!transfer.refusal.isEmpty())
        return {transfer.refusal};
    const int status = statusCode(*transfer.reply);
    if (status > 399)
        return {QStringLiteral("Server returned %1").arg(status)};
    const QNetworkReply::NetworkError error = transfer.reply->error();
    if (error != QNetworkReply::NoError) {
        // Nothing on this side aborts without a refusal, so a cancelled
        // transfer is the silence limit's doing.
        const QString reason = error == QNetworkReply::OperationCanceledError
            ? QStringLiteral("the server sent nothing for %1 s").arg(m_limits.silence.count() / 1000)
            : transfer.reply->errorString();
        return {reason, isSocketLevel(error)};
    }
    if (!openTarget(transfer))
        return {transfer.refusal}; // an empty body still makes its (empty) file
    return {};
}

WebDownload::Result WebDownload::finish(const QUrl &address, Transfer &transfer, const Failure &failure)
{
    if (transfer.cancelled) {
        qCInfo(lcWebView).noquote() << "download of" << address.toDisplayString() << "canceled";
        transfer.result.cancelled = true;
        transfer.result.message = QStringLiteral("Download canceled.");
        return transfer.result;
    }
    if (!failure.reason.isEmpty()) {
        qCInfo(lcWebView).noquote() << "download of" << address.toDisplayString() << "failed:" << failure.reason;
        transfer.result.message = downloadFailureMessage(failure.socketLevel, exceptionText(failure.reason));
        return transfer.result;
    }
    qCInfo(lcWebView).noquote() << "downloaded" << m_received << "bytes to" << transfer.result.path;
    transfer.result.ok = true;
    return transfer.result;
}

} // namespace quillmark::support_web
