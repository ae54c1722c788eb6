#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace quillmark {

// A string-keyed record of loosely typed values that keeps its keys in the order
// they were first written. Values are QVariants holding null (std::nullptr_t),
// bool, integers, double, QString, QVariantList or a nested Record. A missing
// key is distinct from a key holding null.
class Record {
public:
    using Entry = std::pair<QString, QVariant>;

    Record() = default;
    Record(std::initializer_list<Entry> entries);

    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // The value, or an invalid QVariant when the key is missing.
    QVariant value(const QString &key) const;
    // Writes a value; a key already present keeps its place.
    void insert(const QString &key, const QVariant &value);
    void remove(const QString &key);
    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }

    bool operator==(const Record &other) const { return m_entries == other.m_entries; }

private:
    int indexOf(const QString &key) const;
    QList<Entry> m_entries;
};

// The JSON null, as a value of a record.
QVariant nullValue();
bool isNull(const QVariant &value); // missing or null
QVariant fromRecord(const Record &record);

// Readers that treat a missing key, a null and a value of the wrong type alike
// as not known.
std::optional<QString> textOf(const QVariant &value);
std::optional<qint64> integerOf(const QVariant &value);
std::optional<bool> boolOf(const QVariant &value);
std::optional<QVariantList> listOf(const QVariant &value);
std::optional<Record> recordOf(const QVariant &value);
// A list of texts; entries that are not texts are skipped.
QStringList textListOf(const QVariant &value);

// Plain lists as the list values a record holds; integers become qint64, the
// record's integer type.
QVariantList toVariantList(const QStringList &texts);
QVariantList toVariantList(const QList<int> &numbers);

// JSON text with keys in record order; `indent` spaces per level (0: one line).
QString toJsonText(const QVariant &value, int indent = 2);

} // namespace quillmark

Q_DECLARE_METATYPE(quillmark::Record)
