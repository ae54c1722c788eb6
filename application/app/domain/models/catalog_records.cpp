/*
 * Maps JSON objects to catalog records by way of one helper that reads each member as text.
 */
#include "app/domain/models/catalog_records.h"

#include "app/core/utils/json_text.h"

namespace quillmark {

static QString member(const QJsonObject &json, const char *name)
{
    return jsonTextForm(json.value(QLatin1String(name)));
}

PrinterBrand PrinterBrand::fromJson(const QJsonObject &json)
{
    // The values fill the fields by position, so their order must follow the declaration in the
    // header.
    return {member(json, "id"), member(json, "brand"), member(json, "image_url"), member(json, "image")};
}

Country Country::fromJson(const QJsonObject &json)
{
    return {member(json, "id"), member(json, "country"), member(json, "image_url"), member(json, "image")};
}

OsItem OsItem::fromJson(const QJsonObject &json)
{
    OsItem item{member(json, "id"), member(json, "os"), std::nullopt, member(json, "timestamp")};
    const QJsonValue image = json.value(QLatin1String("image"));
    // An image of "" is kept as a present but empty text, apart from none.
    if (!image.isNull() && !image.isUndefined())
        item.image = jsonTextForm(image);
    return item;
}

QJsonObject OsItem::toJson() const
{
    // Values go out as text: an id read from the number 7 is written as "7".
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("os"), os},
        {QStringLiteral("image"), image ? QJsonValue(*image) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("timestamp"), timestamp},
    };
}

} // namespace quillmark
