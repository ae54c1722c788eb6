/*
 * Reads queues, jobs and supplies from the scheduler over IPP and turns them into the spooler's
 * own types. The calls share one connection and one error slot, m_lastError, which is cleared
 * before an exchange and filled when the connection throws, so it describes the latest call. A
 * refusal leaves the slot empty, and callers use that to tell a scheduler that said no from one
 * that failed. queryPrinter gathers the raw answers into CupsPrinterFacts, and the state mapping
 * turns these into status and attribute bits.
 */
#include "platform/cups/cups_spooler_backend.h"

#include "platform/cups/cups_requests.h"
#include "platform/cups/cups_state_mapping.h"

#include <cups/cups.h>
#include <stdexcept>

namespace quillmark::cups {

using spooler::JobInfo;
using spooler::PrinterInfo;
using spooler::PrinterQuery;
using spooler::SchedulerInfo;
using spooler::SupplyInfo;

CupsSpoolerBackend::CupsSpoolerBackend(Timeouts timeouts) : m_connection(timeouts)
{
}

// Null has two meanings here: with m_lastError set the exchange threw, with it empty the scheduler
// answered but refused. The message is handed over, so callers must not use or free it afterwards.
IppPtr CupsSpoolerBackend::request(ipp_t *message)
{
    m_lastError.reset();
    try {
        CupsConnection::Answer answer = m_connection.send(message);
        if (answer.ok())
            return std::move(answer.response);
    } catch (const std::runtime_error &error) {
        m_lastError = error.what();
    }
    return nullptr;
}

// Leaves m_lastError alone on failure, so a printer that was read does not end up reported with a
// scheduler error.
std::vector<JobInfo> CupsSpoolerBackend::activeJobs(const std::string &name)
{
    std::vector<JobInfo> jobs;
    try {
        const JobListing listing = unfinishedJobs(m_connection, name, std::size_t(spooler::kMaxJobs));
        for (const JobAttributes &job : listing.entries)
            jobs.push_back({std::uint32_t(job.id), job.owner, job.title, cupsJobStatusBits(job.state),
                            std::uint32_t(job.impressions), job.processingSince});
    } catch (const std::runtime_error &) {
        // The printer was read: its jobs are left out, not the printer.
    }
    return jobs;
}

SchedulerInfo CupsSpoolerBackend::scheduler()
{
    SchedulerInfo info;
    info.server = m_connection.server();
    info.webPage = CupsConnection::webPage();
    const std::string host = cupsServer();
    info.local =
        host[0] == '/' || host == "localhost" || host.rfind("127.", 0) == 0 || host == "::1" || host == "[::1]";
    IppPtr response(request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT)));
    // "No default printer" is an answer too.
    info.answering = response || !m_lastError;
    info.error = m_lastError.value_or("");
    return info;
}

std::vector<std::string> CupsSpoolerBackend::enumeratePrinters()
{
    std::vector<std::string> names;
    m_lastError.reset();
    try {
        // The cast gives the largest size_t, which means no limit. The temporary listing lives
        // until the loop ends because entries is its direct member.
        for (const QueueAttributes &queue : listQueues(m_connection, std::size_t(-1)).entries)
            names.push_back(queue.name);
    } catch (const std::runtime_error &error) {
        m_lastError = error.what();
    }
    return names;
}

// None can mean no default or a failed look-up; m_lastError tells them apart.
std::optional<std::string> CupsSpoolerBackend::defaultPrinter()
{
    m_lastError.reset();
    try {
        return defaultDestination(m_connection);
    } catch (const std::runtime_error &error) {
        m_lastError = error.what();
        return std::nullopt;
    }
}

