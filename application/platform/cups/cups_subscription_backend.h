#pragma once

#include "platform/cups/cups_connection.h"
#include "platform/events/subscription_backend.h"

namespace quillmark::cups {

// Subscriptions on the CUPS scheduler with the pull method "ippget": one
// Create-Printer-Subscriptions on the whole server carries the queues' state
// changes and the jobs' ends (a job subscription would watch one named job
// only), read with Get-Notifications; the queues' states are read with
// CUPS-Get-Printers. Every exchange is bounded by the connection's time-outs.
class CupsSubscriptionBackend : public events::SubscriptionBackend {
public:
    CupsSubscriptionBackend() : CupsSubscriptionBackend(CupsConnection::Timeouts{}) {}
    explicit CupsSubscriptionBackend(CupsConnection::Timeouts timeouts);

    void abandon() override { m_connection.abandon(); }
    int subscribe(int leaseSeconds) override;
    bool renew(int id, int leaseSeconds) override;
    events::Fetched fetch(int id, int afterSequence) override;
    void cancel(int id) override;
    std::vector<events::QueueState> queueStates() override;

private:
    CupsConnection::Answer send(::_ipp_s *request);

    CupsConnection m_connection;
};

} // namespace quillmark::cups

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::events::SubscriptionBackend *
quillmark_create_cups_subscription_backend();
