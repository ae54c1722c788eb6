#pragma once

#include "app/domain/models/catalog_records.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace quillmark {

class PrinterCatalogRepository;

// What the controllers load the catalog through.
class PrinterCatalogPresenter {
public:
    virtual ~PrinterCatalogPresenter() = default;
    virtual QCoro::Task<QList<PrinterBrand>> loadBrands() = 0;
    virtual QCoro::Task<QList<Country>> loadCountries() = 0;
    virtual QCoro::Task<QList<OsItem>> loadOsList() = 0;
};

// Forwards to the repository; results and failures pass unchanged.
class PrinterCatalogPresenterImpl : public PrinterCatalogPresenter {
public:
    explicit PrinterCatalogPresenterImpl(PrinterCatalogRepository &repository) : m_repository(repository) {}
    QCoro::Task<QList<PrinterBrand>> loadBrands() override;
    QCoro::Task<QList<Country>> loadCountries() override;
    QCoro::Task<QList<OsItem>> loadOsList() override;

private:
    PrinterCatalogRepository &m_repository;
};

} // namespace quillmark
