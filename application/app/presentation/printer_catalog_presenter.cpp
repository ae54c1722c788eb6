/*
 * Hands each load straight to the repository and returns its task untouched, so failures pass
 * through to the controller that awaits it.
 */
#include "app/presentation/printer_catalog_presenter.h"

#include "app/domain/repositories/printer_catalog_repository.h"

namespace quillmark {

QCoro::Task<QList<PrinterBrand>> PrinterCatalogPresenterImpl::loadBrands()
{
    return m_repository.getBrands();
}

QCoro::Task<QList<Country>> PrinterCatalogPresenterImpl::loadCountries()
{
    return m_repository.getCountries();
}

QCoro::Task<QList<OsItem>> PrinterCatalogPresenterImpl::loadOsList()
{
    return m_repository.getOsList();
}

} // namespace quillmark
