#pragma once

#include "printer_health/health_verdict.h"

// Every installed queue's state and supplies, read as the health check reads
// a queue's status and supplies, without running its probes: one reading for
// the metrics (the Prometheus text exposition format, which the node
// exporter's textfile collector picks up), the Printer Health page's strip of
// all printers and `health --all`. Writing the text is a pure function.

#include "base/record.h"
#include "platform/device/printer_device.h"
#include "platform/dnssd/name_resolver.h"
#include "printer_health/printer_ffi_interface.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillmark {

// A queue's state at a glance, as the printers strip and `health --all` say it.
enum class QueueState { Ready, Printing, Paused, Offline, NeedsAttention };
// "Ready", "Printing", "Paused", "Offline", "Needs attention".
QString queueStateText(QueueState state);

// One queue as the metrics show it.
struct QueueMetrics {
    QString printer;
    bool read = false;                 // the spooler gave the queue's record
    bool up = false;                   // the queue can print now: not paused, not offline, accepting jobs
    Verdict verdict = Verdict::Health; // as the health check counts the printer's status
    QString status;                    // the friendly status text
    qint64 jobsQueued = 0;
    QList<SupplyLevel> supplies; // those with a percentage (supplyReadout), each named (supplyName)
    QString location;
    bool isDefault = false;
    // What keeps it from printing, else whether the verdict finds a problem,
    // else whether it prints now. A queue not read is offline.
    QueueState state = QueueState::Offline;
};

struct MetricsSnapshot {
    bool schedulerUp = false;
    QList<QueueMetrics> queues;
    QString schedulerError; // why the print system did not answer
};

// A queue from its record (none: it could not be read) and its supplies.
QueueMetrics queueMetricsOf(const QString &printer, const std::optional<Record> &record,
                            const QList<SupplyLevel> &supplies);

// Every installed queue (at most kMaxQueues), in the print system's order,
// up to kQueuesAtOnce of them read side by side. Each is handed to `onQueue`
// with its place in that order as soon as its own reading is in, so a queue
// may come before one listed ahead of it. A print system that does not answer
// gives a snapshot with schedulerUp false and no queues. A queue's printer is
// asked for its supplies over IPP (its names resolved first, each ask within
// the device's bound); those stand before the print system's copy of them.
QCoro::Task<MetricsSnapshot> collectMetrics(Spooler &spooler, NameResolver &resolver, PrinterDevice &device,
                                            std::function<void(int position, const QueueMetrics &)> onQueue = {});

// The snapshot in the text exposition format: HELP and TYPE lines, one sample
// per line, label values escaped.
QString metricsExposition(const MetricsSnapshot &snapshot);

namespace queue_metrics {
// How long a label value may be: names come from devices and the network.
inline constexpr int kMaxLabelLength = 256;
// At most this many queues and supplies per queue are written.
inline constexpr int kMaxQueues = 1000;
inline constexpr int kMaxSupplies = 64;
// At most this many queues are read at once: their printers are asked side by
// side, but a print server with a thousand queues is not asked a thousand
// questions at a time.
inline constexpr int kQueuesAtOnce = 8;
// A label value as the format requires: backslash, double quote and line feed
// escaped; cut to kMaxLabelLength characters (never inside an escape).
QString labelValue(const QString &text);
} // namespace queue_metrics

} // namespace quillmark
