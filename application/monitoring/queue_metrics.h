#pragma once

#include "printer_health/health_verdict.h"

// The health of every queue as a monitoring system reads it: the Prometheus
// text exposition format, which the node exporter's textfile collector picks
// up. Collecting asks the spooler only; writing the text is a pure function.

#include "base/record.h"
#include "platform/device/printer_device.h"
#include "platform/dnssd/name_resolver.h"
#include "printer_health/printer_ffi_interface.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillmark {

// One queue as the metrics show it.
struct QueueMetrics {
    QString printer;
    bool read = false;                 // the spooler gave the queue's record
    bool up = false;                   // the queue can print now: not paused, not offline, accepting jobs
    Verdict verdict = Verdict::Health; // as the health check counts the printer's status
    QString status;                    // the friendly status text
    qint64 jobsQueued = 0;
    QList<SupplyLevel> supplies; // those with a percentage (supplyReadout), each named (supplyName)
};

struct MetricsSnapshot {
    bool schedulerUp = false;
    QList<QueueMetrics> queues;
};

// A queue from its record (none: it could not be read) and its supplies.
QueueMetrics queueMetricsOf(const QString &printer, const std::optional<Record> &record,
                            const QList<SupplyLevel> &supplies);

// Every installed queue, one after the other. A print system that does not
// answer gives a snapshot with schedulerUp false and no queues. A queue that
// prints over IPP has its printer asked for its supplies (its names resolved
// first), which stand before the print system's copy of them.
QCoro::Task<MetricsSnapshot> collectMetrics(Spooler &spooler, NameResolver &resolver, PrinterDevice &device);

// The snapshot in the text exposition format: HELP and TYPE lines, one sample
// per line, label values escaped.
QString metricsExposition(const MetricsSnapshot &snapshot);

namespace queue_metrics {
// How long a label value may be: names come from devices and the network.
inline constexpr int kMaxLabelLength = 256;
// At most this many queues and supplies per queue are written.
inline constexpr int kMaxQueues = 1000;
inline constexpr int kMaxSupplies = 64;
// A label value as the format requires: backslash, double quote and line feed
// escaped; cut to kMaxLabelLength characters (never inside an escape).
QString labelValue(const QString &text);
} // namespace queue_metrics

} // namespace quillmark
