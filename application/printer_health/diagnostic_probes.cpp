#include "printer_health/diagnostic_probes.h"

#include "base/errors.h"
#include "base/logging.h"
#include "base/service_registry.h"
#include "base/signal_gate.h"
#include "base/utf8_text.h"
#include "printer_health/models.h"
#include "printer_health/platform_texts.h"
#include "printer_health/probe_parsing.h"
#include "printer_health/record_keys.h"
#include "printer_health/report_processing.h"
#include "printer_health/supply_readings.h"

#include <QRegularExpression>
#include <QTimer>

namespace quillmark {

using namespace probe_parsing;

device::AttributesRequest deviceRequest(const IppEndpoint &ipp, const ProbeTimings &timings)
{
    device::AttributesRequest request;
    request.address = utf8(ipp.address);
    request.port = ipp.port;
    request.resource = utf8(ipp.resource);
    request.tls = ipp.tls;
    request.printerUri = utf8(ipp.printerUri());
    request.hostName = utf8(ipp.hostName);
    request.connectMs = int(timings.ippConnect.count());
    request.answerMs = int(timings.ippAnswer.count());
    request.maxBytes = std::size_t(timings.ippAnswerBytes);
    return request;
}

namespace {

// Runs one probe to its end: whatever it throws becomes the failure of its
// steps (those it had not finished), with the reason, and a log line.
QCoro::Task<> contained(ProbeRun &run, QStringList stepIds, QCoro::Task<> probe)
{
    try {
        // A QCoro task starts running when it is called, so the probe may have thrown before this
        // point. The exception is kept in the task and comes out at this co_await, inside the try,
        // which is why callers can write the probe call as an argument.
        co_await probe;
    } catch (...) {
        const QString reason = errorText(std::current_exception());
        // The list of ids must not be empty: its first entry names the whole probe in the log. A
        // failure among the three network steps is therefore logged as "ping probe failed", while
        // the loop below marks all three.
        qCWarning(lcHealth).noquote() << "[PrinterHealth]" << stepIds.first() << "probe failed:" << reason;
        run.log(QStringLiteral("[PrinterHealth] ") + stepIds.first() + QStringLiteral(" probe failed: ") + reason);
        for (const QString &id : stepIds)
            run.setStep(id, StepStatus::failed, QStringLiteral("Probe failed: ") + reason);
    }
}

// The fraction is the share of the run already behind, given at the start of a phase. The last
// call passes 0.9, so the end of the run is not announced from here. The callback is optional.
void stage(ProbeRun &run, const char *message, double fraction)
{
    if (run.progress)
        run.progress(QString::fromLatin1(message), fraction);
}

// The printer cannot be printed to: its print port does not answer, or, where
// the queue names none, nothing at its address does. Either stops every job,
// whatever the queue says; a problem the printer reports itself (no paper, a
// jam) stays the headline.
void markCannotPrint(ProbeRun &run, const QString &where, bool anythingAnswered)
{
    Record &friendly = *run.friendly;
    if (!anythingAnswered) {
        friendly.insert(QStringLiteral("connectivity"), QStringLiteral("Offline"));
        friendly.insert(QStringLiteral("reachable"), false);
        if (const QVariant checked = friendly.value(keys::lastChecked); !isNull(checked))
            friendly.insert(keys::lastConnected, checked);
    }
    if (friendly.value(keys::severity).toString() != QLatin1String("error")) {
        friendly.insert(keys::friendlyLabel,
                        anythingAnswered ? QStringLiteral("Print port closed") : QStringLiteral("Printer offline"));
        friendly.insert(keys::severity, QStringLiteral("error"));
        friendly.insert(
            QStringLiteral("suggestions"),
            QVariantList{QStringLiteral("Cannot reach the printer at ") + where
                         + QStringLiteral(". Check power, USB/network cable, or reconnect to Wi\u2011Fi.")});
    }
    run.log(QStringLiteral("[PrinterHealth] ")
            + (anythingAnswered ? where + QStringLiteral(" does not answer: the printer cannot be printed to")
                                : where
                       + QStringLiteral(" answers neither ping, its print port nor its web page:"
                                        " the printer is not reachable")));
}

// Something at the printer's address (or its web page) answered: it is on
// the network now, whatever the queue's words left open (a paused queue or
// one out of paper says nothing of the connection).
void markAnswering(ProbeRun &run)
{
    Record &friendly = *run.friendly;
    friendly.insert(QStringLiteral("connectivity"), QStringLiteral("Online"));
    friendly.insert(QStringLiteral("reachable"), true);
    friendly.insert(keys::lastConnected, QStringLiteral("Currently connected"));
}

// A probe that could not be made, and why.
QString notChecked(const QString &reason)
{
    return QStringLiteral("Not checked: ") + reason;
}

QString hostAndPort(const QString &address, int port)
{
    return (address.contains(QLatin1Char(':')) ? QLatin1Char('[') + address + QLatin1Char(']') : address)
        + QLatin1Char(':') + QString::number(port);
}

// The printer's answer over IPP, for the web probe as well as its own: the
// page the printer names is known only once it has answered.
struct SharedDeviceAnswer {
    SignalGate ended; // opened once the call has ended, however
    std::optional<device::PrinterAttributes> answer;
};

QCoro::Task<device::PrinterAttributes> sharedWith(std::shared_ptr<SharedDeviceAnswer> shared,
                                                  QCoro::Task<device::PrinterAttributes> call)
{
    try {
        device::PrinterAttributes answer = co_await call;
        shared->answer = answer;
        shared->ended.open();
        co_return answer;
    } catch (...) {
        shared->ended.open();
        throw;
    }
}

// The printer's own web page from its IPP answer (printer-more-info), when it
// is on the printer: named by the address probed or by the printer's own
// name, and then asked at that address. A page on another host is never
// followed: the answer is outside data.
std::optional<QUrl> ownWebPage(const device::PrinterAttributes &answer, const IppEndpoint &ipp, const QString &address)
{
    if (!answer.answered || answer.moreInfo.empty())
        return std::nullopt;
    QUrl page(QString::fromStdString(answer.moreInfo), QUrl::StrictMode);
    const QString scheme = page.scheme();
    if (!page.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || !page.userInfo().isEmpty())
        return std::nullopt;
    const QString host = page.host();
    if (host.compare(address, Qt::CaseInsensitive) != 0 && host.compare(ipp.hostName, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    page.setHost(address);
    return page;
}

QCoro::Task<WebAnswer> headOf(ProbeToolkit &toolkit, ProbeTimings timings, QUrl url)
{
    QCoro::Task<HttpHeadOutcome> asking = toolkit.httpHead(url, timings.httpConnect, timings.httpHead);
    const HttpHeadOutcome head = co_await asking;
    co_return WebAnswer{url, head};
}

// The page the printer names once it has answered over IPP (that call is
// bounded by the same limits), else `fallback`. The fallback is asked at once,
// beside the IPP call rather than after it: a printer that does not answer
// must not add the IPP limit to the web probe's own. The printer's page is
// asked only when it names one other than the fallback.
QCoro::Task<WebAnswer> headOfOwnPage(ProbeToolkit &toolkit, ProbeTimings timings, QUrl fallback, IppEndpoint ipp,
                                     QString address, std::shared_ptr<SharedDeviceAnswer> device)
{
    QCoro::Task<WebAnswer> askingFallback = headOf(toolkit, timings, fallback);
    QCoro::Task<bool> waiting = device->ended.wait(timings.ippConnect + timings.ippAnswer);
    co_await waiting;
    std::optional<QUrl> own;
    if (device->answer)
        own = ownWebPage(*device->answer, ipp, address);
    if (!own || *own == fallback)
        co_return co_await askingFallback;
    QCoro::Task<WebAnswer> askingOwn = headOf(toolkit, timings, *own);
    co_await askingFallback; // ended, not left running unowned
    co_return co_await askingOwn;
}

} // namespace

QCoro::Task<> NetworkProbes::drain()
{
    if (ping)
        co_await *ping;
    if (printPath)
        co_await *printPath;
    if (port)
        co_await *port;
    if (web)
        co_await *web;
    if (descriptions)
        co_await *descriptions;
    if (levels)
        co_await *levels;
    if (capacities)
        co_await *capacities;
    if (colorants)
        co_await *colorants;
    if (alerts)
        co_await *alerts;
    if (device)
        co_await *device;
    ping.reset();
    printPath.reset();
    port.reset();
    web.reset();
    descriptions.reset();
    levels.reset();
    capacities.reset();
    colorants.reset();
    alerts.reset();
    device.reset();
}

ProbeSeams ProbeSeams::of(ServiceRegistry &registry)
{
    return {registry.get<ProbeToolkit>(), registry.get<NameResolver>(), registry.get<PrinterDevice>(),
            registry.get<ServiceBrowser>()};
}

DiagnosticProbes::DiagnosticProbes(ProbeSeams seams, ProbeTimings timings) : m_seams(seams), m_timings(timings)
{
}

QCoro::Task<> DiagnosticProbes::runExtraChecks(ProbeRun run)
{
    // Whoever owns this object may go while the probes run: they use a copy.
    const DiagnosticProbes self = *this;
    const ProbeTarget target = ProbeTarget::of(*run.friendly);

    // The network probes run together (started ahead of the run when the
    // address was known early); their results are taken one after another,
    // in the probes' order.
    std::shared_ptr<NetworkProbes> network;
    if (run.prelaunched) {
        QCoro::Task<std::shared_ptr<NetworkProbes>> taking = run.prelaunched();
        network = co_await taking;
        if (network && network->target != target) {
            co_await network->drain(); // launched for another address: start afresh
            network.reset();
        }
    }
    if (!network) {
        QCoro::Task<std::shared_ptr<NetworkProbes>> launching =
            launchNetworkProbes(self.m_seams, self.m_timings, target, run.communities);
        network = co_await launching;
    }
    QCoro::Task<> probes = self.runProbes(run, *network);
    co_await probes;
    co_await network->drain();
}

QCoro::Task<> DiagnosticProbes::runProbes(ProbeRun &run, NetworkProbes &network) const
{
    const QVariant driver = run.friendly->value(QStringLiteral("driver")); // as the run found it
    // (Lists are named outside braces: g++ 12 rejects braced lists in coroutines.)
    const QStringList serviceSteps{QStringLiteral("spooler")};
    const QStringList networkSteps{steps::ping, steps::printPort, steps::port9100, steps::webUi};
    const QStringList snmpSteps{steps::snmpTools};
    // The port the printer answers IPP on, when its queue prints there; a
    // printer asked on the chance fails no step (its failure is only said).
    const bool printsOverIpp = network.resolved.ipp && !network.resolved.ipp->onTheChance;
    const QStringList deviceSteps{printsOverIpp ? steps::printPort : keys::ippDevice};

    stage(run, "Checking the print service", 0.0);
    co_await contained(run, serviceSteps, probeService(run));
    stage(run, "Checking the printer on the network", 0.25);
    takeResolution(run, network);
    co_await contained(run, networkSteps, probeReachability(run, network));
    stage(run, "Asking the printer over IPP", 0.4);
    co_await contained(run, deviceSteps, probeDevice(run, network));
    stage(run, "Reading supplies and alerts", 0.5);
    co_await contained(run, snmpSteps, probeSnmp(run, network));
    stage(run, "Checking the driver and permissions", 0.9);
    probeDriver(run, driver);
    probePermissions(run);
}

void DiagnosticProbes::takeResolution(ProbeRun &run, const NetworkProbes &network)
{
    for (const QString &line : network.resolved.logs)
        run.log(line);
    for (const auto &[key, value] : network.resolved.facts.entries())
        run.friendly->insert(key, value);
    if (!network.resolved.facts.isEmpty() && run.notify)
        run.notify();
}

QCoro::Task<> DiagnosticProbes::probeReachability(ProbeRun &run, NetworkProbes &network)
{
    const std::optional<QString> &address = network.resolved.address;
    const int printPort = network.resolved.printPort;
    bool answered = false;
    std::optional<bool> printPortOpen; // none: the queue names no print port
    if (!address) {
        // A name that did not resolve says why (the queue names its print
        // port then); else there was no address at all.
        const QString &problem = network.resolved.problem;
        QStringList addressSteps{steps::ping, steps::port9100, steps::webUi};
        if (!problem.isEmpty())
            addressSteps.insert(1, steps::printPort);
        for (const QString &id : addressSteps)
            run.setStep(id, StepStatus::failed, problem.isEmpty() ? QStringLiteral("IP not available") : problem);
    } else {
        run.setStep(steps::ping, StepStatus::running, QStringLiteral("Pinging ") + *address);
        const ProcessOutcome pinged = co_await *network.ping;
        network.ping.reset();
        const bool pingAnsweredNow = pinged.started && pingAnswered(pinged.combinedOutput());
        answered = answered || pingAnsweredNow;
        if (!pinged.started)
            run.setStep(steps::ping, StepStatus::failed, QStringLiteral("Ping failed"));
        else if (pingAnsweredNow)
            run.setStep(steps::ping, StepStatus::done, QStringLiteral("Ping responded"));
        else
            run.setStep(steps::ping, StepStatus::failed, QStringLiteral("No ping response"));

        if (network.connectionProblem) {
            if (printPort > 0)
                run.setStep(steps::printPort, StepStatus::failed, notChecked(*network.connectionProblem));
            if (printPort != 9100)
                run.setStep(steps::port9100, StepStatus::failed, notChecked(*network.connectionProblem));
        }
        if (network.printPath) {
            const QString where = hostAndPort(*address, printPort);
            run.setStep(steps::printPort, StepStatus::running, QStringLiteral("Connecting to ") + where);
            printPortOpen = co_await *network.printPath;
            network.printPath.reset();
            answered = answered || *printPortOpen;
            run.setStep(steps::printPort, *printPortOpen ? StepStatus::done : StepStatus::failed,
                        *printPortOpen ? where + QStringLiteral(" answers")
                                       : QStringLiteral("Cannot reach the printer at ") + where);
        }
        if (network.port) {
            run.setStep(steps::port9100, StepStatus::running,
                        QStringLiteral("Connecting to ") + hostAndPort(*address, 9100));
            const bool portOpen = co_await *network.port;
            network.port.reset();
            answered = answered || portOpen;
            if (portOpen)
                run.setStep(steps::port9100, StepStatus::done, QStringLiteral("Port 9100 open"));
            else if (printPort > 0) // the queue prints elsewhere: nothing is missing
                run.setStep(steps::port9100, StepStatus::done,
                            QStringLiteral("Port 9100 closed (not used by this queue)"));
            else
                run.setStep(steps::port9100, StepStatus::failed, QStringLiteral("Port 9100 closed or blocked"));
        } else if (printPort == 9100) { // an announced service found on it
            run.setStep(steps::port9100, StepStatus::done, QStringLiteral("Port 9100 is the print port"));
        }
    }

    if (network.connectionProblem && !network.webUrl.isEmpty())
        run.setStep(steps::webUi, StepStatus::failed, notChecked(*network.connectionProblem));
    if (network.web) {
        run.setStep(steps::webUi, StepStatus::running, QStringLiteral("Checking ") + network.webUrl);
        const WebAnswer web = co_await *network.web;
        network.web.reset();
        const HttpHeadOutcome &head = web.head;
        if (web.url.toString() != network.webUrl) {
            run.log(QStringLiteral("[Web] the printer names its own page: ") + web.url.toString());
            run.friendly->insert(QStringLiteral("webpage"), web.url.toString());
        }
        answered = answered || head.status.has_value(); // any answer: the device is there
        if (head.status)
            run.friendly->insert(keys::webStatus, qint64(*head.status));
        if (!head.status)
            run.setStep(steps::webUi, StepStatus::failed, QStringLiteral("Web UI probe failed"));
        else if (*head.status >= 200 && *head.status <= 499)
            run.setStep(steps::webUi, StepStatus::done, QStringLiteral("Web UI responded (%1)").arg(*head.status));
        else
            run.setStep(steps::webUi, StepStatus::failed,
                        QStringLiteral("Web UI answered with an error (%1)").arg(*head.status));
    }
    if (answered)
        markAnswering(run);
    // Without the connection probes a ping alone unanswered says nothing of
    // the printer: many do not answer pings.
    if (address && !network.connectionProblem && (!answered || printPortOpen == false)) {
        markCannotPrint(run, printPortOpen ? hostAndPort(*address, printPort) : *address, answered);
        if (run.notify)
            run.notify();
    }
}

QCoro::Task<> DiagnosticProbes::probeDevice(ProbeRun &run, NetworkProbes &network)
{
    if (!network.device)
        co_return;
    const IppEndpoint &ipp = *network.resolved.ipp;
    // Out of the set before it is awaited: a call that failed outright must
    // not be awaited again when the probes are drained.
    QCoro::Task<device::PrinterAttributes> asking = std::move(*network.device);
    network.device.reset();
    const device::PrinterAttributes answer = co_await asking;
    const DeviceReading reading = readDeviceAnswer(answer);
    network.deviceReading = reading;
    Record &friendly = *run.friendly;
    const QString where =
        ipp.printerUri() + (ipp.hostName == ipp.address ? QString() : QStringLiteral(" at ") + ipp.address);
    if (!reading.tls.isEmpty())
        friendly.insert(keys::deviceTls, reading.tls);
    if (!reading.answered) {
        if (!ipp.onTheChance)
            friendly.insert(keys::ippDevice, QStringLiteral("no answer: ") + reading.problem);
        run.log(QStringLiteral("[IPP] ") + where + QStringLiteral(" did not answer: ") + reading.problem);
        co_return;
    }
    applyDeviceState(friendly, run.target, reading);
    const QString state = friendly.value(keys::deviceState).toString();
    friendly.insert(keys::ippDevice, QStringLiteral("answered: ") + state);
    if (!reading.makeAndModel.isEmpty())
        friendly.insert(QStringLiteral("device_make_and_model"), reading.makeAndModel);
    // What the printer calls itself beats what its queue's name suggests.
    if (const auto named = report_processing::makerAndModelOf(reading.makeAndModel)) {
        friendly.insert(QStringLiteral("manufacturer"), named->first);
        friendly.insert(QStringLiteral("model"), named->second);
    }
    run.log(QStringLiteral("[IPP] ") + where + QStringLiteral(" answered: ") + state + QStringLiteral(", reasons: ")
            + (reading.reasons.isEmpty() ? QStringLiteral("none") : reading.reasons.join(QStringLiteral(", ")))
            + QStringLiteral(", %1 supplies").arg(reading.supplies.size()));
    if (!reading.tls.isEmpty())
        run.log(QStringLiteral("[IPP] ") + reading.tls);
    for (const QString &note : reading.notes.mid(0, 5))
        run.log(QStringLiteral("[IPP] skipped ") + note);
    if (run.notify)
        run.notify();
}

void DiagnosticProbes::probeDriver(ProbeRun &run, const QVariant &driver)
{
    const std::optional<QString> driverText = textOf(driver);
    if (run.report && run.report->metrics.contains(keys::schedulerError))
        run.setStep(steps::driverPresent, StepStatus::failed,
                    QStringLiteral("Not checked: the print system did not answer"));
    else if (!driverText || driverText->trimmed().isEmpty())
        run.setStep(steps::driverPresent, StepStatus::failed, QStringLiteral("Driver not reported"));
    else
        run.setStep(steps::driverPresent, StepStatus::done, QStringLiteral("Driver: ") + *driverText);
}

void DiagnosticProbes::probePermissions(ProbeRun &run)
{
    const QStringList logs = run.report ? run.report->logs : QStringList();
    const QString allLogs = logs.join(QLatin1Char('\n')).toLower();
    // A print system that did not answer says nothing about permissions.
    if (run.report && run.report->metrics.contains(keys::schedulerError))
        run.setStep(QStringLiteral("permissions"), StepStatus::failed,
                    QStringLiteral("Not checked: the print system did not answer"));
    else if (allLogs.contains(QLatin1String("openprinter failed")))
        run.setStep(QStringLiteral("permissions"), StepStatus::failed,
                    QStringLiteral("OpenPrinter failed \u2014 check permissions"));
    else
        run.setStep(QStringLiteral("permissions"), StepStatus::done, QStringLiteral("Printer query permitted"));
}

bool DiagnosticProbes::takeSpoolerSupplies(ProbeRun &run, const QList<SupplyLevel> &supplies)
{
    Record &friendly = *run.friendly;
    if (friendly.contains(keys::supplyLevels)) {
        friendly.insert(keys::supplySource, supply_sources::snmp);
        return false;
    }
    QStringList labels;
    QVariantList levels;
    QVariantList lowLevels;
    bool colour = false;
    for (int i = 0; i < supplies.size(); ++i) {
        const SupplyLevel &supply = supplies[i];
        // -1: the printer cannot tell this supply's level at all.
        if (supply.level == kLevelNoLimit)
            continue;
        labels << supplyName(supply.name, supply.colour, i);
        levels << qint64(supplyReadout(supply.level).level);
        lowLevels << qint64(supply.lowLevel >= 0 && supply.lowLevel <= 100 ? supply.lowLevel : -1);
        colour = colour || namesColour(supply.name) || markerColourIsChromatic(supply.colour);
    }
    if (levels.isEmpty())
        return false;
    friendly.insert(keys::supplyLabels, toVariantList(labels));
    friendly.insert(keys::supplyLevels, levels);
    friendly.insert(keys::supplyLowLevels, lowLevels);
    friendly.insert(keys::supplySource, supply_sources::printSystem);
    if (colour)
        friendly.insert(keys::isColour, true);
    if (run.notify)
        run.notify();
    return true;
}

QCoro::Task<std::shared_ptr<NetworkProbes>> DiagnosticProbes::launchNetworkProbes(ProbeSeams seams,
                                                                                  ProbeTimings timings,
                                                                                  ProbeTarget target,
                                                                                  QStringList communities)
{
    ProbeToolkit &toolkit = seams.toolkit;
    auto probes = std::make_shared<NetworkProbes>();
    probes->target = target;
    QCoro::Task<ResolvedTarget> resolving =
        resolveTarget(NameLookup{seams.resolver, &seams.browser, timings.memberSearch}, target);
    probes->resolved = co_await resolving;
    std::shared_ptr<SharedDeviceAnswer> device;
    if (probes->resolved.ipp) {
        device = std::make_shared<SharedDeviceAnswer>();
        probes->device.emplace(
            sharedWith(device, seams.device.printerAttributes(deviceRequest(*probes->resolved.ipp, timings))));
    }
    const std::optional<QString> &address = probes->resolved.address;
    const std::optional<QString> &webpage = probes->resolved.webpage;
    const int printPort = probes->resolved.printPort;
    if (address) {
#ifdef Q_OS_WIN
        const QStringList pingArguments{QStringLiteral("-n"), QStringLiteral("2"), *address};
#else
        // Two echoes 0.2 s apart, each answer awaited 1 s, 2 s in all at most.
        const QStringList pingArguments{QStringLiteral("-c"),  QStringLiteral("2"),  QStringLiteral("-i"),
                                        QStringLiteral("0.2"), QStringLiteral("-W"), QStringLiteral("1"),
                                        QStringLiteral("-w"),  QStringLiteral("2"),  *address};
#endif
        probes->ping.emplace(toolkit.runProgram(steps::ping, pingArguments, timings.ping));
    }
    probes->connectionProblem = toolkit.connectionsUnavailable();
    if (address && !probes->connectionProblem) {
        if (printPort > 0)
            probes->printPath.emplace(toolkit.tcpConnect(*address, quint16(printPort), timings.tcpConnect));
        if (printPort != 9100)
            probes->port.emplace(toolkit.tcpConnect(*address, 9100, timings.tcpConnect));
    }
    probes->webUrl =
        webpage ? *webpage : (address ? QStringLiteral("http://") + *address + QStringLiteral("/") : QString());
    // A page at the address's root is only where a page is looked for first;
    // the printer may name its own.
    if (probes->connectionProblem) {
        // the web page cannot be asked either; the run says why
    } else if (address && device && probes->webUrl == webpageAt(*address)) {
        probes->web.emplace(
            headOfOwnPage(toolkit, timings, QUrl(probes->webUrl), *probes->resolved.ipp, *address, device));
    } else if (webpage || address) {
        probes->web.emplace(headOf(toolkit, timings, QUrl(probes->webUrl)));
    }
    QCoro::Task<std::optional<QString>> locating = locateSnmpwalk(toolkit, timings);
    probes->snmpPath = co_await locating;
    if (probes->snmpPath && address) {
        const QString program = *probes->snmpPath;
        auto walk = [&](const QString &oid) {
            return snmpWalk(toolkit, timings, program, *address, oid, communities, probes->snmpStop);
        };
        probes->descriptions.emplace(walk(snmp_oids::supplyDescriptions));
        probes->levels.emplace(walk(snmp_oids::supplyLevels));
        probes->capacities.emplace(walk(snmp_oids::supplyMaxCapacities));
        probes->colorants.emplace(walk(snmp_oids::colorantValues));
        probes->alerts.emplace(walk(snmp_oids::alertSeverities));
        probes->snmpAfterDevice = timings.snmpAfterDevice;
    }
    co_return probes;
}

QCoro::Task<> DiagnosticProbes::probeService(ProbeRun &run) const
{
    run.setStep(QStringLiteral("spooler"), StepStatus::running, platformText(PlatformText::SpoolerChecking));
    std::optional<SchedulerState> scheduler;
    if (run.scheduler) {
        QCoro::Task<SchedulerState> asking = run.scheduler();
        scheduler = co_await asking;
    }
    Record &friendly = *run.friendly;
    // Where the printer settings of the print system in use are, for "Fix now".
    if (scheduler && !scheduler->webPage.isEmpty())
        friendly.insert(keys::schedulerPage, scheduler->webPage);
    if (scheduler && !scheduler->answering) {
        friendly.insert(QStringLiteral("spooler_state"), QStringLiteral("Stopped"));
        friendly.insert(QStringLiteral("spooler_ok"), false);
        run.setStep(QStringLiteral("spooler"), StepStatus::failed,
                    platformText(PlatformText::SpoolerNotAnswering) + QStringLiteral(": ") + scheduler->error);
        co_return;
    }
    if (scheduler && !scheduler->local) {
        // Another machine's print service: it answers, and whether it starts
        // with its system is that machine's matter.
        friendly.insert(QStringLiteral("spooler_state"), QStringLiteral("Running"));
        friendly.insert(QStringLiteral("spooler_ok"), true);
        run.setStep(QStringLiteral("spooler"), StepStatus::done,
                    platformText(PlatformText::SpoolerRemote) + scheduler->server);
        co_return;
    }
    QCoro::Task<> local = probeServiceByPrograms(run);
    co_await local;
}

QCoro::Task<> DiagnosticProbes::probeServiceByPrograms(ProbeRun &run) const
{
    Record &friendly = *run.friendly;
    ServiceState state;
    std::optional<QString> startType;
#ifdef Q_OS_WIN
    const QStringList queryArguments{QStringLiteral("query"), QStringLiteral("spooler")};
    const ProcessOutcome query =
        co_await m_seams.toolkit.runProgram(QStringLiteral("sc"), queryArguments, m_timings.serviceCommand);
    if (!query.started) {
        run.setStep(QStringLiteral("spooler"), StepStatus::failed, platformText(PlatformText::SpoolerQueryFailed));
        co_return;
    }
    state = parseScQuery(query.combinedOutput());
    const QStringList configArguments{QStringLiteral("qc"), QStringLiteral("spooler")};
    const ProcessOutcome config =
        co_await m_seams.toolkit.runProgram(QStringLiteral("sc"), configArguments, m_timings.serviceCommand);
    if (config.started)
        startType = parseScStartType(config.combinedOutput());
    if (!startType) {
        const QString expression =
            QStringLiteral("(Get-CimInstance -ClassName Win32_Service -Filter \"Name='Spooler'\").StartMode");
        const QStringList modeArguments{QStringLiteral("-NoProfile"), QStringLiteral("-Command"), expression};
        const ProcessOutcome mode =
            co_await m_seams.toolkit.runProgram(QStringLiteral("powershell"), modeArguments, m_timings.serviceCommand);
        if (mode.started)
            startType = parsePowerShellStartMode(mode.combinedOutput());
    }
#else
    // The print system answered (or was not asked): it runs. What remains is
    // whether it starts with the system, which the init system knows.
    state = ServiceState{kServiceRunning, true};
    if (!run.scheduler) {
        const QStringList schedulerRunning{QStringLiteral("-r")};
        const ProcessOutcome lpstat =
            co_await m_seams.toolkit.runProgram(QStringLiteral("lpstat"), schedulerRunning, m_timings.serviceCommand);
        if (!lpstat.started) {
            run.setStep(QStringLiteral("spooler"), StepStatus::failed, platformText(PlatformText::SpoolerQueryFailed));
            co_return;
        }
        state = parseLpstatRunning(lpstat.combinedOutput()).value_or(ServiceState{});
    }
    if (m_seams.toolkit.pathExists(QStringLiteral("/run/systemd/system"))) {
        const QStringList isEnabled{QStringLiteral("is-enabled"), QStringLiteral("cups.service"),
                                    QStringLiteral("cups.socket")};
        const ProcessOutcome enabled =
            co_await m_seams.toolkit.runProgram(QStringLiteral("systemctl"), isEnabled, m_timings.serviceCommand);
        if (enabled.started)
            startType = parseSystemctlEnabled(enabled.standardOutput);
    } else {
        // Without systemd, the System V runlevel folders say whether it starts at boot.
        QList<QStringList> runlevels;
        static const char *const kRunlevelFolders[] = {"/etc/rc2.d", "/etc/rc3.d", "/etc/rc4.d", "/etc/rc5.d"};
        for (const char *folder : kRunlevelFolders)
            runlevels << m_seams.toolkit.directoryEntries(QString::fromLatin1(folder));
        startType = sysvStartType(runlevels, m_seams.toolkit.pathExists(QStringLiteral("/etc/init.d/cups")));
    }
#endif

    friendly.insert(QStringLiteral("spooler_state"),
                    state.running ? QStringLiteral("Running") : QStringLiteral("Stopped"));
    if (state.code)
        friendly.insert(QStringLiteral("spooler_state_code"), qint64(*state.code));
    if (startType && !startType->isEmpty())
        friendly.insert(QStringLiteral("spooler_startup"), *startType);
    const bool automatic = startType && startType->toLower().contains(QLatin1String("auto"));
    // A start type this system cannot read is not known to be wrong.
    const bool ok = state.running && (automatic || !startType);
    friendly.insert(QStringLiteral("spooler_ok"), ok);

    const QString suffix = startType ? QStringLiteral(" (Startup: ") + *startType + QStringLiteral(")") : QString();
    if (ok && automatic)
        run.setStep(QStringLiteral("spooler"), StepStatus::done, platformText(PlatformText::SpoolerRunningAuto));
    else if (ok)
        run.setStep(QStringLiteral("spooler"), StepStatus::done, platformText(PlatformText::SpoolerStartUnknown));
    else if (!state.running)
        run.setStep(QStringLiteral("spooler"), StepStatus::failed,
                    platformText(PlatformText::SpoolerNotRunning) + suffix);
    else
        run.setStep(QStringLiteral("spooler"), StepStatus::failed,
                    platformText(PlatformText::SpoolerNotAutomatic) + suffix);
}

} // namespace quillmark
