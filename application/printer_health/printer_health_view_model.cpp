#include "printer_health/printer_health_view_model.h"

#include "base/deployment_settings.h"
#include "base/errors.h"
#include "base/logging.h"
#include "printer_health/health_verdict.h"
#include "printer_health/printer_ffi_interface.h"
#include "printer_health/record_keys.h"
#include "printer_health/report_processing.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <exception>
#include <utility>

namespace quillmark {

namespace {

// The share of the progress bar each phase covers: the spooler's health check,
// its diagnostics, then the probes.
constexpr double kDiagnosticsStart = 0.5;
// Each phase reports a fraction from 0 to 1 that is scaled into its own share. At fraction 0.5 the
// health check shows 0.25, the diagnostics show 0.5 + 0.5 * 0.3 = 0.65, and the probes show 0.8 +
// 0.5 * 0.2 = 0.9.
constexpr double kProbesStart = 0.8;

} // namespace

PrinterHealthViewModel::PrinterHealthViewModel(Spooler &spooler, ProbeSeams seams, QObject *parent,
                                               ProbeTimings probeTimings)
    : QObject(parent), m_spooler(spooler), m_seams(seams), m_probeTimings(probeTimings), m_probes(seams, probeTimings),
      m_snmpCommunities(DeploymentSettings::current().snmpCommunities())
{
    if (m_snmpCommunities.isEmpty())
        m_snmpCommunities = {QStringLiteral("public")};
}

// Prefers the processed record, falls back to the raw metrics of the last report, and gives an
// empty record before any report exists.
Record PrinterHealthViewModel::friendlyDetails() const
{
    if (m_friendlyData)
        return *m_friendlyData;
    if (m_lastReport)
        return m_lastReport->metrics;
    return {};
}

// Starts no check by itself; the flag is read the next time a printer is selected or the list is
// loaded.
void PrinterHealthViewModel::setAutoRunOnSelect(bool on)
{
    m_autoRunOnSelect = on;
    notify();
}

// A run reads this list twice: it is copied when the network probes are launched ahead and read
// again in runExtraChecks(). A change between the two does not reach the probes already launched.
void PrinterHealthViewModel::setSnmpCommunities(const QStringList &communities)
{
    m_snmpCommunities = communities;
}

QCoro::Task<> PrinterHealthViewModel::loadPrinters()
{
    try {
        QCoro::Task<> refreshing = refreshPrinters();
        co_await refreshing;
        notify();
        if (m_autoRunOnSelect && m_selectedPrinter) {
            QCoro::Task<> run = runHealthCheck(m_selectedPrinter);
            co_await run;
        }
    } catch (...) {
        m_errorMessage = errorText(std::current_exception());
        notify();
    }
}

QCoro::Task<> PrinterHealthViewModel::refreshPrinters()
{
    const QPointer<PrinterHealthViewModel> self(this);
    QCoro::Task<QStringList> listing = m_spooler.listPrinters();
    const QStringList printers = co_await listing;
    QCoro::Task<std::optional<QString>> askingDefault = m_spooler.getDefaultPrinterName();
    const std::optional<QString> defaultPrinter = co_await askingDefault;
    if (self)
        adoptPrinters(printers, defaultPrinter);
}

QCoro::Task<> PrinterHealthViewModel::refreshPrintersLeavingFailures()
{
    try {
        QCoro::Task<> refreshing = refreshPrinters();
        co_await refreshing;
    } catch (...) {
        // The run's spooler checks say when the print system does not answer.
    }
}

void PrinterHealthViewModel::adoptPrinters(const QStringList &printers, const std::optional<QString> &defaultPrinter)
{
    m_printers = printers;
    m_noPrinterInstalled = printers.isEmpty();
    // A printer asked for before the list came wins once; a choice made
    // meanwhile (a run of a named printer) stays while its printer is there.
    if (m_preferredPrinter && m_printers.contains(*m_preferredPrinter))
        choose(std::exchange(m_preferredPrinter, std::nullopt));
    else if (m_selectedPrinter && m_printers.contains(*m_selectedPrinter))
        return;
    else if (defaultPrinter)
        choose(defaultPrinter);
    else if (!m_printers.isEmpty())
        choose(m_printers.first());
    else
        choose(std::nullopt);
}

void PrinterHealthViewModel::preferPrinter(const QString &name)
{
    if (!m_printers.contains(name)) {
        m_preferredPrinter = name; // chosen when the printers load
        return;
    }
    m_preferredPrinter.reset();
    choose(name);
    notify();
}

QCoro::Task<> PrinterHealthViewModel::selectPrinter(std::optional<QString> name)
{
    choose(name);
    notify();
    if (m_autoRunOnSelect && name) {
        QCoro::Task<> run = runHealthCheck(name);
        co_await run;
    }
}

void PrinterHealthViewModel::choose(const std::optional<QString> &name)
{
    if (name == m_selectedPrinter)
        return;
    m_selectedPrinter = name;
    if (m_isRunning)
        m_selectionMovedDuringRun = true;
    else
        clearResults();
}

void PrinterHealthViewModel::clearResults()
{
    m_lastReport.reset();
    m_friendlyData.reset();
    m_errorMessage.reset();
    m_steps.clear();
    m_startedAt = QDateTime();
    m_completedAt = QDateTime();
    m_diagnosticsSummary.reset();
    Q_EMIT resultsCleared();
}

QCoro::Task<> PrinterHealthViewModel::checkPrinterNext(QString name)
{
    const QPointer<PrinterHealthViewModel> self(this);
    const QDateTime asked = QDateTime::currentDateTime();
    preferPrinter(name);
    QCoro::Task<> refreshing = refreshPrintersLeavingFailures();
    co_await refreshing;
    if (!self)
        co_return;
    notify();
    // A run under way ends first; the check is then started from its end
    // (no coroutine waits for that end: nothing is left waiting on a model
    // that goes away).
    m_checkAfterRun = CheckAsked{name, asked};
    startCheckAskedFor();
}

void PrinterHealthViewModel::startCheckAskedFor()
{
    if (m_isRunning || !m_checkAfterRun)
        return;
    const CheckAsked check = *std::exchange(m_checkAfterRun, std::nullopt);
    if (m_runPrinter == check.printer && m_startedAt >= check.asked)
        return;                                        // a run of it began meanwhile and has ended
    QCoro::Task<> run = runHealthCheck(check.printer); // its outcome shows through the model
    Q_UNUSED(run);
}

QCoro::Task<> PrinterHealthViewModel::runHealthCheck(std::optional<QString> targetPrinter)
{
    QCoro::Task<> run = runCombinedCheck(targetPrinter ? targetPrinter : m_selectedPrinter);
    co_await run;
}

void PrinterHealthViewModel::setProgress(const QString &message, double value)
{
    m_progressMessage = message;
    m_progress = value;
    notify();
}

// Changes the first step with this id. An unknown id is ignored without a notification, and
// leaving out the detail keeps the text the step already had.
void PrinterHealthViewModel::setStepStatus(const QString &id, const QString &status, std::optional<QString> detail)
{
    for (DiagnosticStep &step : m_steps) {
        if (step.id != id)
            continue;
        step.status = status;
        if (detail)
            step.detail = *detail;
        notify();
        return;
    }
}

// Replaces the whole list, which also drops the network and printer status rows the previous run
// inserted; otherwise they would pile up from run to run.
void PrinterHealthViewModel::initDiagnosticsSteps()
{
    m_steps = initialDiagnosticSteps();
}

void PrinterHealthViewModel::updateStepsFromProgress(const PrinterProgress &notice)
{
    const QString message = notice.message.toLower();
    auto has = [&message](const char *text) { return message.contains(QLatin1String(text)); };
    if (has("initializing")) {
        setStepStatus(QStringLiteral("init"), StepStatus::running, notice.message);
    } else if (has("found printers") || has("enumerated printers")) {
        setStepStatus(QStringLiteral("init"), StepStatus::done);
        setStepStatus(QStringLiteral("enum"), StepStatus::done, notice.message);
    } else if (has("checked default") || has("default printer")) {
        setStepStatus(QStringLiteral("default"), StepStatus::done, notice.message);
    } else if (has("queried") || has("openprinter") || has("openprinter failed")) {
        setStepStatus(QStringLiteral("openprinter"), has("failed") ? StepStatus::failed : StepStatus::done,
                      notice.message);
    } else if (has("enum jobs") || has("enumjobs") || has("jobs")) {
        setStepStatus(QStringLiteral("jobs"), StepStatus::running, notice.message);
    } else if (has("diagnostics complete")) {
        setStepStatus(QStringLiteral("diagnostics"), StepStatus::done, notice.message);
    } else if (has("starting diagnostics") || has("diagnostics")) {
        setStepStatus(QStringLiteral("diagnostics"), StepStatus::running, notice.message);
    }
    // The print system's "Completed" ends only its own part: the probes and
    // the report are still to come (the report is finished with the run).
}

// Needs m_lastReport to be set. A new record is allocated each time instead of overwriting the old
// one, so whoever still shares the earlier record keeps it unchanged. The qualified name is needed
// because this method hides the free function.
void PrinterHealthViewModel::processReport()
{
    m_friendlyData = std::make_shared<Record>(quillmark::processReport(*m_lastReport));
}

// With a match at index 1 the step goes in at index 2. Without a match, in a list of three, at
// ends as 3 and qMin(4, 3) appends the step at the end.
void PrinterHealthViewModel::insertStepAfter(const QString &id, const DiagnosticStep &step)
{
    int at = 0;
    while (at < m_steps.size() && m_steps[at].id != id)
        ++at;
    m_steps.insert(qMin(at + 1, int(m_steps.size())), step);
}

void PrinterHealthViewModel::applySpoolerFindings(const std::optional<QString> &target)
{
    const Record &metrics = m_lastReport->metrics;
    setStepStatus(QStringLiteral("init"), StepStatus::done);
    if (const std::optional<QString> failure = textOf(metrics.value(keys::schedulerError))) {
        const QString notChecked = QStringLiteral("Not checked: the print system did not answer");
        setStepStatus(QStringLiteral("enum"), StepStatus::failed, *failure);
        for (const char *id : {"default", "openprinter", "jobs"})
            setStepStatus(QString::fromLatin1(id), StepStatus::failed, notChecked);
        return;
    }
    const std::optional<Record> record = recordOf(metrics.value(keys::targetInfo));
    if (record) {
        setStepStatus(QStringLiteral("openprinter"), StepStatus::done, QStringLiteral("Queried ") + *target);
        const qint64 jobs = integerOf(record->value(QStringLiteral("jobs"))).value_or(0);
        setStepStatus(QStringLiteral("jobs"), StepStatus::done,
                      jobs == 1 ? QStringLiteral("1 job queued") : QStringLiteral("%1 jobs queued").arg(jobs));
        return;
    }
    // No printer was read: say why, instead of passing steps that never ran.
    QString why = QStringLiteral("No printer selected");
    const QVariant installed = metrics.value(keys::installedPrinters);
    if (target && listOf(installed) && !textListOf(installed).contains(*target)) {
        why = *target + QStringLiteral(" is not installed");
    } else if (target) {
        why = QStringLiteral("Could not read ") + *target;
        for (const QString &line : m_lastReport->logs)
            if (line.startsWith(QLatin1String("OpenPrinter failed for ")))
                why = line;
    }
    setStepStatus(QStringLiteral("openprinter"), StepStatus::failed, why);
    setStepStatus(QStringLiteral("jobs"), StepStatus::failed, QStringLiteral("Not checked: no printer was read"));
}

void PrinterHealthViewModel::insertNetworkSteps()
{
    // A printer with a network address, or one whose device names the network
    // without an address that reads or names an announced service, gets the
    // network probes' rows.
    const QString link = m_friendlyData->value(QStringLiteral("device_link")).toString();
    const bool networked = !isNull(m_friendlyData->value(keys::ipAddress))
        || !isNull(m_friendlyData->value(QStringLiteral("webpage"))) || link == QLatin1String("network")
        || link == QLatin1String("service");
    if (!networked)
        return;
    const ProbeTarget target = ProbeTarget::of(*m_friendlyData);
    const bool announced = !target.address && namesAnnouncedPrinter(target.deviceUri);
    const QList<DiagnosticStep> steps = networkProbeSteps(target.printPort, announced);
    for (auto step = steps.crbegin(); step != steps.crend(); ++step)
        insertStepAfter(QStringLiteral("spooler"), *step);
}

void PrinterHealthViewModel::applyPrinterStatus()
{
    if (!m_friendlyData || !m_friendlyData->contains(keys::rawStatusList))
        return; // no printer was read
    insertStepAfter(QStringLiteral("openprinter"), printerStatusStep(*m_friendlyData));
}

void PrinterHealthViewModel::applySupplies()
{
    if (!m_friendlyData)
        return;
    const std::optional<DiagnosticStep> step = suppliesStep(supplyGaugesOf(*m_friendlyData));
    if (!step)
        return;
    // The details' word follows the gauges too, not only the status words.
    const QString word = suppliesWord(*step);
    if (word != QLatin1String("OK") || m_friendlyData->value(QStringLiteral("supplies")).toString() == "OK")
        m_friendlyData->insert(QStringLiteral("supplies"), word);
    insertStepAfter(steps::printerStatus, *step);
}

// Hands the launched probes over once. The task is moved out and the slot cleared, so a second
// call gets null; that is how the run and the final drain() never both receive the same probes.
QCoro::Task<std::shared_ptr<NetworkProbes>> PrinterHealthViewModel::PrelaunchedProbes::take()
{
    if (!task)
        co_return std::shared_ptr<NetworkProbes>();
    QCoro::Task<std::shared_ptr<NetworkProbes>> taken = std::move(*task);
    task.reset();
    co_return co_await taken;
}

// Does nothing if the run already took the probes. Otherwise it waits for the launch to finish and
// then for the probes themselves.
QCoro::Task<> PrinterHealthViewModel::PrelaunchedProbes::drain()
{
    QCoro::Task<std::shared_ptr<NetworkProbes>> taking = take();
    if (const std::shared_ptr<NetworkProbes> probes = co_await taking)
        co_await probes->drain();
}

QCoro::Task<> PrinterHealthViewModel::runExtraChecks(std::shared_ptr<PrelaunchedProbes> prelaunched)
{
    // The probes; each ends on its own, and anything else is logged rather than
    // ending the run.
    try {
        // The run's channels hold this object by a guard: once it is gone, the
        // probes finish into the run's own data and report to nobody.
        const QPointer<PrinterHealthViewModel> self(this);
        ProbeRun run;
        run.friendly = m_friendlyData;
        run.report = m_lastReport;
        run.target = recordOf(m_lastReport->metrics.value(keys::targetInfo));
        run.communities = m_snmpCommunities;
        run.setStep = [self](const QString &id, const QString &status, std::optional<QString> detail) {
            if (self)
                self->setStepStatus(id, status, std::move(detail));
        };
        run.notify = [self] {
            if (self)
                self->notify();
        };
        run.progress = [self](const QString &message, double fraction) {
            if (self)
                self->setProgress(message, kProbesStart + fraction * (1.0 - kProbesStart));
        };
        Spooler &spooler = m_spooler;
        if (run.target) {
            const QString name = run.target->value(keys::printerName).toString();
            run.spoolerSupplies = [&spooler, name] { return spooler.printerSupplies(name); };
        }
        run.scheduler = [&spooler] { return spooler.schedulerState(); };
        run.prelaunched = [prelaunched] { return prelaunched->take(); };
        QCoro::Task<> probes = m_probes.runExtraChecks(std::move(run));
        co_await probes;
    } catch (...) {
        qCWarning(lcHealth).noquote() << "[PrinterHealth] extra checks failed:" << errorText(std::current_exception());
    }
}

QCoro::Task<std::shared_ptr<NetworkProbes>> PrinterHealthViewModel::prelaunchNetworkProbes(
    Spooler &spooler, ProbeSeams seams, ProbeTimings timings, QString printer, QStringList communities)
{
    try {
        QCoro::Task<std::optional<Record>> reading = spooler.printerRecord(printer);
        const std::optional<Record> record = co_await reading;
        if (!record)
            co_return std::shared_ptr<NetworkProbes>();
        // The same reading of the address and web page the run makes later.
        const ProbeTarget probed = ProbeTarget::of(
            quillmark::processReport(PrinterReport({}, Record{{keys::targetInfo, fromRecord(*record)}}, {})));
        if (!probed.address && !probed.webpage && !namesAnnouncedPrinter(probed.deviceUri))
            co_return std::shared_ptr<NetworkProbes>();
        QCoro::Task<std::shared_ptr<NetworkProbes>> launching =
            DiagnosticProbes::launchNetworkProbes(seams, timings, probed, communities);
        co_return co_await launching;
    } catch (...) {
        co_return std::shared_ptr<NetworkProbes>(); // the run reads the printer again and probes then
    }
}

QCoro::Task<> PrinterHealthViewModel::runCombinedCheck(std::optional<QString> printerName)
{
    // The running guard, tested and set in the same turn of the loop.
    if (m_isRunning)
        co_return;
    if (printerName)
        choose(printerName);
    m_isRunning = true;
    m_selectionMovedDuringRun = false;
    beginRun();

    // This object may go while the run waits: after every wait the run goes
    // on only while it is there, and everything else it needs is its own.
    const QPointer<PrinterHealthViewModel> self(this);
    // With no printer installed when last looked, the run looks again first:
    // one may have been set up since, and is then the one it checks.
    if (!m_selectedPrinter && m_noPrinterInstalled) {
        QCoro::Task<> refreshing = refreshPrintersLeavingFailures();
        co_await refreshing;
        if (!self)
            co_return;
        m_selectionMovedDuringRun = false;
    }

    const std::optional<QString> target = m_selectedPrinter;
    m_runPrinter = target;
    const std::shared_ptr<PrelaunchedProbes> prelaunched = launchProbesAhead(target);

    QCoro::Task<> checks = runSpoolerChecksAndProbes(printerName, target, prelaunched);
    co_await checks;

    if (self) {
        m_isRunning = false;
        // Another printer was chosen meanwhile: these results are not its.
        if (std::exchange(m_selectionMovedDuringRun, false))
            clearResults();
        notify();
        Q_EMIT runEnded();
        startCheckAskedFor();
    }
    // Probes started ahead of a run that stopped before using them end here.
    QCoro::Task<> draining = prelaunched->drain();
    co_await draining;
}

void PrinterHealthViewModel::beginRun()
{
    clearResults();
    initDiagnosticsSteps();
    m_startedAt = QDateTime::currentDateTime();
    setStepStatus(QStringLiteral("init"), StepStatus::running);
    setProgress(QStringLiteral("Starting full check"), 0.0);
}

std::shared_ptr<PrinterHealthViewModel::PrelaunchedProbes> PrinterHealthViewModel::launchProbesAhead(
    const std::optional<QString> &target)
{
    auto prelaunched = std::make_shared<PrelaunchedProbes>();
    if (target)
        prelaunched->task.emplace(
            prelaunchNetworkProbes(m_spooler, m_seams, m_probeTimings, *target, m_snmpCommunities));
    return prelaunched;
}

QCoro::Task<> PrinterHealthViewModel::runSpoolerChecksAndProbes(std::optional<QString> printerName,
                                                                std::optional<QString> target,
                                                                std::shared_ptr<PrelaunchedProbes> prelaunched)
{
    // Each wait may outlast this object; the run goes on only while it is there.
    const QPointer<PrinterHealthViewModel> self(this);
    QCoro::Task<std::optional<PrinterReport>> healthCheck = runSpoolerHealthCheck(target);
    const std::optional<PrinterReport> health = co_await healthCheck;
    if (!self)
        co_return;
    // From the diagnostics on, a failure ends the run and is its error.
    try {
        QCoro::Task<PrinterReport> diagnosing = runSpoolerDiagnostics(target);
        const PrinterReport diagnostics = co_await diagnosing;
        if (!self)
            co_return;
        mergeSpoolerReports(health, diagnostics, printerName, target);
        if (endIfNoPrinterInstalled())
            co_return;

        QCoro::Task<> probes = runExtraChecks(prelaunched);
        co_await probes;
        if (!self)
            co_return;
        finishChecklist();
    } catch (...) {
        if (self) {
            m_errorMessage = errorText(std::current_exception());
            qCWarning(lcHealth).noquote() << "[PrinterHealth] runCombinedCheck error:" << *m_errorMessage;
        }
    }
}

QCoro::Task<std::optional<PrinterReport>> PrinterHealthViewModel::runSpoolerHealthCheck(std::optional<QString> target)
{
    const QPointer<PrinterHealthViewModel> self(this);
    // (Callbacks and tasks are named before they are awaited: g++ 12 mishandles
    // temporaries inside a co_await expression.)
    const Spooler::ProgressCallback onProgress = [self](const PrinterProgress &notice) {
        if (!self)
            return;
        // Half-way through the run, a bare "Completed" would read as the end.
        const QString shown =
            notice.message == QLatin1String("Completed") ? QStringLiteral("Health check completed") : notice.message;
        self->setProgress(shown, notice.fraction * kDiagnosticsStart);
        self->updateStepsFromProgress(notice);
    };
    // A failed health check is logged and leaves the diagnostics to go on alone.
    std::optional<PrinterReport> health;
    try {
        QCoro::Task<PrinterReport> healthCheck = m_spooler.runHealthCheck(onProgress, target);
        health = co_await healthCheck;
    } catch (...) {
        qCWarning(lcHealth).noquote() << "[PrinterHealth] health check failed:" << errorText(std::current_exception());
    }
    co_return health;
}

QCoro::Task<PrinterReport> PrinterHealthViewModel::runSpoolerDiagnostics(std::optional<QString> target)
{
    const QPointer<PrinterHealthViewModel> self(this);
    const Spooler::ProgressCallback onProgress = [self](const PrinterProgress &notice) {
        if (!self)
            return;
        self->setProgress(notice.message, kDiagnosticsStart + notice.fraction * (kProbesStart - kDiagnosticsStart));
        self->updateStepsFromProgress(notice);
    };
    QCoro::Task<PrinterReport> diagnostics = m_spooler.runDiagnostics(onProgress, target);
    co_return co_await diagnostics;
}

void PrinterHealthViewModel::mergeSpoolerReports(const std::optional<PrinterReport> &health,
                                                 const PrinterReport &diagnostics,
                                                 const std::optional<QString> &printerName,
                                                 const std::optional<QString> &target)
{
    m_lastReport = std::make_shared<PrinterReport>(mergeReports(health, diagnostics, printerName));
    processReport();
    applySpoolerFindings(target);
    insertNetworkSteps();
    notify();
}

bool PrinterHealthViewModel::endIfNoPrinterInstalled()
{
    const Record &metrics = m_lastReport->metrics;
    const std::optional<QVariantList> installed = listOf(metrics.value(keys::installedPrinters));
    if (!installed || !installed->isEmpty() || metrics.contains(keys::schedulerError))
        return false;
    // Nothing to check: no steps that could never apply, and no verdict. The
    // report stays, saying what the print system has.
    m_steps.clear();
    m_printers.clear();
    m_selectedPrinter.reset();
    m_noPrinterInstalled = true;
    setProgress(noPrinterInstalledText(), 1.0);
    return true;
}

void PrinterHealthViewModel::finishChecklist()
{
    applyPrinterStatus();
    applySupplies();
    closeChecklist();
    notify();
    setProgress(QStringLiteral("Completed"), 1.0);
    m_completedAt = QDateTime::currentDateTime();
    m_diagnosticsSummary = makeDiagnosticsSummary(m_steps, m_startedAt, m_completedAt);
    // The printer was last checked when its check ended, as "Completed" says,
    // not when the print system was first asked.
    if (m_friendlyData)
        m_friendlyData->insert(keys::lastChecked, m_diagnosticsSummary->value(keys::completedAt));
}

void PrinterHealthViewModel::closeChecklist()
{
    // The report is finished with the run; a step nothing reported on was
    // not checked, so it did not pass.
    for (DiagnosticStep &step : m_steps) {
        if (step.id == QLatin1String("finalize")) {
            step.status = StepStatus::done;
        } else if (step.status == StepStatus::pending || step.status == StepStatus::running) {
            step.status = StepStatus::failed;
            step.detail = QStringLiteral("Not checked: the run ended before this step");
        }
    }
}

} // namespace quillmark
