#pragma once

// What a printer says of itself over IPP (platform/device), read for the
// health check: its state and reasons, laid over its queue's, and its
// supplies, from printer-supply (the PWG form) or else its marker attributes.
// Pure functions over the answer.

#include "base/record.h"
#include "platform/device/device_backend.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmark {

// One supply as the device gave it.
struct DeviceSupply {
    QString label; // may be empty: the gauge is then "Supply N"
    // In per cent of its capacity, or a special level (probe_parsing.h: -1
    // no limit, -2 unknown, -3 some remaining); unknown without a capacity.
    int level = -2;
    int lowLevel = -1; // the device's own low mark in per cent; -1: none
    QString colour;    // "#RRGGBB", or empty
    bool operator==(const DeviceSupply &) const = default;
};

struct DeviceReading {
    bool answered = false;
    QString problem;
    std::optional<int> state; // printer-state: 3 idle, 4 processing, 5 stopped
    QStringList reasons;      // printer-state-reasons, "none" left out
    quint32 statusBits = 0;
    QString message;
    QList<DeviceSupply> supplies;
    QStringList notes; // what was skipped, for the log
    QString makeAndModel;
    // Over TLS, what its certificate is and how far it is trusted, in words.
    QString tls;
};

// At most this many supplies are read from one answer.
inline constexpr int kMostDeviceSupplies = 32;

DeviceReading readDeviceAnswer(const device::PrinterAttributes &answer);

// The supplies of an answer: printer-supply when it has any that read (each
// paired with printer-supply-description by place, its low mark taken from
// the marker of the same name), else the marker attributes. Receptacles
// (waste) are left out: their level says how full they are. Reasons for what
// was skipped go to `notes`.
QList<DeviceSupply> deviceSupplies(const device::PrinterAttributes &answer, QStringList &notes);

// One printer-supply value ("index=1;type=toner;maxcapacity=100;level=25;…;")
// as its keys and values; empty when it does not read as that form.
QMap<QString, QString> pwgSupplyFields(const QString &value);

// The friendly details once the device answered: its state and reasons laid
// over the queue's (`queue` is the queue's record; the device's own words are
// fresher, so only what the print system decides itself stays from the
// queue: paused, not accepting, its own "cups-" reasons), the friendly status
// read again from them, and the device's facts.
void applyDeviceState(Record &friendly, const std::optional<Record> &queue, const DeviceReading &device);

// The device's supplies into the friendly details' supply keys, as the
// preferred source: SNMP's rows that the device did not name stay after
// them; the print system's copy gives way. False when the device named none.
bool takeDeviceSupplies(Record &friendly, const DeviceReading &device);

} // namespace quillmark
