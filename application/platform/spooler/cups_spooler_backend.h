#pragma once

#include "platform/spooler/spooler_backend.h"

struct _http_s; // libcups' connection, http_t

namespace quillmark::spooler {

// The print system over the CUPS scheduler named by the environment
// (CUPS_SERVER, client.conf), spoken to in IPP. Blocking; one call at a time.
// Every exchange is bounded: a scheduler that accepts the connection and never
// answers ends the call with an error after the response time-out.
class CupsSpoolerBackend : public SpoolerBackend {
public:
    struct Timeouts {
        int connectMs = 5000;
        double responseSeconds = 15.0;
    };
    CupsSpoolerBackend() : CupsSpoolerBackend(Timeouts{}) {}
    explicit CupsSpoolerBackend(Timeouts timeouts);
    ~CupsSpoolerBackend() override;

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

    Timeouts m_timeouts;
    ::_http_s *m_http = nullptr;
};

} // namespace quillmark::spooler

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::spooler::SpoolerBackend *quillmark_create_cups_backend();
