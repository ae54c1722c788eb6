#pragma once

#include "app/core/logger/app_logger.h"
#include "app/core/utils/retry.h"
#include "app/domain/repositories/printer_catalog_repository.h"

namespace quillmark {

class ApiClient;
class ConnectivityService;

// The catalog over the web service: checks the connection, fetches the
// endpoint (transport failures and error statuses are tried again) and reads
// its envelope. Failures that are not AppExceptions are wrapped in an
// UnknownException with the operation's failure text.
class PrinterCatalogRepositoryImpl : public PrinterCatalogRepository {
public:
    PrinterCatalogRepositoryImpl(ApiClient &client, ConnectivityService &connectivity, RetryPolicy retry = {});

    QCoro::Task<QList<PrinterBrand>> getBrands() override;
    QCoro::Task<QList<Country>> getCountries() override;
    QCoro::Task<QList<OsItem>> getOsList() override;

    // One endpoint of the catalog and how its outcome is reported.
    struct Endpoint {
        QString path; // "/api/countries"
        LogTag tag;
        QString failureText; // "Failed to load countries"
        QString noun;        // "countries", in "Fetched 12 countries"
    };

private:
    template <typename Envelope>
    QCoro::Task<decltype(Envelope::data)> fetch(Endpoint endpoint);

    ApiClient &m_client;
    ConnectivityService &m_connectivity;
    RetryPolicy m_retry;
};

} // namespace quillmark
