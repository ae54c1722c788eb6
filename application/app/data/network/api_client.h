#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace quillmark {

class HttpGetter;

// Bounds of one catalog request: how long the whole response may take, how
// large its body may grow, and how much of it a log line shows.
struct ApiClientLimits {
    std::chrono::milliseconds responseLimit{15000};
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    qsizetype maxLoggedChars = 2000;
};

// Fetches JSON objects from the printer catalog service. Every request carries
// the access key (in "x-api-key" and "Api-Key"); the key never appears in the
// log, nor in an error message built from a response that repeats it. The
// requests go out through the network module's getter (HttpGetter), loaded by
// the first; without the module each request fails saying why.
class ApiClient {
public:
    ApiClient(QUrl baseUrl, QString apiKey, ApiClientLimits limits = {});
    ~ApiClient();
    ApiClient(const ApiClient &) = delete;
    ApiClient &operator=(const ApiClient &) = delete;

    // GETs `path` (e.g. "/api/countries") below the base address and yields
    // the body as a JSON object. Fails with ApiException (transport, time
    // limit, error status), ParseException (a success whose body is not a
    // JSON object) or BodyDecodingError (bytes not valid in their charset).
    QCoro::Task<QJsonObject> getJson(QString path);

    const QUrl &baseUrl() const { return m_baseUrl; }

private:
    // The module's getter, made on the first request; null when the module
    // cannot be loaded (m_getterProblem says why, and it is not tried again).
    HttpGetter *getter();

    std::unique_ptr<HttpGetter> m_http;
    QString m_getterProblem;
    QUrl m_baseUrl;
    QString m_apiKey;
    ApiClientLimits m_limits;
};

} // namespace quillmark
