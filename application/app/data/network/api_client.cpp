#include "app/data/network/api_client.h"

#include "app/core/errors/app_exception.h"
#include "app/core/logger/app_logger.h"
#include "app/core/utils/json_text.h"
#include "app/data/network/response_body.h"
#include "base/signal_gate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <stdexcept>

namespace quillmark {

namespace {

struct RawResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

[[noreturn]] void failTransport(const QString &why)
{
    throw ApiException(QStringLiteral("Network request failed"),
                       std::make_exception_ptr(std::runtime_error(why.toStdString())));
}

// Whether the reply ended without an HTTP response to read: no status line,
// or a failure of the connection or a proxy (codes below 200). Error
// statuses (404, 500, …) arrive as content errors with their body.
bool endedInTransport(const QNetworkReply &reply)
{
    const int error = reply.error();
    return !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied);
}

// Sends the request and waits, within the limits, for the whole response.
// Touches nothing of the client after the first wait: the coroutine may
// outlive it.
QCoro::Task<RawResponse> fetch(QNetworkAccessManager &http, QNetworkRequest request, ApiClientLimits limits)
{
    QPointer<QNetworkReply> reply = http.get(request);
    SignalGate settled;
    bool tooLarge = false;
    auto checkSize = [&, reply](qint64 received) {
        if (reply && (received > limits.maxBodyBytes || reply->bytesAvailable() > limits.maxBodyBytes)) {
            tooLarge = true;
            settled.open();
        }
    };
    QObject::connect(reply, &QNetworkReply::finished, &settled, &SignalGate::open);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &settled,
                     [checkSize](qint64 received, qint64 total) { checkSize(qMax(received, total)); });
    QObject::connect(reply, &QNetworkReply::readyRead, &settled, [checkSize] { checkSize(0); });

    const bool inTime = co_await settled.wait(limits.responseLimit);
    auto dispose = [&reply] {
        if (!reply)
            return;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater(); // we may be inside one of its signals
    };
    if (!reply)
        failTransport(QStringLiteral("the request was canceled"));
    if (tooLarge) {
        dispose();
        failTransport(QStringLiteral("the response is larger than %1 bytes").arg(limits.maxBodyBytes));
    }
    if (!inTime) {
        dispose();
        failTransport(QStringLiteral("no complete response within %1 ms").arg(limits.responseLimit.count()));
    }
    if (endedInTransport(*reply)) {
        const QString why = reply->errorString();
        dispose();
        failTransport(why);
    }
    RawResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = reply->readAll();
    dispose();
    co_return response;
}

QJsonObject parseResponseObject(const QString &body)
{
    try {
        QString whyNot;
        const std::optional<QJsonValue> json = parseJsonValue(body, &whyNot);
        if (!json)
            throw std::runtime_error(whyNot.toStdString());
        if (!json->isObject())
            throw ParseException(QStringLiteral("Expected JSON object response"));
        return json->toObject();
    } catch (...) {
        throw ParseException(QStringLiteral("Failed to parse JSON"), std::current_exception());
    }
}

} // namespace

ApiClient::ApiClient(QUrl baseUrl, QString apiKey, ApiClientLimits limits)
    : m_http(std::make_unique<QNetworkAccessManager>()), m_baseUrl(std::move(baseUrl)), m_apiKey(std::move(apiKey)),
      m_limits(limits)
{
    // The key goes with every request, so a redirect may not carry it to
    // another server.
    m_http->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QCoro::Task<QJsonObject> ApiClient::getJson(QString path)
{
    const QUrl url = m_baseUrl.resolved(QUrl(path));
    const SecretMask mask(m_apiKey);
    const ApiClientLimits limits = m_limits;
    AppLogger::d(QStringLiteral("GET ") + mask.apply(url.toDisplayString(QUrl::RemoveUserInfo)), LogTag::Http);

    QNetworkRequest request(url);
    const QByteArray key = m_apiKey.toUtf8();
    request.setRawHeader("x-api-key", key);
    request.setRawHeader("Api-Key", key);
    request.setRawHeader("Accept", "application/json");
    const RawResponse response = co_await fetch(*m_http, request, limits);

    const QString body = decodeResponseBody(response.body, response.contentType);
    AppLogger::d(
        QStringLiteral("Response %1: %2").arg(response.status).arg(logExcerpt(mask.apply(body), limits.maxLoggedChars)),
        LogTag::Http);
    if (response.status >= 200 && response.status <= 299)
        co_return parseResponseObject(body);
    // Masked before the message is cut from it, and after, for a message
    // the JSON decoding turned back into the secret.
    throw ApiException(mask.apply(apiErrorMessage(response.status, mask.apply(body))));
}

} // namespace quillmark
