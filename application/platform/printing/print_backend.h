#pragma once

// The print system as the printing service sees it: its queues, submitting a
// PDF file, its jobs, cancelling, holding and releasing one, a queue's
// capabilities, and the options a user may set as a queue's defaults. Plain
// C++ with UTF-8 texts and no toolkit types, so an implementation lives in a
// library of its own (CUPS) or over the Windows API. Calls block; callers run them on a worker thread, one at a time.
// A failure (the print system did not answer, refused a job, a file cannot be
// read) throws std::runtime_error with a message for the user.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::printing {

struct QueueEntry {
    std::string name;
    bool isDefault = false;
};

struct JobEntry {
    int id = 0;
    std::string title;
    std::uint32_t status = 0; // spooler job status bits
    // The job's queue is paused (stopped), so the job cannot print until it
    // is resumed; read only for jobs not yet finished.
    bool queuePaused = false;
};

// What a user may ask the print system to do with one job.
enum class JobAction {
    cancel,
    hold,    // keep it from printing until it is released
    release, // let a held job print
};

// How the print system answered a job action.
struct JobActionAnswer {
    bool accepted = false;
    bool needsRights = false; // refused because the user may not act on this job
    std::string refusal;      // the print system's words, when it refused
};

// A queue's unfinished jobs as listed: the newest of them, newest first, and
// how many it holds in all.
struct JobList {
    std::vector<JobEntry> newest;
    std::size_t total = 0;
};

using Attribute = std::pair<std::string, std::string>; // name, value as option text

struct Submission {
    std::string printer;
    std::string file;
    std::string title;
    std::vector<Attribute> attributes; // a later one of the same name wins
};

struct SizeEntry {
    std::string id;
    std::string name;
    double widthMm = 0;
    double heightMm = 0;
};
struct ChoiceEntry {
    std::string id;
    std::string name;
};
struct Capabilities {
    std::vector<SizeEntry> sizes;
    std::vector<ChoiceEntry> sources;
    std::vector<ChoiceEntry> types;
    std::vector<std::pair<int, int>> resolutions; // x, y dots per inch
    // What a print uses when it names none: the user's saved default, else
    // the printer's own; empty when neither is known.
    std::string defaultSize;
    std::string defaultSource;
};

// One option of a queue a user may choose a default for.
struct QueueOption {
    std::string name;  // as the print system names it ("media", "sides", …)
    std::string label; // for the user
    std::vector<ChoiceEntry> choices;
    std::string current; // the user's default, else the queue's; may be none of the choices
};

// At most this many jobs, choices or sizes are read from one answer.
inline constexpr std::size_t kMaxEntries = 1000;

class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    // Called from another thread when the program is closing: a call under
    // way gives up at its next chance, and later calls fail at once.
    virtual void abandon() {}

    virtual std::vector<QueueEntry> queues() = 0;
    // Whether `name` is among queues(), spelt as there; a print system that
    // can look up one queue overrides this to spare listing them all.
    virtual bool hasQueue(const std::string &name)
    {
        const std::vector<QueueEntry> all = queues();
        return std::any_of(all.begin(), all.end(), [&](const QueueEntry &queue) { return queue.name == name; });
    }
    // Sends the file as it is; returns the job id the print system gave it.
    virtual int submit(const Submission &submission) = 0;
    // The job as it is now (with whether its queue is paused); none when the
    // print system no longer knows it.
    virtual std::optional<JobEntry> job(const std::string &printer, int jobId) = 0;
    // The newest jobs not yet finished, at most `limit` (itself at most
    // kMaxEntries), newest first, and how many there are; each says whether
    // the queue is paused.
    virtual JobList activeJobs(const std::string &printer, std::size_t limit) = 0;
    // Asks the print system to cancel, hold or release the job.
    virtual JobActionAnswer act(const std::string &printer, int jobId, JobAction action) = 0;
    // None when there is no such queue.
    virtual std::optional<Capabilities> capabilities(const std::string &printer) = 0;
    virtual std::vector<QueueOption> queueOptions(const std::string &printer) = 0;
    // Keeps `values` as this user's defaults for the queue.
    virtual void saveQueueDefaults(const std::string &printer, const std::vector<Attribute> &values) = 0;
};

// Stands in when the print system's support cannot be loaded: every call fails
// with the reason.
class UnavailablePrintBackend : public PrintBackend {
public:
    explicit UnavailablePrintBackend(std::string reason) : m_reason(std::move(reason)) {}
    std::vector<QueueEntry> queues() override { fail(); }
    int submit(const Submission &) override { fail(); }
    std::optional<JobEntry> job(const std::string &, int) override { fail(); }
    JobList activeJobs(const std::string &, std::size_t) override { fail(); }
    JobActionAnswer act(const std::string &, int, JobAction) override { fail(); }
    std::optional<Capabilities> capabilities(const std::string &) override { fail(); }
    std::vector<QueueOption> queueOptions(const std::string &) override { fail(); }
    void saveQueueDefaults(const std::string &, const std::vector<Attribute> &) override { fail(); }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(m_reason); }
    std::string m_reason;
};

} // namespace quillmark::printing
