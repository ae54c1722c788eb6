/*
 * Turns the blocking calls of a print system backend into awaitable results, records and reports.
 * Calls pass through `ask`, which runs them on the worker and pairs each value with the failure
 * the backend reports right afterwards. The two plain lookups throw on such a failure, while the
 * health check and the diagnostics carry it in their metrics and log and still finish. Both runs
 * first list the printers, then query only names found in that list, sending progress notices and
 * pausing between steps.
 */
#include "printer_health/printer_ffi_native.h"

#include "base/utf8_text.h"
#include "printer_health/printer_decoding.h"
#include "printer_health/record_keys.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace quillmark {

namespace {

QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const std::string &text : texts)
        list << fromUtf8(text);
    return list;
}

void notify(const Spooler::ProgressCallback &onProgress, double fraction, const QString &message)
{
    if (onProgress)
        onProgress({fraction, message});
}

} // namespace

// BackendFactory is a std::function and needs a copyable callable, which a lambda owning a
// unique_ptr is not; the shared holder makes it copyable. The backend is moved out on the first
// call, so this factory can deliver it only once and would return null after that.
NativeSpooler::NativeSpooler(std::unique_ptr<spooler::SpoolerBackend> backend, SpoolerTimings timings)
    : NativeSpooler(BackendFactory([held = std::make_shared<std::unique_ptr<spooler::SpoolerBackend>>(
                                        std::move(backend))] { return std::move(*held); }),
                    timings)
{
}

NativeSpooler::NativeSpooler(BackendFactory factory, SpoolerTimings timings)
    : m_timings(timings),
      m_worker(std::make_unique<SerialWorker<spooler::SpoolerBackend>>(std::move(factory), timings.closeWaitMs))
{
}

NativeSpooler::~NativeSpooler() = default;

// `work` runs later on the worker thread, so it should own what it uses; the callers here capture
// strings by value. The type of the answer follows from what `work` returns for a backend.
template <typename Work>
auto NativeSpooler::ask(Work work) -> QFuture<Answer<decltype(work(std::declval<spooler::SpoolerBackend &>()))>>
{
    using Value = decltype(work(std::declval<spooler::SpoolerBackend &>()));
    return m_worker
        ->run([work = std::move(work)](spooler::SpoolerBackend &printSystem) -> Answer<Value> {
            // The failure is read after the call and within the same job, so no other queued call
            // can run in between and replace it.
            Value value = work(printSystem);
            std::optional<QString> error;
            if (const std::optional<std::string> failure = printSystem.schedulerError())
                error = fromUtf8(*failure);
            return {std::move(value), std::move(error)};
        })
        .then([](Outcome<Answer<Value>> outcome) { return outcome.take(); });
}

QCoro::Task<> NativeSpooler::pause(int ms)
{
    // A pause of zero or less returns without suspending, so the event loop gets no turn.
    if (ms <= 0)
        co_return;
    // A precise timer: never shorter than asked (a coarse one may end 5 % early).
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    // The timeout is delivered by the event loop, which runs again only once this coroutine
    // suspends, so starting the timer before awaiting it misses nothing.
    timer.start(ms);
    co_await qCoro(timer).waitForTimeout();
}

