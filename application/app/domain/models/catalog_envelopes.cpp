#include "app/domain/models/catalog_envelopes.h"

#include "app/core/utils/json_text.h"

#include <QJsonArray>

namespace quillmark {

bool envelopeStatus(const QJsonObject &json)
{
    const QJsonValue status = json.value(QLatin1String("status"));
    // A missing status, the number 1 and the text "true" all count as failure.
    return status.isBool() && status.toBool();
}

QString envelopeMessage(const QJsonObject &json)
{
    return jsonTextForm(json.value(QLatin1String("message")));
}

QList<QJsonObject> envelopeObjects(const QJsonObject &json, DataShape shape)
{
    const QJsonValue data = json.value(QLatin1String("data"));
    if (data.isNull() || data.isUndefined())
        return {};
    if (!data.isArray()) {
        if (shape == DataShape::ListOrEmpty)
            return {};
        throw EnvelopeTypeError("the envelope's \"data\" is not a list");
    }
    QList<QJsonObject> objects;
    for (const QJsonValue element : data.toArray()) {
        if (element.isObject())
            objects << element.toObject();
    }
    return objects;
}

} // namespace quillmark
