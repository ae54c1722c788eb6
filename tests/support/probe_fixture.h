#pragma once

// The probes over a scripted outside world: a run of DiagnosticProbes against
// fakes of the toolkit, the name resolver, the printer and the service
// browser, and what it reported (steps, details, log lines), for the probe
// tests.

#include "discovery_fakes.h"
#include "health_fakes.h"
#include "printer_health/diagnostic_probes.h"
#include "printer_health/report_processing.h"

#include <QCoro/QCoroTask>

namespace quillmark::test {

// An OID is appended directly to form the full command line used as a key, hence the trailing
// space. The community here is the one probe() puts in the run.
inline const QString kWalkPrefix = QStringLiteral("/usr/bin/snmpwalk -v2c -c public -t 2 -r 1 10.0.0.5 ");
inline const QString kPingCall = QStringLiteral("ping -c 2 -i 0.2 -W 1 -w 2 10.0.0.5");

struct Probed {
    Record friendly;
    QStringList logs;
    QStringList steps; // "id status detail", in the order they were set
    int notifications = 0;
};

// Call it before changing single answers: it assigns its entries by key, so it would overwrite any
// set earlier under the same keys.
inline void scriptHealthyPrinter(FakeProbeToolkit &toolkit)
{
    toolkit.programs[QStringLiteral("lpstat -r")] = FakeProbeToolkit::output(QStringLiteral("scheduler is running\n"));
    toolkit.programs[kPingCall] =
        FakeProbeToolkit::output(QStringLiteral("64 bytes from 10.0.0.5: icmp_seq=1 ttl=64\n"));
    toolkit.openPorts << QStringLiteral("10.0.0.5:9100");
    toolkit.webStatus[QStringLiteral("http://10.0.0.5/")] = 200;
    toolkit.executables[QStringLiteral("snmpwalk")] = QStringLiteral("/usr/bin/snmpwalk");
    toolkit.programs[kWalkPrefix + snmp_oids::supplyDescriptions] =
        FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.11.1.1.6.1.1 = STRING: \"Black Toner\"\n"
                                                "iso.3.6.1.2.1.43.11.1.1.6.1.2 = STRING: \"Drum Unit\"\n"));
    // The last index ties the three supply walks together: row 1.1 is the toner at 450 of 1000 (45
    // percent), row 1.2 the drum at 900 of 1000 (90 percent).
    toolkit.programs[kWalkPrefix + snmp_oids::supplyLevels] = FakeProbeToolkit::output(
        QStringLiteral("iso.3.6.1.2.1.43.11.1.1.9.1.1 = INTEGER: 450\niso.3.6.1.2.1.43.11.1.1.9.1.2 = INTEGER: 900\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::supplyMaxCapacities] = FakeProbeToolkit::output(QStringLiteral(
        "iso.3.6.1.2.1.43.11.1.1.8.1.1 = INTEGER: 1000\niso.3.6.1.2.1.43.11.1.1.8.1.2 = INTEGER: 1000\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::colorantValues] =
        FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.12.1.1.4.1.1 = STRING: \"black\"\n"));
    toolkit.programs[kWalkPrefix + snmp_oids::alertSeverities] =
        FakeProbeToolkit::output(QStringLiteral("iso.3.6.1.2.1.43.18.1.1.2.1.1 = INTEGER: 3\n"));
}

struct ProbeSetup {
    std::optional<Record> target;
    QList<SupplyLevel> spoolerSupplies;
    QStringList logs;
    std::optional<SchedulerState> scheduler; // none: the run asks the programs alone
    // Takes precedence over `scheduler`, and works without one: probe() then passes a default
    // state that is never returned.
    bool schedulerThrows = false;
    ProbeTimings timings;
};

// Being a coroutine, it delivers the exception through the task, when that is awaited, not at the
// call. Its parameters are by value so that the coroutine holds its own copies.
inline QCoro::Task<SchedulerState> answerScheduler(SchedulerState state, bool throws)
{
    if (throws)
        throw SpoolerUnavailable("the print system fell over");
    co_return state;
}

inline Probed probe(FakeProbeToolkit &toolkit, Record friendly, const ProbeSetup &setup = {},
                    FakeNameResolver *names = nullptr, FakePrinterDevice *printer = nullptr,
                    FakeServiceBrowser *browser = nullptr)
{
    Probed result;
    auto details = std::make_shared<Record>(std::move(friendly));
    auto report = std::make_shared<PrinterReport>(QString(), Record{}, setup.logs);
    FakeNameResolver nothingResolves;
    FakePrinterDevice nothingAnswers;
    FakeServiceBrowser nothingAnnounced;
    DiagnosticProbes probes({toolkit, names ? *names : nothingResolves, printer ? *printer : nothingAnswers,
                             browser ? *browser : nothingAnnounced},
                            setup.timings);
    ProbeRun run;
    run.friendly = details;
    run.report = report;
    run.target = setup.target;
    run.communities = {QStringLiteral("public")};
    // Capturing `result` by reference relies on the blocking wait below. A step without detail
    // keeps its trailing space: id "a" and status "b" give "a b ".
    run.setStep = [&result](const QString &id, const QString &status, const std::optional<QString> &detail) {
        result.steps << id + QLatin1Char(' ') + status + QLatin1Char(' ') + detail.value_or(QString());
    };
    run.notify = [&result] { ++result.notifications; };
    const QList<SupplyLevel> supplies = setup.spoolerSupplies;
    run.spoolerSupplies = [supplies]() -> QCoro::Task<QList<SupplyLevel>> { co_return supplies; };
    if (setup.scheduler || setup.schedulerThrows) {
        const SchedulerState state = setup.scheduler.value_or(SchedulerState{});
        const bool throws = setup.schedulerThrows;
        run.scheduler = [state, throws] { return answerScheduler(state, throws); };
    }
    // The run is moved away, but `details` and `report` share ownership of what it changes, so
    // they are read only after this wait.
    QCoro::waitFor(probes.runExtraChecks(std::move(run)));
    result.friendly = *details;
    result.logs = report->logs;
    return result;
}

// The friendly details of a queue whose device URI is `uri`, as a run reads them.
inline Record queueOn(const QString &uri)
{
    const Record target = printerRecord(QStringLiteral("Desk"), uri, {"Ready"}, QStringLiteral("HP Universal"));
    return processReport(PrinterReport({}, Record{{"target_info", fromRecord(target)}}, {}));
}

// printer.local is 10.0.0.5, and so is the service "Office Laser" (on
// laser.local, port 8443, resource path ipp/print).
inline FakeNameResolver namesOnTheDesk()
{
    FakeNameResolver names;
    names.hosts[QStringLiteral("printer.local")] = QStringLiteral("10.0.0.5");
    // The host laser.local is known only through this service; the host table has no entry for it.
    ServiceResolution laser;
    laser.host = QStringLiteral("laser.local");
    laser.address = QStringLiteral("10.0.0.5");
    laser.port = 8443;
    laser.txt[QStringLiteral("rp")] = QStringLiteral("ipp/print");
    names.services[QStringLiteral("Office Laser")] = laser;
    return names;
}

inline Record addressed()
{
    return Record{{"ip_address", QStringLiteral("10.0.0.5")},
                  {"webpage", QStringLiteral("http://10.0.0.5/")},
                  {"driver", QStringLiteral("HP Universal")}};
}

} // namespace quillmark::test
