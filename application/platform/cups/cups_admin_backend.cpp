#include "platform/cups/cups_admin_backend.h"

#include "platform/cups/cups_requests.h"
#include "platform/cups/scheduler_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <thread>

namespace quillmark::cups {

using namespace printing;

namespace {

// The scheduler's test page: a banner document its filters turn into a page
// for the printer.
std::string testPageFile()
{
    const char *dataDir = std::getenv("CUPS_DATADIR");
    return std::string(dataDir && *dataDir ? dataDir : "/usr/share/cups") + "/data/testprint";
}

[[noreturn]] void refused(const std::string &what, const CupsConnection::Answer &answer)
{
    throw AdminError(refusedForRights(answer.status) ? AdminError::Kind::NeedsRights : AdminError::Kind::Failed,
                     refusalText(what, answer));
}

// No password is ever asked for: a prompt on a terminal or a hidden console
// would hang the worker.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

struct DeviceDeadline {
    std::chrono::steady_clock::time_point until;
    const std::atomic<bool> *abandoned;
};

int deviceKeepWaiting(http_t *, void *data)
{
    const auto *deadline = static_cast<DeviceDeadline *>(data);
    return !deadline->abandoned->load() && std::chrono::steady_clock::now() < deadline->until;
}

std::string firstOf(const std::string &first, const std::string &second, const std::string &third = std::string())
{
    return !first.empty() ? first : !second.empty() ? second : third;
}

constexpr std::size_t kMaxFormats = 64;
constexpr std::size_t kMaxQueues = 1000;
constexpr std::size_t kMaxPendingJobs = 100000;

} // namespace

CupsAdminBackend::CupsAdminBackend(Timeouts timeouts) : m_timeouts(timeouts), m_connection(timeouts.scheduler)
{
    // Made on the worker thread, and libcups keeps the callback per thread.
    cupsSetPasswordCB2(noPassword, nullptr);
}

void CupsAdminBackend::abandon()
{
    m_abandoned = true;
    m_cancelDevice = 1;
    m_connection.abandon();
    m_jobs.abandon();
}

std::vector<InstalledQueue> CupsAdminBackend::queues()
{
    const QueueListing listing = listQueues(m_connection, kMaxQueues);
    if (listing.refused())
        refused("The print scheduler did not list its printers", listing.answer);
    std::vector<InstalledQueue> queues;
    for (const QueueAttributes &queue : listing.entries)
        queues.push_back({queue.name, queue.deviceUri, queue.state, queue.accepting, queue.stateMessage});
    return queues;
}

bool CupsAdminBackend::exists(const std::string &queue)
{
    ipp_t *request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    requestAttributes(request, {"printer-name"});
    CupsConnection::Answer answer = m_connection.send(request);
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        return false;
    if (!answer.ok())
        refused("The print scheduler did not describe " + queue, answer);
    return true;
}

void CupsAdminBackend::remove(const std::string &queue)
{
    CupsConnection::Answer answer = m_connection.send(printerRequest(IPP_OP_CUPS_DELETE_PRINTER, queue));
    if (!answer.ok())
        refused("The print scheduler did not remove " + queue, answer);
}

std::string CupsAdminBackend::setupProblem(const std::string &queue)
{
    ipp_t *request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    requestAttributes(request, {"printer-make-and-model", "printer-state-message"});
    CupsConnection::Answer answer = m_connection.send(request);
    if (!answer.ok())
        return refusalText("the print scheduler did not describe the new printer", answer);
    // A queue the scheduler could not describe the printer for stays a raw
    // queue: it would pass documents on unconverted.
    const std::string model = textOf(answer.response.get(), "printer-make-and-model");
    if (!model.empty() && model != "Local Raw Printer")
        return std::string();
    const std::string message = textOf(answer.response.get(), "printer-state-message");
    return "the print scheduler could not get the printer's description from it"
        + (message.empty() ? std::string() : " (" + message + ")");
}

void CupsAdminBackend::addQueue(const NewQueue &queue)
{
    if (!isPlainQueueName(queue.name))
        throw AdminError(AdminError::Kind::Failed,
                         "A queue name holds only letters, digits, '_' and '-' (at most "
                         "127), and does not start with '-'.");
    // Asked first, so that a printer that does not answer or is not
    // driverless leaves nothing behind and says so in its own words.
    const DeviceFacts facts = askDevice(queue.deviceUri, queue.connectTo);
    const bool driverless =
        facts.urf || std::any_of(facts.formats.begin(), facts.formats.end(), [](const std::string &format) {
            return format == "image/pwg-raster" || format == "image/urf" || format == "application/pdf";
        });
    if (!driverless)
        throw AdminError(AdminError::Kind::NotDriverless,
                         "The printer does not support driverless printing (it offers no PDF, PWG raster or "
                         "Apple raster format).");
    if (exists(queue.name))
        throw AdminError(AdminError::Kind::Failed, "A printer called " + queue.name + " is set up already.");

    // The scheduler copies the printer's own description and location, as the
    // printer sends them, into a queue made without them: so both go, made
    // plain, the printer's own in place of a missing one.
    const std::string info = firstOf(schedulerText(queue.info), schedulerText(facts.info), queue.name);
    const std::string location = firstOf(schedulerText(queue.location), schedulerText(facts.location));
    ipp_t *request = printerRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue.name);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "ppd-name", nullptr, "everywhere");
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, queue.deviceUri.c_str());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, info.c_str());
    if (!location.empty())
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr, location.c_str());
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    CupsConnection::Answer answer;
    try {
        answer = m_connection.send(request);
    } catch (const std::runtime_error &error) {
        // No answer in time: the scheduler may still have made the queue.
        if (!m_abandoned && exists(queue.name))
            remove(queue.name);
        throw AdminError(AdminError::Kind::Failed, error.what());
    }
    if (!answer.ok()) {
        if (!refusedForRights(answer.status) && exists(queue.name))
            remove(queue.name);
        refused("The print scheduler did not set up the printer", answer);
    }
    // The scheduler answers at once and asks the printer for its description
    // on a thread of its own; until that ends the queue is a raw one, and
    // deleting it meanwhile crashes the scheduler (CUPS 2.4). So wait for the
    // description, bounded.
    std::string problem = setupProblem(queue.name);
    const auto until = std::chrono::steady_clock::now() + m_timeouts.setupWait;
    while (!problem.empty() && !m_abandoned && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(m_timeouts.setupPoll);
        problem = setupProblem(queue.name);
    }
    if (problem.empty()) {
        try {
            resume(queue.name);
        } catch (const AdminError &error) {
            problem = error.what();
        }
    }
    if (!problem.empty()) {
        remove(queue.name);
        problem[0] = char(std::toupper(static_cast<unsigned char>(problem[0])));
        throw AdminError(AdminError::Kind::Failed, problem + ".");
    }
}

