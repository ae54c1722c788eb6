#pragma once

#include "platform/cups/cups_connection.h"
#include "platform/printing/print_backend.h"

namespace quillmark::cups {

// The print system over the CUPS scheduler, spoken to in IPP on one bounded
// connection (cups_connection.h). A PDF goes to the scheduler as it is, in one
// Print-Job request; the scheduler's filters prepare it for the printer. A
// job is cancelled, held and released with Cancel-Job, Hold-Job and
// Release-Job.
class CupsPrintBackend : public printing::PrintBackend {
public:
    CupsPrintBackend() : CupsPrintBackend(CupsConnection::Timeouts{}) {}
    explicit CupsPrintBackend(CupsConnection::Timeouts timeouts);

    void abandon() override { m_connection.abandon(); }
    std::vector<printing::QueueEntry> queues() override;
    bool hasQueue(const std::string &name) override;
    int submit(const printing::Submission &submission) override;
    std::optional<printing::JobEntry> job(const std::string &printer, int jobId) override;
    printing::JobList activeJobs(const std::string &printer, std::size_t limit) override;
    printing::JobActionAnswer act(const std::string &printer, int jobId, printing::JobAction action) override;
    std::optional<printing::Capabilities> capabilities(const std::string &printer) override;
    std::vector<printing::QueueOption> queueOptions(const std::string &printer) override;
    void saveQueueDefaults(const std::string &printer, const std::vector<printing::Attribute> &values) override;

private:
    CupsConnection m_connection;
};

} // namespace quillmark::cups

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::printing::PrintBackend *
quillmark_create_cups_print_backend();
