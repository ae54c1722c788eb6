/*
 * Administers print queues by sending IPP requests to the scheduler, and asks a network printer
 * about itself over a separate connection opened for that one question. Most calls build a request
 * with queueRequest, send it through m_connection and turn a refusal into an AdminError. addQueue
 * joins the pieces: it questions the printer, makes the queue, polls until the scheduler has
 * described it, then resumes it, and removes it when a step fails. abandon sets flags that the
 * waits of the other calls look at.
 */
#include "platform/printing/cups_admin_backend.h"

#include "platform/printing/scheduler_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <thread>

namespace quillmark::printing {

namespace {

// The scheduler's test page: a banner document its filters turn into a page
// for the printer.
std::string testPageFile()
{
    // A variable that is set but empty counts as unset, which gives
    // "/usr/share/cups/data/testprint".
    const char *dataDir = std::getenv("CUPS_DATADIR");
    return std::string(dataDir && *dataDir ? dataDir : "/usr/share/cups") + "/data/testprint";
}

// A missing attribute or value reads as an empty string, so the result of ippFindAttribute can be
// passed in unchecked.
std::string text(ipp_attribute_t *attribute, int index = 0)
{
    const char *value = attribute ? ippGetString(attribute, index, nullptr) : nullptr;
    return value ? value : "";
}

// Starts a request on one queue. ippNewRequest has already put charset and language first, and IPP
// wants the target URI right after them, so callers add their own attributes only afterwards.
ipp_t *queueRequest(ipp_op_t operation, const std::string &queue)
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 CupsConnection::printerUri(queue).c_str());
    // Here, among the operation attributes: a request with a printer group
    // must not get it appended after that group.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// The cancelled status belongs here because noPassword turns down libcups' request for a password,
// and libcups then reports the authentication as cancelled.
bool refusedForRights(int status)
{
    return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED
        || status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

// The scheduler's own words follow `what` after a colon, and are left out with the colon when it
// sent none. The status alone decides between NeedsRights and Failed.
[[noreturn]] void refused(const std::string &what, const CupsConnection::Answer &answer)
{
    const std::string message = what + (answer.message.empty() ? std::string() : ": " + answer.message);
    throw AdminError(refusedForRights(answer.status) ? AdminError::Kind::NeedsRights : AdminError::Kind::Failed,
                     message);
}

// No password is ever asked for: a prompt on a terminal or a hidden console
// would hang the worker.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

// Values beyond `limit` are dropped without an error, and a missing attribute gives an empty list.
std::vector<std::string> texts(ipp_attribute_t *attribute, std::size_t limit)
{
    std::vector<std::string> values;
    for (int i = 0; attribute && i < ippGetCount(attribute) && values.size() < limit; ++i)
        values.push_back(text(attribute, i));
    return values;
}

// Passed to libcups as a plain pointer, so it must live as long as the connection that uses it.
// `abandoned` points at the backend's own flag, which lets another thread end the wait.
struct DeviceDeadline {
    std::chrono::steady_clock::time_point until;
    const std::atomic<bool> *abandoned;
};

// libcups calls this whenever its timeout passes without data: nonzero waits for another round,
// zero gives up. With rounds of 1 second and 2.5 seconds allowed, a silent printer is waited for
// at 1 and 2 seconds and dropped at 3.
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

} // namespace

CupsAdminBackend::CupsAdminBackend(Timeouts timeouts) : m_timeouts(timeouts), m_connection(timeouts.scheduler)
{
    // Made on the worker thread, and libcups keeps the callback per thread.
    cupsSetPasswordCB2(noPassword, nullptr);
}

// m_abandoned ends addQueue's polling and the wait for a printer's answer. m_cancelDevice is
// needed besides, because httpConnect2 watches only that variable while it is still connecting.
void CupsAdminBackend::abandon()
{
    m_abandoned = true;
    m_cancelDevice = 1;
    m_connection.abandon();
    m_jobs.abandon();
}

std::vector<InstalledQueue> CupsAdminBackend::queues()
{
    static const char *const attributes[] = {"printer-name", "device-uri", "printer-state", "printer-state-message",
                                             "printer-is-accepting-jobs"};
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(attributes)),
                  nullptr, attributes);
    CupsConnection::Answer answer = m_connection.send(request);
    std::vector<InstalledQueue> queues;
    // The scheduler answers "not found" when it has no printers at all: an empty list, not a
    // failure.
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        return queues;
    if (!answer.ok())
        refused("The print scheduler did not list its printers", answer);
    InstalledQueue queue;
    // The name check lets this run at each group boundary: nothing is stored unless a printer was
    // read. The reset keeps one printer's values from showing up in the next when an attribute is
    // missing there.
    auto finish = [&] {
        if (!queue.name.empty() && queues.size() < kMaxQueues)
            queues.push_back(queue);
        queue = InstalledQueue{};
    };
    ipp_t *response = answer.response.get();
    // The response is one flat run of attributes, with a nameless separator between printers. For
    // two queues, the leading operation attributes store nothing, the separator stores the first
    // queue, and the call after the loop stores the second, which no separator need follow.
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER || !ippGetName(attribute)) {
            finish();
            continue;
        }
        const std::string name = ippGetName(attribute);
        if (name == "printer-name")
            queue.name = text(attribute);
        else if (name == "device-uri")
            queue.deviceUri = text(attribute);
        else if (name == "printer-state")
            queue.state = ippGetInteger(attribute, 0);
        else if (name == "printer-state-message")
            queue.stateMessage = text(attribute);
        else if (name == "printer-is-accepting-jobs")
            queue.accepting = ippGetBoolean(attribute, 0);
    }
    finish();
    return queues;
}

