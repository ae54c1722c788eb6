#pragma once

#include "platform/spooler/spooler_backend.h"

#include <atomic>
#include <chrono>

struct _http_s; // libcups' connection, http_t
struct _ipp_s;  // libcups' message, ipp_t

namespace quillmark::spooler {

// The print system over the CUPS scheduler named by the environment
// (CUPS_SERVER, client.conf), spoken to in IPP. Blocking; one call at a time.
// Every exchange is bounded: a scheduler that accepts the connection and never
// answers ends the call with an error after the response time-out, and the
// calls that follow within `retryAfter` fail at once with the same error
// instead of waiting again.
class CupsSpoolerBackend : public SpoolerBackend {
public:
    struct Timeouts {
        int connectMs = 5000;
        std::chrono::milliseconds response{10000};
        std::chrono::milliseconds retryAfter{20000};
    };
    CupsSpoolerBackend() : CupsSpoolerBackend(Timeouts{}) {}
    explicit CupsSpoolerBackend(Timeouts timeouts);
    ~CupsSpoolerBackend() override;

    std::optional<std::string> schedulerError() const override { return m_lastError; }
    SchedulerInfo scheduler() override;
    void abandon() override;
    std::vector<std::string> enumeratePrinters() override;
    std::optional<std::string> defaultPrinter() override;
    PrinterQuery queryPrinter(const std::string &name, bool withJobs) override;
    // The queue's marker-names, marker-levels and marker-colors, which the
    // scheduler learns from the printer while it prints.
    std::vector<SupplyInfo> supplies(const std::string &name) override;

private:
    // The connection to the scheduler, opened on first use (on the calling
    // thread); null when the scheduler cannot be reached.
    ::_http_s *connection();
    // The connection, unless the program is closing or the scheduler failed a
    // moment ago (then null, with schedulerError() saying why).
    ::_http_s *readyConnection();
    // Sends a request (taking it) and returns the answer, or null: then
    // schedulerError() says whether the scheduler itself failed.
    ::_ipp_s *request(::_ipp_s *message);
    void noteUnreachable(std::string error);
    std::vector<JobInfo> activeJobs(const std::string &uri);
    static int keepWaiting(::_http_s *http, void *self);

    Timeouts m_timeouts;
    ::_http_s *m_http = nullptr;
    std::optional<std::string> m_lastError;
    std::optional<std::chrono::steady_clock::time_point> m_unreachableSince;
    std::string m_unreachableError;
    std::chrono::steady_clock::time_point m_requestStarted;
    std::atomic<bool> m_abandoned{false};
    int m_cancelConnect = 0; // libcups polls it while connecting
};

} // namespace quillmark::spooler

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::spooler::SpoolerBackend *quillmark_create_cups_backend();