// Status and attributes are stored twice, as the raw number and as decoded words: a status of 0
// gives 0 and ["Ready"]. The numbers are widened to qint64 so that they share one type inside the
// variants.
Record NativeSpooler::printerRecord(const spooler::PrinterInfo &info, bool withJobs)
{
    Record record{
        {keys::printerName, fromUtf8(info.name)},
        {QStringLiteral("status"), qint64(info.status)},
        {keys::statusText, toVariantList(decodePrinterStatus(info.status))},
        {QStringLiteral("attributes"), qint64(info.attributes)},
        {keys::attributesText, toVariantList(decodePrinterAttributes(info.attributes))},
        {keys::driverName, fromUtf8(info.driverName)},
        {keys::portName, fromUtf8(info.portName)},
        {keys::shareName, fromUtf8(info.shareName)},
        {QStringLiteral("location"), fromUtf8(info.location)},
        {QStringLiteral("comment"), fromUtf8(info.comment)},
        {keys::printProcessor, fromUtf8(info.printProcessor)},
        {QStringLiteral("datatype"), fromUtf8(info.datatype)},
        {QStringLiteral("jobs"), qint64(info.jobCount)},
        {keys::averagePpm, qint64(info.averagePpm)},
        {keys::stateReasons, toVariantList(toQStringList(info.stateReasons))},
    };
    // The list key is present whenever jobs were asked for, even if the list is empty. Its absence
    // means they were not requested.
    if (withJobs) {
        QVariantList jobs;
        for (const spooler::JobInfo &job : info.jobs) {
            jobs << fromRecord(Record{
                {keys::jobId, qint64(job.id)},
                {QStringLiteral("owner"), fromUtf8(job.owner)},
                {QStringLiteral("document"), fromUtf8(job.document)},
                {QStringLiteral("status"), qint64(job.status)},
                {QStringLiteral("total_pages"), qint64(job.totalPages)},
                {keys::processingSince, qint64(job.processingSince)},
            });
            // Tested after appending, so the list ends at kMaxJobs entries. The "jobs" number
            // comes from the backend's own count and can be larger than the list.
            if (jobs.size() == spooler::kMaxJobs)
                break;
        }
        record.insert(keys::jobsList, jobs);
    }
    return record;
}

QCoro::Task<NativeSpooler::Answer<QStringList>> NativeSpooler::enumerate()
{
    // Futures are named before they are awaited: g++ 12 destroys temporaries of
    // a co_await expression twice.
    const auto future = ask([](spooler::SpoolerBackend &b) { return toQStringList(b.enumeratePrinters()); });
    co_return co_await future;
}

// An empty name with no scheduler error means that no default printer is set; the two cases stay
// apart in the answer.
QCoro::Task<NativeSpooler::Answer<std::optional<QString>>> NativeSpooler::defaultName()
{
    const auto future = ask([](spooler::SpoolerBackend &b) {
        const std::optional<std::string> name = b.defaultPrinter();
        return name ? std::optional<QString>(fromUtf8(*name)) : std::nullopt;
    });
    co_return co_await future;
}

QCoro::Task<QStringList> NativeSpooler::listPrinters()
{
    Answer<QStringList> printers = co_await enumerate();
    // Here a failure becomes an exception, since a bare list could not tell "no printers" from "no
    // answer". The check runs use `enumerate` directly and so avoid the throw.
    if (printers.schedulerError)
        throw SpoolerUnavailable(printers.schedulerError->toStdString());
    co_return printers.value;
}

QCoro::Task<std::optional<QString>> NativeSpooler::getDefaultPrinterName()
{
    Answer<std::optional<QString>> name = co_await defaultName();
    if (name.schedulerError)
        throw SpoolerUnavailable(name.schedulerError->toStdString());
    co_return name.value;
}

QCoro::Task<std::optional<Record>> NativeSpooler::printerRecord(QString printerName)
{
    const std::string utf8 = printerName.toStdString();
    const auto future = ask([utf8](spooler::SpoolerBackend &b) { return b.queryPrinter(utf8, false); });
    const Answer<spooler::PrinterQuery> query = co_await future;
    // Each outcome other than a record gives none, including an unavailable print system; a caller
    // that needs the reason has to ask `schedulerState`.
    if (query.value.outcome != spooler::PrinterQuery::Outcome::Record)
        co_return std::nullopt;
    co_return printerRecord(query.value.info, false);
}

