#pragma once

// Fakes of the print system and of the probes' outside world, for the tests of
// the health view model and the page above it.

#include "base/signal_gate.h"
#include "platform/device/printer_device.h"
#include "platform/dnssd/name_resolver.h"
#include "platform/launcher/url_launcher.h"
#include "platform/probes/probe_toolkit.h"
#include "printer_health/models.h"
#include "printer_health/printer_ffi_interface.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace quillmark::test {

// Gives a list of QVariants, not a QStringList; inside a QVariant the two are different types, and
// code that checks the stored type tells them apart.
inline QVariantList textList(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list << text;
    return list;
}

inline QVariantList numberList(const QList<int> &values)
{
    QVariantList list;
    for (int value : values)
        list << qint64(value);
    return list;
}

// A printer record as the spooler gives it.
inline Record printerRecord(const QString &name, const QString &port, const QStringList &status = {"Ready"},
                            const QString &driver = QStringLiteral("Generic Driver"), bool withJobs = true)
{
    // Only the texts follow the status argument: passing {"Offline"} changes status_text while the
    // numeric status stays 0. The qint64 casts fix the stored type, as a plain 0 would be stored
    // as int.
    Record record{{"printer_name", name},
                  {"status", qint64(0)},
                  {"status_text", textList(status)},
                  {"attributes", qint64(0x41)},
                  {"attributes_text", textList({"Queued", "Local"})},
                  {"driver_name", driver},
                  {"port_name", port},
                  {"share_name", QString()},
                  {"location", QString()},
                  {"comment", QString()},
                  {"print_processor", QString()},
                  {"datatype", QString()},
                  {"jobs", qint64(0)},
                  {"average_ppm", qint64(0)}};
    // Without jobs the key is absent altogether, which a reader can tell from an empty list.
    if (withJobs)
        record.insert("jobs_list", QVariantList{});
    return record;
}

// A spooler that answers from a script. A test may hold the diagnostics until
// it opens `diagnosticsGate`, and may make a check throw.
class FakeSpooler : public Spooler {
public:
    QStringList printers;
    std::optional<QString> defaultPrinter;
    std::map<QString, Record> records; // by printer name
    QList<SupplyLevel> supplies;
    bool healthThrows = false;
    bool diagnosticsThrows = false;
    bool holdDiagnostics = false;
    SignalGate diagnosticsGate;
    // The print system failing: the checks' reports say so, as a real one's do.
    std::optional<QString> schedulerError;
    // The print system not answering when asked for its printers: the listing
    // throws, as a real one's does.
    std::optional<QString> listingError;
    int healthRuns = 0;
    int diagnosticsRuns = 0;
    QList<std::optional<QString>> healthRunTargets; // the printer of each health check, in order

    // (Copies are made explicitly: g++ 12 moves from a member named in co_return.)
    QCoro::Task<QStringList> listPrinters() override
    {
        if (listingError)
            throw SpoolerUnavailable(listingError->toStdString());
        co_return QStringList(printers);
    }
    QCoro::Task<std::optional<QString>> getDefaultPrinterName() override
    {
        co_return std::optional<QString>(defaultPrinter);
    }

    QCoro::Task<PrinterReport> runHealthCheck(ProgressCallback onProgress, std::optional<QString> name) override
    {
        ++healthRuns;
        healthRunTargets << name;
        if (healthThrows)
            throw std::runtime_error("spooler unavailable");
        for (const auto &[fraction, message] : kHealthNotices)
            onProgress({fraction, QString::fromLatin1(message)});
        QVariantList installed;
        for (const QString &printer : printers)
            installed << printer;
        Record metrics{{"installed_printers", installed},
                       {"default_printer", defaultPrinter ? QVariant(*defaultPrinter) : nullValue()}};
        QStringList logs;
        if (name && records.count(*name)) {
            Record target = records.at(*name);
            target.remove("jobs_list");
            metrics.insert("target_info", fromRecord(target));
        }
        logs << QStringLiteral("Enumerated %1 printers").arg(printers.size());
        if (schedulerError) {
            metrics = Record{{"installed_printers", QVariantList{}},
                             {"default_printer", nullValue()},
                             {"scheduler_error", *schedulerError}};
            logs = QStringList{QStringLiteral("Print system error: ") + *schedulerError};
        }
        co_return PrinterReport(QStringLiteral("Health check completed"), metrics, logs);
    }

