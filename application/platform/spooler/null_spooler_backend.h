#pragma once

#include "platform/spooler/spooler_backend.h"

namespace quillmark::spooler {

// Stands in when the print system's support cannot be loaded: the print
// system reads as unavailable, with the reason.
class NullSpoolerBackend : public SpoolerBackend {
public:
    explicit NullSpoolerBackend(std::string reason) : m_reason(std::move(reason)) {}
    std::optional<std::string> schedulerError() const override { return m_reason; }
    SchedulerInfo scheduler() override { return {"", true, false, m_reason}; }
    std::vector<std::string> enumeratePrinters() override { return {}; }
    std::optional<std::string> defaultPrinter() override { return std::nullopt; }
    PrinterQuery queryPrinter(const std::string &, bool) override
    {
        PrinterQuery query;
        query.outcome = PrinterQuery::Outcome::Unavailable;
        query.errorText = m_reason;
        return query;
    }

private:
    std::string m_reason;
};

} // namespace quillmark::spooler
