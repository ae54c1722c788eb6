#include "platform/cups/cups_device_exchange.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cups/cups.h>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace quillmark::cups {

namespace {

using Clock = std::chrono::steady_clock;

bool anyStopped(const std::vector<std::stop_token> &stops)
{
    return std::any_of(stops.begin(), stops.end(), [](const std::stop_token &stop) { return stop.stop_requested(); });
}

// Runs `action` on the asking thread as soon as any of the stops is asked for
// (at once when one was already), for as long as it lives.
class OnAnyStop {
public:
    OnAnyStop(const std::vector<std::stop_token> &stops, const std::function<void()> &action)
    {
        for (const std::stop_token &stop : stops)
            m_callbacks.push_back(std::make_unique<Callback>(stop, action));
    }

private:
    using Callback = std::stop_callback<std::function<void()>>;
    std::vector<std::unique_ptr<Callback>> m_callbacks;
};

// Cuts a connection short at the deadline, or at once at a stop, from a
// thread of its own, however far it has got: while connecting, the cancel
// flag libcups polls ends the connect; once the connection has its socket
// (the TLS handshake, the request, the answer), shutting that socket makes
// the libcups call under way fail, whatever the peer goes on sending. The
// socket is shut, never closed: only the exchange's own thread closes it, so
// its number cannot be reused under the cut-off. Once the cut-off is gone it
// does nothing more, so it must go before the connection is closed.
class Cutoff {
public:
    Cutoff(http_t *http, Clock::time_point until, std::chrono::milliseconds recheck,
           const std::vector<std::stop_token> &stops)
        : m_http(http), m_until(until), m_recheck(recheck), m_onStop(stops, [this] { stopNow(); }),
          m_watch([this](const std::stop_token &over) { watch(over); })
    {
    }
    Cutoff(const Cutoff &) = delete;
    Cutoff &operator=(const Cutoff &) = delete;

    // For httpReconnect2: set once the cut-off fires.
    int *cancel() { return &m_cancel; }
    bool fired() const { return m_fired; }

private:
    void stopNow()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
    }

    void watch(const std::stop_token &over)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, over, m_until, [this] { return m_stopped; });
        if (over.stop_requested())
            return; // the exchange ended first
        m_fired = true;
        std::atomic_ref<int>(m_cancel).store(1);
        // libcups gives the connection its socket only once connected: a
        // connect that succeeded just as it was cancelled is shut as soon as
        // its socket is there.
        while (!over.stop_requested()) {
            if (const int fd = httpGetFd(m_http); fd >= 0) {
                ::shutdown(fd, SHUT_RDWR);
                return;
            }
            m_wake.wait_for(lock, over, m_recheck, [] { return false; });
        }
    }

    http_t *const m_http;
    const Clock::time_point m_until;
    const std::chrono::milliseconds m_recheck;
    int m_cancel = 0;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_stopped = false;
    std::atomic<bool> m_fired{false};
    OnAnyStop m_onStop;
    std::jthread m_watch; // last: asked to end and joined first
};

// Asked by libcups each time the printer has been silent for a second.
struct Patience {
    Clock::time_point until;
    const std::vector<std::stop_token> *stops;
};

int keepWaiting(http_t *, void *data)
{
    const auto *patience = static_cast<const Patience *>(data);
    return !anyStopped(*patience->stops) && Clock::now() < patience->until;
}

// Feeds libcups' IPP reader from the answer's body, at most `left` bytes.
struct AnswerReader {
    http_t *http;
    std::size_t left;
    bool tooLarge = false;
};

ssize_t readAnswer(void *data, ipp_uchar_t *buffer, size_t bytes)
{
    auto *reader = static_cast<AnswerReader *>(data);
    std::size_t done = 0;
    while (done < bytes) {
        if (reader->left == 0) {
            reader->tooLarge = true;
            return -1;
        }
        const ssize_t got =
            httpRead2(reader->http, reinterpret_cast<char *>(buffer) + done, std::min(bytes - done, reader->left));
        if (got <= 0)
            return done > 0 ? ssize_t(done) : got;
        done += std::size_t(got);
        reader->left -= std::size_t(got);
    }
    return ssize_t(done);
}

// One POST of the request on a fresh connection (no retries, no reconnects:
// the socket the cut-off watches stays the connection's own).
bool post(http_t *http, ipp_t *request, const std::string &resource)
{
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    if (httpPost(http, resource.c_str()) != 0)
        return false;
    ippSetState(request, IPP_STATE_IDLE);
    for (;;) {
        const ipp_state_t state = ippWrite(http, request);
        if (state == IPP_STATE_DATA)
            return httpFlushWrite(http) >= 0;
        if (state == IPP_STATE_ERROR)
            return false;
    }
}

