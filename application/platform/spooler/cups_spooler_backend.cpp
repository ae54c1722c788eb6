/*
 * Asks the CUPS scheduler about printers, jobs and supplies over IPP and turns the answers into
 * the program's own records. Queries build a message and hand it to request(), which sends it over
 * one kept connection; only the default printer is looked up through the CUPS library's own call.
 * After a failure the connection is dropped and calls fail at once with the same error until the
 * retry time has passed. A null response with m_lastError set means the scheduler could not be
 * used; without it, the scheduler turned the request down. Since each call through
 * readyConnection() clears m_lastError, it must be read before the next one.
 */
#include "platform/spooler/cups_spooler_backend.h"

#include "platform/spooler/cups_state_mapping.h"

#include <cerrno>
#include <cups/cups.h>
#include <memory>

namespace quillmark::spooler {

namespace {

struct IppDeleter {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// The first value as a copy that outlives the response; empty when the attribute is missing or
// holds no string.
std::string text(ipp_t *response, const char *name)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char *value = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
}

int integer(ipp_t *response, const char *name, int fallback = 0)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    if (!attribute)
        return fallback;
    // An attribute can be present without a number, as with "no-value"; ippGetInteger would then
    // give 0 and hide the fallback.
    const ipp_tag_t tag = ippGetValueTag(attribute);
    if (tag != IPP_TAG_INTEGER && tag != IPP_TAG_ENUM)
        return fallback;
    return ippGetInteger(attribute, 0);
}

bool boolean(ipp_t *response, const char *name, bool fallback)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, IPP_TAG_BOOLEAN);
    return attribute ? ippGetBoolean(attribute, 0) != 0 : fallback;
}

std::string printerUri(const std::string &name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.c_str());
    return uri;
}

std::string serverName()
{
    // A server starting with "/" is a domain socket, which has no port; otherwise the text reads
    // like localhost:631.
    return std::string(cupsServer()) + (cupsServer()[0] == '/' ? "" : ":" + std::to_string(ippPort()));
}

} // namespace

// An empty list means no active jobs or a failed request; m_lastError is set only when the
// scheduler could not be used.
std::vector<JobInfo> CupsSpoolerBackend::activeJobs(const std::string &uri)
{
    static const char *const attributes[] = {"job-id",    "job-originating-user-name", "job-name",
                                             "job-state", "job-impressions",           "time-at-processing"};
    ipp_t *message = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddInteger(message, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", kMaxJobs);
    ippAddStrings(message, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(attributes)),
                  nullptr, attributes);
    IppPtr response(request(message));
    std::vector<JobInfo> jobs;
    if (!response)
        return jobs;

    // Jobs arrive as attribute groups, one after another.
    JobInfo job;
    bool inJob = false;
    // Closes the job being gathered and starts a blank one. A group without a job id is dropped,
    // and the limit is applied again here in case the answer holds more than was asked for.
    auto finish = [&] {
        if (inJob && job.id != 0 && jobs.size() < std::size_t(kMaxJobs))
            jobs.push_back(job);
        job = JobInfo{};
        inJob = false;
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response.get()); attribute;
         attribute = ippNextAttribute(response.get())) {
        // CUPS puts a nameless separator between groups. For jobs 12 and 13, the separator after
        // the attributes of 12 stores that job before those of 13 begin.
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            finish();
            continue;
        }
        inJob = true;
        const std::string name = ippGetName(attribute) ? ippGetName(attribute) : "";
        if (name == "job-id")
            job.id = std::uint32_t(ippGetInteger(attribute, 0));
        else if (name == "job-originating-user-name")
            job.owner = ippGetString(attribute, 0, nullptr) ? ippGetString(attribute, 0, nullptr) : "";
        else if (name == "job-name")
            job.document = ippGetString(attribute, 0, nullptr) ? ippGetString(attribute, 0, nullptr) : "";
        else if (name == "job-state")
            job.status = cupsJobStatusBits(ippGetInteger(attribute, 0));
        else if (name == "job-impressions")
            job.totalPages = std::uint32_t(std::max(0, ippGetInteger(attribute, 0)));
        else if (name == "time-at-processing" && ippGetValueTag(attribute) == IPP_TAG_INTEGER)
            // An out-of-band "no-value" until the job starts; the scheduler's
            // own clock, in seconds since the epoch.
            job.processingSince = std::max(0, ippGetInteger(attribute, 0));
    }
    // The last job need not have a separator after it, so it is stored here.
    finish();
    return jobs;
}

