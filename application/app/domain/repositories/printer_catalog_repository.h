#pragma once

#include "app/domain/models/catalog_records.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace quillmark {

// The printer catalog: brands, countries and operating systems. Every
// operation fails with an AppException.
class PrinterCatalogRepository {
public:
    virtual ~PrinterCatalogRepository() = default;
    virtual QCoro::Task<QList<PrinterBrand>> getBrands() = 0;
    virtual QCoro::Task<QList<Country>> getCountries() = 0;
    virtual QCoro::Task<QList<OsItem>> getOsList() = 0;
};

} // namespace quillmark
