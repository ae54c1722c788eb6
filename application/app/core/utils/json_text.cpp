/*
 * Turns JSON values into plain text and reads JSON text of any kind back into values. The two
 * functions share no state and report trouble through their results: a value without text gives an
 * empty string, and unreadable text gives nothing plus an optional reason.
 */
#include "app/core/utils/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace quillmark {

QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers as integers: an id of 7 reads "7", not "7.0".
        if (std::trunc(number) == number && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        // Fractions and whole numbers from 1e15 up land here, written with the fewest digits that
        // read back to the same double: 7.5 gives "7.5", 1e15 gives "1e+15". The bound above also
        // keeps the cast to qint64 in range.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

std::optional<QJsonValue> parseJsonValue(const QString &text, QString *whyNot)
{
    // The document reader takes only objects and arrays; inside a one-element
    // array any value reads. Two values ("1,2") or none fail the size test.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    // The offset counts bytes of the wrapped UTF-8 text, so one is taken off below for the added
    // bracket: 4 there is 3 in the caller's text.
    if (error.error != QJsonParseError::NoError) {
        if (whyNot)
            *whyNot = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(qMax(0, error.offset - 1));
        return std::nullopt;
    }
    const QJsonArray wrapper = document.array();
    if (wrapper.size() != 1) {
        if (whyNot)
            *whyNot = wrapper.isEmpty() ? QStringLiteral("no JSON value") : QStringLiteral("more than one JSON value");
        return std::nullopt;
    }
    return wrapper.first();
}

} // namespace quillmark
