#pragma once

#include "core/record.h"
#include "platform/probes/probe_toolkit.h"
#include "platform/spooler/spooler.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmark {

// Time limits of the probes. The programs and the web page would otherwise be
// waited for without end; a printer that accepts a connection and never
// answers must not hold a run.
struct ProbeTimings {
    std::chrono::milliseconds serviceCommand{5000}; // sc, systemctl, lpstat, PowerShell
    std::chrono::milliseconds ping{5000};           // the ping program (its own deadline is 2 s)
    std::chrono::milliseconds tcpConnect{2000};     // port 9100
    std::chrono::milliseconds httpConnect{3000};    // web interface: until the request is out
    std::chrono::milliseconds httpHead{5000};       // web interface: until the response head
    std::chrono::milliseconds snmpWalk{12000};      // one snmpwalk run (2 tries of 2 s each)
    std::chrono::milliseconds locateTool{5000};     // `where snmpwalk` (Windows)
};

// One SNMP walk's answer.
struct WalkResult {
    QString output;
    QString version; // "v2c", "v1" or "" when nothing answered
    std::optional<QString> community;
    QStringList logs; // lines to append to the report when the result is used
};

// The network probes of one printer, started and running; their results are
// taken in order when the probes reach them.
struct NetworkProbes {
    std::optional<QString> address;
    std::optional<QString> webpage;
    QString webUrl;
    std::optional<QString> snmpPath;
    std::optional<QCoro::Task<ProcessOutcome>> ping;
    std::optional<QCoro::Task<bool>> port;
    std::optional<QCoro::Task<HttpHeadOutcome>> web;
    std::optional<QCoro::Task<WalkResult>> descriptions, levels, alerts;
};

// What a run of the probes reads, and the channels it reports through.
struct ProbeRun {
    Record *friendly = nullptr; // the friendly details, written in place
    QStringList *logs = nullptr; // the latest report's log lines; may be null
    std::optional<Record> target; // the report's "target_info"
    QStringList communities;      // SNMP communities, in the order to try them
    std::function<void(const QString &id, const QString &status, std::optional<QString> detail)> setStep;
    std::function<void()> notify;
    // The supplies the print system keeps for the printer (IPP markers), asked
    // for when SNMP gives no levels; may be empty.
    std::function<QCoro::Task<QList<SupplyLevel>>()> spoolerSupplies;
    // Network probes launched ahead of the run for the same address, if any;
    // used when their address and web page are the ones found now.
    std::function<QCoro::Task<std::shared_ptr<NetworkProbes>>()> prelaunched;
};

// The probes that look past the spooler: the print service, ping, port 9100,
// the web interface, the SNMP tools and the printer's supplies and alerts, the
// driver and the permissions. Every observable (step updates, details written,
// log lines) comes in the order of the probes; the network probes themselves
// start together at the beginning, so a printer that is off costs the longest
// of their time limits, not their sum.
class DiagnosticProbes {
public:
    explicit DiagnosticProbes(ProbeToolkit &toolkit, ProbeTimings timings = {});

    QCoro::Task<> runExtraChecks(ProbeRun run);

    // Starts the network probes for an address and web page (ping, port 9100,
    // the web page, the three SNMP walks). Needs only the toolkit, which
    // outlives it, so it may run on after whoever started it is gone.
    static QCoro::Task<std::shared_ptr<NetworkProbes>> launchNetworkProbes(ProbeToolkit &toolkit, ProbeTimings timings,
                                                                           std::optional<QString> address,
                                                                           std::optional<QString> webpage,
                                                                           QStringList communities);

    // Walks `oid` with each community over v2c, then over v1; the first
    // non-blank output (standard error included) wins.
    QCoro::Task<WalkResult> attemptSnmpWalk(QString program, QString address, QString oid, QStringList communities);
    static QCoro::Task<WalkResult> snmpWalk(ProbeToolkit &toolkit, ProbeTimings timings, QString program,
                                            QString address, QString oid, QStringList communities);

private:
    QCoro::Task<> probeService(ProbeRun &run);
    static QCoro::Task<std::optional<QString>> locateSnmpwalk(ProbeToolkit &toolkit, ProbeTimings timings);
    QCoro::Task<> probeSupplies(ProbeRun &run, WalkResult descriptions, WalkResult levels, WalkResult alerts);
    // Supplies from the print system when SNMP gave no levels; records which
    // source the levels came from in "supply_source".
    static void takeSpoolerSupplies(ProbeRun &run, const QList<SupplyLevel> &supplies);

    ProbeToolkit &m_toolkit;
    ProbeTimings m_timings;
};

namespace snmp_oids {
inline const QString supplyDescriptions = QStringLiteral(".1.3.6.1.2.1.43.11.1.1.6");
inline const QString supplyLevels = QStringLiteral(".1.3.6.1.2.1.43.11.1.1.9");
inline const QString alertSeverities = QStringLiteral(".1.3.6.1.2.1.43.18.1.1.2");
} // namespace snmp_oids

} // namespace quillmark
