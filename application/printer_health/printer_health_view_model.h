#pragma once

#include "base/record.h"
#include "printer_health/diagnostic_probes.h"
#include "printer_health/models.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <optional>

namespace quillmark {

class Spooler;

// The state holder of the Printer Health page: the installed printers and the
// selection, and the combined run — the spooler's health check and diagnostics,
// their merge, the friendly reading and the probes — with its progress, its
// checklist of steps and its summary. The results are always the selected
// printer's: choosing another drops them. Observers hear `changed()` after
// every change.
class PrinterHealthViewModel : public QObject {
    Q_OBJECT
public:
    PrinterHealthViewModel(Spooler &spooler, ProbeSeams seams, QObject *parent = nullptr,
                           ProbeTimings probeTimings = {});

    // The print system and the probes' seams the runs use.
    Spooler &spooler() const { return m_spooler; }
    const ProbeSeams &seams() const { return m_seams; }
    bool isRunning() const { return m_isRunning; }
    double progress() const { return m_progress; }
    QString progressMessage() const { return m_progressMessage; }
    // The combined report of the last run that got that far; null before.
    const PrinterReport *lastReport() const { return m_lastReport.get(); }
    // The friendly details of that run; null before.
    const Record *friendlyData() const { return m_friendlyData.get(); }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QStringList &printers() const { return m_printers; }
    QList<DiagnosticStep> diagnosticsSteps() const { return m_steps; }
    QDateTime startedAt() const { return m_startedAt; }
    QDateTime completedAt() const { return m_completedAt; }
    const std::optional<Record> &diagnosticsSummary() const { return m_diagnosticsSummary; }
    const std::optional<QString> &selectedPrinter() const { return m_selectedPrinter; }
    // The print system answered and has no printer installed: there is
    // nothing to check, so a run ends after the spooler's checks, with no
    // steps and no verdict.
    bool noPrinterInstalled() const { return m_noPrinterInstalled; }
    bool autoRunOnSelect() const { return m_autoRunOnSelect; }
    const QStringList &snmpCommunities() const { return m_snmpCommunities; }

    // The friendly details, else the last report's metrics, else nothing.
    Record friendlyDetails() const;

    void setAutoRunOnSelect(bool on);
    // The printer to choose when the printers load (instead of the default),
    // and at once when they have: an event's "Check printer".
    void preferPrinter(const QString &name);
    void setSnmpCommunities(const QStringList &communities);

