/*
 * Builds IPP requests, sends them over the caller's connection and copies the answers into plain
 * structs. An IPP answer is one flat run of attributes, so the queue and job readers fill a single
 * record and store it whenever its group ends. The request helpers build on each other: a job
 * request is a printer request with a job number, and the requested attribute names are added
 * last. Listings carry the scheduler's answer along with the entries, so the caller decides what
 * counts as a failure.
 */
#include "platform/cups/cups_requests.h"

#include <algorithm>
#include <cups/cups.h>
#include <functional>

namespace quillmark::cups {

namespace {

// A queue's or a job's reasons are a handful; the answer is outside data.
constexpr std::size_t kMaxReasons = 64;

} // namespace

// A missing attribute or one that holds no string reads as an empty string, so callers need not
// check a lookup first.
std::string text(ipp_attribute_t *attribute, int index)
{
    const char *value = attribute ? ippGetString(attribute, index, nullptr) : nullptr;
    return value ? value : "";
}

std::vector<std::string> texts(ipp_attribute_t *attribute, std::size_t limit)
{
    std::vector<std::string> values;
    for (int i = 0; attribute && i < ippGetCount(attribute) && values.size() < limit; ++i)
        values.push_back(text(attribute, i));
    return values;
}

std::string textOf(ipp_t *message, const char *name)
{
    return text(ippFindAttribute(message, name, IPP_TAG_ZERO));
}

// Looks the name up with any tag and checks the type afterwards, because states such as
// printer-state come as enums and other numbers as integers. An out-of-band value such as
// "no-value" gives the fallback.
int integerOf(ipp_t *message, const char *name, int fallback)
{
    ipp_attribute_t *attribute = ippFindAttribute(message, name, IPP_TAG_ZERO);
    if (!attribute)
        return fallback;
    const ipp_tag_t tag = ippGetValueTag(attribute);
    if (tag != IPP_TAG_INTEGER && tag != IPP_TAG_ENUM)
        return fallback;
    return ippGetInteger(attribute, 0);
}

bool booleanOf(ipp_t *message, const char *name, bool fallback)
{
    // Asking for the boolean tag makes a value of another type count as missing, so it gives the
    // fallback.
    ipp_attribute_t *attribute = ippFindAttribute(message, name, IPP_TAG_BOOLEAN);
    return attribute ? ippGetBoolean(attribute, 0) != 0 : fallback;
}

ipp_t *printerRequest(ipp_op_t operation, const std::string &printer)
{
    // ippNewRequest puts the charset and language first, as IPP demands, and the target URI has to
    // follow them. The functions here hand the finished message to the connection's send and do
    // not touch it afterwards.
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 CupsConnection::printerUri(printer).c_str());
    // Here, among the operation attributes: a request with a printer group
    // must not get it appended after that group.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

ipp_t *jobRequest(ipp_op_t operation, const std::string &printer, int jobId)
{
    // The job is named by printer-uri and job-id together, so job-id must join the operation group
    // that printerRequest has begun.
    ipp_t *request = printerRequest(operation, printer);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    return request;
}

void requestAttributes(ipp_t *request, const std::vector<const char *> &names)
{
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()), nullptr,
                  names.data());
}

std::string refusalText(const std::string &what, const CupsConnection::Answer &answer)
{
    // With the message "Not possible" the text is "what: Not possible"; without one it is the bare
    // statement, with no dangling colon.
    return what + (answer.message.empty() ? std::string() : ": " + answer.message);
}

