#pragma once

#include "base/record.h"
#include "printer_health/models.h"

#include <QUrl>

#include <optional>

namespace quillmark {

// The friendly reading of a printer's status words.
struct FriendlyStatus {
    QString label;
    QString severity;        // "error", "warning", "ready" or "unknown"
    QStringList suggestions; // zero or one entry
    bool operator==(const FriendlyStatus &) const = default;
};

// The worst condition the words name decides; the printer's own state
// reasons, where the print system gives them, set how bad it is by their
// suffix ("-error" stops printing, "-warning" not yet).
FriendlyStatus mapStatusToFriendly(std::optional<qint64> statusCode, const QStringList &statusWords,
                                   const QStringList &stateReasons = {});

// The friendly details of a combined report: verdict, severity and advice,
// connectivity and supplies, address and web page, maker, model, categories,
// transport, unique identifier. Without a target printer in the report, only
// the installed count, list and default printer.
Record processReport(const PrinterReport &report);

// Where the print scheduler's own web pages show `queue`'s settings
// (".../printers/NAME"; the list of printers for no queue), under the pages
// the run found for the print system in use; empty when it found none.
QUrl printerSettingsPage(const Record &details, const QString &queue);

// Merges the two native reports of a combined run: the health check's metrics,
// the diagnostics' laid over them, and "target_info" from the diagnostics entry
// of `targetName` when there is one; logs in order; summaries joined by " | ".
PrinterReport mergeReports(const std::optional<PrinterReport> &health, const PrinterReport &diagnostics,
                           const std::optional<QString> &targetName);

// Parts of the processing, exposed for their tests.
namespace report_processing {
QString connectivityOf(const QStringList &statusWords);
// The same for a queue attached as `deviceLink` says ("local", "network",
// …): a queue on this machine that the print system does not call offline
// reads online, as it does when ready (a pause or a paper tray says nothing of
// the cable). A network printer's words alone leave it unknown until the
// probes find it answering.
QString connectivityOf(const QStringList &statusWords, const QString &deviceLink);
QString suppliesOf(const QStringList &statusWords);
QString transportOf(const QVariant &portName);
// "local", "network", "service" (an announced service, no host) or "unknown"
// (not a device URI: a Windows port name).
QString deviceLinkOf(const QVariant &portName);
// Guesses from a queue's name, for when the printer has not said.
std::optional<QString> manufacturerOf(const QString &printerName);
std::optional<QString> modelOf(const QString &printerName);
// The maker and model as the printer itself names them
// ("printer-make-and-model": "Brother HL-L8360CDW series"): the first word
// is the maker ("Hewlett-Packard" reads "HP"), the rest the model. None when
// the text names no model.
std::optional<std::pair<QString, QString>> makerAndModelOf(const QString &makeAndModel);
} // namespace report_processing

} // namespace quillmark
