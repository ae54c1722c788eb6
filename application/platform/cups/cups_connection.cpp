#include "platform/cups/cups_connection.h"

#include <algorithm>
#include <cerrno>
#include <cups/cups.h>
#include <stdexcept>

namespace quillmark::cups {

namespace {

// No password is ever asked for: libcups would prompt on a terminal, or,
// without one, fail the request as if the scheduler had not answered. A
// scheduler that wants a password refuses instead, and the caller says what
// rights are needed.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

} // namespace

void IppDeleter::operator()(ipp_t *message) const
{
    ippDelete(message);
}

bool CupsConnection::Answer::ok() const
{
    return response && status <= IPP_STATUS_OK_CONFLICTING;
}

CupsConnection::CupsConnection(Timeouts timeouts) : m_timeouts(timeouts)
{
}

CupsConnection::~CupsConnection()
{
    if (m_http)
        httpClose(m_http);
}

void CupsConnection::abandon()
{
    m_abandoned = true;
    m_cancelConnect = 1;
}

std::string CupsConnection::server() const
{
    return std::string(cupsServer()) + (cupsServer()[0] == '/' ? "" : ":" + std::to_string(ippPort()));
}

std::string CupsConnection::webPage()
{
    const char *server = cupsServer();
    const bool socket = server[0] == '/';
    const http_encryption_t encryption = cupsEncryption();
    const bool tls = encryption == HTTP_ENCRYPTION_ALWAYS || encryption == HTTP_ENCRYPTION_REQUIRED;
    char uri[HTTP_MAX_URI];
    // (The assembly puts an IPv6 address in brackets.)
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof(uri), tls ? "https" : "http", nullptr,
                    socket ? "localhost" : server, ippPort(), "/");
    return uri;
}

std::string CupsConnection::lastError()
{
    const char *text = cupsLastErrorString();
    return text ? text : "";
}

std::string CupsConnection::printerUri(const std::string &printer)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.c_str());
    return uri;
}

std::string CupsConnection::printerResource(const std::string &printer)
{
    char uri[HTTP_MAX_URI];
    char scheme[32], user[256], host[256], resource[HTTP_MAX_URI];
    int port = 0;
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     printer.c_str());
    httpSeparateURI(HTTP_URI_CODING_NONE, uri, scheme, sizeof(scheme), user, sizeof(user), host, sizeof(host), &port,
                    resource, sizeof(resource));
    return resource;
}

void CupsConnection::fail(const std::string &error)
{
    m_failedAt = std::chrono::steady_clock::now();
    m_failure = error;
    drop(); // the next attempt starts on a fresh connection
    throw std::runtime_error(error);
}

int CupsConnection::keepWaiting(http_t *, void *self)
{
    auto *connection = static_cast<CupsConnection *>(self);
    return !connection->m_abandoned
        && std::chrono::steady_clock::now() - connection->m_lastProgress < connection->m_timeouts.response;
}

http_t *CupsConnection::begin()
{
    if (m_abandoned)
        throw std::runtime_error("the program is closing");
    // A scheduler that failed a moment ago is not waited for again yet.
    if (m_failedAt && std::chrono::steady_clock::now() - *m_failedAt < m_timeouts.retryAfter)
        throw std::runtime_error(m_failure);
    // libcups keeps the callback per thread, and exchanges run on workers.
    cupsSetPasswordCB2(noPassword, nullptr);
    if (!m_http) {
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, m_timeouts.connectMs,
                              &m_cancelConnect);
        if (!m_http)
            fail("Cannot connect to the print scheduler at " + server() + " (is CUPS running there?)");
        // Asked back every second while the scheduler is silent (a shorter
        // response time-out is kept to as closely).
        httpSetTimeout(m_http, std::min(1.0, m_timeouts.response.count() / 1000.0), &CupsConnection::keepWaiting, this);
    }
    m_lastProgress = std::chrono::steady_clock::now();
    return m_http;
}

void CupsConnection::progressed()
{
    m_lastProgress = std::chrono::steady_clock::now();
}

void CupsConnection::drop()
{
    if (m_http) {
        httpClose(m_http);
        m_http = nullptr;
    }
}

void CupsConnection::checkAnswered(http_t *http)
{
    if (cupsLastError() < IPP_STATUS_ERROR_INTERNAL)
        return;
    if (m_abandoned)
        fail("the program is closing");
    if (httpError(http) == ETIMEDOUT)
        fail("The print scheduler at " + server() + " is not answering (no answer within "
             + std::to_string(m_timeouts.response.count() / 1000) + " s)");
    if (httpError(http) != 0)
        fail("The print scheduler at " + server()
             + " is not answering: " + (lastError().empty() ? "no answer" : lastError()));
    m_failedAt.reset();
}

CupsConnection::Answer CupsConnection::send(ipp_t *request, const std::string &resource)
{
    IppPtr owned(request);
    http_t *http = begin();
    // Asked as the user running us, so the scheduler shows our own jobs' names.
    if (!ippFindAttribute(request, "requesting-user-name", IPP_TAG_ZERO))
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    Answer answer;
    answer.response.reset(cupsDoRequest(http, owned.release(), resource.c_str()));
    answer.status = cupsLastError();
    answer.message = lastError();
    if (!answer.response)
        checkAnswered(http);
    else
        m_failedAt.reset();
    return answer;
}

} // namespace quillmark::cups
