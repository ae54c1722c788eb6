#pragma once

#include "app/domain/models/catalog_records.h"
#include "app/presentation/controllers/catalog_list_controller.h"

namespace quillmark {

class PrinterCatalogPresenter;

// The operating systems; loading starts as soon as the controller is made.
class OsController : public CatalogListController<OsItem> {
public:
    explicit OsController(PrinterCatalogPresenter &presenter);
    void onInit();
    QCoro::Task<> fetchOs();
};

} // namespace quillmark
