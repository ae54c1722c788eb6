#include "printer_health/printer_health_view_model.h"

#include "core/deployment_settings.h"
#include "core/errors.h"
#include "core/logging.h"
#include "platform/spooler/spooler.h"
#include "printer_health/report_processing.h"

#include <exception>

namespace quillmark {

namespace {


} // namespace

PrinterHealthViewModel::PrinterHealthViewModel(Spooler &spooler, ProbeToolkit &toolkit, QObject *parent,
                                               ProbeTimings probeTimings)
    : QObject(parent), m_spooler(spooler), m_toolkit(toolkit), m_probeTimings(probeTimings),
      m_probes(toolkit, probeTimings),
      m_snmpCommunities(DeploymentSettings::current().snmpCommunities())
{
    if (m_snmpCommunities.isEmpty())
        m_snmpCommunities = {QStringLiteral("public")};
}

Record PrinterHealthViewModel::friendlyDetails() const
{
    if (m_friendlyData)
        return *m_friendlyData;
    if (m_lastReport)
        return m_lastReport->metrics;
    return {};
}

void PrinterHealthViewModel::setAutoRunOnSelect(bool on)
{
    m_autoRunOnSelect = on;
    notify();
}

void PrinterHealthViewModel::setSnmpCommunities(const QStringList &communities)
{
    m_snmpCommunities = communities;
}

QCoro::Task<> PrinterHealthViewModel::loadPrinters()
{
    try {
        m_printers = co_await m_spooler.listPrinters();
        const std::optional<QString> defaultPrinter = co_await m_spooler.getDefaultPrinterName();
        if (defaultPrinter)
            m_selectedPrinter = defaultPrinter;
        else if (!m_printers.isEmpty())
            m_selectedPrinter = m_printers.first();
        else
            m_selectedPrinter.reset();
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

QCoro::Task<> PrinterHealthViewModel::selectPrinter(std::optional<QString> name)
{
    m_selectedPrinter = name;
    notify();
    if (m_autoRunOnSelect && name) {
        QCoro::Task<> run = runHealthCheck(name);
        co_await run;
    }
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
        setStepStatus(QStringLiteral("enum"), StepStatus::done, notice.message);
    } else if (has("checked default") || has("default printer")) {
        setStepStatus(QStringLiteral("default"), StepStatus::done, notice.message);
    } else if (has("queried") || has("openprinter") || has("openprinter failed")) {
        setStepStatus(QStringLiteral("openprinter"), has("failed") ? StepStatus::failed : StepStatus::done,
                      notice.message);
    } else if (has("enum jobs") || has("enumjobs") || has("jobs")) {
        setStepStatus(QStringLiteral("jobs"), StepStatus::running, notice.message);
    } else if (has("completed") || has("diagnostics complete")) {
        setStepStatus(QStringLiteral("diagnostics"), StepStatus::done, notice.message);
        setStepStatus(QStringLiteral("finalize"), StepStatus::done, notice.message);
    } else if (has("starting diagnostics") || has("diagnostics")) {
        setStepStatus(QStringLiteral("diagnostics"), StepStatus::running, notice.message);
    }
}

void PrinterHealthViewModel::processReport()
{
    m_friendlyData = quillmark::processReport(*m_lastReport);
}

QCoro::Task<> PrinterHealthViewModel::runExtraChecks()
{
    if (!m_friendlyData)
        m_friendlyData = Record{};
    // A printer with a network address also gets the network probes' rows.
    const bool networked = !isNull(m_friendlyData->value(QStringLiteral("ip_address")))
                        || !isNull(m_friendlyData->value(QStringLiteral("webpage")));
    if (networked) {
        int at = 0;
        while (at < m_steps.size() && m_steps[at].id != QLatin1String("spooler"))
            ++at;
        for (const DiagnosticStep &step : networkProbeSteps())
            m_steps.insert(qMin(++at, int(m_steps.size())), step);
        notify();
    }

    ProbeRun run;
    run.friendly = &*m_friendlyData;
    run.logs = m_lastReport ? &m_lastReport->logs : nullptr;
    if (m_lastReport)
        run.target = recordOf(m_lastReport->metrics.value(QStringLiteral("target_info")));
    run.communities = m_snmpCommunities;
    run.setStep = [this](const QString &id, const QString &status, std::optional<QString> detail) {
        setStepStatus(id, status, detail);
    };
    run.notify = [this] { notify(); };
    if (run.target) {
        const QString name = run.target->value(QStringLiteral("printer_name")).toString();
        run.spoolerSupplies = [this, name] { return m_spooler.printerSupplies(name); };
    }
    run.prelaunched = [this] { return takePrelaunchedProbes(); };
    QCoro::Task<> probes = m_probes.runExtraChecks(std::move(run));
    co_await probes;
}

QCoro::Task<std::shared_ptr<NetworkProbes>> PrinterHealthViewModel::prelaunchNetworkProbes(
    Spooler &spooler, ProbeToolkit &toolkit, ProbeTimings timings, QString printer, QStringList communities)
{
    try {
        QCoro::Task<std::optional<Record>> reading = spooler.printerRecord(printer);
        const std::optional<Record> record = co_await reading;
        if (!record)
            co_return std::shared_ptr<NetworkProbes>();
        // The same reading of the address and web page the run makes later.
        const Record friendly =
            quillmark::processReport(PrinterReport({}, Record{{QStringLiteral("target_info"), fromRecord(*record)}}, {}));
        std::optional<QString> address = textOf(friendly.value(QStringLiteral("ip_address")));
        std::optional<QString> webpage = textOf(friendly.value(QStringLiteral("webpage")));
        if (address && address->trimmed().isEmpty())
            address.reset();
        if (webpage && webpage->trimmed().isEmpty())
            webpage.reset();
        if (!address && !webpage)
            co_return std::shared_ptr<NetworkProbes>();
        QCoro::Task<std::shared_ptr<NetworkProbes>> launching =
            DiagnosticProbes::launchNetworkProbes(toolkit, timings, address, webpage, communities);
        co_return co_await launching;
    } catch (...) {
        co_return std::shared_ptr<NetworkProbes>(); // the run reads the printer again and probes then
    }
}

QCoro::Task<std::shared_ptr<NetworkProbes>> PrinterHealthViewModel::takePrelaunchedProbes()
{
    if (!m_prelaunched)
        co_return std::shared_ptr<NetworkProbes>();
    QCoro::Task<std::shared_ptr<NetworkProbes>> prelaunched = std::move(*m_prelaunched);
    m_prelaunched.reset();
    co_return co_await prelaunched;
}

QCoro::Task<> PrinterHealthViewModel::runCombinedCheck(std::optional<QString> printerName)
{
    // 1–2: the running guard, tested and set in the same turn of the loop.
    if (m_isRunning)
        co_return;
    m_isRunning = true;
    m_errorMessage.reset();
    initDiagnosticsSteps();
    m_startedAt = QDateTime::currentDateTime();
    m_completedAt = QDateTime();
    m_diagnosticsSummary.reset();
    setStepStatus(QStringLiteral("init"), StepStatus::running);
    setProgress(QStringLiteral("Starting full check"), 0.0);

    // 3.
    const std::optional<QString> target = printerName ? printerName : m_selectedPrinter;
    m_prelaunched.reset();
    if (target)
        m_prelaunched.emplace(prelaunchNetworkProbes(m_spooler, m_toolkit, m_probeTimings, *target, m_snmpCommunities));

    // 4: the health check; a failure leaves the diagnostics alone.
    // (Callbacks and tasks are named before they are awaited: g++ 12 mishandles
    // temporaries inside a co_await expression.)
    const Spooler::ProgressCallback onHealthProgress = [this](const PrinterProgress &notice) {
        setProgress(notice.message, notice.fraction * 0.5);
        updateStepsFromProgress(notice);
    };
    const Spooler::ProgressCallback onDiagnosticsProgress = [this](const PrinterProgress &notice) {
        setProgress(notice.message, 0.5 + notice.fraction * 0.5);
        updateStepsFromProgress(notice);
    };
    std::optional<PrinterReport> health;
    try {
        QCoro::Task<PrinterReport> healthCheck = m_spooler.runHealthCheck(onHealthProgress, target);
        health = co_await healthCheck;
    } catch (...) {
        qCWarning(lcHealth).noquote() << "[PrinterHealth] health check failed:" << errorText(std::current_exception());
    }

    try {
        // 5.
        QCoro::Task<PrinterReport> diagnosticsCheck = m_spooler.runDiagnostics(onDiagnosticsProgress, target);
        const PrinterReport diagnostics = co_await diagnosticsCheck;
        // 6–7.
        m_lastReport = mergeReports(health, diagnostics, printerName);
        processReport();
        notify();

        // 8: the probes; a failure is logged and the run goes on.
        try {
            QCoro::Task<> probes = runExtraChecks();
            co_await probes;
        } catch (...) {
            qCWarning(lcHealth).noquote() << "[PrinterHealth] extra checks failed:"
                                          << errorText(std::current_exception());
        }

        // 9–11.
        for (DiagnosticStep &step : m_steps)
            if (step.status == StepStatus::pending || step.status == StepStatus::running)
                step.status = StepStatus::done;
        notify();
        setProgress(QStringLiteral("Completed"), 1.0);
        m_completedAt = QDateTime::currentDateTime();
        m_diagnosticsSummary = makeDiagnosticsSummary(m_steps, m_startedAt, m_completedAt);
    } catch (...) {
        m_errorMessage = errorText(std::current_exception());
        qCWarning(lcHealth).noquote() << "[PrinterHealth] runCombinedCheck error:" << *m_errorMessage;
    }

    // 12.
    m_isRunning = false;
    notify();
}

} // namespace quillmark
