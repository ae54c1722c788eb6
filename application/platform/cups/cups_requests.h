#pragma once

// The requests every CUPS backend makes, and the reading of their answers:
// a printer's or a job's request, the scheduler's queues, a printer's
// unfinished jobs, and a refusal in the scheduler's own words. Plain C++ over
// libcups; each call blocks on the connection it is given.

#include "platform/cups/cups_connection.h"
#include "platform/spooler/spooler_backend.h"

#include <cstddef>
#include <cups/ipp.h>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::cups {

// The value at `index` of an attribute as text; empty when there is none.
std::string text(ipp_attribute_t *attribute, int index = 0);
// Every value of an attribute as text, at most `limit` of them.
std::vector<std::string> texts(ipp_attribute_t *attribute, std::size_t limit);
// The first value of the attribute `name` of `message`: as text (empty when
// missing), as a number (integer or enum; `fallback` when missing or of
// another type), as a boolean.
std::string textOf(ipp_t *message, const char *name);
int integerOf(ipp_t *message, const char *name, int fallback = 0);
bool booleanOf(ipp_t *message, const char *name, bool fallback);

// A request on one queue (its printer-uri), asked as the user running us.
ipp_t *printerRequest(ipp_op_t operation, const std::string &printer);
// A request on one job of a queue.
ipp_t *jobRequest(ipp_op_t operation, const std::string &printer, int jobId);
// Asks for these attributes only.
void requestAttributes(ipp_t *request, const std::vector<const char *> &names);

// How an answer refused: `what` with the scheduler's words after it.
std::string refusalText(const std::string &what, const CupsConnection::Answer &answer);
// Whether the scheduler refused for lack of rights (not for what was asked).
bool refusedForRights(int status);

// One of the scheduler's own queues (printers and classes, not printers
// merely seen on the network).
struct QueueAttributes {
    std::string name;
    std::string deviceUri;
    int state = 3; // 3 idle, 4 processing, 5 stopped
    std::vector<std::string> stateReasons;
    std::string stateMessage;
    bool accepting = true;
    std::string makeAndModel;
};

// Whether a queue's make and model says it has no driver: the scheduler's
// word for a queue that passes documents to the device as they come.
bool isRawModel(const std::string &makeAndModel);

// One unfinished job of a queue.
struct JobAttributes {
    int id = 0;
    std::string title;
    std::string owner;
    int state = 0; // IPP job-state, 3 pending … 9 completed
    std::vector<std::string> reasons;
    int impressions = 0;
    int processingSince = 0; // the scheduler's clock, seconds since the epoch; 0 before it began
};

// What a listing gave: the entries, and the scheduler's answer (a scheduler
// with nothing to list answers "not found", which is an empty list and no
// refusal).
template <typename Entry>
struct Listing {
    std::vector<Entry> entries;
    CupsConnection::Answer answer;
    bool refused() const;
};
using QueueListing = Listing<QueueAttributes>;
using JobListing = Listing<JobAttributes>;

// Whether the scheduler has the queue stopped (paused): its jobs wait until it
// is resumed. A queue it does not describe counts as not stopped. Throws
// std::runtime_error when the scheduler does not answer.
bool queueStopped(CupsConnection &connection, const std::string &printer);

// The user's default queue: lpoptions and LPDEST/PRINTER first, then the
// scheduler's; none when there is none. Throws std::runtime_error when the
// scheduler does not answer.
std::optional<std::string> defaultDestination(CupsConnection &connection);
// The scheduler's own spelling of the queue (printer or class) `queue` names,
// which it looks up ignoring case; none when it has no such queue. Throws
// std::runtime_error when the scheduler does not answer or will not say.
std::optional<std::string> queueName(CupsConnection &connection, const std::string &queue);
// The scheduler's queues, at most `limit`. Throws std::runtime_error when the
// scheduler does not answer (CupsConnection).
QueueListing listQueues(CupsConnection &connection, std::size_t limit);
// The unfinished jobs of `printer` (everyone's, not only ours), at most `limit`,
// in the scheduler's order: by priority, then the oldest first.
JobListing unfinishedJobs(CupsConnection &connection, const std::string &printer, std::size_t limit);

// The newest unfinished jobs of a queue, newest first, and how many it holds.
struct NewestJobs {
    JobListing listing;
    std::size_t total = 0; // counted up to kMaxCountedJobs
};
inline constexpr std::size_t kMaxCountedJobs = 100000;
// The `limit` newest unfinished jobs of `printer` (by job number: the order
// of arrival, whatever their priority), newest first. Two requests: the
// numbers of all of them, then the details from the oldest of those wanted
// on, so a long queue sends the details of no more jobs than are shown.
NewestJobs newestUnfinishedJobs(CupsConnection &connection, const std::string &printer, std::size_t limit);
// The jobs of an answer: one attribute group each, one after another.
std::vector<JobAttributes> readJobs(ipp_t *response, std::size_t limit);

// The supplies of a printer's answer (marker-levels, marker-names,
// marker-colors, marker-low-levels), paired by their place, at most `limit`:
// one per level, so a level keeps its place when the device names none of its
// supplies; a name without a level is a supply of unknown level. Names and
// colours are read with or without a language.
std::vector<spooler::SupplyInfo> readMarkers(ipp_t *printer, std::size_t limit);

} // namespace quillmark::cups