bool refusedForRights(int status)
{
    // The last status is libcups' own, for an authentication the user cancelled; it counts as
    // lacking rights like the scheduler's three.
    return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED
        || status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

// Not-found is no refusal, because CUPS answers a printer listing that way when it has no queues
// at all. Callers then see an empty list instead of an error.
template <typename Entry>
bool Listing<Entry>::refused() const
{
    return !answer.ok() && answer.status != IPP_STATUS_ERROR_NOT_FOUND;
}
// The member's body is only visible here, so each entry type must be instantiated here; another
// one without its line would fail to link.
template struct Listing<QueueAttributes>;
template struct Listing<JobAttributes>;

// Returns the name as the scheduler spells it, which may differ in case from the one asked for;
// callers that need an exact match compare the two. No such queue gives nullopt, any other failed
// answer throws.
std::optional<std::string> queueName(CupsConnection &connection, const std::string &queue)
{
    ipp_t *request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    requestAttributes(request, {"printer-name"});
    CupsConnection::Answer answer = connection.send(request);
    if (answer.status == IPP_STATUS_ERROR_NOT_FOUND)
        return std::nullopt;
    if (!answer.ok())
        throw std::runtime_error(refusalText("The print scheduler did not describe " + queue, answer));
    return textOf(answer.response.get(), "printer-name");
}

std::optional<std::string> defaultDestination(CupsConnection &connection)
{
    http_t *http = connection.begin();
    // A null name asks libcups for the default destination, which takes the user's own choice into
    // account as well as the scheduler's.
    cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (!dest) {
        // Null can mean that there is no default or that the request failed, so the connection is
        // checked before "none" is reported.
        connection.checkAnswered(http);
        return std::nullopt;
    }
    // Copied before the destination is freed, since the name belongs to it.
    std::string name = dest->name ? dest->name : "";
    cupsFreeDests(1, dest);
    return name.empty() ? std::nullopt : std::optional(name);
}

// A failed answer reads as "not stopped": the state only adds a paused mark to jobs already read,
// and is not worth losing them for.
bool queueStopped(CupsConnection &connection, const std::string &printer)
{
    ipp_t *request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printer);
    requestAttributes(request, {"printer-state"});
    const CupsConnection::Answer answer = connection.send(request);
    return answer.ok() && integerOf(answer.response.get(), "printer-state") == IPP_PSTATE_STOPPED;
}

bool isRawModel(const std::string &makeAndModel)
{
    return makeAndModel == "Local Raw Printer";
}

QueueListing listQueues(CupsConnection &connection, std::size_t limit)
{
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    requestAttributes(request,
                      {"printer-name", "device-uri", "printer-state", "printer-state-reasons", "printer-state-message",
                       "printer-is-accepting-jobs", "printer-make-and-model"});
    QueueListing listing;
    listing.answer = connection.send(request);
    if (!listing.answer.ok())
        return listing;
    QueueAttributes queue;
    // Stores the record if it has a name, then clears it so that nothing carries over into the
    // next printer. Calling it twice in a row is harmless, because a cleared record has no name.
    auto finish = [&] {
        if (!queue.name.empty() && listing.entries.size() < limit)
            listing.entries.push_back(queue);
        queue = QueueAttributes{};
    };
    ipp_t *response = listing.answer.response.get();
    // The iteration uses a cursor kept inside the message, so a lookup by name on the same
    // response within this loop would move it.
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        // Two printers in a row are parted by a nameless attribute with no group. That separator,
        // or an attribute of another group, ends the current record.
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
        else if (name == "printer-state-reasons")
            queue.stateReasons = texts(attribute, kMaxReasons);
        else if (name == "printer-state-message")
            queue.stateMessage = text(attribute);
        else if (name == "printer-is-accepting-jobs")
            queue.accepting = ippGetBoolean(attribute, 0);
        else if (name == "printer-make-and-model")
            queue.makeAndModel = text(attribute);
    }
    // No separator follows the last printer, so without this call it would be lost.
    finish();
    return listing;
}

