#include "printer_health/diagnostic_probes.h"

#include "core/logging.h"
#include "printer_health/models.h"
#include "printer_health/platform_texts.h"
#include "printer_health/probe_parsing.h"

#include <QRegularExpression>

namespace quillmark {

using namespace probe_parsing;

namespace {

std::optional<QString> nonEmptyText(const QVariant &value)
{
    const std::optional<QString> text = textOf(value);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void appendLog(ProbeRun &run, const QString &line)
{
    if (run.logs)
        *run.logs << line;
}

} // namespace

DiagnosticProbes::DiagnosticProbes(ProbeToolkit &toolkit, ProbeTimings timings)
    : m_toolkit(toolkit), m_timings(timings)
{
}

QCoro::Task<> DiagnosticProbes::runExtraChecks(ProbeRun run)
{
    Record &friendly = *run.friendly;
    const std::optional<QString> address = nonEmptyText(friendly.value(QStringLiteral("ip_address")));
    const std::optional<QString> webpage = nonEmptyText(friendly.value(QStringLiteral("webpage")));
    const QVariant driver = friendly.value(QStringLiteral("driver")); // as the run found it

    // The network probes run together (started ahead of the run when the
    // address was known early); their results are taken below, one after
    // another, in the probes' order.
    std::shared_ptr<NetworkProbes> network;
    if (run.prelaunched) {
        QCoro::Task<std::shared_ptr<NetworkProbes>> taking = run.prelaunched();
        network = co_await taking;
        if (network && (network->address != address || network->webpage != webpage))
            network.reset(); // launched for another address: start afresh
    }
    if (!network) {
        QCoro::Task<std::shared_ptr<NetworkProbes>> launching =
            launchNetworkProbes(m_toolkit, m_timings, address, webpage, run.communities);
        network = co_await launching;
    }
    const std::optional<QString> &snmpPath = network->snmpPath;
    const QString &webUrl = network->webUrl;
    std::optional<QCoro::Task<QList<SupplyLevel>>> spoolerSupplies;
    if (run.spoolerSupplies)
        spoolerSupplies.emplace(run.spoolerSupplies());

    // Probe 1: the print service.
    QCoro::Task<> service = probeService(run);
    co_await service;

    // Probes 2 and 3: ping and the raw printing port.
    if (!address) {
        // (Lists are named outside braces: g++ 12 rejects braced lists in coroutines.)
        static const char *const kAddressSteps[] = {"ping", "port_9100", "web_ui"};
        for (const char *id : kAddressSteps)
            run.setStep(QString::fromLatin1(id), StepStatus::failed, QStringLiteral("IP not available"));
    } else {
        run.setStep(QStringLiteral("ping"), StepStatus::running, QStringLiteral("Pinging ") + *address);
        const ProcessOutcome pinged = co_await *network->ping;
        if (!pinged.started)
            run.setStep(QStringLiteral("ping"), StepStatus::failed, QStringLiteral("Ping failed"));
        else if (pingAnswered(pinged.combinedOutput()))
            run.setStep(QStringLiteral("ping"), StepStatus::done, QStringLiteral("Ping responded"));
        else
            run.setStep(QStringLiteral("ping"), StepStatus::failed, QStringLiteral("No ping response"));

        run.setStep(QStringLiteral("port_9100"), StepStatus::running,
                    QStringLiteral("Connecting to ") + *address + QStringLiteral(":9100"));
        const bool portOpen = co_await *network->port;
        run.setStep(QStringLiteral("port_9100"), portOpen ? StepStatus::done : StepStatus::failed,
                    portOpen ? QStringLiteral("Port 9100 open") : QStringLiteral("Port 9100 closed or blocked"));
    }

    // Probe 4: the web interface.
    if (network->web) {
        run.setStep(QStringLiteral("web_ui"), StepStatus::running, QStringLiteral("Checking ") + webUrl);
        const HttpHeadOutcome head = co_await *network->web;
        if (!head.status)
            run.setStep(QStringLiteral("web_ui"), StepStatus::failed, QStringLiteral("Web UI probe failed"));
        else if (*head.status >= 200 && *head.status <= 499)
            run.setStep(QStringLiteral("web_ui"), StepStatus::done,
                        QStringLiteral("Web UI responded (%1)").arg(*head.status));
        else
            run.setStep(QStringLiteral("web_ui"), StepStatus::failed, QStringLiteral("Web UI returned %1").arg(*head.status));
    }

    // Probe 5: the SNMP tools.
    run.setStep(QStringLiteral("snmp_tools"), StepStatus::running, QStringLiteral("Checking snmp tools"));
    if (snmpPath) {
        run.setStep(QStringLiteral("snmp_tools"), StepStatus::done, QStringLiteral("snmpwalk available"));
        friendly.insert(QStringLiteral("snmp_available"), true);
        friendly.insert(QStringLiteral("snmp_path"), *snmpPath);
        appendLog(run, QStringLiteral("[SNMP] snmpwalk found: ") + *snmpPath);
    } else {
        run.setStep(QStringLiteral("snmp_tools"), StepStatus::failed, QStringLiteral("snmpwalk not found"));
        friendly.insert(QStringLiteral("snmp_available"), false);
        friendly.insert(QStringLiteral("snmp_suggestion"), QStringLiteral("Install Net-SNMP (snmpwalk) or update PATH"));
        appendLog(run, QStringLiteral("[SNMP] snmpwalk not found on PATH - skipping SNMP probes"));
    }

    // Probe 6: supplies and alerts.
    if (network->descriptions) {
        WalkResult descriptionWalk = co_await *network->descriptions;
        WalkResult levelWalk = co_await *network->levels;
        WalkResult alertWalk = co_await *network->alerts;
        QCoro::Task<> supplies = probeSupplies(run, std::move(descriptionWalk), std::move(levelWalk), std::move(alertWalk));
        co_await supplies;
    }

    // Supplies beyond SNMP: many printers answer IPP but not SNMP.
    QList<SupplyLevel> supplies;
    if (spoolerSupplies)
        supplies = co_await *spoolerSupplies;
    takeSpoolerSupplies(run, supplies);

    // Probe 7: the driver.
    const std::optional<QString> driverText = textOf(driver);
    if (!driverText || driverText->trimmed().isEmpty())
        run.setStep(QStringLiteral("driver_present"), StepStatus::failed, QStringLiteral("Driver not reported"));
    else
        run.setStep(QStringLiteral("driver_present"), StepStatus::done, QStringLiteral("Driver: ") + *driverText);

    // Probe 8: permissions.
    const QString allLogs = run.logs ? run.logs->join(QLatin1Char('\n')).toLower() : QString();
    if (allLogs.contains(QLatin1String("openprinter failed")))
        run.setStep(QStringLiteral("permissions"), StepStatus::failed,
                    QStringLiteral("OpenPrinter failed \u2014 check permissions"));
    else
        run.setStep(QStringLiteral("permissions"), StepStatus::done, QStringLiteral("Printer query permitted"));
}

void DiagnosticProbes::takeSpoolerSupplies(ProbeRun &run, const QList<SupplyLevel> &supplies)
{
    Record &friendly = *run.friendly;
    if (friendly.contains(QStringLiteral("supply_levels"))) {
        friendly.insert(QStringLiteral("supply_source"), QStringLiteral("snmp"));
        return;
    }
    QStringList labels;
    QList<int> levels;
    for (const SupplyLevel &supply : supplies) {
        if (supply.level < 0 || supply.name.isEmpty())
            continue; // the printer does not know this one's level
        labels << supply.name;
        levels << qBound(0, supply.level, 100);
    }
    if (levels.isEmpty())
        return;
    friendly.insert(QStringLiteral("supply_labels"), toVariantList(labels));
    friendly.insert(QStringLiteral("supply_levels"), toVariantList(levels));
    friendly.insert(QStringLiteral("supply_source"), QStringLiteral("ipp"));
    if (run.notify)
        run.notify();
}

QCoro::Task<std::shared_ptr<NetworkProbes>> DiagnosticProbes::launchNetworkProbes(ProbeToolkit &toolkit,
                                                                                  ProbeTimings timings,
                                                                                  std::optional<QString> address,
                                                                                  std::optional<QString> webpage,
                                                                                  QStringList communities)
{
    auto probes = std::make_shared<NetworkProbes>();
    probes->address = address;
    probes->webpage = webpage;
    if (address) {
#ifdef Q_OS_WIN
        const QStringList pingArguments{QStringLiteral("-n"), QStringLiteral("2"), *address};
#else
        // Two echoes 0.2 s apart, each answer awaited 1 s, 2 s in all at most.
        const QStringList pingArguments{QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-i"),
                                        QStringLiteral("0.2"), QStringLiteral("-W"), QStringLiteral("1"),
                                        QStringLiteral("-w"), QStringLiteral("2"), *address};
#endif
        probes->ping.emplace(toolkit.runProgram(QStringLiteral("ping"), pingArguments, timings.ping));
        probes->port.emplace(toolkit.tcpConnect(*address, 9100, timings.tcpConnect));
    }
    probes->webUrl = webpage ? *webpage : (address ? QStringLiteral("http://") + *address + QStringLiteral("/") : QString());
    if (webpage || address)
        probes->web.emplace(toolkit.httpHead(QUrl(probes->webUrl), timings.httpConnect, timings.httpHead));
    QCoro::Task<std::optional<QString>> locating = locateSnmpwalk(toolkit, timings);
    probes->snmpPath = co_await locating;
    if (probes->snmpPath && address) {
        const QString program = *probes->snmpPath;
        probes->descriptions.emplace(snmpWalk(toolkit, timings, program, *address, snmp_oids::supplyDescriptions, communities));
        probes->levels.emplace(snmpWalk(toolkit, timings, program, *address, snmp_oids::supplyLevels, communities));
        probes->alerts.emplace(snmpWalk(toolkit, timings, program, *address, snmp_oids::alertSeverities, communities));
    }
    co_return probes;
}

QCoro::Task<std::optional<QString>> DiagnosticProbes::locateSnmpwalk(ProbeToolkit &toolkit, ProbeTimings timings)
{
#ifdef Q_OS_WIN
    const QStringList whereArguments{QStringLiteral("snmpwalk")};
    const ProcessOutcome where = co_await toolkit.runProgram(QStringLiteral("where"), whereArguments, timings.locateTool);
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    if (!where.started || where.exitCode != 0 || where.standardOutput.trimmed().isEmpty())
        co_return std::nullopt;
    co_return where.standardOutput.trimmed().split(lineBreak).value(0).trimmed();
#else
    Q_UNUSED(timings);
    co_return toolkit.findExecutable(QStringLiteral("snmpwalk"));
#endif
}

QCoro::Task<> DiagnosticProbes::probeService(ProbeRun &run)
{
    Record &friendly = *run.friendly;
    run.setStep(QStringLiteral("spooler"), StepStatus::running, platformText(PlatformText::SpoolerChecking));

    ServiceState state;
    std::optional<QString> startType;
#ifdef Q_OS_WIN
    const QStringList queryArguments{QStringLiteral("query"), QStringLiteral("spooler")};
    const ProcessOutcome query = co_await m_toolkit.runProgram(QStringLiteral("sc"), queryArguments, m_timings.serviceCommand);
    if (!query.started) {
        run.setStep(QStringLiteral("spooler"), StepStatus::failed, platformText(PlatformText::SpoolerQueryFailed));
        co_return;
    }
    state = parseScQuery(query.combinedOutput());
    const QStringList configArguments{QStringLiteral("qc"), QStringLiteral("spooler")};
    const ProcessOutcome config = co_await m_toolkit.runProgram(QStringLiteral("sc"), configArguments, m_timings.serviceCommand);
    if (config.started)
        startType = parseScStartType(config.combinedOutput());
    if (!startType) {
        const QString expression = QStringLiteral(
            "(Get-CimInstance -ClassName Win32_Service -Filter \"Name='Spooler'\").StartMode");
        const QStringList modeArguments{QStringLiteral("-NoProfile"), QStringLiteral("-Command"), expression};
        const ProcessOutcome mode =
            co_await m_toolkit.runProgram(QStringLiteral("powershell"), modeArguments, m_timings.serviceCommand);
        if (mode.started)
            startType = parsePowerShellStartMode(mode.combinedOutput());
    }
#else
    if (m_toolkit.pathExists(QStringLiteral("/run/systemd/system"))) {
        const QStringList isActive{QStringLiteral("is-active"), QStringLiteral("cups.service")};
        const ProcessOutcome active =
            co_await m_toolkit.runProgram(QStringLiteral("systemctl"), isActive, m_timings.serviceCommand);
        if (!active.started) {
            run.setStep(QStringLiteral("spooler"), StepStatus::failed, platformText(PlatformText::SpoolerQueryFailed));
            co_return;
        }
        state = parseSystemctlActive(active.standardOutput);
        const QStringList isEnabled{QStringLiteral("is-enabled"), QStringLiteral("cups.service"),
                                    QStringLiteral("cups.socket")};
        const ProcessOutcome enabled =
            co_await m_toolkit.runProgram(QStringLiteral("systemctl"), isEnabled, m_timings.serviceCommand);
        if (enabled.started)
            startType = parseSystemctlEnabled(enabled.standardOutput);
    } else {
        // Without systemd the scheduler itself says whether it runs, and the
        // System V runlevel folders say whether it starts at boot.
        const QStringList schedulerRunning{QStringLiteral("-r")};
        const ProcessOutcome lpstat =
            co_await m_toolkit.runProgram(QStringLiteral("lpstat"), schedulerRunning, m_timings.serviceCommand);
        if (!lpstat.started) {
            run.setStep(QStringLiteral("spooler"), StepStatus::failed, platformText(PlatformText::SpoolerQueryFailed));
            co_return;
        }
        state = parseLpstatRunning(lpstat.combinedOutput()).value_or(ServiceState{});
        QList<QStringList> runlevels;
        static const char *const kRunlevelFolders[] = {"/etc/rc2.d", "/etc/rc3.d", "/etc/rc4.d", "/etc/rc5.d"};
        for (const char *folder : kRunlevelFolders)
            runlevels << m_toolkit.directoryEntries(QString::fromLatin1(folder));
        startType = sysvStartType(runlevels, m_toolkit.pathExists(QStringLiteral("/etc/init.d/cups")));
    }
#endif

    friendly.insert(QStringLiteral("spooler_state"), state.running ? QStringLiteral("Running") : QStringLiteral("Stopped"));
    if (state.code)
        friendly.insert(QStringLiteral("spooler_state_code"), qint64(*state.code));
    if (startType && !startType->isEmpty())
        friendly.insert(QStringLiteral("spooler_startup"), *startType);
    const bool ok = state.running && startType && startType->toLower().contains(QLatin1String("auto"));
    friendly.insert(QStringLiteral("spooler_ok"), ok);

    const QString suffix = startType ? QStringLiteral(" (Startup: ") + *startType + QStringLiteral(")") : QString();
    if (ok)
        run.setStep(QStringLiteral("spooler"), StepStatus::done, platformText(PlatformText::SpoolerRunningAuto));
    else if (!state.running)
        run.setStep(QStringLiteral("spooler"), StepStatus::failed, platformText(PlatformText::SpoolerNotRunning) + suffix);
    else
        run.setStep(QStringLiteral("spooler"), StepStatus::failed,
                    platformText(PlatformText::SpoolerNotAutomatic) + suffix);
}

QCoro::Task<WalkResult> DiagnosticProbes::attemptSnmpWalk(QString program, QString address, QString oid,
                                                          QStringList communities)
{
    QCoro::Task<WalkResult> walk = snmpWalk(m_toolkit, m_timings, program, address, oid, communities);
    co_return co_await walk;
}

QCoro::Task<WalkResult> DiagnosticProbes::snmpWalk(ProbeToolkit &toolkit, ProbeTimings timings, QString program,
                                                   QString address, QString oid, QStringList communities)
{
    WalkResult result;
    static const char *const kVersions[] = {"-v2c", "-v1"};
    for (const char *version : kVersions) {
        for (const QString &community : communities) {
            const QStringList arguments{QString::fromLatin1(version), QStringLiteral("-c"), community,
                                        QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-r"),
                                        QStringLiteral("1"), address, oid};
            const ProcessOutcome walk = co_await toolkit.runProgram(program, arguments, timings.snmpWalk);
            if (!walk.started) {
                result.logs << QStringLiteral("[SNMP] running snmpwalk failed: ") + walk.error;
                continue;
            }
            const QString output = walk.combinedOutput();
            if (!output.trimmed().isEmpty()) {
                result.output = output;
                result.version = QString::fromLatin1(version + 1);
                result.community = community;
                co_return result;
            }
        }
    }
    co_return result;
}

QCoro::Task<> DiagnosticProbes::probeSupplies(ProbeRun &run, WalkResult descriptions, WalkResult levelWalk,
                                              WalkResult alertWalk)
{
    Record &friendly = *run.friendly;
    run.setStep(QStringLiteral("snmp_tools"), StepStatus::running, QStringLiteral("Probing printer via SNMP"));

    auto takeWalk = [&](const WalkResult &walk) {
        for (const QString &line : walk.logs)
            appendLog(run, line);
        if (!walk.version.isEmpty()) {
            friendly.insert(QStringLiteral("snmp_probe_version"), walk.version);
            if (walk.community)
                friendly.insert(QStringLiteral("snmp_probe_community"), *walk.community);
        }
    };

    takeWalk(descriptions);
    const QStringList labels = descriptions.output.trimmed().isEmpty() ? QStringList{}
                                                                        : parseSupplyLabels(descriptions.output);
    takeWalk(levelWalk);
    const QList<int> levels = parseSupplyLevels(levelWalk.output);
    takeWalk(alertWalk);
    AlertScan seen = scanAlerts(alertWalk.output);

    // The spooler's own words count too.
    if (run.target) {
        for (const QString &word : textListOf(run.target->value(QStringLiteral("status_text")))) {
            const AlertScan scan = scanAlerts(word);
            seen.jam = seen.jam || scan.jam;
            seen.colour = seen.colour || scan.colour;
        }
        static const char *const kColourWords[] = {"cyan", "magenta", "yellow", "color"};
        for (const QString &word : textListOf(run.target->value(QStringLiteral("attributes_text")))) {
            const QString lower = word.toLower();
            for (const char *needle : kColourWords)
                seen.colour = seen.colour || lower.contains(QLatin1String(needle));
        }
    }
    if (!seen.colour)
        seen.colour = labelsNameColour(labels);
    const bool isColour = seen.colour || labels.size() >= 3 || levels.size() >= 3;

    if (!descriptions.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_desc"), descriptions.output);
    if (!levelWalk.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_levels"), levelWalk.output);
    if (!alertWalk.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_alerts"), alertWalk.output);
    if (!labels.isEmpty())
        friendly.insert(QStringLiteral("supply_labels"), toVariantList(labels));

    const QString prefix = (QStringLiteral("[SNMP] ") + textOf(friendly.value(QStringLiteral("snmp_probe_version"))).value_or(QString())
                            + QLatin1Char(' ')
                            + textOf(friendly.value(QStringLiteral("snmp_probe_community"))).value_or(QString()))
                               .trimmed();
    const QString descShort = shortOutput(descriptions.output);
    const QString levelsShort = shortOutput(levelWalk.output);
    const QString alertsShort = shortOutput(alertWalk.output);
    const QString labelText = labels.join(QStringLiteral("; "));
    QStringList levelTexts;
    for (int level : levels)
        levelTexts << QString::number(level);
    const QString levelText = levelTexts.join(QStringLiteral(", "));
    const std::pair<const char *, QString> lines[] = {
        {" supplies_desc: ", descShort},   {" supplies_levels: ", levelsShort}, {" alerts: ", alertsShort},
        {" parsed_labels: ", labelText},   {" parsed_levels_raw: ", levelText},
    };
    for (const auto &[name, value] : lines)
        if (!value.isEmpty())
            appendLog(run, prefix + QString::fromLatin1(name) + value);
    for (int i = 0; i < 5; ++i) {
        const bool always = i < 3;
        if (always || !lines[i].second.isEmpty())
            qCInfo(lcHealth).noquote() << QStringLiteral("[PrinterHealth] ") + prefix
                                              + QString::fromLatin1(lines[i].first) + lines[i].second;
    }

    if (!levels.isEmpty()) {
        friendly.insert(QStringLiteral("supply_levels_raw"), toVariantList(levels));
        friendly.insert(QStringLiteral("supply_levels"), toVariantList(normalizeLevels(levels)));
    }
    friendly.insert(QStringLiteral("is_color"), isColour);
    friendly.insert(QStringLiteral("paper_jam"), seen.jam);
    run.setStep(QStringLiteral("snmp_tools"), StepStatus::done, QStringLiteral("SNMP probe completed"));
    if (run.notify)
        run.notify();
    co_return;
}

} // namespace quillmark