CupsSpoolerBackend::CupsSpoolerBackend(Timeouts timeouts) : m_timeouts(timeouts)
{
}

CupsSpoolerBackend::~CupsSpoolerBackend()
{
    if (m_http)
        httpClose(m_http);
}

http_t *CupsSpoolerBackend::connection()
{
    if (m_http)
        return m_http;
    // Waits at most connectMs, and gives up early once abandon() sets m_cancelConnect.
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, m_timeouts.connectMs,
                          &m_cancelConnect);
    // Asked back every second while the scheduler is silent, so that a call
    // gives up at the response time-out, or at once when abandoned.
    if (m_http)
        httpSetTimeout(m_http, 1.0, &CupsSpoolerBackend::keepWaiting, this);
    return m_http;
}

int CupsSpoolerBackend::keepWaiting(http_t *, void *self)
{
    // Non-zero means keep waiting. The time runs from m_requestStarted, so that must be set just
    // before every call that waits for an answer; a stale value would end the wait at the first
    // check. As the check comes once a second, a wait can overrun the limit by about that much.
    auto *backend = static_cast<CupsSpoolerBackend *>(self);
    return !backend->m_abandoned
        && std::chrono::steady_clock::now() - backend->m_requestStarted < backend->m_timeouts.response;
}

void CupsSpoolerBackend::abandon()
{
    // Two flags for two waits: keepWaiting() reads the first, the connection attempt the second.
    // Neither is cleared here again, so later calls fail at once.
    m_abandoned = true;
    m_cancelConnect = 1;
}

void CupsSpoolerBackend::noteUnreachable(std::string error)
{
    // Starts the pause that readyConnection() observes; a later failure starts it anew.
    m_unreachableSince = std::chrono::steady_clock::now();
    m_unreachableError = error;
    m_lastError = std::move(error);
    if (m_http) {
        // A caller's own copy of the http pointer is invalid after this, so anything needed from
        // it, such as httpError(), must be read first.
        httpClose(m_http); // the next attempt starts on a fresh connection
        m_http = nullptr;
    }
}

http_t *CupsSpoolerBackend::readyConnection()
{
    // Cleared first, so that the error afterwards speaks of this call alone.
    m_lastError.reset();
    if (m_abandoned) {
        m_lastError = "the program is closing";
        return nullptr;
    }
    // A scheduler that failed a moment ago is not waited for again yet.
    if (m_unreachableSince && std::chrono::steady_clock::now() - *m_unreachableSince < m_timeouts.retryAfter) {
        // If retryAfter were 30 s, a call 10 s after the failure would get the old message without
        // any waiting, and one after 31 s would try to connect again.
        m_lastError = m_unreachableError;
        return nullptr;
    }
    http_t *http = connection();
    if (!http)
        noteUnreachable("Cannot connect to the print scheduler at " + serverName() + " (is CUPS running there?)");
    return http;
}