// Works like the queue listing: a record is collected until its job group ends. Jobs without a
// positive number are dropped, and past the limit the rest is read but not stored.
std::vector<JobAttributes> readJobs(ipp_t *response, std::size_t limit)
{
    std::vector<JobAttributes> jobs;
    JobAttributes job;
    bool inJob = false;
    auto finish = [&] {
        if (inJob && job.id > 0 && jobs.size() < limit)
            jobs.push_back(job);
        job = JobAttributes{};
        inJob = false;
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            finish();
            continue;
        }
        inJob = true;
        // ippGetName may return null, from which a std::string must not be built.
        const std::string name = ippGetName(attribute) ? ippGetName(attribute) : "";
        // The attributes may come in any order, and unknown ones are ignored. Negative impressions
        // or start times are raised to 0.
        if (name == "job-id")
            job.id = ippGetInteger(attribute, 0);
        else if (name == "job-name")
            job.title = text(attribute);
        else if (name == "job-originating-user-name")
            job.owner = text(attribute);
        else if (name == "job-state")
            job.state = ippGetInteger(attribute, 0);
        else if (name == "job-state-reasons")
            job.reasons = texts(attribute, kMaxReasons);
        else if (name == "job-impressions")
            job.impressions = std::max(0, ippGetInteger(attribute, 0));
        else if (name == "time-at-processing" && ippGetValueTag(attribute) == IPP_TAG_INTEGER)
            // An out-of-band "no-value" until the job starts; the scheduler's
            // own clock, in seconds since the epoch.
            job.processingSince = std::max(0, ippGetInteger(attribute, 0));
    }
    // As with queues, the last job has no separator after it and is stored here.
    finish();
    return jobs;
}

namespace {

// These are the names readJobs looks for; a new field needs its attribute both here and there, or
// it keeps its default.
const std::vector<const char *> kJobDetails = {
    "job-id",          "job-name",          "job-originating-user-name", "job-state", "job-state-reasons",
    "job-impressions", "time-at-processing"};

// A Get-Jobs request for everyone's unfinished jobs of `printer`, at most
// `limit`, with job numbers from `firstId` on.
ipp_t *unfinishedJobsRequest(const std::string &printer, std::size_t limit, int firstId,
                             const std::vector<const char *> &attributes)
{
    ipp_t *request = printerRequest(IPP_OP_GET_JOBS, printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 0);
    // The cap keeps the conversion to int from overflowing: a limit of 5000000000 is sent as
    // 1073741824.
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", int(std::min<std::size_t>(limit, 1 << 30)));
    // A firstId of 1 means no lower bound, so the attribute is left out.
    if (firstId > 1)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", firstId);
    requestAttributes(request, attributes);
    return request;
}

// The job numbers of an answer, at most `limit`.
std::vector<int> readJobIds(ipp_t *response, std::size_t limit)
{
    std::vector<int> ids;
    // The find-next call goes on from the message's cursor, so each step visits the next job-id;
    // those outside a job group or not positive are skipped.
    for (ipp_attribute_t *attribute = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
         attribute && ids.size() < limit; attribute = ippFindNextAttribute(response, "job-id", IPP_TAG_INTEGER))
        if (ippGetGroupTag(attribute) == IPP_TAG_JOB && ippGetInteger(attribute, 0) > 0)
            ids.push_back(ippGetInteger(attribute, 0));
    return ids;
}

} // namespace

// One request, with the cap applied by the scheduler: when more jobs wait than the limit allows,
// its own order decides which are listed. newestUnfinishedJobs picks by job number instead.
JobListing unfinishedJobs(CupsConnection &connection, const std::string &printer, std::size_t limit)
{
    JobListing listing;
    listing.answer = connection.send(unfinishedJobsRequest(printer, limit, 1, kJobDetails));
    if (listing.answer.ok())
        listing.entries = readJobs(listing.answer.response.get(), limit);
    return listing;
}

