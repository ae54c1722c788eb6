#pragma once

#include "platform/spooler/spooler_backend.h"

namespace quillmark::spooler {

// Stands in when the print system's support cannot be loaded: no printers,
// and every query fails with the reason.
class NullSpoolerBackend : public SpoolerBackend {
public:
    explicit NullSpoolerBackend(std::string reason) : m_reason(std::move(reason)) {}
    std::vector<std::string> enumeratePrinters() override { return {}; }
    std::optional<std::string> defaultPrinter() override { return std::nullopt; }
    PrinterQuery queryPrinter(const std::string &, bool) override
    {
        PrinterQuery query;
        query.outcome = PrinterQuery::Outcome::OpenFailed;
        query.errorText = m_reason;
        return query;
    }

private:
    std::string m_reason;
};

} // namespace quillmark::spooler
