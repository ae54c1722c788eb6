#include "base/record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace quillmark {

Record::Record(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

int Record::indexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first == key)
            return i;
    return -1;
}

QVariant Record::value(const QString &key) const
{
    const int index = indexOf(key);
    return index < 0 ? QVariant() : m_entries[index].second;
}

void Record::insert(const QString &key, const QVariant &value)
{
    const int index = indexOf(key);
    if (index < 0)
        m_entries.append({key, value});
    else
        m_entries[index].second = value;
}

void Record::remove(const QString &key)
{
    const int index = indexOf(key);
    if (index >= 0)
        m_entries.removeAt(index);
}

QStringList Record::keys() const
{
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        keys << entry.first;
    return keys;
}

QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

QVariant fromRecord(const Record &record)
{
    return QVariant::fromValue(record);
}

std::optional<QString> textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<qint64> integerOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return std::nullopt;
}

std::optional<QVariantList> listOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    if (value.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list << text;
        return list;
    }
    return std::nullopt;
}

std::optional<Record> recordOf(const QVariant &value)
{
    if (value.canConvert<Record>() && value.metaType() == QMetaType::fromType<Record>())
        return value.value<Record>();
    return std::nullopt;
}

QStringList textListOf(const QVariant &value)
{
    QStringList texts;
    if (const auto list = listOf(value))
        for (const QVariant &item : *list)
            if (const auto text = textOf(item))
                texts << *text;
    return texts;
}

namespace {

QString quoted(const QString &text)
{
    // QJsonDocument escapes exactly as JSON requires; take its output for one string.
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("null");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 17);
}

void write(QString &out, const QVariant &value, int indent, int depth)
{
    const QString newline = indent > 0 ? QStringLiteral("\n") : QString();
    const QString inner(indent * (depth + 1), QLatin1Char(' '));
    const QString outer(indent * depth, QLatin1Char(' '));
    const QString colon = indent > 0 ? QStringLiteral(": ") : QStringLiteral(":");

    if (const auto record = recordOf(value)) {
        if (record->isEmpty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QLatin1Char('{') + newline;
        for (int i = 0; i < record->size(); ++i) {
            const auto &[key, item] = record->entries()[i];
            out += inner + quoted(key) + colon;
            write(out, item, indent, depth + 1);
            out += (i + 1 < record->size() ? QStringLiteral(",") : QString()) + newline;
        }
        out += outer + QLatin1Char('}');
        return;
    }
    if (const auto list = listOf(value)) {
        if (list->isEmpty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QLatin1Char('[') + newline;
        for (int i = 0; i < list->size(); ++i) {
            out += inner;
            write(out, list->at(i), indent, depth + 1);
            out += (i + 1 < list->size() ? QStringLiteral(",") : QString()) + newline;
        }
        out += outer + QLatin1Char(']');
        return;
    }
    if (isNull(value)) {
        out += QStringLiteral("null");
    } else if (const auto flag = boolOf(value)) {
        out += *flag ? QStringLiteral("true") : QStringLiteral("false");
    } else if (const auto integer = integerOf(value)) {
        out += QString::number(*integer);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        out += number(value.toDouble());
    } else {
        out += quoted(value.toString());
    }
}

} // namespace

QString toJsonText(const QVariant &value, int indent)
{
    QString out;
    write(out, value, indent, 0);
    return out;
}

QVariantList toVariantList(const QStringList &texts)
{
    QVariantList list;
    list.reserve(texts.size());
    for (const QString &text : texts)
        list << text;
    return list;
}

QVariantList toVariantList(const QList<int> &numbers)
{
    QVariantList list;
    list.reserve(numbers.size());
    for (int number : numbers)
        list << qint64(number);
    return list;
}

} // namespace quillmark
