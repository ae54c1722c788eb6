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

} // namespace

QString downloadFailureMessage(bool socketLevel, const QString &errorText)
{
    if (socketLevel)
        return QStringLiteral("Network error: please check your internet connection and try again.");
    return QStringLiteral("Download failed: ") + errorText;
}

WebDownload::WebDownload(QNetworkAccessManager &network, QString folder, WebDownloadLimits limits, QObject *parent)
    : QObject(parent), m_network(network), m_folder(std::move(folder)), m_limits(limits)
{
}

QCoro::Task<WebDownload::Result> WebDownload::run(QUrl address, QString fileName)
{
    const QPointer<WebDownload> self(this);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(m_limits.silence.count()));
    QNetworkReply *reply = m_network.get(request);
    // What is not read yet stays in the transport: an error page that goes on
    // and on then stalls, and the silence limit ends it.
    reply->setReadBufferSize(1024 * 1024);
    // Deleted later, never at once: this coroutine resumes inside the reply's
    // own finished() signal.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> replyOwner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    Result result;
    QFile file;
    qint64 announced = -1;
    QString refusal; // why the transfer was stopped from this side

    const auto statusCode = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // The file is made once the server has said yes, so an error page never
    // lands in the Downloads folder.
    const auto openTarget = [&]() -> bool {
        if (file.isOpen())
            return true;
        if (!QDir().mkpath(m_folder)) {
            refusal = QStringLiteral("cannot create the folder ") + m_folder;
            return false;
        }
        // A file that appears between the look and the open is not
        // replaced either: NewOnly fails and the next free name is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const QString path = freeDownloadPath(m_folder, fileName);
            if (path.isEmpty())
                break;
            file.setFileName(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                result.path = path;
                return true;
            }
        }
        refusal = QStringLiteral("cannot create ") + QDir(m_folder).filePath(fileName) + QStringLiteral(": ")
            + file.errorString();
        return false;
    };
    const auto stop = [&](const QString &why) {
        refusal = why;
        reply->abort();
    };
    const auto onData = [&] {
        if (!refusal.isEmpty())
            return;
        const int status = statusCode();
        if (status > 399)
            return; // the error page is not the file: left unread (the read buffer bounds it)
        if (!openTarget()) {
            reply->abort();
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (m_received + chunk.size() > m_limits.maxBytes) {
            stop(QStringLiteral("the file is larger than %1 MB").arg(m_limits.maxBytes / (1024 * 1024)));
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            stop(QStringLiteral("cannot write ") + file.fileName() + QStringLiteral(": ") + file.errorString());
            return;
        }
        m_received += chunk.size();
        if (announced > 0) {
            const double fraction = std::min(1.0, double(m_received) / double(announced));
            Q_EMIT progressChanged(fraction, false);
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (statusCode() <= 399 && length.isValid() && length.toLongLong() > 0 && announced <= 0) {
            announced = length.toLongLong();
            Q_EMIT progressChanged(0.0, false);
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, onData);

    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    if (!self)
        co_return result;
    QObject::disconnect(reply, nullptr, this, nullptr);
    if (refusal.isEmpty() && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        onData();

    const int status = statusCode();
    bool socketLevel = false;
    QString failure = refusal;
    if (failure.isEmpty() && status > 399) {
        failure = QStringLiteral("Server returned %1").arg(status);
    } else if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        socketLevel = isSocketLevel(reply->error());
        failure = reply->error() == QNetworkReply::OperationCanceledError
            ? QStringLiteral("the server sent nothing for %1 s").arg(m_limits.silence.count() / 1000)
            : reply->errorString();
    } else if (failure.isEmpty() && !openTarget()) {
        failure = refusal; // an empty body still makes its (empty) file
    }
    if (file.isOpen()) {
        file.flush();
        file.close();
    }
    if (!failure.isEmpty()) {
        qCInfo(lcWebView).noquote() << "download of" << address.toDisplayString() << "failed:" << failure;
        result.message = downloadFailureMessage(socketLevel, exceptionText(failure));
        co_return result;
    }
    qCInfo(lcWebView).noquote() << "downloaded" << m_received << "bytes to" << result.path;
    result.ok = true;
    co_return result;
}

} // namespace quillmark::support_web
