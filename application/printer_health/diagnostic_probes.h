#pragma once

#include "base/record.h"
#include "platform/device/printer_device.h"
#include "platform/dnssd/name_resolver.h"
#include "platform/probes/probe_toolkit.h"
#include "printer_health/device_reading.h"
#include "printer_health/printer_ffi_interface.h"
#include "printer_health/target_resolution.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmark {

class ServiceRegistry;

// Time limits of the probes. The programs and the web page would otherwise be
// waited for without end; a printer that accepts a connection and never
// answers must not hold a run.
struct ProbeTimings {
    std::chrono::milliseconds serviceCommand{5000}; // sc, systemctl, lpstat, PowerShell
    std::chrono::milliseconds ping{5000};           // the ping program (its own deadline is 2 s)
    std::chrono::milliseconds tcpConnect{2000};     // the print port, port 9100
    std::chrono::milliseconds httpConnect{3000};    // web interface: until the request is out
    std::chrono::milliseconds httpHead{5000};       // web interface: until the response head
    std::chrono::milliseconds snmpWalk{12000};      // one snmpwalk run (2 tries of 2 s each)
    std::chrono::milliseconds locateTool{5000};     // `where snmpwalk` (Windows)
    std::chrono::milliseconds ippConnect{2000};     // the printer over IPP: until connected (and TLS up)
    std::chrono::milliseconds ippAnswer{2000};      // then until its whole answer is in
    // What the printer's IPP answer may take: its attributes are a few kilobytes.
    qsizetype ippAnswerBytes = 512 * 1024;
    // Once the printer has answered over IPP, how much longer SNMP walks are
    // waited for: an agent that answers does so in milliseconds, and a
    // silent one (most printers ship with SNMP off) must not hold the run for
    // its whole time-out when the device gave its state and supplies already.
    std::chrono::milliseconds snmpAfterDevice{1000};
    // How long the printer an implicitclass queue stands for is browsed for.
    std::chrono::milliseconds memberSearch{2000};
    // What one walk may print before it is stopped: a supply table is a few
    // kilobytes; an agent whose table never ends must not fill the memory.
    qsizetype snmpOutputBytes = 256 * 1024;
};

// One SNMP walk's answer.
struct WalkResult {
    QString output;  // what the agent printed (standard output)
    QString version; // "v2c", "v1" or "" when nothing answered
    std::optional<QString> community;
    QStringList logs;      // lines to append to the report when the result is used
    bool cutShort = false; // nothing answered before the walk was stopped
    bool answered() const { return !version.isEmpty(); }
};

// The outside world the probes reach: programs, sockets and the web through
// the toolkit, names through the resolver (and the browser, for a printer
// known only by its announced name), the printer itself over IPP. The view model gets them with its
// other seams; they outlive every run.
struct ProbeSeams {
    ProbeToolkit &toolkit;
    NameResolver &resolver;
    PrinterDevice &device;
    ServiceBrowser &browser;

    // As the registry holds them.
    static ProbeSeams of(ServiceRegistry &registry);
};

// The network probes of one printer, started and running; their results are
// taken in order when the probes reach them.
// The web page checked, and how it answered.
struct WebAnswer {
    QUrl url;
    HttpHeadOutcome head;
};

struct NetworkProbes {
    ProbeTarget target;
    ResolvedTarget resolved; // the target's names resolved: the address probed
    QString webUrl;          // the page checked, as known at launch
    std::optional<QString> snmpPath;
    // Why no connection could be tried (then the print port, port 9100 and
    // the web page were not probed); none when they were.
    std::optional<QString> connectionProblem;
    std::optional<QCoro::Task<ProcessOutcome>> ping;
    std::optional<QCoro::Task<bool>> printPath; // the print port, when known
    std::optional<QCoro::Task<bool>> port;      // port 9100, unless it is the print port
    // The web page: the queue's own, else the printer's as its IPP answer
    // names it (so it waits for that answer), else the address's.
    std::optional<QCoro::Task<WebAnswer>> web;
    std::optional<QCoro::Task<WalkResult>> descriptions, levels, capacities, colorants, alerts;
    // Opened to stop the walks still running; and how long they may still
    // take once the printer has answered over IPP.
    std::shared_ptr<SignalGate> snmpStop = std::make_shared<SignalGate>();
    std::chrono::milliseconds snmpAfterDevice{0};
    // The printer asked over IPP, when its queue prints over IPP; its reading
    // once taken.
    std::optional<QCoro::Task<device::PrinterAttributes>> device;
    std::optional<DeviceReading> deviceReading;

    // Awaits every probe not taken yet, so that none is left running with
    // nobody to end it.
    QCoro::Task<> drain();
};

// What a run of the probes reads and writes, and the channels it reports
// through. The data is shared with the view model that started the run, so a
// run whose view model has gone on writes into data that is still there; the
// channels are the view model's to make safe.
struct ProbeRun {
    std::shared_ptr<Record> friendly;      // the friendly details, written in place
    std::shared_ptr<PrinterReport> report; // the latest report, whose log lines grow; may be null
    std::optional<Record> target;          // the report's "target_info"
    QStringList communities;               // SNMP communities, in the order to try them
    std::function<void(const QString &id, const QString &status, std::optional<QString> detail)> setStep;
    std::function<void()> notify;
    // The phase under way, for the progress line; `fraction` of the probes done.
    std::function<void(const QString &message, double fraction)> progress;
    // The supplies the print system keeps for the printer (IPP markers), asked
    // for when SNMP gives no levels; may be empty.
    std::function<QCoro::Task<QList<SupplyLevel>>()> spoolerSupplies;
    // Whether the print system in use answers, and where it is; may be empty
    // (then the service programs alone are asked).
    std::function<QCoro::Task<SchedulerState>()> scheduler;
    // Network probes launched ahead of the run for the same address, if any;
    // used when their address and web page are the ones found now.
    std::function<QCoro::Task<std::shared_ptr<NetworkProbes>>()> prelaunched;