    QCoro::Task<PrinterReport> runDiagnostics(ProgressCallback onProgress, std::optional<QString> name) override
    {
        ++diagnosticsRuns;
        onProgress({0.0, QStringLiteral("Starting diagnostics")});
        if (holdDiagnostics)
            co_await diagnosticsGate.wait(std::chrono::milliseconds(10000));
        // A failing run has sent only the 0.0 notice by now.
        if (diagnosticsThrows)
            throw std::runtime_error("diagnostics exploded");
        onProgress({0.2, QStringLiteral("Enumerated printers")});
        Record metrics;
        // A given name limits the run to that printer, whether or not it is in printers. With
        // printers A and B and a record for A only, an unnamed run reports just A. Unlike the
        // health check, these records keep jobs_list.
        const QStringList examined = name ? QStringList{*name} : printers;
        for (const QString &printer : examined)
            if (records.count(printer))
                metrics.insert(printer, fromRecord(records.at(printer)));
        // Two notices carry 1.0, so a fraction of 1.0 does not yet mean the last message, and the
        // report still follows. The 1/1 is fixed text, whatever the number of printers examined.
        onProgress({1.0, QStringLiteral("Diagnostics 1/1")});
        onProgress({1.0, QStringLiteral("Diagnostics complete")});
        if (schedulerError)
            metrics = Record{{"scheduler_error", *schedulerError}};
        co_return PrinterReport(QStringLiteral("Diagnostics finished"), metrics, {});
    }

    QCoro::Task<std::optional<Record>> printerRecord(QString name) override
    {
        if (!records.count(name))
            co_return std::nullopt;
        Record record = records.at(name);
        record.remove("jobs_list");
        co_return record;
    }
    QCoro::Task<QList<SupplyLevel>> printerSupplies(QString) override { co_return QList<SupplyLevel>(supplies); }
    SchedulerState scheduler{QStringLiteral("localhost:631"), true, true, QString()};
    QCoro::Task<SchedulerState> schedulerState() override { co_return SchedulerState(scheduler); }

private:
    static constexpr std::pair<double, const char *> kHealthNotices[] = {
        {0.0, "Initializing"}, {0.4, "Found printers"}, {0.8, "Checked default printer"}, {1.0, "Completed"}};
};

// The probes' outside world from a script: program outputs by program and
// arguments, open ports, web answers. Records every call in order.
class FakeProbeToolkit : public ProbeToolkit {
public:
    QHash<QString, ProcessOutcome> programs; // key: program + " " + arguments joined by " "
    QHash<QString, QString> executables;     // name -> path
    QStringList openPorts;                   // "host:port"
    QHash<QString, int> webStatus;           // url -> status; missing: no answer
    QStringList existingPaths;
    QHash<QString, QStringList> directories;
    QStringList calls;
    // When set, no connection can be made, for this reason.
    std::optional<QString> connectionProblem;
    // When set, every program waits for this gate before it answers.
    SignalGate *programGate = nullptr;
    // Programs (by the start of "program arguments") that never answer: they
    // end when they are stopped, or when their limit has passed.
    QStringList silentPrograms;
    int programsEnded = 0;

    static ProcessOutcome output(const QString &out, int exitCode = 0, const QString &err = QString())
    {
        ProcessOutcome outcome;
        outcome.started = true;
        outcome.exitCode = exitCode;
        outcome.standardOutput = out;
        outcome.standardError = err;
        return outcome;
    }

    QCoro::Task<ProcessOutcome> runProgram(QString program, QStringList arguments, std::chrono::milliseconds limit,
                                           qsizetype maxOutputBytes, std::shared_ptr<SignalGate> stop) override
    {
        const QString key = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        calls << key;
        if (programGate)
            co_await programGate->wait(std::chrono::milliseconds(10000));
        // A silent program answers nothing until it is stopped, or its limit passes.
        for (const QString &prefix : std::as_const(silentPrograms)) {
            if (!key.startsWith(prefix))
                continue;
            if (stop)
                co_await stop->wait(limit);
            ++programsEnded;
            ProcessOutcome silent = output(QString(), -1);
            silent.stopped = stop && stop->isOpen();
            silent.timedOut = !silent.stopped;
            co_return silent;
        }
        ++programsEnded;
        // Programs scripted without arguments answer every call.
        if (programs.contains(key) || programs.contains(program)) {
            ProcessOutcome outcome = programs.contains(key) ? programs.value(key) : programs.value(program);
            if (outcome.standardOutput.toLocal8Bit().size() > maxOutputBytes) {
                outcome.standardOutput =
                    QString::fromLocal8Bit(outcome.standardOutput.toLocal8Bit().left(maxOutputBytes));
                outcome.truncated = true;
                outcome.exitCode = -1;
            }
            co_return outcome;
        }
        ProcessOutcome missing;
        missing.error = QStringLiteral("execvp: No such file or directory");
        co_return missing;
    }
    std::optional<QString> findExecutable(const QString &name) override
    {
        calls << QStringLiteral("find ") + name;
        if (!executables.contains(name))
            return std::nullopt;
        return executables.value(name);
    }
    std::optional<QString> connectionsUnavailable() override { return connectionProblem; }
    QCoro::Task<bool> tcpConnect(QString host, quint16 port, std::chrono::milliseconds) override
    {
        const QString key = host + QLatin1Char(':') + QString::number(port);
        calls << QStringLiteral("tcp ") + key;
        co_return openPorts.contains(key);
    }
    QCoro::Task<HttpHeadOutcome> httpHead(QUrl url, std::chrono::milliseconds, std::chrono::milliseconds) override
    {
        calls << QStringLiteral("http ") + url.toString();
        HttpHeadOutcome outcome;
        if (webStatus.contains(url.toString()))
            outcome.status = webStatus.value(url.toString());
        else
            outcome.error = QStringLiteral("Connection refused");
        co_return outcome;
    }
    bool pathExists(const QString &path) override { return existingPaths.contains(path); }
    QStringList directoryEntries(const QString &path) override { return directories.value(path); }
};

