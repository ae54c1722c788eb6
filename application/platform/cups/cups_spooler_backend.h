#pragma once

#include "platform/cups/cups_connection.h"
#include "platform/spooler/spooler_backend.h"

namespace quillmark::cups {

// The print system over the CUPS scheduler named by the environment
// (CUPS_SERVER, client.conf), spoken to in IPP on one bounded connection
// (cups_connection.h): a scheduler that accepts the connection and never
// answers ends the call after the response time-out, and the calls that
// follow within `retryAfter` fail at once with the same error. Blocking; one
// call at a time. A failure of the scheduler itself is schedulerError(), not
// an exception.
class CupsSpoolerBackend : public spooler::SpoolerBackend {
public:
    using Timeouts = CupsConnection::Timeouts;
    CupsSpoolerBackend() : CupsSpoolerBackend(Timeouts{}) {}
    explicit CupsSpoolerBackend(Timeouts timeouts);

    std::optional<std::string> schedulerError() const override { return m_lastError; }
    spooler::SchedulerInfo scheduler() override;
    void abandon() override { m_connection.abandon(); }
    std::vector<std::string> enumeratePrinters() override;
    std::optional<std::string> defaultPrinter() override;
    spooler::PrinterQuery queryPrinter(const std::string &name, bool withJobs) override;
    // The queue's markers (readMarkers), which the scheduler learns from the
    // printer while it prints.
    std::vector<spooler::SupplyInfo> supplies(const std::string &name) override;

private:
    // Sends a request (taking it): the answer when the scheduler took it, else
    // none, with schedulerError() saying why when the scheduler itself failed.
    IppPtr request(::_ipp_s *message);
    std::vector<spooler::JobInfo> activeJobs(const std::string &name);

    CupsConnection m_connection;
    std::optional<std::string> m_lastError;
};

} // namespace quillmark::cups

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::spooler::SpoolerBackend *quillmark_create_cups_backend();