// Takes two requests: the first fetches only job numbers, to count them and find where the newest
// begin, the second the details from there on. With jobs 7, 3, 9, 5 and a limit of 2, the total is
// 4 and the details start at 7. If job 10 arrives in between, 7, 9 and 10 are read and 10 and 9
// are kept.
NewestJobs newestUnfinishedJobs(CupsConnection &connection, const std::string &printer, std::size_t limit)
{
    NewestJobs newest;
    newest.listing.answer = connection.send(unfinishedJobsRequest(printer, kMaxCountedJobs, 1, {"job-id"}));
    if (!newest.listing.answer.ok())
        return newest;
    std::vector<int> ids = readJobIds(newest.listing.answer.response.get(), kMaxCountedJobs);
    // The total stops at kMaxCountedJobs, and a job arriving before the second request is not
    // added to it.
    newest.total = ids.size();
    // Also guards the arithmetic below, where a smaller count of 0 minus 1 would wrap around.
    if (ids.empty() || limit == 0)
        return newest;
    // The oldest of the newest `limit`: the details start there.
    const auto oldestWanted = ids.begin() + std::ptrdiff_t(std::min(limit, ids.size()) - 1);
    // A full sort is not needed: this only puts the limit-th largest number at that position.
    std::nth_element(ids.begin(), oldestWanted, ids.end(), std::greater<>());
    // Not capped at `limit` in the request: the scheduler's order puts a job
    // that arrived in between after the others, and a cap there would drop
    // the newest. The wanted ones and those few are read, then cut.
    newest.listing.answer =
        connection.send(unfinishedJobsRequest(printer, kMaxCountedJobs, *oldestWanted, kJobDetails));
    // The total is already set at this point, so callers must look at the answer before using it.
    if (!newest.listing.answer.ok())
        return newest;
    std::vector<JobAttributes> jobs = readJobs(newest.listing.answer.response.get(), kMaxCountedJobs);
    // Highest number first, so the cut below drops the oldest. Jobs that finished between the two
    // requests are simply absent, which can leave fewer than the limit.
    std::sort(jobs.begin(), jobs.end(), [](const JobAttributes &a, const JobAttributes &b) { return a.id > b.id; });
    if (jobs.size() > limit)
        jobs.resize(limit);
    newest.listing.entries = std::move(jobs);
    return newest;
}

// The marker attributes are parallel lists in which index i describes the same supply. They may
// differ in length, so each value is checked against its own list.
std::vector<spooler::SupplyInfo> readMarkers(ipp_t *printer, std::size_t limit)
{
    ipp_attribute_t *levels = ippFindAttribute(printer, "marker-levels", IPP_TAG_INTEGER);
    ipp_attribute_t *lowLevels = ippFindAttribute(printer, "marker-low-levels", IPP_TAG_INTEGER);
    // (Any tag: a name or text with a language reads as well as one without.)
    ipp_attribute_t *names = ippFindAttribute(printer, "marker-names", IPP_TAG_ZERO);
    ipp_attribute_t *colours = ippFindAttribute(printer, "marker-colors", IPP_TAG_ZERO);
    // A missing attribute counts as an empty list, which lets the index checks below cover null
    // too.
    auto count = [](ipp_attribute_t *attribute) { return attribute ? std::size_t(ippGetCount(attribute)) : 0; };
    auto integerAt = [&count](ipp_attribute_t *attribute, std::size_t index, int fallback) {
        return index < count(attribute) ? ippGetInteger(attribute, int(index)) : fallback;
    };
    std::vector<spooler::SupplyInfo> supplies;
    // The longer of levels and names decides, so a supply lacking one of them is still listed:
    // four levels and three names give four supplies, the last without a name. Colours and low
    // levels add no entries.
    const std::size_t total = std::min(std::max(count(levels), count(names)), limit);
    for (std::size_t i = 0; i < total; ++i) {
        spooler::SupplyInfo supply;
        supply.name = i < count(names) ? text(names, int(i)) : std::string();
        // A position the list does not reach gives -2 here and -1 for the low level; values that
        // are present pass through unchanged.
        supply.level = integerAt(levels, i, -2);
        supply.colour = i < count(colours) ? text(colours, int(i)) : std::string();
        supply.lowLevel = integerAt(lowLevels, i, -1);
        supplies.push_back(std::move(supply));
    }
    return supplies;
}

} // namespace quillmark::cups