QCoro::Task<QList<SupplyLevel>> NativeSpooler::printerSupplies(QString printerName)
{
    const std::string utf8 = printerName.toStdString();
    const auto future = ask([utf8](spooler::SpoolerBackend &b) { return b.supplies(utf8); });
    const Answer<std::vector<spooler::SupplyInfo>> supplies = co_await future;
    QList<SupplyLevel> levels;
    // Levels are passed on unchanged, negative codes included: -3 stays -3, so a caller must test
    // the sign before showing a percentage.
    for (const spooler::SupplyInfo &supply : supplies.value)
        levels.append({fromUtf8(supply.name), supply.level, fromUtf8(supply.colour), supply.lowLevel});
    co_return levels;
}

// An unreachable print system is an ordinary result here, described by `answering` and `error`,
// and not an exception.
QCoro::Task<SchedulerState> NativeSpooler::schedulerState()
{
    const auto future = ask([](spooler::SpoolerBackend &b) { return b.scheduler(); });
    const Answer<spooler::SchedulerInfo> answer = co_await future;
    const spooler::SchedulerInfo &info = answer.value;
    co_return SchedulerState{fromUtf8(info.server), info.local, info.answering, fromUtf8(info.error),
                             fromUtf8(info.webPage)};
}

// `name`, `logs` and `schedulerError` are references used again after the wait, so the caller must
// keep them alive until the task finishes. Both callers do this by awaiting it at once with
// variables of their own.
QCoro::Task<std::optional<Record>> NativeSpooler::queryPrinter(const QString &name, bool withJobs, QStringList &logs,
                                                               std::optional<QString> &schedulerError)
{
    const std::string utf8 = name.toStdString();
    const auto future = ask([utf8, withJobs](spooler::SpoolerBackend &b) { return b.queryPrinter(utf8, withJobs); });
    const Answer<spooler::PrinterQuery> answer = co_await future;
    const spooler::PrinterQuery &query = answer.value;
    switch (query.outcome) {
    // A printer that cannot be opened is a problem of that printer alone: it leaves a log line,
    // and the scheduler error stays untouched.
    case spooler::PrinterQuery::Outcome::OpenFailed:
        logs << QStringLiteral("OpenPrinter failed for ") + name + QStringLiteral(": ") + fromUtf8(query.errorText);
        co_return std::nullopt;
    case spooler::PrinterQuery::Outcome::Unavailable:
        // Replaces an error noted earlier in the run. No log line is added here because
        // `noteSchedulerError` writes it once at the end.
        schedulerError = fromUtf8(query.errorText);
        co_return std::nullopt;
    case spooler::PrinterQuery::Outcome::NoRecord:
        co_return std::nullopt;
    case spooler::PrinterQuery::Outcome::Record:
        break;
    }
    const spooler::PrinterInfo &info = query.info;
    // Concatenated, not arg()-substituted: port names hold '%' escapes.
    logs << QStringLiteral("Queried ") + name + QStringLiteral(": status=") + QString::number(info.status)
            + QStringLiteral(" driver=") + fromUtf8(info.driverName) + QStringLiteral(" port=")
            + fromUtf8(info.portName) + QStringLiteral(" jobs=") + QString::number(info.jobCount);
    co_return printerRecord(info, withJobs);
}

namespace {

// A report's record of the print system failing it: a metric and a log line.
void noteSchedulerError(const std::optional<QString> &error, Record &metrics, QStringList &logs)
{
    // Without an error neither the metric nor the line is written, so the mere presence of the key
    // marks a failure.
    if (!error)
        return;
    metrics.insert(keys::schedulerError, *error);
    logs << QStringLiteral("Print system error: ") + *error;
}

} // namespace