PrinterQuery CupsSpoolerBackend::queryPrinter(const std::string &name, bool withJobs)
{
    ipp_t *message = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
    requestAttributes(message,
                      {"printer-name", "printer-state", "printer-state-reasons", "printer-state-message",
                       "printer-is-accepting-jobs", "printer-is-shared", "printer-type", "device-uri",
                       "printer-make-and-model", "printer-location", "printer-info", "queued-job-count",
                       "pages-per-minute", "document-format-default"});
    IppPtr response(request(message));

    PrinterQuery query;
    if (!response) {
        // Must be read before defaultPrinter() runs below, since that call overwrites m_lastError.
        if (m_lastError) {
            query.outcome = PrinterQuery::Outcome::Unavailable;
            query.errorText = *m_lastError;
        } else {
            query.outcome = PrinterQuery::Outcome::OpenFailed;
            query.errorText = CupsConnection::lastError();
        }
        return query;
    }
    ipp_t *printer = response.get();
    // The scheduler accepted the request but described no printer; IPP_TAG_ZERO matches the
    // attribute whatever its value type.
    if (!ippFindAttribute(printer, "printer-name", IPP_TAG_ZERO)) {
        query.outcome = PrinterQuery::Outcome::NoRecord;
        return query;
    }

    CupsPrinterFacts facts;
    facts.state = integerOf(printer, "printer-state", int(CupsPrinterState::Idle));
    facts.reasons = texts(ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_KEYWORD), 256);
    facts.stateMessage = textOf(printer, "printer-state-message");
    facts.acceptingJobs = booleanOf(printer, "printer-is-accepting-jobs", true);
    facts.shared = booleanOf(printer, "printer-is-shared", false);
    facts.deviceUri = textOf(printer, "device-uri");
    facts.printerType = std::uint32_t(integerOf(printer, "printer-type"));
    const std::optional<std::string> defaultName = defaultPrinter();
    facts.isDefault = defaultName && *defaultName == name;
    m_lastError.reset(); // the printer was read; a failure of the default's look-up is not its

    PrinterInfo &info = query.info;
    info.name = textOf(printer, "printer-name");
    // For example, state 4 with the reason media-empty-error gives Printing and PaperOut.
    info.status = cupsStatusBits(facts);
    // "none" is IPP's keyword for having no reasons. Only this copy is cut to 128 bytes; the
    // status bits above were worked out from the full text.
    for (const std::string &reason : facts.reasons)
        if (reason != "none")
            info.stateReasons.push_back(reason.substr(0, 128));
    info.attributes = cupsAttributeBits(facts);
    info.driverName = textOf(printer, "printer-make-and-model");
    info.portName = facts.deviceUri;
    info.shareName = facts.shared ? info.name : "";
    info.location = textOf(printer, "printer-location");
    info.comment = textOf(printer, "printer-info");
    info.datatype = textOf(printer, "document-format-default");
    // Clamped before the cast, as -1 would otherwise become 4294967295 jobs.
    info.jobCount = std::uint32_t(std::max(0, integerOf(printer, "queued-job-count")));
    info.averagePpm = std::uint32_t(std::max(0, integerOf(printer, "pages-per-minute")));
    if (withJobs)
        info.jobs = activeJobs(name);
    query.outcome = PrinterQuery::Outcome::Record;
    return query;
}

// An empty list covers a refusal, a failure and a printer without markers; only a failure sets
// m_lastError.
std::vector<SupplyInfo> CupsSpoolerBackend::supplies(const std::string &name)
{
    ipp_t *message = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
    requestAttributes(message, {"marker-names", "marker-levels", "marker-colors", "marker-low-levels"});
    IppPtr response(request(message));
    return response ? readMarkers(response.get(), spooler::kMaxSupplies) : std::vector<SupplyInfo>{};
}

} // namespace quillmark::cups

// C linkage keeps the symbol name unmangled, so it can be looked up by name at run time. The
// caller takes ownership of the new object.
extern "C" quillmark::spooler::SpoolerBackend *quillmark_create_cups_backend()
{
    return new quillmark::cups::CupsSpoolerBackend();
}
