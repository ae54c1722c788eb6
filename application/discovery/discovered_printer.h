#pragma once

#include "platform/printing/queue_setup.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmark {

// One printer found by a Quick Setup scan.
struct DiscoveredPrinter {
    QString name;
    QString model;
    QStringList connections;   // "Network" and/or "Bluetooth", insertion-ordered, no duplicates
    std::optional<QString> ip; // network: the resolved host name
    // Network only: where the service answers (resolved address and port).
    QString address;
    quint16 port = 0;
    // Network only: what setting it up needs (the preferred service when it
    // was announced more than once).
    std::optional<NetworkService> service;

    bool operator==(const DiscoveredPrinter &) const = default;
};

// A TXT value as text: absent or malformed UTF-8 gives "N/A".
QString decodeTxt(const std::optional<QByteArray> &bytes);
// The model text of a service: "product" without parentheses, else "ty", else
// the instance name, else "Unknown Model".
QString deriveModel(const QMap<QString, QString> &txt, const std::optional<QString> &instanceName);
// The identity of a printer: its name reduced to a-z and 0-9, then "|" + ip.
QString normalizeKey(const QString &name, const std::optional<QString> &ip);
// The UUID a network printer announces (TXT "UUID", lower case, without
// "urn:uuid:"); empty when it announces none.
QString deviceUuid(const DiscoveredPrinter &printer);
// Inserts `printer` into `printers`, or merges it into the entry of the same
// device: the same UUID, else the same key (name and host) unless the two
// announce different UUIDs. Returns the index it went to.
int addOrMergePrinter(QList<DiscoveredPrinter> &printers, const DiscoveredPrinter &printer);
// A Bluetooth device name as one line of plain text, at most 248 characters
// (what the name field carries): control and format characters (escape
// sequences, line breaks, direction overrides) become spaces.
QString oneLineDeviceName(const QString &text);
// Whether a Bluetooth device name looks like a printer's.
bool isLikelyBluetoothPrinter(const QString &name);
// Whether a model text names no model: empty, "N/A", "Unknown Model" and
// such stand-ins.
bool isPlaceholderModel(const QString &model);
// The list's (brand, model number) of a printer, from its model text; both
// empty when it has no model.
std::pair<QString, QString> splitBrandAndModel(const DiscoveredPrinter &printer);
// A card's title: the model number, else the announced name.
QString cardTitle(const DiscoveredPrinter &printer);
// What the copy button puts on the clipboard: the model number, else the
// model text, else (no model) the announced name.
QString copyValue(const DiscoveredPrinter &printer);

} // namespace quillmark
