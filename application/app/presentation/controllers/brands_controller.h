#pragma once

#include "app/domain/models/catalog_records.h"
#include "app/presentation/controllers/catalog_list_controller.h"

namespace quillmark {

class PrinterCatalogPresenter;

// The printer brands; loading starts as soon as the controller is made.
class BrandsController : public CatalogListController<PrinterBrand> {
public:
    explicit BrandsController(PrinterCatalogPresenter &presenter);
    void onInit();
    QCoro::Task<> fetchBrands();
};

} // namespace quillmark