// False means the scheduler said the queue is not there. Other failures throw, so that a scheduler
// in trouble is not mistaken for a free name.
bool CupsAdminBackend::exists(const std::string &queue)
{
    static const char *const attributes[] = {"printer-name"};
    ipp_t *request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    CupsConnection::Answer answer = m_connection.send(request);
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        return false;
    if (!answer.ok())
        refused("The print scheduler did not describe " + queue, answer);
    return true;
}

void CupsAdminBackend::remove(const std::string &queue)
{

    CupsConnection::Answer answer = m_connection.send(queueRequest(IPP_OP_CUPS_DELETE_PRINTER, queue));
    if (!answer.ok())
        refused("The print scheduler did not remove " + queue, answer);
}

// Returns an empty string once the queue has a real description, otherwise a clause without
// capital or full stop, which addQueue makes into a sentence. A refused query is also returned as
// a problem instead of thrown, so the polling can go on.
std::string CupsAdminBackend::setupProblem(const std::string &queue)
{
    static const char *const attributes[] = {"printer-make-and-model", "printer-state-message"};
    ipp_t *request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, attributes);
    CupsConnection::Answer answer = m_connection.send(request);
    if (!answer.ok())
        return "the print scheduler did not describe the new printer"
            + (answer.message.empty() ? std::string() : ": " + answer.message);
    // A queue the scheduler could not describe the printer for stays a raw
    // queue: it would pass documents on unconverted.
    const std::string model = text(ippFindAttribute(answer.response.get(), "printer-make-and-model", IPP_TAG_ZERO));
    // A missing model counts as not ready, just like the raw queue's name.
    if (!model.empty() && model != "Local Raw Printer")
        return std::string();
    const std::string message = text(ippFindAttribute(answer.response.get(), "printer-state-message", IPP_TAG_ZERO));
    return "the print scheduler could not get the printer's description from it"
        + (message.empty() ? std::string() : " (" + message + ")");
}

