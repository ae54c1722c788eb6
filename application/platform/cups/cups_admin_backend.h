#pragma once

#include "platform/cups/cups_connection.h"
#include "platform/cups/cups_device_exchange.h"
#include "platform/cups/cups_print_backend.h"
#include "platform/printing/admin_backend.h"

#include <stop_token>

namespace quillmark::cups {

// Queue administration over the CUPS scheduler, in IPP on one bounded
// connection: CUPS-Add-Modify-Printer with the driverless model "everywhere",
// CUPS-Accept-Jobs and Resume-Printer, Cancel-Jobs, and a Print-Job of the
// scheduler's own test page. Never asks for a password: a scheduler that wants
// one refuses, and the caller says what rights are needed.
class CupsAdminBackend : public printing::AdminBackend {
public:
    struct Timeouts {
        // Adding makes the scheduler ask the printer, which can take seconds.
        CupsConnection::Timeouts scheduler{5000, std::chrono::milliseconds(30000), std::chrono::milliseconds(0)};
        // Asking a printer: connecting, and the whole exchange, however it answers.
        DeviceLimits device;
        // How long the scheduler may take to describe a new queue's printer
        // (it asks the printer itself, on a thread of its own), and how often
        // it is asked meanwhile.
        std::chrono::milliseconds setupWait{60000};
        std::chrono::milliseconds setupPoll{250};
    };
    CupsAdminBackend() : CupsAdminBackend(Timeouts{}) {}
    explicit CupsAdminBackend(Timeouts timeouts);

    void abandon() override;
    std::vector<printing::InstalledQueue> queues() override;
    void addQueue(const printing::NewQueue &queue) override;
    void resume(const std::string &queue) override;
    std::vector<int> pendingJobs(const std::string &queue) override;
    int cancelJobs(const std::string &queue, const std::vector<int> &jobIds) override;
    int printTestPage(const std::string &queue) override;
    std::optional<printing::JobEntry> job(const std::string &queue, int jobId) override
    {
        return m_jobs.job(queue, jobId);
    }
    printing::DeviceFacts askDevice(const std::string &uri, const std::string &connectTo,
                                    std::stop_token stop) override;

private:
    bool exists(const std::string &queue);
    void remove(const std::string &queue);
    // Sends the driverless set-up; throws when the scheduler refused it. No
    // answer in time is left to awaitDescription(): the scheduler may still
    // be at work on it.
    void requestSetup(const printing::NewQueue &queue, const printing::DeviceFacts &facts);
    // The reason the queue cannot print yet: the scheduler has no description
    // of the printer (still asking it, or it could not); empty when it can.
    // Throws when the queue is gone.
    std::string setupProblem(const std::string &queue);
    // Waits (bounded) for the scheduler's own answer from the printer: the
    // setupProblem() left at the end.
    std::string awaitDescription(const printing::NewQueue &queue);
    // Whether the printer answers a question now, in full: then the
    // scheduler's own question to it has had its answer too.
    bool printerAnswers(const printing::NewQueue &queue);
    // After a stop, or a set-up that left the queue without a driver.
    [[noreturn]] void undo(const printing::NewQueue &queue, const std::string &problem);
    // A queue the scheduler was still setting up when the wait ran out: one
    // made here stays as it was made, stopped and refusing jobs; one of the
    // user's own stays as it was until the scheduler is done.
    [[noreturn]] void leaveUnfinished(const printing::NewQueue &queue) const;

    Timeouts m_timeouts;
    CupsConnection m_connection;
    CupsPrintBackend m_jobs; // job queries, on a connection of their own
    std::stop_source m_closing;
};

} // namespace quillmark::cups

// The entry point of the library this backend is built into, resolved at run time.
extern "C" __attribute__((visibility("default"))) quillmark::printing::AdminBackend *
quillmark_create_cups_admin_backend();
