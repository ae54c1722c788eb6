/*
 * Ties each of the three list controllers to its presenter call, its log tag and its failure text.
 * The constructors start nothing themselves: onInit() begins the first load, and the fetch methods
 * can be called again to reload. All the state handling is in the shared load().
 */
#include "app/presentation/controllers/brands_controller.h"
#include "app/presentation/controllers/countries_controller.h"
#include "app/presentation/controllers/os_controller.h"
#include "app/presentation/printer_catalog_presenter.h"

namespace quillmark {

// The first load runs on its own; it ends in a state and never fails, so
// nobody needs to await it.

BrandsController::BrandsController(PrinterCatalogPresenter &presenter)
    : CatalogListController({LogTag::Brands, QStringLiteral("Brands load failed"), {}},
                            [&presenter] { return presenter.loadBrands(); })
{
}

void BrandsController::onInit()
{
    // Dropping the task does not stop it: a QCoro task starts at once and runs on without its
    // handle.
    fetchBrands();
}

QCoro::Task<> BrandsController::fetchBrands()
{
    return load();
}

CountriesController::CountriesController(PrinterCatalogPresenter &presenter)
    : CatalogListController({LogTag::Countries, QStringLiteral("Countries load failed"), {}},
                            [&presenter] { return presenter.loadCountries(); })
{
}

void CountriesController::onInit()
{
    fetchCountries();
}

QCoro::Task<> CountriesController::fetchCountries()
{
    return load();
}

// The loader holds the presenter by reference, so the presenter must outlive the controller.
OsController::OsController(PrinterCatalogPresenter &presenter)
    : CatalogListController({LogTag::Os, QStringLiteral("OS load failed"), QStringLiteral("Fetching OS list")},
                            [&presenter] { return presenter.loadOsList(); })
{
}

void OsController::onInit()
{
    fetchOs();
}

QCoro::Task<> OsController::fetchOs()
{
    return load();
}

} // namespace quillmark