// Everything that can be refused without touching the scheduler's queues is checked before the add
// request goes out. After that request, a failing path has to think of the queue that may now
// exist.
void CupsAdminBackend::addQueue(const NewQueue &queue)
{
    if (!isPlainQueueName(queue.name))
        throw AdminError(AdminError::Kind::Failed,
                         "A queue name holds only letters, digits, '_' and '-' (at most "
                         "127), and does not start with '-'.");
    // Asked first, so that a printer that does not answer or is not
    // driverless leaves nothing behind and says so in its own words.
    const DeviceFacts facts = askDevice(queue.deviceUri, queue.connectTo);
    // One accepted format is enough: a printer listing only "application/pdf" passes, one listing
    // only "image/jpeg" and no urf-supported ends as NotDriverless.
    const bool driverless =
        facts.urf || std::any_of(facts.formats.begin(), facts.formats.end(), [](const std::string &format) {
            return format == "image/pwg-raster" || format == "image/urf" || format == "application/pdf";
        });
    if (!driverless)
        throw AdminError(AdminError::Kind::NotDriverless,
                         "The printer does not support driverless printing (it offers no PDF, PWG raster or "
                         "Apple raster format).");
    // The add request also modifies a queue of that name if there is one. Without this check it
    // would change someone's working printer, and the clean-up below would then delete it.
    if (exists(queue.name))
        throw AdminError(AdminError::Kind::Failed, "A printer called " + queue.name + " is set up already.");

    // The scheduler copies the printer's own description and location, as the
    // printer sends them, into a queue made without them: so both go, made
    // plain, the printer's own in place of a missing one.
    const std::string info = firstOf(schedulerText(queue.info), schedulerText(facts.info), queue.name);
    // Unlike the description, the location has no last fallback, so it can stay empty and is then
    // not sent.
    const std::string location = firstOf(schedulerText(queue.location), schedulerText(facts.location));
    ipp_t *request = queueRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue.name);
    // "everywhere" tells the scheduler to build the driver from the printer's own IPP description.
    // As an operation attribute it has to come before the printer group that starts with
    // device-uri.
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
        // An error may arrive after the queue was made, so it is looked for and removed. A refusal
        // for lack of rights skips this and goes straight to being reported as NeedsRights.
        if (!refusedForRights(answer.status) && exists(queue.name))
            remove(queue.name);
        refused("The print scheduler did not set up the printer", answer);
    }
    // The scheduler answers at once and asks the printer for its description
    // on a thread of its own; until that ends the queue is a raw one, and
    // deleting it meanwhile crashes the scheduler (CUPS 2.4). So wait for the
    // description, bounded.
    std::string problem = setupProblem(queue.name);
    // The limit is tested before each sleep, so the wait can run over by one poll interval and one
    // query.
    const auto until = std::chrono::steady_clock::now() + m_timeouts.setupWait;
    while (!problem.empty() && !m_abandoned && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(m_timeouts.setupPoll);
        problem = setupProblem(queue.name);
    }
    if (problem.empty()) {
        // A refusal here becomes `problem` text instead of leaving the method, so that the removal
        // below also covers a queue that was described but could not be resumed.
        try {
            resume(queue.name);
        } catch (const AdminError &error) {
            problem = error.what();
        }
    }
    if (!problem.empty()) {
        remove(queue.name);
        // `problem` is not empty here, so index 0 exists. The cast is needed because toupper is
        // undefined for negative char values, which bytes of UTF-8 text can be.
        problem[0] = char(std::toupper(static_cast<unsigned char>(problem[0])));
        throw AdminError(AdminError::Kind::Failed, problem + ".");
    }
}

// Two separate requests: when the second is refused, the queue keeps accepting jobs although it
// was not resumed.
void CupsAdminBackend::resume(const std::string &queue)
{
    // Accepting first: a resumed queue that still refuses jobs is no help.
    CupsConnection::Answer accepting = m_connection.send(queueRequest(IPP_OP_CUPS_ACCEPT_JOBS, queue));
    if (!accepting.ok())
        refused("The print scheduler did not let " + queue + " accept jobs", accepting);
    CupsConnection::Answer resuming = m_connection.send(queueRequest(IPP_OP_RESUME_PRINTER, queue));
    if (!resuming.ok())
        refused("The print scheduler did not resume " + queue, resuming);
}

int CupsAdminBackend::pendingJobs(const std::string &queue)
{
    static const char *const attributes[] = {"job-id"};
    ipp_t *request = queueRequest(IPP_OP_GET_JOBS, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    // False asks for the jobs of all users, not just those of the requesting one.
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 0);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, attributes);
    CupsConnection::Answer answer = m_connection.send(request);
    // "Not found" can mean no jobs or no such queue, and exists tells them apart. For an unknown
    // queue the condition fails and the answer is reported as a refusal.
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND && exists(queue))
        return 0; // the queue is there and has no jobs
    if (!answer.ok())
        refused("The print scheduler did not list the jobs of " + queue, answer);
    int count = 0;
    // Each job in the answer carries one job-id, so counting these attributes counts jobs.
    // ippFindNextAttribute goes on from where the last search in this response stopped.
    for (ipp_attribute_t *id = ippFindAttribute(answer.response.get(), "job-id", IPP_TAG_INTEGER); id;
         id = ippFindNextAttribute(answer.response.get(), "job-id", IPP_TAG_INTEGER))
        ++count;
    return count;
}

