#include "app/data/repositories/printer_catalog_repository_impl.h"

#include "app/core/errors/app_exception.h"
#include "app/data/network/api_client.h"
#include "app/data/network/connectivity_service.h"
#include "app/domain/models/catalog_envelopes.h"

namespace quillmark {

PrinterCatalogRepositoryImpl::PrinterCatalogRepositoryImpl(ApiClient &client, ConnectivityService &connectivity,
                                                           RetryPolicy retry)
    : m_client(client), m_connectivity(connectivity), m_retry(std::move(retry))
{
}

QCoro::Task<QList<PrinterBrand>> PrinterCatalogRepositoryImpl::getBrands()
{
    return fetch<PrinterBrandsResponse>({QStringLiteral("/api/all_printersbrand"), LogTag::Brands,
                                         QStringLiteral("Failed to load brands"), QStringLiteral("brands")});
}

QCoro::Task<QList<Country>> PrinterCatalogRepositoryImpl::getCountries()
{
    return fetch<CountriesResponse>({QStringLiteral("/api/countries"), LogTag::Countries,
                                     QStringLiteral("Failed to load countries"), QStringLiteral("countries")});
}

QCoro::Task<QList<OsItem>> PrinterCatalogRepositoryImpl::getOsList()
{
    return fetch<OsResponse>({QStringLiteral("/api/all_os"), LogTag::Os, QStringLiteral("Failed to load OS list"),
                              QStringLiteral("OS options")});
}

template <typename Envelope>
QCoro::Task<decltype(Envelope::data)> PrinterCatalogRepositoryImpl::fetch(Endpoint endpoint)
{
    if (!co_await m_connectivity.hasInternet())
        throw NoInternetException::instance();
    try {
        ApiClient &client = m_client;
        const QJsonObject json =
            co_await Retry::run<QJsonObject>([&client, path = endpoint.path] { return client.getJson(path); },
                                             endpoint.tag, holdsError<ApiException>, m_retry);
        const Envelope envelope = Envelope::fromJson(json);
        if (!envelope.status) {
            throw ApiException(envelope.message.isEmpty() ? QStringLiteral("API returned status=false")
                                                          : envelope.message);
        }
        AppLogger::d(QStringLiteral("Fetched %1 %2").arg(envelope.data.size()).arg(endpoint.noun), endpoint.tag);
        co_return envelope.data;
    } catch (const AppException &) {
        throw;
    } catch (...) {
        throw UnknownException(endpoint.failureText, std::current_exception());
    }
}

} // namespace quillmark
