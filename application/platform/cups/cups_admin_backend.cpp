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

std::string firstOf(const std::string &first, const std::string &second, const std::string &third = std::string())
{
    return !first.empty() ? first : !second.empty() ? second : third;
}

bool speaksDriverless(const DeviceFacts &facts)
{
    return facts.urf || std::any_of(facts.formats.begin(), facts.formats.end(), [](const std::string &format) {
               return format == "image/pwg-raster" || format == "image/urf" || format == "application/pdf";
           });
}

// A problem as a sentence of its own.
std::string capitalised(std::string text)
{
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

constexpr std::size_t kMaxFormats = 64;
constexpr std::size_t kMaxDeviceMessage = 200; // characters of a printer's status-message
constexpr std::size_t kMaxQueues = 1000;
constexpr const char *kStoppedBeforeSetup = "Stopped before anything was set up.";
constexpr std::size_t kMaxPendingJobs = 100000;

} // namespace

CupsAdminBackend::CupsAdminBackend(Timeouts timeouts) : m_timeouts(timeouts), m_connection(timeouts.scheduler)
{
}

void CupsAdminBackend::abandon()
{
    m_closing.request_stop();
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
        queues.push_back({queue.name, queue.deviceUri, queue.state, queue.accepting, queue.stateMessage,
                          isRawModel(queue.makeAndModel)});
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
    // Gone already (a scheduler that removes a queue it could not set up).
    if (!answer.ok() && answer.status != IPP_STATUS_ERROR_NOT_FOUND)
        refused("The print scheduler did not remove " + queue, answer);
}

std::string CupsAdminBackend::setupProblem(const std::string &queue)
{
    ipp_t *request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    requestAttributes(request, {"printer-make-and-model", "printer-state-message"});
    CupsConnection::Answer answer;
    try {
        answer = m_connection.send(request);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    // Someone removed the queue meanwhile: there is nothing left to wait for.
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        throw AdminError(AdminError::Kind::Failed,
                         "The print scheduler no longer has " + queue + ": it was removed while it was being set up.");
    if (!answer.ok())
        return refusalText("the print scheduler did not describe the new printer", answer);
    // A queue the scheduler could not describe the printer for stays a raw
    // queue: it would pass documents on unconverted.
    const std::string model = textOf(answer.response.get(), "printer-make-and-model");
    if (!model.empty() && !isRawModel(model))
        return std::string();
    const std::string message = textOf(answer.response.get(), "printer-state-message");
    return "the print scheduler could not make a driverless set-up from what the printer says of itself, so the "
           "queue would send documents to it unconverted"
        + (message.empty() ? std::string() : " (" + message + ")");
}

std::string CupsAdminBackend::awaitDescription(const NewQueue &queue)
{
    const auto until = std::chrono::steady_clock::now() + m_timeouts.setupWait;
    for (;;) {
        std::string problem = setupProblem(queue.name);
        // A queue made here is waited for even after a stop: deleting it while
        // the scheduler still asks its printer crashes the scheduler (CUPS
        // 2.4). A queue of the user's own is never deleted, so a stop ends
        // the wait for it.
        if (problem.empty() || m_closing.stop_requested() || (queue.existing && queue.stop.stop_requested())
            || std::chrono::steady_clock::now() >= until)
            return problem;
        std::this_thread::sleep_for(m_timeouts.setupPoll);
    }
}

void CupsAdminBackend::requestSetup(const NewQueue &queue, const DeviceFacts &facts)
{
    ipp_t *request = printerRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue.name);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "ppd-name", nullptr, "everywhere");
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, queue.deviceUri.c_str());
    if (!queue.existing) {
        // The scheduler copies the printer's own description and location, as
        // the printer sends them, into a queue made without them: so both go,
        // made plain, the printer's own in place of a missing one.
        const std::string info = firstOf(schedulerText(queue.info), schedulerText(facts.info), queue.name);
        const std::string location = firstOf(schedulerText(queue.location), schedulerText(facts.location));
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, info.c_str());
        if (!location.empty())
            ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr, location.c_str());
        // Stopped and refusing jobs until the scheduler has the printer's
        // description (it then lets the queue take them itself): a raw queue
        // left behind by a program that ended meanwhile takes no documents.
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_STOPPED);
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 0);
    }
    CupsConnection::Answer answer;
    try {
        answer = m_connection.send(request);
    } catch (const std::runtime_error &error) {
        // No answer in time: the scheduler may have made the queue and still
        // be asking the printer (newer ones answer only then).
        if (m_closing.stop_requested())
            throw AdminError(AdminError::Kind::Failed, error.what());
        return;
    }
    if (!answer.ok()) {
        // The scheduler has answered, so it is done with the queue: removing it is safe.
        if (!queue.existing && !refusedForRights(answer.status) && exists(queue.name))
            remove(queue.name);
        refused("The print scheduler did not set up the printer", answer);
    }
}

void CupsAdminBackend::undo(const NewQueue &queue, const std::string &problem)
{
    const bool stopped = queue.stop.stop_requested();
    if (queue.existing)
        throw AdminError(AdminError::Kind::Failed,
                         stopped ? "Stopped before " + queue.name + " had its driverless set-up; it stays as it was."
                                 : capitalised(problem) + "; " + queue.name + " stays as it was, without a driver.");
    remove(queue.name);
    throw AdminError(AdminError::Kind::Failed,
                     stopped ? "Stopped; the new queue " + queue.name + " was removed again."
                             : capitalised(problem) + "; no queue was added.");
}

bool CupsAdminBackend::printerAnswers(const NewQueue &queue)
{
    try {
        // Not the set-up's stop: a stopped set-up still has to know whether
        // its queue may go.
        askDevice(queue.deviceUri, queue.connectTo, std::stop_token());
        return true;
    } catch (const AdminError &) {
        return false;
    }
}