void CupsAdminBackend::resume(const std::string &queue)
{
    // Accepting first: a resumed queue that still refuses jobs is no help.
    CupsConnection::Answer accepting = m_connection.send(printerRequest(IPP_OP_CUPS_ACCEPT_JOBS, queue));
    if (!accepting.ok())
        refused("The print scheduler did not let " + queue + " accept jobs", accepting);
    CupsConnection::Answer resuming = m_connection.send(printerRequest(IPP_OP_RESUME_PRINTER, queue));
    if (!resuming.ok())
        refused("The print scheduler did not resume " + queue, resuming);
}

std::vector<int> CupsAdminBackend::pendingJobs(const std::string &queue)
{
    const JobListing listing = unfinishedJobs(m_connection, queue, kMaxPendingJobs);
    if (listing.answer.status == IPP_STATUS_ERROR_NOT_FOUND && exists(queue))
        return {}; // the queue is there and has no jobs
    if (!listing.answer.ok())
        refused("The print scheduler did not list the jobs of " + queue, listing.answer);
    std::vector<int> ids;
    ids.reserve(listing.entries.size());
    for (const JobAttributes &job : listing.entries)
        ids.push_back(job.id);
    return ids;
}

// One job at a time, by its number: the queue's whole list (Cancel-Jobs)
// would take jobs that came after the user agreed.
int CupsAdminBackend::cancelJobs(const std::string &queue, const std::vector<int> &jobIds)
{
    int cancelled = 0;
    for (const int id : jobIds) {
        if (m_abandoned)
            throw AdminError(AdminError::Kind::Failed, "the program is closing");
        const CupsConnection::Answer answer = m_connection.send(jobRequest(IPP_OP_CANCEL_JOB, queue, id));
        if (answer.ok())
            ++cancelled;
        // Ended meanwhile (not possible) or gone (not found): not one of ours to count.
        else if (answer.status != IPP_STATUS_ERROR_NOT_POSSIBLE && answer.status != IPP_STATUS_ERROR_NOT_FOUND)
            refused(cancelled == 0 ? "The print scheduler did not cancel the jobs of " + queue
                                   : "The print scheduler cancelled " + std::to_string(cancelled) + " of the "
                            + std::to_string(jobIds.size()) + " jobs of " + queue + ", then refused",
                    answer);
    }
    return cancelled;
}