    void log(const QString &line) const
    {
        if (report)
            report->logs << line;
    }
};

// The probes that look past the spooler: the print service, ping, port 9100,
// the web interface, the SNMP tools and the printer's supplies and alerts, the
// driver and the permissions. Every observable (step updates, details written,
// log lines) comes in the order of the probes; the network probes themselves
// start together at the beginning, so a printer that is off costs the longest
// of their time limits, not their sum. Each probe ends on its own: one that
// fails becomes its step's failure, and the probes after it still run.
class DiagnosticProbes {
public:
    explicit DiagnosticProbes(ProbeSeams seams, ProbeTimings timings = {});

    QCoro::Task<> runExtraChecks(ProbeRun run);

    // Resolves the target's names and starts the network probes for it
    // (ping, the print port, port 9100, the web page, the SNMP walks, the
    // printer over IPP). Needs
    // only the seams, which outlive it, so it may run on after whoever
    // started it is gone.
    static QCoro::Task<std::shared_ptr<NetworkProbes>> launchNetworkProbes(ProbeSeams seams, ProbeTimings timings,
                                                                           ProbeTarget target, QStringList communities);

    // Walks `oid` with each community over v2c, then over v1; the first
    // answer wins. An answer is what the agent prints on standard output: a
    // time-out notice on standard error is none. Opening `stop` ends the
    // attempts still running.
    QCoro::Task<WalkResult> attemptSnmpWalk(QString program, QString address, QString oid, QStringList communities);
    static QCoro::Task<WalkResult> snmpWalk(ProbeToolkit &toolkit, ProbeTimings timings, QString program,
                                            QString address, QString oid, QStringList communities,
                                            std::shared_ptr<SignalGate> stop = {});

private:
    QCoro::Task<> runProbes(ProbeRun &run, NetworkProbes &network) const;
    QCoro::Task<> probeService(ProbeRun &run) const;
    QCoro::Task<> probeServiceByPrograms(ProbeRun &run) const;
    // The resolution's facts and log lines, before the probes that used it.
    static void takeResolution(ProbeRun &run, const NetworkProbes &network);
    static QCoro::Task<> probeReachability(ProbeRun &run, NetworkProbes &network);
    // The printer's own answer over IPP: its state laid over the queue's.
    static QCoro::Task<> probeDevice(ProbeRun &run, NetworkProbes &network);
    static QCoro::Task<> probeSnmp(ProbeRun &run, NetworkProbes &network);
    static QCoro::Task<std::optional<QString>> locateSnmpwalk(ProbeToolkit &toolkit, ProbeTimings timings);
    // The walks' supplies, in the friendly details (record_keys.h):
    //   supply_levels      one per level walked: its share of the supply's
    //                      capacity (normalizeLevels), 0..100 or -1/-2/-3
    //   supply_levels_raw  the levels as the agent gave them
    //   supply_labels      the descriptions paired with the levels ("" where
    //                      a level has none); without levels, the descriptions
    //   supply_low_levels  one per level, -1: the Printer MIB holds no low mark
    //   is_color           whether a description, a colorant, an alert or the
    //                      spooler's words name a colour (namesColour)
    //   paper_jam, snmp_raw_*, snmp_probe_version / _community
    // True when the agent answered.
    static bool takeSupplies(ProbeRun &run, const WalkResult &descriptions, const WalkResult &levels,
                             const WalkResult &capacities, const WalkResult &colorants, const WalkResult &alerts);
    // The print system's supplies (IPP markers) when SNMP gave no levels, one
    // per marker the printer can tell the level of (marker level -1 is left
    // out), in the friendly details:
    //   supply_levels      0..100, or -2 unknown, -3 some remaining
    //   supply_labels      the marker's name, else its colour's, else
    //                      "Supply #N" (supplyName): none is left unnamed
    //   supply_low_levels  the device's own low mark of each, -1 when none
    //   is_color           set when a name or a marker colour is a colour
    // Records where the levels came from in "supply_source" ("snmp" when the
    // walks gave them). True when it gave some.
    // (The device's own, when it answered over IPP, take the lead after it.)
    static bool takeSpoolerSupplies(ProbeRun &run, const QList<SupplyLevel> &supplies);
    static void probeDriver(ProbeRun &run, const QVariant &driver);
    static void probePermissions(ProbeRun &run);

    ProbeSeams m_seams;
    ProbeTimings m_timings;
};

// The request that asks the printer at `ipp` for its state and supplies.
device::AttributesRequest deviceRequest(const IppEndpoint &ipp, const ProbeTimings &timings);

namespace snmp_oids {
inline const QString supplyDescriptions = QStringLiteral(".1.3.6.1.2.1.43.11.1.1.6");
inline const QString supplyMaxCapacities = QStringLiteral(".1.3.6.1.2.1.43.11.1.1.8");
inline const QString supplyLevels = QStringLiteral(".1.3.6.1.2.1.43.11.1.1.9");
inline const QString colorantValues = QStringLiteral(".1.3.6.1.2.1.43.12.1.1.4");
inline const QString alertSeverities = QStringLiteral(".1.3.6.1.2.1.43.18.1.1.2");
} // namespace snmp_oids

} // namespace quillmark