std::string trustWord(http_trust_t trust)
{
    switch (trust) {
    case HTTP_TRUST_OK:
        return "ok";
    case HTTP_TRUST_INVALID:
        return "invalid";
    case HTTP_TRUST_CHANGED:
        return "changed";
    case HTTP_TRUST_EXPIRED:
        return "expired";
    case HTTP_TRUST_RENEWED:
        return "renewed";
    case HTTP_TRUST_UNKNOWN:
        break;
    }
    return "unknown";
}

DeviceCertificate readCertificate(http_t *http, const std::string &name)
{
    DeviceCertificate certificate;
    certificate.encrypted = httpIsEncrypted(http) != 0;
    cups_array_t *credentials = nullptr;
    if (!certificate.encrypted || httpCopyCredentials(http, &credentials) != 0 || !credentials)
        return certificate;
    certificate.trust = trustWord(httpCredentialsGetTrust(credentials, name.c_str()));
    certificate.namesTheHost = httpCredentialsAreValidForName(credentials, name.c_str()) != 0;
    char summary[1024] = "";
    httpCredentialsString(credentials, summary, sizeof(summary));
    certificate.summary = summary;
    // libcups says "SUBJECT (issued by ISSUER) / expiry / …"; there is no
    // other way to the issuer through its interface.
    const std::string names = certificate.summary.substr(0, certificate.summary.find(" / "));
    const std::size_t issued = names.find(" (issued by ");
    certificate.selfSigned = issued != std::string::npos && names.size() > issued + 12
        && names.substr(issued + 12, names.size() - issued - 13) == names.substr(0, issued);
    httpFreeCredentials(credentials);
    return certificate;
}

std::string lastError(const char *otherwise)
{
    const char *error = cupsLastErrorString();
    return error && *error ? error : otherwise;
}

std::string socketError(http_t *http)
{
    const int error = httpError(http);
    return error != 0 ? std::strerror(error) : "the connection closed";
}

} // namespace

std::string secondsText(std::chrono::milliseconds span)
{
    const long long ms = span.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                          : std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

IppPtr exchangeWithDevice(const DeviceAddress &device, ipp_t *request, const DeviceLimits &limits,
                          const std::vector<std::stop_token> &stops, DeviceCertificate *certificate)
{
    IppPtr owned(request);
    const Clock::time_point until = Clock::now() + limits.exchange;
    if (anyStopped(stops))
        throw DeviceExchangeStopped();
    // Made without connecting (a limit of 0), so that the cut-off watches the
    // connect and the TLS handshake as well as the exchange after them.
    http_t *http =
        httpConnect2(device.host.c_str(), device.port, nullptr, AF_UNSPEC,
                     device.encrypted ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1, 0, nullptr);
    if (!http)
        throw std::runtime_error(std::string("does not answer: ") + lastError("its address was not found"));
    struct Close {
        http_t *http;
        ~Close() { httpClose(http); }
    } closing{http};
    Patience patience{until, &stops};
    httpSetTimeout(http, 1.0, keepWaiting, &patience); // asked back every second of silence, handshake included
    Cutoff cutoff(http, until, limits.recheck, stops);
    const int connectMs = int(std::min<long long>(limits.connectMs, limits.exchange.count()));
    if (httpReconnect2(http, connectMs, cutoff.cancel()) != 0) {
        if (anyStopped(stops))
            throw DeviceExchangeStopped();
        if (cutoff.fired() && device.encrypted)
            throw std::runtime_error("did not finish the encrypted connection within " + secondsText(limits.exchange));
        throw std::runtime_error(std::string("does not answer: ") + lastError("no connection"));
    }
    if (certificate)
        *certificate = readCertificate(http, device.certifiedName.empty() ? device.host : device.certifiedName);

    // Why the exchange ended without an answer: the stop or the deadline
    // first, as they are what made the connection fail.
    auto fail = [&](const std::string &what) {
        if (anyStopped(stops))
            throw DeviceExchangeStopped();
        if (cutoff.fired() || Clock::now() >= until)
            throw std::runtime_error("did not answer in full within " + secondsText(limits.exchange));
        throw std::runtime_error(what);
    };
    if (!post(http, owned.get(), device.resource.empty() ? "/" : device.resource))
        fail("did not take the request: " + socketError(http));
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE)
        status = httpUpdate(http);
    if (status == HTTP_STATUS_ERROR)
        fail("did not answer: " + socketError(http));
    if (status != HTTP_STATUS_OK)
        fail("answered HTTP " + std::to_string(int(status)) + " (" + httpStatus(status) + ")");

    IppPtr answer(ippNew());
    AnswerReader reader{http, limits.maxAnswerBytes};
    ipp_state_t state = IPP_STATE_IDLE;
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR)
        state = ippReadIO(&reader, readAnswer, 1, nullptr, answer.get());
    if (state == IPP_STATE_ERROR) {
        if (reader.tooLarge)
            throw std::runtime_error("sent an answer larger than " + std::to_string(limits.maxAnswerBytes / 1024)
                                     + " KiB");
        fail("sent no IPP answer");
    }
    return answer;
}

} // namespace quillmark::cups