ipp_t *CupsSpoolerBackend::request(ipp_t *message)
{
    // Takes over the message on every path, so it is freed even when no connection can be had. A
    // returned response belongs to the caller.
    IppPtr owned(message);
    http_t *http = readyConnection();
    if (!http)
        return nullptr;
    // Asked as the user running us, so the scheduler shows our own jobs' names.
    if (!ippFindAttribute(message, "requesting-user-name", IPP_TAG_ZERO))
        ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    m_requestStarted = std::chrono::steady_clock::now();
    // cupsDoRequest frees the message itself, hence the release; keeping ownership would free it
    // twice.
    IppPtr response(cupsDoRequest(http, owned.release(), "/"));
    const ipp_status_t status = cupsLastError();
    // The first three IPP success codes, 0 to 2, count as an answer. Success also ends any pause
    // after an earlier failure.
    if (response && status <= IPP_STATUS_OK_CONFLICTING) {
        m_unreachableSince.reset();
        return response.release();
    }
    // No answer at all, or a server error: the scheduler failed, not the printer.
    if (!response && status >= IPP_STATUS_ERROR_INTERNAL) {
        if (m_abandoned)
            noteUnreachable("the program is closing");
        else if (httpError(http) == ETIMEDOUT)
            noteUnreachable("The print scheduler at " + serverName() + " is not answering (no answer within "
                            + std::to_string(m_timeouts.response.count() / 1000) + " s)");
        else
            noteUnreachable("The print scheduler at " + serverName()
                            + " is not answering: " + (cupsLastErrorString() ? cupsLastErrorString() : "no answer"));
    }
    // Reached without m_lastError when the scheduler did answer but refused, for example because
    // the printer does not exist. The connection is kept then.
    return nullptr;
}

SchedulerInfo CupsSpoolerBackend::scheduler()
{
    SchedulerInfo info;
    info.server = serverName();
    const std::string host = cupsServer();
    // A socket path or a loopback name or address counts as this machine, such as 127.0.0.1. A
    // network name does not, even if it happens to point back here.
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
    // The scheduler's own queues (printers and classes), not printers merely
    // seen on the network.
    static const char *const attributes[] = {"printer-name"};
    ipp_t *message = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(message, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    IppPtr response(request(message));
    std::vector<std::string> names;
    if (!response)
        return names;
    // The search position is kept inside the response, so another search on it within this loop
    // would upset the walk. Each queue contributes one name.
    for (ipp_attribute_t *attribute = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME); attribute;
         attribute = ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME)) {
        if (const char *name = ippGetString(attribute, 0, nullptr))
            names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> CupsSpoolerBackend::defaultPrinter()
{
    // The user's default: lpoptions and LPDEST/PRINTER first, then the scheduler's.
    http_t *http = readyConnection();
    if (!http)
        return std::nullopt;
    // This call bypasses request(), so it has to start the clock for keepWaiting() itself.
    m_requestStarted = std::chrono::steady_clock::now();
    cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr);
    // Having no default is a normal result. Only a server-side status together with an error on
    // the connection counts as a failed scheduler.
    if (!dest && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL && httpError(http) != 0)
        noteUnreachable("The print scheduler at " + serverName() + " is not answering");
    if (!dest)
        return std::nullopt;
    // Copied before the destination that owns the text is freed.
    std::string name = dest->name ? dest->name : "";
    cupsFreeDests(1, dest);
    if (name.empty())
        return std::nullopt;
    return name;
}