int CupsAdminBackend::cancelJobs(const std::string &queue)
{
    const int before = pendingJobs(queue);
    if (before == 0)
        return 0;
    CupsConnection::Answer answer = m_connection.send(queueRequest(IPP_OP_CANCEL_JOBS, queue));
    if (!answer.ok())
        refused("The print scheduler did not cancel the jobs of " + queue, answer);
    // The result is the difference of two counts: 5 before and 2 after give 3. Jobs that arrive in
    // between can make it negative, as 2 before and 3 after do, and max turns that into 0.
    return std::max(0, before - pendingJobs(queue));
}

int CupsAdminBackend::printTestPage(const std::string &queue)
{
    ipp_t *request = queueRequest(IPP_OP_PRINT_JOB, queue);
    // No document-format: the scheduler recognises its banner file itself
    // (named, some schedulers refuse it as unsupported).
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Test Page");
    http_t *http = m_connection.begin();
    const std::string resource = CupsConnection::printerResource(queue);
    CupsConnection::Answer answer;
    // The document goes along with the request, so libcups' file call is used here and the Answer
    // is filled in by hand. cupsDoFileRequest frees the request, which must not be used
    // afterwards.
    answer.response.reset(cupsDoFileRequest(http, request, resource.c_str(), testPageFile().c_str()));
    // Status and message are libcups' last error for this thread, so they are read before another
    // call can replace them.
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

// Connects to the printer itself, past the scheduler, and reads only the attributes addQueue and
// its callers need. Connecting and waiting for the answer have limits of their own.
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
    // `connectTo` changes only where the connection goes. The request's printer-uri and the error
    // texts keep the host from the URI, which is the name the printer and the user know.
    const std::string target = connectTo.empty() ? std::string(host) : connectTo;
    const std::string where = std::string(host) + ":" + std::to_string(port);
    // With ipps the connection is encrypted from the start; with plain ipp only if the printer
    // asks for it.
    const http_encryption_t encryption =
        std::strcmp(scheme, "ipps") == 0 ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED;
    m_cancelDevice = 0;
    http_t *http = httpConnect2(target.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, m_timeouts.deviceConnectMs,
                                &m_cancelDevice);
    if (!http)
        throw AdminError(AdminError::Kind::Failed,
                         "The printer at " + where + " does not answer: " + CupsConnection::lastError());
    // Fixed once, so successive silent rounds share one allowance instead of each starting a new
    // one.
    DeviceDeadline deadline{std::chrono::steady_clock::now() + m_timeouts.deviceResponse, &m_abandoned};
    httpSetTimeout(http, 1.0, deviceKeepWaiting, &deadline);
    // Closes the connection on the throwing paths too. `closing` is declared after `deadline` and
    // so destroyed before it, which keeps the callback's pointer valid for as long as the
    // connection exists.
    struct Close {
        http_t *http;
        ~Close() { httpClose(http); }
    } closing{http};

    static const char *const attributes[] = {
        "document-format-supported", "urf-supported", "printer-make-and-model", "printer-uuid", "printer-info",
        "printer-location"};
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(attributes)),
                  nullptr, attributes);
    IppPtr response(cupsDoRequest(http, request, resource));
    // Statuses up to OK_CONFLICTING are successes, so a printer that ignored some requested
    // attributes still counts as having answered.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw AdminError(AdminError::Kind::Failed,
                         "The printer at " + where + " did not describe itself: "
                             + (CupsConnection::lastError().empty() ? "no answer" : CupsConnection::lastError()));
    DeviceFacts facts;
    ipp_t *answer = response.get();
    facts.formats = texts(ippFindAttribute(answer, "document-format-supported", IPP_TAG_ZERO), kMaxFormats);
    // Only the presence of the attribute matters; its values are not read.
    facts.urf = ippFindAttribute(answer, "urf-supported", IPP_TAG_ZERO) != nullptr;
    facts.makeAndModel = text(ippFindAttribute(answer, "printer-make-and-model", IPP_TAG_ZERO));
    facts.uuid = text(ippFindAttribute(answer, "printer-uuid", IPP_TAG_ZERO));
    facts.info = text(ippFindAttribute(answer, "printer-info", IPP_TAG_ZERO));
    facts.location = text(ippFindAttribute(answer, "printer-location", IPP_TAG_ZERO));
    return facts;
}

} // namespace quillmark::printing

// C linkage keeps the name unmangled, so it can be looked up in the loaded library by this exact
// text. The caller owns the returned object, and must call this on the thread that will use it,
// since the constructor sets a callback for that thread only.
extern "C" quillmark::printing::AdminBackend *quillmark_create_cups_admin_backend()
{
    return new quillmark::printing::CupsAdminBackend();
}
