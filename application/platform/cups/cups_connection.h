#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct _http_s; // libcups' connection, http_t
struct _ipp_s;  // libcups' message, ipp_t

namespace quillmark::cups {

struct IppDeleter {
    void operator()(::_ipp_s *message) const;
};
using IppPtr = std::unique_ptr<::_ipp_s, IppDeleter>;

// One connection to the CUPS scheduler named by the environment (CUPS_SERVER,
// client.conf), used from one thread. Every exchange is bounded: a scheduler
// that accepts the connection and then falls silent ends the exchange after
// the response time-out, counted from the last progress, and for `retryAfter`
// afterwards exchanges fail at once with the same error instead of waiting
// again. Such failures throw std::runtime_error. It never asks for a
// password: a scheduler that wants one refuses the request.
class CupsConnection {
public:
    struct Timeouts {
        int connectMs = 5000;
        std::chrono::milliseconds response{10000};
        std::chrono::milliseconds retryAfter{20000};
    };
    // What the scheduler answered: the response (none when it refused at the
    // HTTP level), its status and the status' text.
    struct Answer {
        IppPtr response;
        int status = 0;
        std::string message;
        bool ok() const;
    };

    CupsConnection() : CupsConnection(Timeouts{}) {}
    explicit CupsConnection(Timeouts timeouts);
    ~CupsConnection();
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    // Called from another thread: the exchange under way gives up at its next
    // chance, and later ones fail at once.
    void abandon();
    // The connection for a new exchange (its clock restarted); throws when the
    // scheduler cannot be reached or failed a moment ago.
    ::_http_s *begin();
    // The exchange under way moved on (a part of a document went out).
    void progressed();
    // Closes the connection in the middle of an exchange that cannot be
    // finished (a request sent in part): the next one starts on a fresh one.
    void drop();
    // Sends a request (taking it) and returns the answer; throws when none came.
    Answer send(::_ipp_s *request, const std::string &resource = "/");
    // After a libcups call on begin()'s connection returned nothing: throws if
    // the scheduler failed (no answer, or an error of its own).
    void checkAnswered(::_http_s *http);

    std::string server() const;
    // The scheduler's own web pages (their start, ending in '/'): at its
    // address, or, reached over a local socket, at localhost on its port,
    // where a scheduler on this machine serves them.
    static std::string webPage();
    // libcups' text for the last failure on this thread.
    static std::string lastError();
    static std::string printerUri(const std::string &printer);
    static std::string printerResource(const std::string &printer);

private:
    [[noreturn]] void fail(const std::string &error);
    static int keepWaiting(::_http_s *http, void *self);

    Timeouts m_timeouts;
    ::_http_s *m_http = nullptr;
    std::optional<std::chrono::steady_clock::time_point> m_failedAt;
    std::string m_failure;
    std::chrono::steady_clock::time_point m_lastProgress;
    std::atomic<bool> m_abandoned{false};
    int m_cancelConnect = 0; // libcups polls it while connecting
};

} // namespace quillmark::cups