int CupsAdminBackend::printTestPage(const std::string &queue)
{
    ipp_t *request = printerRequest(IPP_OP_PRINT_JOB, queue);
    // No document-format: the scheduler recognises its banner file itself
    // (named, some schedulers refuse it as unsupported).
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Test Page");
    http_t *http = m_connection.begin();
    const std::string resource = CupsConnection::printerResource(queue);
    CupsConnection::Answer answer;
    answer.response.reset(cupsDoFileRequest(http, request, resource.c_str(), testPageFile().c_str()));
    answer.status = cupsLastError();
    answer.message = CupsConnection::lastError();
    if (!answer.response)
        m_connection.checkAnswered(http);
    if (!answer.ok())
        refused("The print scheduler did not take the test page for " + queue, answer);
    ipp_attribute_t *jobId = ippFindAttribute(answer.response.get(), "job-id", IPP_TAG_INTEGER);
    if (!jobId)
        throw AdminError(AdminError::Kind::Failed, "The print scheduler took the test page but gave it no number");
    return ippGetInteger(jobId, 0);
}

DeviceFacts CupsAdminBackend::askDevice(const std::string &uri, const std::string &connectTo)
{
    if (m_abandoned)
        throw AdminError(AdminError::Kind::Failed, "the program is closing");
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof(scheme), user, sizeof(user), host,
                        sizeof(host), &port, resource, sizeof(resource))
            < HTTP_URI_STATUS_OK
        || (std::strcmp(scheme, "ipp") != 0 && std::strcmp(scheme, "ipps") != 0))
        throw AdminError(AdminError::Kind::Failed, "Not a printer address: " + uri);
    const std::string target = connectTo.empty() ? std::string(host) : connectTo;
    const std::string where = std::string(host) + ":" + std::to_string(port);
    const http_encryption_t encryption =
        std::strcmp(scheme, "ipps") == 0 ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    m_cancelDevice = 0;
    http_t *http = httpConnect2(target.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, m_timeouts.deviceConnectMs,
                                &m_cancelDevice);
    if (!http)
        throw AdminError(AdminError::Kind::Failed,
                         "The printer at " + where + " does not answer: " + CupsConnection::lastError());
    DeviceDeadline deadline{std::chrono::steady_clock::now() + m_timeouts.deviceResponse, &m_abandoned};
    httpSetTimeout(http, 1.0, deviceKeepWaiting, &deadline);
    struct Close {
        http_t *http;
        ~Close() { httpClose(http); }
    } closing{http};

    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    requestAttributes(request,
                      {"document-format-supported", "urf-supported", "printer-make-and-model", "printer-uuid",
                       "printer-info", "printer-location"});
    IppPtr response(cupsDoRequest(http, request, resource));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw AdminError(AdminError::Kind::Failed,
                         "The printer at " + where + " did not describe itself: "
                             + (CupsConnection::lastError().empty() ? "no answer" : CupsConnection::lastError()));
    DeviceFacts facts;
    ipp_t *answer = response.get();
    facts.formats = texts(ippFindAttribute(answer, "document-format-supported", IPP_TAG_ZERO), kMaxFormats);
    facts.urf = ippFindAttribute(answer, "urf-supported", IPP_TAG_ZERO) != nullptr;
    facts.makeAndModel = textOf(answer, "printer-make-and-model");
    facts.uuid = textOf(answer, "printer-uuid");
    facts.info = textOf(answer, "printer-info");
    facts.location = textOf(answer, "printer-location");
    return facts;
}

} // namespace quillmark::cups

extern "C" quillmark::printing::AdminBackend *quillmark_create_cups_admin_backend()
{
    return new quillmark::cups::CupsAdminBackend();
}