// Names from a script: host names by name, services by instance name;
// anything else does not resolve. With `daemonMissing`, nothing does, as when
// no mDNS daemon runs. Records every look-up in order.
class FakeNameResolver : public NameResolver {
public:
    QHash<QString, QString> hosts;              // host name -> address
    QHash<QString, ServiceResolution> services; // instance name -> where it is
    bool daemonMissing = false;
    QStringList calls;

    QCoro::Task<HostResolution> resolveHost(QString hostName) override
    {
        calls << QStringLiteral("host ") + hostName;
        HostResolution resolution{hostName, std::nullopt, QStringLiteral("mDNS"), QString()};
        if (!daemonMissing && hosts.contains(hostName))
            resolution.address = hosts.value(hostName);
        else
            resolution.problem = (daemonMissing ? QStringLiteral("mDNS daemon not running: cannot resolve ")
                                                : QStringLiteral("cannot resolve "))
                + hostName;
        co_return resolution;
    }
    QCoro::Task<ServiceResolution> resolveService(ServiceName service) override
    {
        calls << QStringLiteral("service ") + service.name + QLatin1Char(' ') + service.type;
        ServiceResolution resolution;
        if (!daemonMissing && services.contains(service.name))
            resolution = services.value(service.name);
        else
            resolution.problem = (daemonMissing ? QStringLiteral("mDNS daemon not running: cannot resolve \"")
                                                : QStringLiteral("cannot resolve \""))
                + service.name + QStringLiteral("\" (") + service.type + QLatin1Char(')');
        resolution.service = service;
        co_return resolution;
    }
};

// Printers over IPP from a script, by "address:port/resource"; any other does
// not answer. A test may hold the answers until it opens `gate`, hold one
// printer's answer until its gate in `holds` opens, or have the call fail
// outright (`throws`). Records every request in order ("ipp …" or "ipps …"),
// and the most questions that were under way at once.
class FakePrinterDevice : public PrinterDevice {
public:
    QHash<QString, device::PrinterAttributes> answers;
    QStringList calls;
    QList<device::AttributesRequest> requests;
    SignalGate *gate = nullptr;
    QHash<QString, SignalGate *> holds; // by "address:port/resource"
    bool throws = false;
    int asking = 0;
    int mostAsking = 0;

    static QString keyOf(const device::AttributesRequest &request)
    {
        return QString::fromStdString(request.address) + QLatin1Char(':') + QString::number(request.port)
            + QString::fromStdString(request.resource);
    }
    QCoro::Task<device::PrinterAttributes> printerAttributes(device::AttributesRequest request) override
    {
        const QString key = keyOf(request);
        calls << (request.tls ? QStringLiteral("ipps ") : QStringLiteral("ipp ")) + key;
        requests << request;
        mostAsking = std::max(mostAsking, ++asking);
        if (gate)
            co_await gate->wait(std::chrono::milliseconds(10000));
        if (SignalGate *held = holds.value(key))
            co_await held->wait(std::chrono::milliseconds(10000));
        --asking;
        if (throws)
            throw std::runtime_error("the device layer failed");
        if (answers.contains(key))
            co_return device::PrinterAttributes(answers.value(key));
        device::PrinterAttributes none;
        none.problem = "no IPP connection to " + key.toStdString();
        co_return none;
    }
};

// Records what would have been opened.
class FakeLauncher : public UrlLauncher {
public:
    QList<QUrl> openedUrls;
    int printerSettingsOpened = 0;
    QList<QUrl> schedulerPages; // the page each opening of the printer settings would fall back on
    bool canOpen = true;        // false: the system has nothing to open things with
    bool openUrl(const QUrl &url) override
    {
        openedUrls << url;
        return canOpen;
    }
    bool openPrinterSettings(const QUrl &schedulerPage) override
    {
        ++printerSettingsOpened;
        schedulerPages << schedulerPage;
        return canOpen;
    }
};

} // namespace quillmark::test
