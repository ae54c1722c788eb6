#pragma once

// The keys of the health subsystem's string-keyed records and the ids of the
// steps of a run, each spelled once. The records' shapes are in models.h
// (printer and job records, the run summary), report_processing.h (the
// friendly details) and diagnostic_probes.h (what the probes add).

#include <QString>

namespace quillmark {

namespace keys {
// A report's metrics.
inline const QString targetInfo = QStringLiteral("target_info");
inline const QString defaultPrinter = QStringLiteral("default_printer");
inline const QString installedPrinters = QStringLiteral("installed_printers");
inline const QString schedulerError = QStringLiteral("scheduler_error");
// A printer record.
inline const QString printerName = QStringLiteral("printer_name");
inline const QString statusText = QStringLiteral("status_text");
inline const QString attributesText = QStringLiteral("attributes_text");
// The printer's IPP state reasons with their suffixes, where the print system has them.
inline const QString stateReasons = QStringLiteral("state_reasons");
inline const QString driverName = QStringLiteral("driver_name");
inline const QString portName = QStringLiteral("port_name");
inline const QString shareName = QStringLiteral("share_name");
inline const QString printProcessor = QStringLiteral("print_processor");
inline const QString averagePpm = QStringLiteral("average_ppm");
inline const QString jobsList = QStringLiteral("jobs_list");
// A job record.
inline const QString jobId = QStringLiteral("job_id");
inline const QString processingSince = QStringLiteral("processing_since");
// The friendly details.
inline const QString severity = QStringLiteral("severity");
inline const QString friendlyLabel = QStringLiteral("friendly_label");
inline const QString rawStatusList = QStringLiteral("raw_status_list");
inline const QString ipAddress = QStringLiteral("ip_address");
// The port the queue prints to at the address, when its device URI names one.
inline const QString printPortNumber = QStringLiteral("print_port_number");
// The supplies: their levels (read each with supplyReadout), their names, and
// the device's own low mark of each, as a percentage (-1: it gives none).
inline const QString supplyLevels = QStringLiteral("supply_levels");
inline const QString supplyLabels = QStringLiteral("supply_labels");
inline const QString supplyLowLevels = QStringLiteral("supply_low_levels");
inline const QString supplySource = QStringLiteral("supply_source");
inline const QString isColour = QStringLiteral("is_color");
// The host name the queue's device gives, where it had to be resolved, and
// what it (or the announced service) came to: "printer.local → 10.0.0.5 (mDNS)".
inline const QString hostName = QStringLiteral("host_name");
inline const QString nameResolution = QStringLiteral("name_resolution");
// The printer's own answer over IPP: where it was asked and what it said
// ("answered: idle" or why not), its state and reasons, and its TLS.
inline const QString ippDevice = QStringLiteral("ipp_device");
inline const QString deviceState = QStringLiteral("device_state");
inline const QString deviceStateReasons = QStringLiteral("device_state_reasons");
inline const QString deviceTls = QStringLiteral("device_tls");
inline const QString lastConnected = QStringLiteral("last_connected");
inline const QString lastChecked = QStringLiteral("last_checked");
// The HTTP status the printer's web page answered with, when it answered.
inline const QString webStatus = QStringLiteral("web_status");
// The print scheduler's own web pages, where the print system has them.
inline const QString schedulerPage = QStringLiteral("scheduler_page");
// The run summary.
inline const QString failedList = QStringLiteral("failed_list");
inline const QString durationMs = QStringLiteral("duration_ms");
inline const QString completedAt = QStringLiteral("completed_at");
} // namespace keys

// Where the supplies came from ("supply_source").
namespace supply_sources {
inline const QString device = QStringLiteral("device (IPP)");
inline const QString snmp = QStringLiteral("SNMP");
inline const QString printSystem = QStringLiteral("print system");
} // namespace supply_sources

namespace steps {
inline const QString ping = QStringLiteral("ping");
inline const QString printPort = QStringLiteral("print_port");
inline const QString port9100 = QStringLiteral("port_9100");
inline const QString webUi = QStringLiteral("web_ui");
inline const QString snmpTools = QStringLiteral("snmp_tools");
inline const QString driverPresent = QStringLiteral("driver_present");
inline const QString printerStatus = QStringLiteral("printer_status");
inline const QString printerAttention = QStringLiteral("printer_attention");
inline const QString supplies = QStringLiteral("supplies");
inline const QString suppliesLow = QStringLiteral("supplies_low");
} // namespace steps

} // namespace quillmark
