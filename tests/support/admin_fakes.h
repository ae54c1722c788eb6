#pragma once

// A printer administration the test drives: the installed queues are a list,
// an add answers with the outcome the test set, after the test releases it;
// resume, the job count, cancelling and the test page answer as set, and are
// recorded.

#include "base/signal_gate.h"
#include "platform/printing/printer_admin.h"
#include "printing_fakes.h"

#include <QCoro/QCoroSignal>
#include <QObject>

namespace quillmark::test {

class FakePrinterAdmin : public PrinterAdmin {
public:
    QList<InstalledPrinter> installed;
    AdminOutcome nextAdd{AdminOutcome::Status::Done};
    bool holdAdds = false; // adds wait for release()
    QList<PrinterSetup> adds;
    DeviceCheck nextCheck;
    QStringList checks;

    // Lets the adds held so far answer.
    void release()
    {
        heldAdds().open();
        m_releases.push_back(std::make_unique<SignalGate>()); // for the adds that come after
    }

    QCoro::Task<std::optional<QList<InstalledPrinter>>> installedPrinters(QString * = nullptr) override
    {
        co_return installed;
    }
    QCoro::Task<AdminOutcome> addPrinter(PrinterSetup setup) override
    {
        adds << setup;
        if (holdAdds)
            co_await qCoro(&heldAdds(), &SignalGate::opened);
        AdminOutcome outcome = nextAdd;
        if (outcome.ok()) {
            outcome.queue = setup.name;
            installed << InstalledPrinter{setup.name, setup.deviceUri};
        }
        co_return outcome;
    }
    AdminOutcome nextResume{AdminOutcome::Status::Done, QStringLiteral("Resumed.")};
    std::function<void(const QString &)> onResume; // what the scheduler's side does
    QList<int> pendingIds;                         // the queue's unfinished jobs
    AdminOutcome nextCancel{AdminOutcome::Status::Done};
    std::function<void(const QString &)> onCancel;
    QStringList resumes, counts, testPages;
    QList<std::pair<QString, QList<int>>> cancels;
    QList<QPointer<ScriptedJobStream>> testPageStreams;

    QCoro::Task<AdminOutcome> resumePrinter(QString queue) override
    {
        resumes << queue;
        AdminOutcome outcome = nextResume;
        outcome.queue = queue;
        if (outcome.ok() && onResume)
            onResume(queue);
        co_return outcome;
    }
    QCoro::Task<AdminOutcome> pendingJobs(QString queue) override
    {
        counts << queue;
        AdminOutcome outcome = done(queue);
        outcome.jobIds = pendingIds;
        outcome.count = int(pendingIds.size());
        co_return outcome;
    }
    QCoro::Task<AdminOutcome> cancelJobs(QString queue, QList<int> jobIds) override
    {
        cancels.append({queue, jobIds});
        AdminOutcome outcome = nextCancel;
        outcome.queue = queue;
        if (outcome.ok()) {
            for (const int id : jobIds)
                outcome.count += pendingIds.removeAll(id);
            outcome.message = QStringLiteral("%1 jobs were canceled.").arg(outcome.count);
            if (onCancel)
                onCancel(queue);
        }
        co_return outcome;
    }
    QCoro::Task<AdminOutcome> printTestPage(QString queue) override
    {
        testPages << queue;
        co_return done(queue);
    }
    std::unique_ptr<PrintJobStream> printTestPageAndTrack(QString queue) override
    {
        testPages << queue;
        auto stream = std::make_unique<ScriptedJobStream>();
        testPageStreams << stream.get();
        return stream;
    }
    QCoro::Task<DeviceCheck> checkDevice(QString uri) override
    {
        checks << uri;
        co_return DeviceCheck(nextCheck);
    }

private:
    // The gate the adds now held wait behind; opened gates are kept, as
    // their waiters resume after a turn of the event loop.
    SignalGate &heldAdds()
    {
        if (m_releases.empty())
            m_releases.push_back(std::make_unique<SignalGate>());
        return *m_releases.back();
    }
    std::vector<std::unique_ptr<SignalGate>> m_releases;
    static AdminOutcome done(const QString &queue) { return {AdminOutcome::Status::Done, QString(), queue}; }
};

} // namespace quillmark::test
