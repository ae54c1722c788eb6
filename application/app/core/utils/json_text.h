#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmark {

// A JSON value as text: a string as it is, a number in its shortest form
// (7, 7.5), true/false, an array or object as compact JSON, and the empty
// text for null or a missing member.
QString jsonTextForm(const QJsonValue &value);

// Parses a whole JSON text of any kind: an object, an array, or a single
// string, number, true, false or null. On failure yields nothing and, when
// asked, says why.
std::optional<QJsonValue> parseJsonValue(const QString &text, QString *whyNot = nullptr);

} // namespace quillmark
