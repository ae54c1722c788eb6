#pragma once

#include <QLoggingCategory>

// One category per component of the developer log. Lines go to the platform's
// developer log (Qt's message handler: stderr or the journal), never to a file.
// Warnings show by default; enable a component's info and debug lines with
// QT_LOGGING_RULES, e.g. "quillmark.health.info=true" or "quillmark.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)              // quillmark.app: start-up and shell
Q_DECLARE_LOGGING_CATEGORY(lcWindow)           // quillmark.window: host window operations
Q_DECLARE_LOGGING_CATEGORY(lcSettings)         // quillmark.settings: deployment settings
Q_DECLARE_LOGGING_CATEGORY(lcHealth)           // quillmark.health: "[PrinterHealth] " lines
Q_DECLARE_LOGGING_CATEGORY(lcSnmp)             // quillmark.health.snmp: "[SNMP]" lines
Q_DECLARE_LOGGING_CATEGORY(lcPrinterList)      // quillmark.printerlist: "[PRINTER_LIST] " lines
Q_DECLARE_LOGGING_CATEGORY(lcDiscovery)        // quillmark.discovery: DNS-SD scans
Q_DECLARE_LOGGING_CATEGORY(lcBluetooth)        // quillmark.bluetooth: Bluetooth LE scans
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)         // quillmark.printing: printing service and jobs
Q_DECLARE_LOGGING_CATEGORY(lcHardware)         // quillmark.hardware: system snapshot
Q_DECLARE_LOGGING_CATEGORY(lcWebView)          // quillmark.webview: embedded browser
Q_DECLARE_LOGGING_CATEGORY(lcCatalogHttp)      // quillmark.catalog.http: tag "HTTP"
Q_DECLARE_LOGGING_CATEGORY(lcCatalogNet)       // quillmark.catalog.net: tag "NET"
Q_DECLARE_LOGGING_CATEGORY(lcCatalogBrands)    // quillmark.catalog.brands: tag "BRANDS"
Q_DECLARE_LOGGING_CATEGORY(lcCatalogCountries) // quillmark.catalog.countries: tag "COUNTRIES"
Q_DECLARE_LOGGING_CATEGORY(lcCatalogOs)        // quillmark.catalog.os: tag "OS"
