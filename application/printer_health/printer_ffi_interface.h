#pragma once

#include "printer_health/models.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quillmark {

// The entry points the health view model calls: the print spooler's side of
// a health run, over the platform's print system (NativeSpooler in
// printer_ffi_native; under CUPS on Linux, winspool on Windows).

// One supply of a printer as the spooler knows it (IPP marker attributes).
struct SupplyLevel {
    QString name;      // empty when the device gives none
    int level = -1;    // 0..100; -1 unavailable, -2 unknown, -3 some remaining
    QString colour;    // "#RRGGBB" (several for a multi-colour cartridge), "none", or empty
    int lowLevel = -1; // the device's own low mark, 0..100; -1 when it gives none
    bool operator==(const SupplyLevel &) const = default;
};

// The print system in use, as it answered just now.
struct SchedulerState {
    QString server;    // where it is
    bool local = true; // on this machine (its start-up is this machine's)
    bool answering = true;
    QString error; // why it did not answer
    // Its own web pages, where it has them (the printers' settings are
    // under "printers/"); empty where it has none.
    QString webPage;
};

// The print system itself could not be reached or did not answer in time.
class SpoolerUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The print spooler as the health subsystem uses it: the installed printers,
// the default printer, and the two native checks of a health run, each
// reporting progress notices while it runs.
class Spooler {
public:
    using ProgressCallback = std::function<void(const PrinterProgress &)>;

    virtual ~Spooler() = default;

    // Throws SpoolerUnavailable when the print system does not answer.
    virtual QCoro::Task<QStringList> listPrinters() = 0;
    virtual QCoro::Task<std::optional<QString>> getDefaultPrinterName() = 0;
    // The native checks never throw for an unavailable print system: their
    // report then holds "scheduler_error" in its metrics and a log line.
    // Enumerate, read the default printer, query the named printer (no jobs).
    virtual QCoro::Task<PrinterReport> runHealthCheck(ProgressCallback onProgress,
                                                      std::optional<QString> printerName) = 0;
    // Query every printer (or only the named one) with its job queue.
    virtual QCoro::Task<PrinterReport> runDiagnostics(ProgressCallback onProgress,
                                                      std::optional<QString> printerName) = 0;
    // One printer's record (fourteen keys, no jobs), or none when it cannot be
    // read; no notices, no log lines.
    virtual QCoro::Task<std::optional<Record>> printerRecord(QString printerName) = 0;
    // The printer's supplies as the spooler keeps them (IPP marker attributes);
    // empty when it keeps none.
    virtual QCoro::Task<QList<SupplyLevel>> printerSupplies(QString printerName) = 0;
    // Whether the print system answers, and where it is.
    virtual QCoro::Task<SchedulerState> schedulerState() = 0;
};

} // namespace quillmark
