#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillmark {

// The records of the printer catalog, each read from one JSON object. Members
// are read in their text form (numbers included); a missing or null member
// reads as the empty text unless said otherwise.

struct PrinterBrand {
    QString id;
    QString brand;
    QString imageUrl;
    QString image;
    static PrinterBrand fromJson(const QJsonObject &json);
    bool operator==(const PrinterBrand &) const = default;
};

struct Country {
    QString id;
    QString country;
    QString imageUrl;
    QString image;
    static Country fromJson(const QJsonObject &json);
    bool operator==(const Country &) const = default;
};

struct OsItem {
    QString id;
    QString os;
    std::optional<QString> image; // none when missing or null
    QString timestamp;
    static OsItem fromJson(const QJsonObject &json);
    // {"id", "os", "image", "timestamp"}, "image" null when there is none.
    QJsonObject toJson() const;
    bool operator==(const OsItem &) const = default;
};

// A printer model and a printer driver: named by the states of their
// controllers; nothing in this program reads a member of either yet.
struct PrinterModel {
    bool operator==(const PrinterModel &) const = default;
};
struct Nimbrel {
    bool operator==(const Nimbrel &) const = default;
};

} // namespace quillmark
