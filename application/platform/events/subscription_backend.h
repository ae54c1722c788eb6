#pragma once

// The print system's own event subscriptions, as the printer event source
// reads them: subscribe once, fetch what happened since the last fetch at the
// interval the print system asks for, renew before the lease ends. Plain C++
// with UTF-8 texts and no toolkit types. Calls may block (each is bounded):
// callers run them on a worker thread, one call at a time.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmark::events {

// One notification as the print system sent it.
struct Notification {
    int sequence = 0;
    std::string event;    // "printer-state-changed", "job-completed", …
    std::string printer;  // the queue's name
    int printerState = 0; // IPP printer-state: 3 idle, 4 processing, 5 stopped
    std::vector<std::string> printerReasons;
    int jobId = 0;
    std::string jobName;
    int jobState = 0; // IPP job-state: 7 canceled, 8 aborted, 9 completed
    std::vector<std::string> jobReasons;
    std::string text; // the print system's own words
};

// One queue's state as the print system holds it now.
struct QueueState {
    std::string printer;
    int printerState = 0; // IPP printer-state: 3 idle, 4 processing, 5 stopped
    std::vector<std::string> printerReasons;
};

struct Fetched {
    std::vector<Notification> notifications;
    int intervalSeconds = 0;       // when to ask again, as the print system suggests (0: no suggestion)
    bool subscriptionGone = false; // the print system no longer knows the subscription (it restarted)
};

// Bounds on what one fetch keeps, whatever the print system sends.
inline constexpr std::size_t kMaxNotifications = 500;
inline constexpr std::size_t kMaxTextBytes = 1024;
inline constexpr std::size_t kMaxReasons = 32;
// Bounds on how many queues a reading of their states keeps.
inline constexpr std::size_t kMaxQueues = 5000;

// The print system did not answer, or refused.
class SubscriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SubscriptionBackend {
public:
    virtual ~SubscriptionBackend() = default;
    // Called from another thread when closing: a call under way gives up.
    virtual void abandon() {}
    // A subscription to every queue's state changes and every job's end, for
    // `leaseSeconds`; returns its id. Throws SubscriptionError.
    virtual int subscribe(int leaseSeconds) = 0;
    // Extends the lease; false when the subscription is gone. Throws SubscriptionError.
    virtual bool renew(int id, int leaseSeconds) = 0;
    // The notifications after `afterSequence`. Throws SubscriptionError.
    virtual Fetched fetch(int id, int afterSequence) = 0;
    // Ends the subscription; failures are ignored (it lapses with its lease).
    virtual void cancel(int id) = 0;
    // Every queue's state now, for what the notifications no longer tell: the
    // print system keeps only its latest events. Throws SubscriptionError.
    virtual std::vector<QueueState> queueStates() = 0;
};

// Where the platform has no event subscriptions (or its support library could
// not be loaded): every call fails with the reason.
class UnavailableSubscriptionBackend : public SubscriptionBackend {
public:
    explicit UnavailableSubscriptionBackend(std::string reason) : m_reason(std::move(reason)) {}
    int subscribe(int) override { throw SubscriptionError(m_reason); }
    bool renew(int, int) override { throw SubscriptionError(m_reason); }
    Fetched fetch(int, int) override { throw SubscriptionError(m_reason); }
    void cancel(int) override {}
    std::vector<QueueState> queueStates() override { throw SubscriptionError(m_reason); }

private:
    std::string m_reason;
};

} // namespace quillmark::events