PrinterQuery CupsSpoolerBackend::queryPrinter(const std::string &name, bool withJobs)
{
    static const char *const attributes[] = {
        "printer-name",
        "printer-state",
        "printer-state-reasons",
        "printer-state-message",
        "printer-is-accepting-jobs",
        "printer-is-shared",
        "printer-type",
        "device-uri",
        "printer-make-and-model",
        "printer-location",
        "printer-info",
        "queued-job-count",
        "pages-per-minute",
        "document-format-default",
    };
    const std::string uri = printerUri(name);
    ipp_t *message = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddStrings(message, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(attributes)),
                  nullptr, attributes);
    IppPtr response(request(message));

    PrinterQuery query;
    if (!response) {
        // Tells a scheduler that could not be used from one that answered but would not give this
        // printer.
        if (m_lastError) {
            query.outcome = PrinterQuery::Outcome::Unavailable;
            query.errorText = *m_lastError;
        } else {
            query.outcome = PrinterQuery::Outcome::OpenFailed;
            query.errorText = cupsLastErrorString() ? cupsLastErrorString() : "";
        }
        return query;
    }
    ipp_t *printer = response.get();
    // The request succeeded, but without a name there is no printer to describe.
    if (!ippFindAttribute(printer, "printer-name", IPP_TAG_ZERO)) {
        query.outcome = PrinterQuery::Outcome::NoRecord;
        return query;
    }

    CupsPrinterFacts facts;
    // Missing attributes get harmless readings: an idle printer, accepting jobs and not shared.
    facts.state = integer(printer, "printer-state", int(CupsPrinterState::Idle));
    if (ipp_attribute_t *reasons = ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i)
            if (const char *reason = ippGetString(reasons, i, nullptr))
                facts.reasons.emplace_back(reason);
    }
    facts.stateMessage = text(printer, "printer-state-message");
    facts.acceptingJobs = boolean(printer, "printer-is-accepting-jobs", true);
    facts.shared = boolean(printer, "printer-is-shared", false);
    facts.deviceUri = text(printer, "device-uri");
    facts.printerType = std::uint32_t(integer(printer, "printer-type"));
    // This is a second request and replaces m_lastError. If it fails, the printer is merely not
    // marked as default, but the pause it starts also makes the job query below fail at once.
    const std::optional<std::string> defaultName = defaultPrinter();
    facts.isDefault = defaultName && *defaultName == name;
    m_lastError.reset(); // the printer was read; a failure of the default's look-up is not its

    PrinterInfo &info = query.info;
    info.name = text(printer, "printer-name");
    info.status = cupsStatusBits(facts);
    info.attributes = cupsAttributeBits(facts);
    info.driverName = text(printer, "printer-make-and-model");
    info.portName = facts.deviceUri;
    // CUPS has no separate share name, so a shared queue goes by its own.
    info.shareName = facts.shared ? info.name : "";
    info.location = text(printer, "printer-location");
    info.comment = text(printer, "printer-info");
    info.datatype = text(printer, "document-format-default");
    // Negative numbers are raised to 0 before the cast, as -1 would turn into 4294967295.
    info.jobCount = std::uint32_t(std::max(0, integer(printer, "queued-job-count")));
    info.averagePpm = std::uint32_t(std::max(0, integer(printer, "pages-per-minute")));
    if (withJobs) {
        info.jobs = activeJobs(uri);
        // A failed job query leaves the job list empty but does not spoil the printer's record.
        m_lastError.reset();
    }
    query.outcome = PrinterQuery::Outcome::Record;
    return query;
}

} // namespace quillmark::spooler

namespace quillmark::spooler {

std::vector<SupplyInfo> CupsSpoolerBackend::supplies(const std::string &name)
{
    static const char *const attributes[] = {"marker-names", "marker-levels", "marker-colors"};
    const std::string uri = printerUri(name);
    ipp_t *message = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(message, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddStrings(message, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(attributes)),
                  nullptr, attributes);
    IppPtr response(request(message));
    std::vector<SupplyInfo> supplies;
    if (!response)
        return supplies;
    // The three attributes are parallel lists: entry i of each describes the same supply.
    ipp_attribute_t *names = ippFindAttribute(response.get(), "marker-names", IPP_TAG_ZERO);
    ipp_attribute_t *levels = ippFindAttribute(response.get(), "marker-levels", IPP_TAG_INTEGER);
    ipp_attribute_t *colours = ippFindAttribute(response.get(), "marker-colors", IPP_TAG_ZERO);
    // Without names there is nothing to list, so levels or colours alone give an empty result, as
    // a failed request does.
    if (!names)
        return supplies;
    for (int i = 0; i < ippGetCount(names); ++i) {
        SupplyInfo supply;
        if (const char *text = ippGetString(names, i, nullptr))
            supply.name = text;
        // The lists may differ in length. With three names and two levels, the third supply keeps
        // its default level. Levels are passed on as sent, negative ones included.
        if (levels && i < ippGetCount(levels))
            supply.level = ippGetInteger(levels, i);
        if (colours && i < ippGetCount(colours))
            if (const char *text = ippGetString(colours, i, nullptr))
                supply.colour = text;
        supplies.push_back(supply);
    }
    return supplies;
}

} // namespace quillmark::spooler

// C linkage keeps the name unmangled, so that it can be looked up by that exact text. The caller
// owns the returned object and has to delete it.
extern "C" quillmark::spooler::SpoolerBackend *quillmark_create_cups_backend()
{
    return new quillmark::spooler::CupsSpoolerBackend();
}