QCoro::Task<PrinterReport> NativeSpooler::runHealthCheck(ProgressCallback onProgress,
                                                         std::optional<QString> printerName)
{
    // The coroutine runs up to its first suspension inside the call, so the caller receives this
    // notice before it gets the task back.
    notify(onProgress, 0.0, QStringLiteral("Initializing"));
    co_await pause(m_timings.phasePauseMs);

    const Answer<QStringList> listing = co_await enumerate();
    const QStringList &printers = listing.value;
    std::optional<QString> schedulerError = listing.schedulerError;
    notify(onProgress, 0.4, QStringLiteral("Found printers"));
    co_await pause(m_timings.phasePauseMs);

    const Answer<std::optional<QString>> defaultAnswer = co_await defaultName();
    const std::optional<QString> &defaultPrinter = defaultAnswer.value;
    // The failure from the listing is kept if there was one, as it came first; the answer about
    // the default printer only fills a gap.
    if (!schedulerError)
        schedulerError = defaultAnswer.schedulerError;
    notify(onProgress, 0.8, QStringLiteral("Checked default printer"));
    co_await pause(m_timings.phasePauseMs);

    QStringList logs;
    std::optional<Record> target;
    // A name that is not in the list is not queried. The report then simply lacks the target
    // entry, without an error.
    if (printerName && printers.contains(*printerName))
        target = co_await queryPrinter(*printerName, false, logs, schedulerError);

    // The default printer's key is present in every report, holding a null value when there is
    // none.
    Record metrics{
        {keys::installedPrinters, toVariantList(printers)},
        {keys::defaultPrinter, defaultPrinter ? QVariant(*defaultPrinter) : nullValue()},
    };
    if (target)
        metrics.insert(keys::targetInfo, fromRecord(*target));
    // Has to follow the printer query, which may still set the error, and come before the report
    // is built from the metrics and logs.
    noteSchedulerError(schedulerError, metrics, logs);

    logs << QStringLiteral("Enumerated %1 printers").arg(printers.size());
    if (defaultPrinter)
        logs << QStringLiteral("Default printer: ") + *defaultPrinter;

    notify(onProgress, 1.0, QStringLiteral("Completed"));
    co_return PrinterReport(QStringLiteral("Health check completed"), metrics, logs);
}

QCoro::Task<PrinterReport> NativeSpooler::runDiagnostics(ProgressCallback onProgress,
                                                         std::optional<QString> printerName)
{
    notify(onProgress, 0.0, QStringLiteral("Starting diagnostics"));
    const Answer<QStringList> listing = co_await enumerate();
    const QStringList &printers = listing.value;
    std::optional<QString> schedulerError = listing.schedulerError;
    notify(onProgress, 0.2, QStringLiteral("Enumerated printers"));
    co_await pause(m_timings.phasePauseMs);

    QStringList examined;
    // No name means every listed printer. A name that is not listed leaves `examined` empty, so
    // the loop is skipped, nothing is divided by zero, and the run still completes.
    if (!printerName)
        examined = printers;
    else if (printers.contains(*printerName))
        examined = {*printerName};

    Record metrics;
    QStringList logs;
    const int n = int(examined.size());
    // Counts from 1 so that the notice after each printer gives the finished share: with 4
    // printers 0.25, 0.5, 0.75 and 1.0.
    for (int i = 1; i <= n; ++i) {
        const QString &name = examined[i - 1];
        // A printer without a record gets no entry, but the loop goes on and its notice is still
        // sent, so one bad queue does not end the run.
        if (const std::optional<Record> record = co_await queryPrinter(name, true, logs, schedulerError))
            metrics.insert(name, fromRecord(*record));
        notify(onProgress, double(i) / n, QStringLiteral("Diagnostics %1/%2").arg(i).arg(n));
        co_await pause(m_timings.perPrinterPauseMs);
    }

    // The error shares this record with the entries keyed by printer name, so code that walks the
    // metrics must tell that key apart from a printer.
    noteSchedulerError(schedulerError, metrics, logs);
    notify(onProgress, 1.0, QStringLiteral("Diagnostics complete"));
    co_return PrinterReport(QStringLiteral("Diagnostics finished"), metrics, logs);
}

} // namespace quillmark
