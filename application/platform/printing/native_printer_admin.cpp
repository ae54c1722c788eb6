/*
 * Carries out printer administration by handing each request to one worker that owns the print
 * system backend and awaiting its answer. Calls that report an AdminOutcome wrap their work in
 * guarded, so a backend exception becomes an outcome on the worker, while awaitOutcome covers a
 * failure of the worker itself. Listing queues and checking a device have their own result types
 * and carry the failure as text instead. The tracked test page lets exceptions through, because
 * the PolledJobStream it returns turns them into its own signals.
 */
#include "platform/printing/native_printer_admin.h"

#include "base/errors.h"
#include "base/logging.h"
#include "base/utf8_text.h"
#include "platform/printing/job_streams.h"
#include "platform/printing/native_printing_service.h"

#include <QCoro/QCoroFuture>

namespace quillmark {

namespace {

using printing::AdminBackend;
using printing::AdminError;

// Each kind handled here sets the status of the same name. A new kind needs its own case, or the
// outcome keeps whatever status AdminOutcome starts with.
AdminOutcome outcomeOf(const AdminError &error, const QString &queue)
{
    AdminOutcome outcome;
    outcome.queue = queue;
    outcome.message = fromUtf8(error.what());
    switch (error.kind()) {
    case AdminError::Kind::NeedsRights:
        outcome.status = AdminOutcome::Status::NeedsRights;
        // The general advice comes first and the backend's own words follow in brackets, so the
        // specific reason is still there for the user.
        outcome.message = adminRightsText() + QStringLiteral(" (") + outcome.message + QLatin1Char(')');
        break;
    case AdminError::Kind::NotDriverless:
        outcome.status = AdminOutcome::Status::NotDriverless;
        break;
    case AdminError::Kind::Failed:
        outcome.status = AdminOutcome::Status::Failed;
        break;
    case AdminError::Kind::Unfinished:
        outcome.status = AdminOutcome::Status::Unfinished;
        break;
    }
    return outcome;
}

// Runs `work` on the backend and turns any failure into an outcome.
template <typename Work>
auto guarded(QString queue, Work work)
{
    // The lambda owns copies of the queue name and the work, since it runs later on the worker
    // thread. The name is used only when something fails; on success the work fills in the
    // outcome's queue itself.
    return [queue, work = std::move(work)](AdminBackend &backend) -> AdminOutcome {
        try {
            return work(backend);
        } catch (const AdminError &error) {
            // Caught ahead of the general handler so that the kind survives; a plain exception has
            // only its text to offer and is reported as Failed.
            return outcomeOf(error, queue);
        } catch (const std::exception &error) {
            return outcomeOf(AdminError(AdminError::Kind::Failed, error.what()), queue);
        }
    };
}

// Keeps the backend's order, which decides the winner when two queues share an address: queueFor
// returns the first match.
QList<InstalledPrinter> installedFrom(const std::vector<printing::InstalledQueue> &queues)
{
    QList<InstalledPrinter> installed;
    for (const printing::InstalledQueue &queue : queues)
        installed.append({fromUtf8(queue.name), fromUtf8(queue.deviceUri), queue.raw});
    return installed;
}

// The queue for the printer being set up, a raw one or one that prints: by
// its announcement (host and path, or UUID), else by the very address.
std::optional<QString> queueFor(const PrinterSetup &setup, const QList<InstalledPrinter> &installed, bool raw)
{
    // The announcement is tried first because it can recognise a printer whose queue was set up
    // under another address. Without a service, or when it matches nothing, the search falls
    // through to the address.
    if (setup.service)
        if (std::optional<QString> found =
                raw ? rawQueueFor(*setup.service, installed) : installedQueueFor(*setup.service, installed))
            return found;
    // The address must match exactly, letter case included, and the queue must be of the kind
    // asked for: a raw queue at the same address is passed over when `raw` is false.
    for (const InstalledPrinter &queue : installed)
        if (queue.raw == raw && queue.deviceUri == setup.deviceUri)
            return queue.name;
    return std::nullopt;
}

// Listing and adding happen in a single worker call, so no other call on this worker can change
// the queues between the look and the change. A queue that prints is left alone, a raw one is set
// up again under its own name, and only then is a new one made.
AdminOutcome addOnBackend(const PrinterSetup &setup, AdminBackend &backend)
{
    const QList<InstalledPrinter> installed = installedFrom(backend.queues());
    AdminOutcome outcome;
    outcome.status = AdminOutcome::Status::Done;
    // Set up already (by us or anyone): no second queue.
    if (const std::optional<QString> existing = queueFor(setup, installed, false)) {
        // The status stays Done, as the printer is usable; `existed` is what tells the caller that
        // nothing was added.
        outcome.queue = *existing;
        outcome.existed = true;
        outcome.message = QStringLiteral("The printer is set up already as %1.").arg(*existing);
        return outcome;
    }
    // A queue for it without a driver cannot print: that one gets the
    // driverless set-up, rather than a second queue beside it.
    if (const std::optional<QString> raw = queueFor(setup, installed, true)) {
        try {
            // The flag before the stop token is true here because the name belongs to a queue that
            // exists already; the call for a new queue below passes false.
            backend.addQueue({utf8(*raw), utf8(setup.deviceUri), utf8(setup.info), utf8(setup.location),
                              utf8(setup.connectTo), true, setup.stop});
        } catch (const AdminError &error) {
            return outcomeOf(error, *raw); // about that queue, not the name asked for
        }
        outcome.queue = *raw;
        outcome.message =
            QStringLiteral("%1 sent documents to this printer unconverted (it had no driver); it now has the "
                           "driverless set-up.")
                .arg(*raw);
        qCInfo(lcPrinting) << "raw queue" << *raw << "given the driverless set-up for" << setup.deviceUri;
        return outcome;
    }
    // Raw queues count as well: their names are just as taken.
    QStringList taken;
    for (const InstalledPrinter &queue : installed)
        taken << queue.name;
    const QString name = setup.exactName ? setup.name : uniqueQueueName(setup.name, taken);
    // Only an exact name can be refused here. With a queue called "office" present, asking for
    // exactly "Office" fails, since the comparison ignores case. The throw comes before addQueue,
    // so nothing has changed, and guarded turns it into a Failed outcome.
    if (setup.exactName && taken.contains(name, Qt::CaseInsensitive))
        throw AdminError(AdminError::Kind::Failed,
                         utf8(QStringLiteral("A printer called %1 is set up already.").arg(name)));
    backend.addQueue({utf8(name), utf8(setup.deviceUri), utf8(setup.info), utf8(setup.location), utf8(setup.connectTo),
                      false, setup.stop});
    outcome.queue = name;
    outcome.message = QStringLiteral("Added as %1.").arg(name);
    qCInfo(lcPrinting) << "queue" << name << "set up for" << setup.deviceUri;
    return outcome;
}

// The worker's outcome; a failure of the worker itself is a failed outcome.
QCoro::Task<AdminOutcome> awaitOutcome(QFuture<Outcome<AdminOutcome>> future, QString queue)
{
    // Both parameters are taken by value because the coroutine is suspended here and still needs
    // the queue name afterwards. Backend failures caught by guarded arrive as ordinary values, not
    // in `error`.
    Outcome<AdminOutcome> result = co_await future;
    if (result.error)
        co_return outcomeOf(AdminError(AdminError::Kind::Failed, utf8(errorText(result.error))), queue);
    co_return std::move(*result.value);
}

} // namespace

// The poll interval matters only to the tracked test page; the other calls are single exchanges
// with the worker.
NativePrinterAdmin::NativePrinterAdmin(BackendFactory factory, int closeWaitMs, std::chrono::milliseconds pollInterval)
    : m_worker(std::make_shared<Worker>(std::move(factory), closeWaitMs)), m_pollInterval(pollInterval)
{
}

// Nothing is sent yet: the stream calls `submit` when its listen() is called, and `poll` once it
// has a job number.
std::unique_ptr<PrintJobStream> NativePrinterAdmin::printTestPageAndTrack(QString queue)
{
    // The stream holds the worker: it may outlive this object at closing time.
    std::shared_ptr<Worker> worker = m_worker;
    auto submit = [worker, queue = utf8(queue)] {
        return worker->run([queue](AdminBackend &backend) {
            try {
                return backend.printTestPage(queue);
            } catch (const AdminError &error) {
                // Only missing rights are reworded. The stream passes on nothing but the
                // exception's text, with no status beside it, so the advice has to be in the text
                // itself.
                if (error.kind() != AdminError::Kind::NeedsRights)
                    throw;
                throw std::runtime_error(utf8(adminRightsText()) + " (" + error.what() + ")");
            }
        });
    };
    auto poll = [worker, queue = utf8(queue)](int jobId) {
        // An empty answer tells the stream that the job has left the queue, which ends the
        // tracking. An exception counts as no answer, and the stream asks again.
        return worker->run([queue, jobId](AdminBackend &backend) -> std::optional<PrintJob> {
            const std::optional<printing::JobEntry> job = backend.job(queue, jobId);
            return job ? std::optional(printJobFrom(*job)) : std::nullopt;
        });
    };
    // Followed as a printed file's job is (the same bound for a late answer).
    return std::make_unique<PolledJobStream>(submit, poll, m_pollInterval, PrintingTimings{}.lateAnswer);
}

// An empty list means there are no queues, nullopt that they could not be read. `failure` is
// written after the await, so it must stay valid until the task finishes; on success it is left
// untouched.
QCoro::Task<std::optional<QList<InstalledPrinter>>> NativePrinterAdmin::installedPrinters(QString *failure)
{
    auto listing = m_worker->run([](AdminBackend &backend) { return installedFrom(backend.queues()); });
    Outcome<QList<InstalledPrinter>> result = co_await listing;
    if (result.error) {
        if (failure)
            *failure = errorText(result.error);
        co_return std::nullopt;
    }
    co_return std::move(*result.value);
}

// The queue in the outcome may differ from setup.name, since an existing queue may be reported or
// a unique name chosen. Callers should go on with the outcome's queue.
QCoro::Task<AdminOutcome> NativePrinterAdmin::addPrinter(PrinterSetup setup)
{
    auto adding =
        m_worker->run(guarded(setup.name, [setup](AdminBackend &backend) { return addOnBackend(setup, backend); }));
    co_return co_await awaitOutcome(std::move(adding), setup.name);
}

QCoro::Task<AdminOutcome> NativePrinterAdmin::resumePrinter(QString queue)
{
    auto resuming = m_worker->run(guarded(queue, [queue](AdminBackend &backend) {
        // If this throws, the success message below is never built and guarded reports the
        // failure.
        backend.resume(utf8(queue));
        return AdminOutcome{AdminOutcome::Status::Done,
                            QStringLiteral("%1 is accepting jobs and printing again.").arg(queue), queue};
    }));
    co_return co_await awaitOutcome(std::move(resuming), queue);
}

QCoro::Task<AdminOutcome> NativePrinterAdmin::pendingJobs(QString queue)
{
    // The job numbers are returned along with the count, so a caller can pass exactly these to
    // cancelJobs. An empty queue is Done with a count of 0.
    auto counting = m_worker->run(guarded(queue, [queue](AdminBackend &backend) {
        AdminOutcome outcome{AdminOutcome::Status::Done, QString(), queue};
        for (const int id : backend.pendingJobs(utf8(queue)))
            outcome.jobIds.append(id);
        outcome.count = int(outcome.jobIds.size());
        return outcome;
    }));
    co_return co_await awaitOutcome(std::move(counting), queue);
}

QCoro::Task<AdminOutcome> NativePrinterAdmin::cancelJobs(QString queue, QList<int> jobIds)
{
    auto cancelling = m_worker->run(guarded(queue, [queue, jobIds](AdminBackend &backend) {
        AdminOutcome outcome{AdminOutcome::Status::Done, QString(), queue};
        // The count is the backend's, not the length of the list passed in, so it can be lower. A
        // count of 0 is still Done and reads "0 jobs were canceled."
        outcome.count = backend.cancelJobs(utf8(queue), std::vector<int>(jobIds.begin(), jobIds.end()));
        outcome.message = outcome.count == 1 ? QStringLiteral("1 job was canceled.")
                                             : QStringLiteral("%1 jobs were canceled.").arg(outcome.count);
        return outcome;
    }));
    co_return co_await awaitOutcome(std::move(cancelling), queue);
}

// Sends the page without following it: Done means the backend returned a job number, not that the
// page came out.
QCoro::Task<AdminOutcome> NativePrinterAdmin::printTestPage(QString queue)
{
    auto printing = m_worker->run(guarded(queue, [queue](AdminBackend &backend) {
        AdminOutcome outcome{AdminOutcome::Status::Done, QString(), queue};
        outcome.jobId = backend.printTestPage(utf8(queue));
        outcome.message = QStringLiteral("The test page was sent to %1 (job %2).").arg(queue).arg(outcome.jobId);
        return outcome;
    }));
    co_return co_await awaitOutcome(std::move(printing), queue);
}

QCoro::Task<DeviceCheck> NativePrinterAdmin::checkDevice(QString uri)
{
    auto asking = m_worker->run([uri](AdminBackend &backend) {
        DeviceCheck check;
        try {
            // A default stop token can never be triggered, so this question runs until the backend
            // answers or gives up, and later calls on the worker wait for it.
            const printing::DeviceFacts facts = backend.askDevice(utf8(uri), std::string(), std::stop_token());
            // Set only once askDevice has returned; a device that fails to answer leaves just a
            // message.
            check.answered = true;
            QStringList formats;
            for (const std::string &format : facts.formats)
                formats << fromUtf8(format);
            check.driverless = isDriverlessFormats(formats, facts.urf);
            check.makeAndModel = fromUtf8(facts.makeAndModel);
            check.info = fromUtf8(facts.info);
            check.location = fromUtf8(facts.location);
        } catch (const std::exception &error) {
            check.message = fromUtf8(error.what());
        }
        return check;
    });
    Outcome<DeviceCheck> result = co_await asking;
    // Reached only when the worker itself fails, as the lambda catches the backend's exceptions;
    // the caller sees a message either way.
    if (result.error) {
        DeviceCheck failed;
        failed.message = errorText(result.error);
        co_return failed;
    }
    co_return std::move(*result.value);
}

} // namespace quillmark