void CupsAdminBackend::leaveUnfinished(const NewQueue &queue) const
{
    const std::string &name = queue.name;
    // A queue of the user's own was never stopped: it goes on as it was, raw,
    // until the scheduler's set-up replaces that.
    const std::string meanwhile = queue.existing
        ? " stays as it was, without a driver, until then. Once the scheduler has the description, " + name
            + " has the driverless set-up. If it never does, check that the printer is on and reachable"
        : " stays, stopped and refusing jobs. Once the scheduler has the description, " + name
            + " takes jobs by itself. If it never does, check that the printer is on and reachable";
    throw AdminError(AdminError::Kind::Unfinished,
                     std::string(queue.stop.stop_requested() ? "Stopped, but the" : "The")
                         + " print scheduler was still setting up " + name + " after "
                         + secondsText(m_timeouts.setupWait) + " (it asks the printer for its description), so " + name
                         + meanwhile + "; remove " + name
                         + " only after restarting the print scheduler (removing it while the scheduler "
                           "still asks can crash the scheduler).");
}

void CupsAdminBackend::addQueue(const NewQueue &queue)
{
    if (!isPlainQueueName(queue.name))
        throw AdminError(AdminError::Kind::Failed,
                         "A queue name holds only letters, digits, '_' and '-' (at most "
                         "127), and does not start with '-'.");
    // Asked first, so that a printer that does not answer or is not
    // driverless leaves nothing behind and says so in its own words.
    const DeviceFacts facts = askDevice(queue.deviceUri, queue.connectTo, queue.stop);
    if (!speaksDriverless(facts))
        throw AdminError(AdminError::Kind::NotDriverless,
                         "The printer does not support driverless printing (it offers no PDF, PWG raster or "
                         "Apple raster format).");
    if (queue.stop.stop_requested())
        throw AdminError(AdminError::Kind::Failed, kStoppedBeforeSetup);
    if (!queue.existing && exists(queue.name))
        throw AdminError(AdminError::Kind::Failed, "A printer called " + queue.name + " is set up already.");

    // The scheduler answers at once and asks the printer for its description
    // on a thread of its own; until that ends the queue is a raw one.
    requestSetup(queue, facts);
    std::string problem = awaitDescription(queue);
    if (problem.empty()) {
        // Stopped, a queue made here goes even though it was described; a
        // queue of the user's own that was described is done.
        if (queue.stop.stop_requested() && !queue.existing)
            undo(queue, problem);
        try {
            resume(queue.name);
            return;
        } catch (const AdminError &error) {
            problem = error.what();
        }
    } else if (!(queue.existing && queue.stop.stop_requested()) && !printerAnswers(queue)) {
        // CUPS 2.4 shows no sign of giving up on a printer: a queue it could
        // not describe looks just like one whose printer it is still asking,
        // and deleting that one crashes it. It asks the printer asked here,
        // so a printer that answers again in full, after the whole wait, has
        // answered the scheduler too and the raw queue is what it made of
        // that; one that does not may be keeping the scheduler waiting. A
        // stop ends the wait for a queue of the user's own at once, without
        // asking the printer again.
        leaveUnfinished(queue);
    }
    undo(queue, problem);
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
        if (m_closing.stop_requested())
            throw AdminError(AdminError::Kind::Failed, "the program is closing");
        const CupsConnection::Answer answer = m_connection.send(jobRequest(IPP_OP_CANCEL_JOB, queue, id));
        if (answer.ok())
            ++cancelled;
        // Ended meanwhile (not possible) or gone (not found): not one of ours to count.
        else if (answer.status != IPP_STATUS_ERROR_NOT_POSSIBLE && answer.status != IPP_STATUS_ERROR_NOT_FOUND)
            refused(cancelled == 0 ? "The print scheduler did not cancel the jobs of " + queue
                                   : "The print scheduler canceled " + std::to_string(cancelled) + " of the "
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

DeviceFacts CupsAdminBackend::askDevice(const std::string &uri, const std::string &connectTo, std::stop_token stop)
{
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof(scheme), user, sizeof(user), host,
                        sizeof(host), &port, resource, sizeof(resource))
            < HTTP_URI_STATUS_OK
        || (std::strcmp(scheme, "ipp") != 0 && std::strcmp(scheme, "ipps") != 0))
        throw AdminError(AdminError::Kind::Failed, "Not a printer address: " + uri);
    const std::string where = "The printer at " + std::string(host) + ":" + std::to_string(port);
    const DeviceAddress device{connectTo.empty() ? std::string(host) : connectTo, port, resource,
                               std::strcmp(scheme, "ipps") == 0};

    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    requestAttributes(request,
                      {"document-format-supported", "urf-supported", "printer-make-and-model", "printer-uuid",
                       "printer-info", "printer-location"});
    IppPtr response;
    try {
        response = exchangeWithDevice(device, request, m_timeouts.device, {stop, m_closing.get_token()});
    } catch (const DeviceExchangeStopped &) {
        throw AdminError(AdminError::Kind::Failed, kStoppedBeforeSetup);
    } catch (const std::runtime_error &error) {
        throw AdminError(AdminError::Kind::Failed, where + " " + error.what() + ".");
    }
    ipp_t *answer = response.get();
    if (ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING) {
        const std::string message = textOf(answer, "status-message").substr(0, kMaxDeviceMessage);
        throw AdminError(AdminError::Kind::Failed,
                         where + " did not describe itself: "
                             + (message.empty() ? ippErrorString(ippGetStatusCode(answer)) : message));
    }
    DeviceFacts facts;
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
