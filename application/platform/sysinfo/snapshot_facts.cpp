/*
 * Turns the text a program printed into a JSON object, giving nothing for a parse error or a
 * top-level array.
 */
#include "platform/sysinfo/snapshot_facts.h"

#include <QJsonDocument>

namespace quillmark {

std::optional<QJsonObject> parseSnapshotOutput(const QString &output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output.trimmed().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace quillmark
