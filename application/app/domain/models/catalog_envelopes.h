#pragma once

#include "app/domain/models/catalog_records.h"

#include <QJsonObject>
#include <QList>

#include <stdexcept>

namespace quillmark {

// The envelope's "data" member is present but not a list, where a list is
// required. Not an AppException: the repository wraps it.
class EnvelopeTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a "data" member that is present but not a list means.
enum class DataShape {
    ListRequired, // a type error
    ListOrEmpty,  // no records
};

// The members every catalog answer shares.
bool envelopeStatus(const QJsonObject &json);     // only the JSON value true is success
QString envelopeMessage(const QJsonObject &json); // empty when missing or null
// The objects of "data"; other elements are skipped, a missing or null member
// gives none. Throws EnvelopeTypeError for a non-list under ListRequired.
QList<QJsonObject> envelopeObjects(const QJsonObject &json, DataShape shape);

// The envelope {"status", "message", "data"} in which the catalog service
// returns a list of records.
template <typename Record, DataShape Shape>
struct CatalogEnvelope {
    bool status = false;
    QString message;
    QList<Record> data;

    static CatalogEnvelope fromJson(const QJsonObject &json)
    {
        CatalogEnvelope envelope{envelopeStatus(json), envelopeMessage(json), {}};
        for (const QJsonObject &object : envelopeObjects(json, Shape))
            envelope.data << Record::fromJson(object);
        return envelope;
    }
};

using PrinterBrandsResponse = CatalogEnvelope<PrinterBrand, DataShape::ListRequired>;
using CountriesResponse = CatalogEnvelope<Country, DataShape::ListRequired>;
using OsResponse = CatalogEnvelope<OsItem, DataShape::ListOrEmpty>;

} // namespace quillmark
