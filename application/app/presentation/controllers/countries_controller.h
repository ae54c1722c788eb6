#pragma once

#include "app/domain/models/catalog_records.h"
#include "app/presentation/controllers/catalog_list_controller.h"

namespace quillmark {

class PrinterCatalogPresenter;

// The countries; loading starts as soon as the controller is made.
class CountriesController : public CatalogListController<Country> {
public:
    explicit CountriesController(PrinterCatalogPresenter &presenter);
    void onInit();
    QCoro::Task<> fetchCountries();
};

} // namespace quillmark
