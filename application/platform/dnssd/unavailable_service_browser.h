#pragma once

#include "platform/dnssd/service_browser.h"

namespace quillmark {

// Stands in where the program has no DNS-SD browser for the system yet: every
// browse fails as "not available on this system", which a scan reports as a
// state of its own, so the rest of the program runs.
class UnavailableServiceBrowser : public ServiceBrowser {
public:
    QCoro::Task<BrowseOrError> startBrowse(QString) override
    {
        co_return BrowseOrError(
            BrowseError{QStringLiteral("not available on this system"), BrowseError::Kind::NotAvailable});
    }
    QCoro::Task<std::optional<QString>> stopBrowse(std::shared_ptr<ServiceBrowse>) override
    {
        co_return std::optional<QString>(QStringLiteral("not available on this system"));
    }
};

} // namespace quillmark
