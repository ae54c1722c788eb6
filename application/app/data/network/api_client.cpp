/*
 * Sends one authenticated GET, logs it with the key masked and turns the answer into a JSON object
 * or an exception. getJson resolves the path, obtains the getter, waits for the response and
 * decodes the body, and only then looks at the status to choose between parsing and an error
 * message. A getter once made is kept for later requests.
 */
#include "app/data/network/api_client.h"

#include "app/core/errors/app_exception.h"
#include "app/core/logger/app_logger.h"
#include "app/core/utils/json_text.h"
#include "app/data/network/http_getter.h"
#include "app/data/network/response_body.h"
#include "base/network_module.h"

#include <stdexcept>

namespace quillmark {

namespace {

[[noreturn]] void failTransport(const QString &why)
{
    throw ApiException(QStringLiteral("Network request failed"),
                       std::make_exception_ptr(std::runtime_error(why.toStdString())));
}

QJsonObject parseResponseObject(const QString &body)
{
    // The ParseException thrown for a non-object is caught below as well, so the caller sees one
    // outer message, "Failed to parse JSON", with the specific reason as its cause.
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
    : m_baseUrl(std::move(baseUrl)), m_apiKey(std::move(apiKey)), m_limits(limits)
{
}

ApiClient::~ApiClient() = default;

HttpGetter *ApiClient::getter()
{
    if (m_http || !m_getterProblem.isEmpty())
        return m_http.get();
    using Create = HttpGetter *(*)();
    // The cast must match the signature of the function exported under this name, as the compiler
    // cannot check it. The object it returns is owned by m_http from then on.
    if (const auto create =
            reinterpret_cast<Create>(networkModuleEntry("quillmark_create_http_getter", m_getterProblem)))
        m_http.reset(create());
    return m_http.get();
}

QCoro::Task<QJsonObject> ApiClient::getJson(QString path)
{
    const QUrl url = m_baseUrl.resolved(QUrl(path));
    const SecretMask mask(m_apiKey);
    // Copied before the wait, so that the code running after it does not read m_limits.
    const ApiClientLimits limits = m_limits;
    AppLogger::d(QStringLiteral("GET ") + mask.apply(url.toDisplayString(QUrl::RemoveUserInfo)), LogTag::Http);

    HttpGetter *http = getter();
    if (!http)
        failTransport(m_getterProblem);
    const QByteArray key = m_apiKey.toUtf8();
    const HttpHeaders headers{{"x-api-key", key}, {"Api-Key", key}, {"Accept", "application/json"}};
    const HttpGetResult response = co_await http->get(url, headers, limits.responseLimit, limits.maxBodyBytes);
    if (!response.transportFailure.isEmpty())
        failTransport(response.transportFailure);

    const QString body = decodeResponseBody(response.body, response.contentType);
    // Masking comes before shortening: a key cut in two at the excerpt's end would no longer match
    // the mask, and its first part would be logged.
    AppLogger::d(
        QStringLiteral("Response %1: %2").arg(response.status).arg(logExcerpt(mask.apply(body), limits.maxLoggedChars)),
        LogTag::Http);
    // The body is already decoded here, so bytes invalid in their charset fail the request even on
    // an error status. A 2xx answer holding an array, such as [1], passes this test and fails in
    // the parser.
    if (response.status >= 200 && response.status <= 299)
        co_return parseResponseObject(body);
    // Masked before the message is cut from it, and after, for a message
    // the JSON decoding turned back into the secret.
    throw ApiException(mask.apply(apiErrorMessage(response.status, mask.apply(body))));
}

} // namespace quillmark
