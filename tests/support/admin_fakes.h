#pragma once

// A printer administration the test drives: the installed queues are a list,
// an add answers with the outcome the test set, after the test releases it.

#include "platform/printing/printer_admin.h"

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
    void release() { m_gate.setObjectName(m_gate.objectName() + QLatin1Char('+')); }

    QCoro::Task<std::optional<QList<InstalledPrinter>>> installedPrinters(QString * = nullptr) override
    {
        co_return installed;
    }
    QCoro::Task<AdminOutcome> addPrinter(PrinterSetup setup) override
    {
        adds << setup;
        if (holdAdds)
            co_await qCoro(&m_gate, &QObject::objectNameChanged);
        AdminOutcome outcome = nextAdd;
        if (outcome.ok()) {
            outcome.queue = setup.name;
            installed << InstalledPrinter{setup.name, setup.deviceUri};
        }
        co_return outcome;
    }
    QCoro::Task<AdminOutcome> resumePrinter(QString queue) override { co_return done(queue); }
    QCoro::Task<AdminOutcome> pendingJobs(QString queue) override { co_return done(queue); }
    QCoro::Task<AdminOutcome> cancelJobs(QString queue) override { co_return done(queue); }
    QCoro::Task<AdminOutcome> printTestPage(QString queue) override { co_return done(queue); }
    std::unique_ptr<PrintJobStream> printTestPageAndTrack(QString) override { return nullptr; }
    QCoro::Task<DeviceCheck> checkDevice(QString uri) override
    {
        checks << uri;
        co_return DeviceCheck(nextCheck);
    }

private:
    QObject m_gate; // its name changes on release()
    static AdminOutcome done(const QString &queue) { return {AdminOutcome::Status::Done, QString(), queue}; }
};

} // namespace quillmark::test
