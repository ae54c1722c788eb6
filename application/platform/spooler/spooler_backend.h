#pragma once

// The print system as the native checks see it: list the queues, name the
// default one, read one queue (and its jobs). Plain C++ with UTF-8 texts and no
// toolkit types, so the Windows implementation builds and is tested on its own.
// Calls may block (a network queue can take seconds): callers run them on a
// worker thread, one call at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::spooler {

struct JobInfo {
    std::uint32_t id = 0;
    std::string owner;
    std::string document;
    std::uint32_t status = 0; // spooler job status bits
    std::uint32_t totalPages = 0;
    // When the job began processing, in seconds since 1970-01-01 UTC; 0 when
    // it has not begun or the print system does not say.
    std::int64_t processingSince = 0;
};

struct PrinterInfo {
    std::string name;
    std::uint32_t status = 0;     // printer status bits (see printer_decoding.h)
    std::uint32_t attributes = 0; // printer attribute bits
    std::string driverName;
    std::string portName;
    std::string shareName;
    std::string location;
    std::string comment;
    std::string printProcessor;
    std::string datatype;
    std::uint32_t jobCount = 0;
    std::uint32_t averagePpm = 0;
    // The printer's own state reasons ("toner-empty-error", …), where the
    // print system keeps them; the status bits lose their suffixes.
    std::vector<std::string> stateReasons;
    std::vector<JobInfo> jobs; // filled only when asked for, at most kMaxJobs
};

inline constexpr int kMaxJobs = 1000;

// One supply as the print system reports it (IPP marker attributes).
struct SupplyInfo {
    std::string name;   // empty when the device gives none
    int level = -1;     // 0..100; -1 unavailable, -2 unknown, -3 some remaining
    std::string colour; // "#RRGGBB" or "none"/"" when not given
    int lowLevel = -1;  // the device's own low mark (marker-low-levels); -1 when not given
};

// At most this many supplies are read of one printer.
inline constexpr std::size_t kMaxSupplies = 100;

struct PrinterQuery {
    enum class Outcome {
        Record,      // `info` holds the printer
        OpenFailed,  // the printer could not be opened; `errorText` says why
        NoRecord,    // opened, but the spooler returned nothing to read
        Unavailable, // the print system itself did not answer; `errorText` says why
    };
    Outcome outcome = Outcome::NoRecord;
    PrinterInfo info;
    std::string errorText;
};

// The print system a backend talks to.
struct SchedulerInfo {
    std::string server;    // where it is ("localhost:631", a socket path, a host)
    bool local = true;     // on this machine
    bool answering = true; // it answered just now
    std::string error;     // why not, when it did not
    std::string webPage;   // its own web pages, where it has them ("http://localhost:631/")
};

class SpoolerBackend {
public:
    virtual ~SpoolerBackend() = default;
    // When the last call failed because the print system itself could not be
    // reached or did not answer (not because of one printer): why. A backend
    // whose calls end so must not be asked to wait again at once.
    virtual std::optional<std::string> schedulerError() const { return std::nullopt; }
    // Asks the print system whether it answers.
    virtual SchedulerInfo scheduler() { return {}; }
    // Called from another thread when the program is closing: a call under
    // way gives up at its next chance, and later calls return at once.
    virtual void abandon() {}
    // Installed printers (local queues and printer connections), in spooler order.
    virtual std::vector<std::string> enumeratePrinters() = 0;
    virtual std::optional<std::string> defaultPrinter() = 0;
    virtual PrinterQuery queryPrinter(const std::string &name, bool withJobs) = 0;
    // The printer's supplies, when the print system keeps them; else none.
    virtual std::vector<SupplyInfo> supplies(const std::string &name)
    {
        (void)name;
        return {};
    }
};

} // namespace quillmark::spooler
