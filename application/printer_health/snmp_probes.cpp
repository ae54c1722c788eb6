/*
 * Gathers a printer's supply levels, labels, colour ability and paper jams by running snmpwalk,
 * and records them in the run's friendly details. probeSnmp drives it: it notes whether the tool
 * was found, awaits five walks held by the network probes, and passes their results to
 * takeSupplies. It then adds what the print system and the printer's IPP answer offer, and settles
 * the step's final status from whichever source delivered. snmpWalk runs one table's walk with
 * several versions and communities at once and keeps a single answer.
 */
#include "printer_health/diagnostic_probes.h"

// The SNMP part of the probes: finding snmpwalk, walking the Printer-MIB's
// supply and alert tables, and reading the supplies from the walks.

#include "base/errors.h"
#include "base/logging.h"
#include "base/signal_gate.h"
#include "base/utf8_text.h"
#include "printer_health/models.h"
#include "printer_health/probe_parsing.h"
#include "printer_health/record_keys.h"
#include "printer_health/supply_readings.h"

#include <QRegularExpression>
#include <QTimer>

namespace quillmark {

using namespace probe_parsing;

// Both references, and the record behind run.friendly, are used again after suspension points, so
// they must stay alive until this coroutine finishes. run.friendly is dereferenced without a test
// and must be set.
QCoro::Task<> DiagnosticProbes::probeSnmp(ProbeRun &run, NetworkProbes &network)
{
    Record &friendly = *run.friendly;
    run.setStep(steps::snmpTools, StepStatus::running, QStringLiteral("Checking snmp tools"));
    const std::optional<QString> &snmpPath = network.snmpPath;
    if (snmpPath) {
        run.setStep(steps::snmpTools, StepStatus::done, QStringLiteral("snmpwalk available"));
        friendly.insert(QStringLiteral("snmp_available"), true);
        friendly.insert(QStringLiteral("snmp_path"), *snmpPath);
        run.log(QStringLiteral("[SNMP] snmpwalk found: ") + *snmpPath);
    } else {
        run.setStep(steps::snmpTools, StepStatus::failed, QStringLiteral("snmpwalk not found"));
        friendly.insert(QStringLiteral("snmp_available"), false);
        friendly.insert(QStringLiteral("snmp_suggestion"),
                        QStringLiteral("Install Net-SNMP (snmpwalk) or update PATH"));
        run.log(QStringLiteral("[SNMP] snmpwalk not found on PATH - skipping SNMP probes"));
    }

    std::optional<bool> agentAnswered; // none: not asked
    // Without walks agentAnswered stays empty and the step keeps the status set above: done when
    // the tool was found, failed when not.
    if (network.descriptions) {
        run.setStep(steps::snmpTools, StepStatus::running, QStringLiteral("Probing printer via SNMP"));
        // The printer gave its state and supplies over IPP: an agent that
        // has not answered within a moment more is not waited for.
        if (network.deviceReading && network.deviceReading->answered) {
            // The lambda holds a share of the gate, which keeps it alive until the timer fires
            // even if the network probes have let go of it.
            const std::shared_ptr<SignalGate> stop = network.snmpStop;
            QTimer::singleShot(network.snmpAfterDevice, stop.get(), [stop] { stop->open(); });
        }
        // Only descriptions was tested, so the five tasks must be set together. QCoro tasks start
        // running when created, so awaiting them one after another costs about as long as the
        // slowest, not the sum.
        const WalkResult descriptions = co_await *network.descriptions;
        const WalkResult levels = co_await *network.levels;
        const WalkResult capacities = co_await *network.capacities;
        const WalkResult colorants = co_await *network.colorants;
        const WalkResult alerts = co_await *network.alerts;
        // The results have been copied out; clearing the tasks means a later test of these members
        // finds no walk pending.
        network.descriptions.reset();
        network.levels.reset();
        network.capacities.reset();
        network.colorants.reset();
        network.alerts.reset();
        agentAnswered = takeSupplies(run, descriptions, levels, capacities, colorants, alerts);
        if (descriptions.cutShort || levels.cutShort || capacities.cutShort || colorants.cutShort || alerts.cutShort)
            run.log(QStringLiteral("[SNMP] no answer from %1 within %2 ms of the printer's IPP answer: the walks were "
                                   "cut short")
                        .arg(network.resolved.address.value_or(QString()))
                        .arg(network.snmpAfterDevice.count()));
    }

    // Supplies beyond SNMP: many printers answer IPP but not SNMP.
    QList<SupplyLevel> supplies;
    if (run.spoolerSupplies) {
        QCoro::Task<QList<SupplyLevel>> asking = run.spoolerSupplies();
        supplies = co_await asking;
    }
    // Called even with an empty list; the returned flag is needed below to choose the step's
    // wording.
    const bool fromPrintSystem = takeSpoolerSupplies(run, supplies);
    // The printer's own answer over IPP, the freshest, leads.
    const bool fromDevice = network.deviceReading && takeDeviceSupplies(friendly, *network.deviceReading);
    if (fromDevice && run.notify)
        run.notify();

    // This tests whether the optional holds a value, not the value itself: an agent that was asked
    // and stayed silent holds false and still enters. The step fails only when SNMP, the device
    // and the print system all gave nothing; otherwise the first of them in that order words the
    // message.
    if (agentAnswered) {
        const QString address = network.resolved.address.value_or(QString());
        if (*agentAnswered)
            run.setStep(steps::snmpTools, StepStatus::done, QStringLiteral("SNMP probe completed"));
        else if (fromDevice)
            run.setStep(steps::snmpTools, StepStatus::done,
                        QStringLiteral("No SNMP answer from %1; supplies from the device (IPP)").arg(address));
        else if (fromPrintSystem)
            run.setStep(steps::snmpTools, StepStatus::done,
                        QStringLiteral("No SNMP answer from %1; supplies from the print system").arg(address));
        else
            run.setStep(steps::snmpTools, StepStatus::failed, QStringLiteral("No SNMP answer from %1").arg(address));
    }
    // Reached with or without walks, so listeners also hear of the final step status and of the
    // missing-tool details.
    if (run.notify)
        run.notify();
}

// On Windows the path comes from running "where", elsewhere from the toolkit's own search. None
// means the tool was not found, or on Windows that "where" did not start, failed or printed
// nothing.
QCoro::Task<std::optional<QString>> DiagnosticProbes::locateSnmpwalk(ProbeToolkit &toolkit, ProbeTimings timings)
{
#ifdef Q_OS_WIN
    const QStringList whereArguments{QStringLiteral("snmpwalk")};
    const ProcessOutcome where =
        co_await toolkit.runProgram(QStringLiteral("where"), whereArguments, timings.locateTool);
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    if (!where.started || where.exitCode != 0 || where.standardOutput.trimmed().isEmpty())
        co_return std::nullopt;
    // "where" prints one path per line when several match; the first is taken, and the final trim
    // drops stray blanks around it.
    co_return where.standardOutput.trimmed().split(lineBreak).value(0).trimmed();
#else
    Q_UNUSED(timings);
    co_return toolkit.findExecutable(QStringLiteral("snmpwalk"));
#endif
}

// Runs snmpWalk with this object's own toolkit and timings and passes no stop gate. The strings
// are taken by value so that the coroutine keeps its own copies while suspended.
QCoro::Task<WalkResult> DiagnosticProbes::attemptSnmpWalk(QString program, QString address, QString oid,
                                                          QStringList communities)
{
    QCoro::Task<WalkResult> walk = snmpWalk(m_seams.toolkit, m_timings, program, address, oid, communities);
    co_return co_await walk;
}

// The toolkit is held by reference and must outlive the walk; the other parameters are copies.
// With an empty community list nothing is run and the result comes back unanswered.
QCoro::Task<WalkResult> DiagnosticProbes::snmpWalk(ProbeToolkit &toolkit, ProbeTimings timings, QString program,
                                                   QString address, QString oid, QStringList communities,
                                                   std::shared_ptr<SignalGate> stop)
{
    // Every version and community is asked at once: an agent that answers
    // none costs one time-out, not one per version. The first answer in the
    // order v2c, then v1, each community in the list's order, wins.
    static const char *const kVersions[] = {"-v2c", "-v1"};
    struct Attempt {
        const char *version;
        QString community;
        QCoro::Task<ProcessOutcome> walk;
    };
    std::vector<Attempt> attempts;
    for (const char *version : kVersions) {
        for (const QString &community : communities) {
            const QStringList arguments{QString::fromLatin1(version),
                                        QStringLiteral("-c"),
                                        community,
                                        QStringLiteral("-t"),
                                        QStringLiteral("2"),
                                        QStringLiteral("-r"),
                                        QStringLiteral("1"),
                                        address,
                                        oid};
            // The program is started here and awaited later, which is what makes the attempts
            // overlap: two communities give four processes. Net-SNMP reads -t 2 -r 1 as a
            // two-second time-out with one retry, so a silent agent costs about four seconds
            // unless timings.snmpWalk or the gate ends it sooner.
            attempts.push_back(
                {version, community,
                 toolkit.runProgram(program, arguments, timings.snmpWalk, timings.snmpOutputBytes, stop)});
        }
    }
    WalkResult result;
    QStringList startFailures; // said only when no attempt answered
    bool stopped = false;
    // Awaited in list order, not in order of completion: if v1 answers after 100 ms and v2c after
    // 300 ms, v2c still wins. The loop goes on after a winner, so the remaining attempts are
    // awaited too.
    for (Attempt &attempt : attempts) {
        const ProcessOutcome walk = co_await attempt.walk;
        stopped = stopped || walk.stopped;
        if (walk.stopped && !walk.started)
            continue; // not started: no longer wanted
        if (!walk.started) {
            const QString line = QStringLiteral("[SNMP] running snmpwalk failed: ") + walk.error;
            // A program that cannot start fails the same way for each attempt; identical lines are
            // kept once.
            if (!startFailures.contains(line))
                startFailures << line;
            continue;
        }
        // The exit code is not consulted: a walk that printed some rows before failing still
        // counts as an answer.
        if (result.answered() || walk.standardOutput.trimmed().isEmpty())
            continue; // an error notice alone ("Timeout: No Response …") is no answer
        result.output = walk.standardOutput;
        // Skips the leading dash, so "-v2c" is recorded as "v2c".
        result.version = QString::fromLatin1(attempt.version + 1);
        result.community = attempt.community;
        if (walk.truncated)
            result.logs << QStringLiteral("[SNMP] the answer to %1 was cut after %2 KB")
                               .arg(oid)
                               .arg(timings.snmpOutputBytes / 1024);
    }
    if (!result.answered()) {
        result.logs = startFailures + result.logs;
        // Set only without an answer, so a stop that merely ended the losing attempts is not
        // reported as a cut.
        result.cutShort = stopped;
    }
    co_return result;
}

// Writes what the walks found into the friendly details and returns whether at least one of them
// answered, which probeSnmp uses for the step status. Unanswered walks are passed in as well;
// their logs still matter.
bool DiagnosticProbes::takeSupplies(ProbeRun &run, const WalkResult &descriptions, const WalkResult &levelWalk,
                                    const WalkResult &capacityWalk, const WalkResult &colorantWalk,
                                    const WalkResult &alertWalk)
{
    Record &friendly = *run.friendly;
    for (const WalkResult *walk : {&descriptions, &levelWalk, &capacityWalk, &colorantWalk, &alertWalk}) {
        for (const QString &line : walk->logs)
            run.log(line);
        if (walk->answered()) {
            // The walks share one key for the version and one for the community, so the log prefix
            // below names a single pair even when walks were answered differently.
            friendly.insert(QStringLiteral("snmp_probe_version"), walk->version);
            if (walk->community)
                friendly.insert(QStringLiteral("snmp_probe_community"), *walk->community);
        }
    }
    const SupplyReading supplies = readSupplies(descriptions.output, levelWalk.output, capacityWalk.output);
    const QStringList &labels = supplies.labels;
    const QList<int> &levels = supplies.levels;
    const QStringList &namedLabels = supplies.descriptions;
    AlertScan seen = scanAlerts(alertWalk.output);

    // The spooler's own words count too.
    if (run.target) {
        // Flags are only ever switched on here: a status word can add a jam or colour to what the
        // alert walk showed, but not take it away.
        for (const QString &word : textListOf(run.target->value(keys::statusText))) {
            const AlertScan scan = scanAlerts(word);
            seen.jam = seen.jam || scan.jam;
            seen.colour = seen.colour || scan.colour;
        }
        seen.colour = seen.colour || namesColour(textListOf(run.target->value(keys::attributesText)));
    }
    // Colour from what the printer calls its supplies and colorants, never
    // from how many supplies it has: a monochrome laser has a toner, a drum,
    // a waste box, a fuser and a belt.
    const bool isColour = seen.colour || namesColour(namedLabels) || namesColour(readColorants(colorantWalk.output));

    if (!descriptions.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_desc"), descriptions.output);
    if (!levelWalk.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_levels"), levelWalk.output);
    if (!colorantWalk.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_colorants"), colorantWalk.output);
    if (!alertWalk.output.isEmpty())
        friendly.insert(QStringLiteral("snmp_raw_alerts"), alertWalk.output);
    // Labels pair with the levels by place; without levels they are the descriptions.
    if (!namedLabels.isEmpty())
        friendly.insert(keys::supplyLabels, toVariantList(levels.isEmpty() ? namedLabels : labels));

    // Gives "[SNMP] v2c public" for example; with neither value recorded, trimming leaves just
    // "[SNMP]".
    const QString prefix =
        (QStringLiteral("[SNMP] ") + textOf(friendly.value(QStringLiteral("snmp_probe_version"))).value_or(QString())
         + QLatin1Char(' ') + textOf(friendly.value(QStringLiteral("snmp_probe_community"))).value_or(QString()))
            .trimmed();
    QStringList levelTexts;
    for (int level : levels)
        levelTexts << QString::number(level);
    const std::pair<const char *, QString> lines[] = {
        {" supplies_desc: ", shortOutput(descriptions.output)},
        {" supplies_levels: ", shortOutput(levelWalk.output)},
        {" alerts: ", shortOutput(alertWalk.output)},
        {" parsed_labels: ", namedLabels.join(QStringLiteral("; "))},
        {" parsed_levels_raw: ", levelTexts.join(QStringLiteral(", "))},
    };
    for (const auto &[name, value] : lines)
        if (!value.isEmpty())
            run.log(prefix + QString::fromLatin1(name) + value);
    // The bound must match the size of the array above. The first three lines go to the
    // application log even when empty, showing that a walk brought nothing; the parsed ones only
    // when filled.
    for (int i = 0; i < 5; ++i) {
        const bool always = i < 3;
        if (always || !lines[i].second.isEmpty())
            qCInfo(lcHealth).noquote() << QStringLiteral("[PrinterHealth] ") + prefix
                    + QString::fromLatin1(lines[i].first) + lines[i].second;
    }
    // What the agent sent that could not be read, visibly, a few lines at most.
    for (const QString &note : supplies.notes.mid(0, 5))
        run.log(prefix + QStringLiteral(" skipped ") + note);
    // With eight notes, five are logged in full and this line says 3 more.
    if (supplies.notes.size() > 5)
        run.log(prefix + QStringLiteral(" skipped %1 more").arg(supplies.notes.size() - 5));

    // Without levels these keys are left alone, so no empty lists are written.
    if (!levels.isEmpty()) {
        friendly.insert(QStringLiteral("supply_levels_raw"), toVariantList(levels));
        friendly.insert(keys::supplyLevels, toVariantList(normalizeLevels(levels, supplies.capacities)));
        // The parentheses matter: they build one -1 per level, so three levels give three entries,
        // while braces would make a list of two numbers.
        friendly.insert(keys::supplyLowLevels, toVariantList(QList<int>(levels.size(), -1)));
    }
    friendly.insert(keys::isColour, isColour);
    friendly.insert(QStringLiteral("paper_jam"), seen.jam);
    // Announces the SNMP findings now, since probeSnmp may next have to wait for the print system.
    if (run.notify)
        run.notify();
    return descriptions.answered() || levelWalk.answered() || capacityWalk.answered() || colorantWalk.answered()
        || alertWalk.answered();
}

} // namespace quillmark
