#pragma once

// Looking after the print system's queues: setting up a driverless queue for
// a network printer, resuming a paused one, clearing its jobs, a test page,
// and asking a network printer what it speaks. Plain C++ with UTF-8 texts and
// no toolkit types, like print_backend.h, so the CUPS implementation lives in
// the library loaded at run time. Calls block; callers run them on a worker
// thread, one at a time. A failure throws AdminError.

#include "platform/printing/print_backend.h"

#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::printing {

// Why an administration call failed, with the print system's own words.
class AdminError : public std::runtime_error {
public:
    enum class Kind {
        Failed,        // the print system or the printer said no, or did not answer
        NeedsRights,   // the print system refused: the user may not administer printers
        NotDriverless, // the printer does not speak a driverless format
        // The print system was still setting the queue up when the wait ran
        // out: a queue made here stays, stopped and refusing jobs; one that
        // was there already stays as it was until the print system is done.
        Unfinished,
    };
    AdminError(Kind kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

struct InstalledQueue {
    std::string name;
    std::string deviceUri;
    int state = 0; // 3 idle, 4 processing, 5 stopped
    bool accepting = true;
    std::string stateMessage;
    // No driver: documents go to the device as they come, which a network
    // printer cannot print (CUPS' "Local Raw Printer").
    bool raw = false;
};

struct NewQueue {
    std::string name;      // already reduced to what queue names allow
    std::string deviceUri; // ipp://HOST:PORT/RP or ipps://…
    std::string info;      // the description users read
    std::string location;
    std::string connectTo; // where the printer answers, when the URI's host needs resolving first
    // The queue is there already without a driver: it gets the driverless
    // set-up under its own name, keeps its texts, and is never removed.
    bool existing = false;
    // Asked for from another thread, the set-up stops waiting for the
    // printer and removes the queue it made, once the print system is done
    // with it.
    std::stop_token stop;
};

// What a network printer says about itself.
struct DeviceFacts {
    std::vector<std::string> formats; // document-format-supported
    bool urf = false;                 // it lists urf-supported
    std::string makeAndModel;
    std::string uuid;
    std::string info;
    std::string location;
};

class AdminBackend {
public:
    virtual ~AdminBackend() = default;
    // Called from another thread when the program is closing: a call under
    // way gives up at its next chance, and later calls fail at once.
    virtual void abandon() {}

    virtual std::vector<InstalledQueue> queues() = 0;
    // Creates the queue with the print system's driverless set-up, enabled
    // and accepting jobs. A queue this call created is deleted again when a
    // later step fails or the set-up is stopped, once the print system is
    // done with it, and a queue that would pass documents on unconverted is
    // a failure. One the print system is still setting up when the wait runs
    // out is never deleted (that can crash it): it stays stopped and refusing
    // jobs (one there already, as it was), and the call fails with
    // Kind::Unfinished.
    virtual void addQueue(const NewQueue &queue) = 0;
    // Accepting jobs again and resumed.
    virtual void resume(const std::string &queue) = 0;
    // The numbers of the jobs not yet finished.
    virtual std::vector<int> pendingJobs(const std::string &queue) = 0;
    // Cancels these jobs of the queue; returns how many of them went (a job
    // that ended meanwhile, or is gone, is not counted).
    virtual int cancelJobs(const std::string &queue, const std::vector<int> &jobIds) = 0;
    // Prints the print system's own test page; returns the job's number.
    virtual int printTestPage(const std::string &queue) = 0;
    // A job as it is now (to follow the test page); none when it is gone.
    virtual std::optional<JobEntry> job(const std::string &queue, int jobId) = 0;
    // Asks the printer at `uri` over IPP (at `connectTo` when given), within
    // a total time however it answers; `stop` ends it at once.
    virtual DeviceFacts askDevice(const std::string &uri, const std::string &connectTo, std::stop_token stop) = 0;
};

// Stands in when the print system's support cannot be loaded.
class UnavailableAdminBackend : public AdminBackend {
public:
    explicit UnavailableAdminBackend(std::string reason) : m_reason(std::move(reason)) {}
    std::vector<InstalledQueue> queues() override { fail(); }
    void addQueue(const NewQueue &) override { fail(); }
    void resume(const std::string &) override { fail(); }
    std::vector<int> pendingJobs(const std::string &) override { fail(); }
    int cancelJobs(const std::string &, const std::vector<int> &) override { fail(); }
    int printTestPage(const std::string &) override { fail(); }
    std::optional<JobEntry> job(const std::string &, int) override { fail(); }
    DeviceFacts askDevice(const std::string &, const std::string &, std::stop_token) override { fail(); }

private:
    [[noreturn]] void fail() const { throw AdminError(AdminError::Kind::Failed, m_reason); }
    std::string m_reason;
};

} // namespace quillmark::printing