    // The installed printers; the selection stays while its printer is
    // installed, else it becomes the preferred, the default or the first.
    QCoro::Task<> loadPrinters();
    QCoro::Task<> selectPrinter(std::optional<QString> name);
    // Checks `targetPrinter` (which becomes the selected printer), else the
    // selected one.
    QCoro::Task<> runHealthCheck(std::optional<QString> targetPrinter = std::nullopt);
    QCoro::Task<> runCombinedCheck(std::optional<QString> printerName);
    // Checks `name` (a printer just set up, which the list may not hold yet):
    // chosen, the printers read again, and checked at once, or as soon as a
    // run under way ends (that run's printer may be another), unless a run of
    // it began meanwhile. Never lost to the running guard. Completes once the
    // check has started (or is to start when the run under way ends).
    QCoro::Task<> checkPrinterNext(QString name);

Q_SIGNALS:
    void changed();
    // The results on show were dropped: a run started, or another printer was
    // chosen. Whatever was said about them (an action's answer) goes too.
    void resultsCleared();
    // A run has ended (whatever its outcome).
    void runEnded();

private:
    void notify() { Q_EMIT changed(); }
    // The installed printers and the selection among them, without a run.
    QCoro::Task<> refreshPrinters();
    // The same, before a run, whose spooler checks say what failed.
    QCoro::Task<> refreshPrintersLeavingFailures();
    void adoptPrinters(const QStringList &printers, const std::optional<QString> &defaultPrinter);
    // Makes `name` the selected printer. The results on show, another
    // printer's, go: now, or when the run under way ends.
    void choose(const std::optional<QString> &name);
    void clearResults();
    // The run found no printer installed: it ends with its report and nothing else.
    bool endIfNoPrinterInstalled();
    void setProgress(const QString &message, double value);
    void setStepStatus(const QString &id, const QString &status, std::optional<QString> detail = std::nullopt);
    void initDiagnosticsSteps();
    void updateStepsFromProgress(const PrinterProgress &notice);
    void processReport();
    // Network probes started ahead of a run, until the run takes them.
    struct PrelaunchedProbes {
        std::optional<QCoro::Task<std::shared_ptr<NetworkProbes>>> task;
        QCoro::Task<std::shared_ptr<NetworkProbes>> take();
        // Awaits them when nobody took them, so none is left running unowned.
        QCoro::Task<> drain();
    };
    // Clears what the last run left and shows this one started.
    void beginRun();
    // The network probes of the target, started now so that they run while
    // the spooler checks do; none without a target.
    std::shared_ptr<PrelaunchedProbes> launchProbesAhead(const std::optional<QString> &target);
    // The run after its start: the spooler's two checks, their merge, the
    // probes and the checklist's end. Any failure but the health check's
    // becomes the run's error.
    QCoro::Task<> runSpoolerChecksAndProbes(std::optional<QString> printerName, std::optional<QString> target,
                                            std::shared_ptr<PrelaunchedProbes> prelaunched);
    // The spooler's health check, over the first half of the progress bar;
    // nothing when it failed.
    QCoro::Task<std::optional<PrinterReport>> runSpoolerHealthCheck(std::optional<QString> target);
    // The spooler's diagnostics, up to where the probes take the progress bar.
    QCoro::Task<PrinterReport> runSpoolerDiagnostics(std::optional<QString> target);
    // The merged report, its friendly reading and the steps they settle.
    void mergeSpoolerReports(const std::optional<PrinterReport> &health, const PrinterReport &diagnostics,
                             const std::optional<QString> &printerName, const std::optional<QString> &target);
    QCoro::Task<> runExtraChecks(std::shared_ptr<PrelaunchedProbes> prelaunched);
    // The checklist's last word once the probes are done: the printer's own
    // status, the steps nobody reported on, and the summary.
    void finishChecklist();
    void closeChecklist();
    // Starts the network probes for the target's address while the spooler
    // checks run; the probes take their results later, in order.
    static QCoro::Task<std::shared_ptr<NetworkProbes>> prelaunchNetworkProbes(Spooler &spooler, ProbeSeams seams,
                                                                              ProbeTimings timings, QString printer,
                                                                              QStringList communities);
    // The spooler-side steps as the merged report found them: the print
    // system's failure, the target printer missing or unreadable, its jobs.
    void applySpoolerFindings(const std::optional<QString> &target);
    // The network probes' steps, after the print service step, for a printer
    // reached over the network.
    void insertNetworkSteps();
    // The printer's own status as a step, after the query of the printer.
    void applyPrinterStatus();
    void applySupplies();
    void insertStepAfter(const QString &id, const DiagnosticStep &step);

    Spooler &m_spooler;
    ProbeSeams m_seams;
    ProbeTimings m_probeTimings;
    DiagnosticProbes m_probes;

    bool m_isRunning = false;
    double m_progress = 0.0;
    QString m_progressMessage;
    // Shared with the probes of the run under way, which may outlive this
    // object and then write into these alone.
    std::shared_ptr<PrinterReport> m_lastReport;
    std::shared_ptr<Record> m_friendlyData;
    std::optional<QString> m_errorMessage;
    QStringList m_printers;
    QList<DiagnosticStep> m_steps;
    QDateTime m_startedAt;
    QDateTime m_completedAt;
    std::optional<Record> m_diagnosticsSummary;
    std::optional<QString> m_selectedPrinter;
    std::optional<QString> m_runPrinter; // the printer of the run under way, or of the last one
    // A printer asked to be checked next while a run was under way.
    struct CheckAsked {
        QString printer;
        QDateTime asked;
    };
    std::optional<CheckAsked> m_checkAfterRun;
    // Starts the check asked for, once no run is under way.
    void startCheckAskedFor();
    std::optional<QString> m_preferredPrinter;
    bool m_noPrinterInstalled = false;
    // Another printer was chosen while a run went on: its results are not the selected printer's.
    bool m_selectionMovedDuringRun = false;
    bool m_autoRunOnSelect = false;
    QStringList m_snmpCommunities;
};

} // namespace quillmark
