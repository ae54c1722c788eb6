/*
 * Serves printing requests by running each one on a worker that owns the print system backend.
 * Arguments are copied into the work, and the backend's plain structures are turned into Qt types
 * before they leave the worker. Single requests are awaited through answerOf, which raises any
 * failure as a PrintingError. Tracking a job and listing jobs return polled streams instead, which
 * share the worker and call it again for every poll.
 */
#include "platform/printing/native_printing_service.h"

#include "base/errors.h"
#include "base/logging.h"
#include "base/utf8_text.h"
#include "platform/printing/job_streams.h"
#include "platform/printing/paper_names.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>

#include <algorithm>

namespace quillmark {

namespace {

QList<MediaChoice> toChoices(const std::vector<printing::ChoiceEntry> &entries)
{
    QList<MediaChoice> choices;
    for (const printing::ChoiceEntry &entry : entries)
        choices.append({fromUtf8(entry.id), fromUtf8(entry.name)});
    return choices;
}

// toStdString() encodes as UTF-8, the same encoding that fromUtf8 expects for text coming back
// from the backend.
std::vector<printing::Attribute> toAttributes(const QList<JobAttribute> &attributes)
{
    std::vector<printing::Attribute> converted;
    for (const auto &[name, value] : attributes)
        converted.emplace_back(name.toStdString(), value.toStdString());
    return converted;
}

// Runs on the caller's side, before the worker is involved, so the work holds a finished
// submission and no reference to the request.
printing::Submission submissionFor(const PrintRequest &request)
{
    QString title = request.documentName;
    // A job without a document name is listed under its file name: "/tmp/report.pdf" becomes
    // "report.pdf".
    if (title.isEmpty())
        title = QFileInfo(request.filePath).fileName();
    return {request.printer.toStdString(), request.filePath.toStdString(), title.toStdString(),
            toAttributes(jobAttributes(request))};
}

// The worker's answer, or its failure as a PrintingError. (Callers name the
// future first: g++ 12 destroys a lambda with captures made inside a co_await
// expression twice.)
template <typename T>
QCoro::Task<T> answerOf(QFuture<Outcome<T>> future)
{
    // Only the text of the original error survives, so callers have one exception type to catch.
    // The value may be read only after the error check, as a failed outcome need not hold one.
    Outcome<T> outcome = co_await future;
    if (outcome.error)
        throw PrintingError(errorText(outcome.error).toStdString());
    co_return std::move(*outcome.value);
}

} // namespace

// The worker needs only the closing wait; the poll interval, late limit and timers stay in
// m_timings for the streams handed out later.
NativePrintingService::NativePrintingService(BackendFactory factory, PrintingTimings timings)
    : m_worker(std::make_shared<Worker>(std::move(factory), timings.closeWaitMs)), m_timings(std::move(timings))
{
}

bool NativePrintingService::startPdfEngine()
{
    // The print system converts PDF jobs itself (under CUPS: pdftopdf and the
    // printer's filters), and the preview's renderer initialises on the first
    // document it opens: nothing to load up front, which keeps start-up free
    // of work no screen needs yet.
    if (!m_pdfEngineStarted) {
        // The flag only keeps the log line from repeating; later calls return true just the same.
        m_pdfEngineStarted = true;
        qCDebug(lcPrinting) << "PDF engine ready (the print system converts PDF jobs)";
    }
    return true;
}

// A system without queues gives an empty list; a backend that fails gives a PrintingError, so the
// two cannot be confused.
QCoro::Task<QList<Printer>> NativePrintingService::listPrinters()
{
    auto listing = m_worker->run([](printing::PrintBackend &backend) {
        QList<Printer> printers;
        for (const printing::QueueEntry &queue : backend.queues())
            printers.append({fromUtf8(queue.name), queue.isDefault});
        return printers;
    });
    co_return co_await answerOf(std::move(listing));
}

// False is the backend's answer that it has no such queue. Failing to ask is thrown instead.
QCoro::Task<bool> NativePrintingService::isInstalled(QString printer)
{
    auto looking = m_worker->run(
        [name = printer.toStdString()](printing::PrintBackend &backend) { return backend.hasQueue(name); });
    co_return co_await answerOf(std::move(looking));
}

// The result is true or an exception, never false. True means that the backend took the job and
// gave it a number; whether it prints is left to printPdfAndTrack.
QCoro::Task<bool> NativePrintingService::printPdf(PrintRequest request)
{
    auto submitting = m_worker->run(
        [submission = submissionFor(request)](printing::PrintBackend &backend) { return backend.submit(submission); });
    const int jobId = co_await answerOf(std::move(submitting));
    qCInfo(lcPrinting) << "job" << jobId << "sent to" << request.printer;
    co_return true;
}

std::unique_ptr<PrintJobStream> NativePrintingService::printPdfAndTrack(PrintRequest request)
{
    // The stream holds the worker: it may outlive the service at closing time.
    std::shared_ptr<Worker> worker = m_worker;
    // The title and attributes are fixed now, although the job goes out only when the stream's
    // listen() is called. The inner lambda takes its own copy because it runs later, on the
    // worker.
    auto submit = [worker, submission = submissionFor(request)] {
        return worker->run([submission](printing::PrintBackend &backend) { return backend.submit(submission); });
    };
    auto poll = [worker, printer = request.printer.toStdString()](int jobId) {
        // The return type is spelled out so that a missing job can travel as an empty optional.
        // The stream reads that as the job having left the queue, not as a failed poll.
        return worker->run([printer, jobId](printing::PrintBackend &backend) -> std::optional<PrintJob> {
            const std::optional<printing::JobEntry> job = backend.job(printer, jobId);
            return job ? std::optional(printJobFrom(*job)) : std::nullopt;
        });
    };
    return std::make_unique<PolledJobStream>(submit, poll, m_timings.pollInterval, m_timings.lateAnswer,
                                             m_timings.pollTimers);
}

std::unique_ptr<JobListStream> NativePrintingService::jobListing(const QString &printer, int limit)
{
    std::shared_ptr<Worker> worker = m_worker;
    // Clamping has to come before the cast: a limit of 0 or -1 becomes 1, whereas -1 cast directly
    // would turn into a huge unsigned number.
    const auto listed = std::size_t(std::clamp(limit, 1, kMaxListedJobs));
    auto fetch = [worker, printer = printer.toStdString(), listed] {
        return worker->run([printer, listed](printing::PrintBackend &backend) {
            // `total` counts beyond the limit: with 40 active jobs and a limit of 10, newest holds
            // 10 and total is 40. If the count says 2 but the list already holds 3, the total
            // becomes 3.
            const printing::JobList list = backend.activeJobs(printer, listed);
            ListedJobs jobs;
            for (const printing::JobEntry &job : list.newest)
                jobs.newest.append(printJobFrom(job));
            // A job that arrived between the count and the list counts too.
            jobs.total = std::max(qsizetype(list.total), jobs.newest.size());
            return jobs;
        });
    };
    return std::make_unique<PolledJobList>(fetch, m_timings.pollInterval, m_timings.pollTimers);
}

// A refusal by the print system is a normal answer, returned as an outcome with its text. Only a
// failure to get an answer at all is thrown, by answerOf.
QCoro::Task<JobActionOutcome> NativePrintingService::actOnJob(QString printer, int jobId, JobAction action)
{
    auto acting = m_worker->run([printer = utf8(printer), jobId, action](printing::PrintBackend &backend) {
        return backend.act(printer, jobId, action);
    });
    const printing::JobActionAnswer answer = co_await answerOf(std::move(acting));
    if (answer.accepted)
        co_return JobActionOutcome{true};
    // Whoever asked tells the user (and the log).
    co_return JobActionOutcome{false,
                               jobActionRefusalText(action, jobId, answer.needsRights, fromUtf8(answer.refusal))};
}

QCoro::Task<std::optional<PrinterCapabilities>> NativePrintingService::printerCapabilities(QString printer)
{
    auto reading = m_worker->run([printer = printer.toStdString()](
                                     printing::PrintBackend &backend) -> std::optional<PrinterCapabilities> {
        const std::optional<printing::Capabilities> found = backend.capabilities(printer);
        // No capabilities for this printer is an answer of its own, kept apart from a failed
        // request, which throws.
        if (!found)
            return std::nullopt;
        PrinterCapabilities capabilities;
        // The size keeps the backend's id, and only the name shown goes through paperSizeName.
        for (const printing::SizeEntry &size : found->sizes)
            capabilities.paperSizes.append({fromUtf8(size.id), paperSizeName(fromUtf8(size.id), fromUtf8(size.name)),
                                            size.widthMm, size.heightMm});
        capabilities.paperSources = toChoices(found->sources);
        capabilities.mediaTypes = toChoices(found->types);
        capabilities.defaultPaperSize = fromUtf8(found->defaultSize);
        capabilities.defaultPaperSource = fromUtf8(found->defaultSource);
        for (const auto &[x, y] : found->resolutions)
            capabilities.resolutions.append({x, y});
        return capabilities;
    });
    co_return co_await answerOf(std::move(reading));
}

QCoro::Task<QList<PrinterOption>> NativePrintingService::printerOptions(QString printer)
{
    auto reading = m_worker->run([printer = printer.toStdString()](printing::PrintBackend &backend) {
        QList<PrinterOption> options;
        for (const printing::QueueOption &option : backend.queueOptions(printer)) {
            QList<MediaChoice> choices = toChoices(option.choices);
            // Only the choices of "media" are paper sizes, so only they get the names used in the
            // capabilities. Their ids stay as the backend gave them, which keeps them comparable
            // with `current`.
            if (option.name == "media")
                for (MediaChoice &choice : choices)
                    choice.name = paperSizeName(choice.id, choice.name);
            options.append({fromUtf8(option.name), fromUtf8(option.label), choices, fromUtf8(option.current)});
        }
        return options;
    });
    co_return co_await answerOf(std::move(reading));
}

QCoro::Task<> NativePrintingService::savePrinterDefaults(QString printer, QList<JobAttribute> values)
{
    auto saving = m_worker->run(
        [printer = printer.toStdString(), values = toAttributes(values)](printing::PrintBackend &backend) {
            backend.saveQueueDefaults(printer, values);
            // answerOf moves a value out of the outcome, so the work has to return something; the
            // value itself means nothing.
            return true;
        });
    // The result is dropped, but the await is still needed: it is how a failed save reaches the
    // caller as a PrintingError.
    co_await answerOf(std::move(saving));
}

} // namespace quillmark
