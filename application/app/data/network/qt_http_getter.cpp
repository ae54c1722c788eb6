#include "app/data/network/qt_http_getter.h"

#include "base/signal_gate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace quillmark {

namespace {

// Whether the reply ended without an HTTP response to read: no status line,
// or a failure of the connection or a proxy (codes below 200). Error
// statuses (404, 500, …) arrive as content errors with their body.
bool endedInTransport(const QNetworkReply &reply)
{
    const int error = reply.error();
    return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied);
}

HttpGetResult transportFailure(QString why)
{
    HttpGetResult result;
    // Never empty: an empty text would read as a response.
    result.transportFailure = why.isEmpty() ? QStringLiteral("no HTTP response") : std::move(why);
    return result;
}

// Sends the request and waits, within the limits, for the whole response.
// Touches nothing of the getter after the first wait: the coroutine may
// outlive it.
QCoro::Task<HttpGetResult> fetch(QNetworkAccessManager &http, QNetworkRequest request,
                                 std::chrono::milliseconds responseLimit, qint64 maxBodyBytes)
{
    QPointer<QNetworkReply> reply = http.get(request);
    SignalGate settled;
    bool tooLarge = false;
    auto checkSize = [&, reply](qint64 received) {
        if (reply && (received > maxBodyBytes || reply->bytesAvailable() > maxBodyBytes)) {
            tooLarge = true;
            settled.open();
        }
    };
    QObject::connect(reply, &QNetworkReply::finished, &settled, &SignalGate::open);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &settled,
                     [checkSize](qint64 received, qint64 total) { checkSize(qMax(received, total)); });
    QObject::connect(reply, &QNetworkReply::readyRead, &settled, [checkSize] { checkSize(0); });

    const bool inTime = co_await settled.wait(responseLimit);
    auto dispose = [&reply] {
        if (!reply)
            return;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater(); // we may be inside one of its signals
    };
    if (!reply)
        co_return transportFailure(QStringLiteral("the request was canceled"));
    if (tooLarge) {
        dispose();
        co_return transportFailure(QStringLiteral("the response is larger than %1 bytes").arg(maxBodyBytes));
    }
    if (!inTime) {
        dispose();
        co_return transportFailure(QStringLiteral("no complete response within %1 ms").arg(responseLimit.count()));
    }
    if (endedInTransport(*reply)) {
        const QString why = reply->errorString();
        dispose();
        co_return transportFailure(why);
    }
    HttpGetResult response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = reply->readAll();
    dispose();
    co_return response;
}

} // namespace

QtHttpGetter::QtHttpGetter() : m_http(std::make_unique<QNetworkAccessManager>())
{
    m_http->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QtHttpGetter::~QtHttpGetter() = default;

QCoro::Task<HttpGetResult> QtHttpGetter::get(QUrl url, HttpHeaders headers, std::chrono::milliseconds responseLimit,
                                             qint64 maxBodyBytes)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Not a coroutine itself: fetch() takes the manager now, before it may go.
    return fetch(*m_http, request, responseLimit, maxBodyBytes);
}

} // namespace quillmark
