#pragma once

// What the printer set-up tests share: quillmark-cli run as a user runs it
// against the set-up scheduler, the scheduler tools' view of a private
// scheduler, and the administration run in the test's own process.

#include "awaited.h"
#include "platform/cups/cups_admin_backend.h"
#include "platform/printing/native_printer_admin.h"
#include "private_scheduler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <functional>

namespace quillmark::test::admin {

// A hang guard, not a speed figure: far beyond any time limit of the code.
inline constexpr int kHangMs = 60000;

struct Run {
    int exitCode = -1;
    QJsonObject json;
    QString out;
    QString err;
};

// quillmark-cli against the set-up scheduler (or `cupsServer`) and the set-up
// mDNS responder, as a user runs it. With `whileAsking`, the input is typed
// only after the program has asked its question, and that is done meanwhile.
inline Run cli(const QStringList &arguments, const QString &cupsServer = QString(),
               const QByteArray &input = QByteArray(), const std::function<void()> &whileAsking = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"),
               cupsServer.isEmpty() ? qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER") : cupsServer);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), qEnvironmentVariable("QUILLMARK_TEST_SETUP_DBUS"));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("QUILLMARK_CLI"), arguments);
    QByteArray asked;
    if (whileAsking) {
        while (!asked.contains('?') && process.waitForReadyRead(60000))
            asked += process.readAllStandardOutput();
        whileAsking();
    }
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(asked + process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    return run;
}

inline QStringList queues(const QString &cupsServer = QString())
{
    QStringList names;
    for (const QJsonValue name : cli({QStringLiteral("printers"), QStringLiteral("--json")}, cupsServer)
                                     .json.value(QStringLiteral("printers"))
                                     .toArray())
        names << name.toString();
    return names;
}

inline QJsonObject discovered(const QJsonObject &scan, const QString &name)
{
    for (const QJsonValue printer : scan.value(QStringLiteral("printers")).toArray())
        if (printer.toObject().value(QStringLiteral("name")).toString() == name)
            return printer.toObject();
    return {};
}

inline bool setupCups(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), qEnvironmentVariable("QUILLMARK_TEST_SETUP_CUPS_SERVER"));
    process.setProcessEnvironment(env);
    process.start(arguments.first(), arguments.mid(1));
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

inline const QString kSim = QStringLiteral("Quillmark Sim");

// Lines that, were they written into the scheduler's printers file, would make
// a printer of the attacker's the default, sending documents to 127.0.0.66.
inline QString injected(const QString &first, const QString &evil)
{
    return first
        + QStringLiteral("\n</Printer>\n<DefaultPrinter %1>\nDeviceURI socket://127.0.0.66:9100\n"
                         "State Idle\nAccepting Yes\n</DefaultPrinter>\r\n<Printer %1_Tail>")
              .arg(evil);
}

// What a scheduler tool (lpstat, lpoptions) prints about `scheduler`.
inline QString toolOutput(const test::PrivateScheduler &scheduler, const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), scheduler.server());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each queue's device URI and the default, as `lpstat` reads them from `scheduler`.
inline QString lpstat(const test::PrivateScheduler &scheduler, const QStringList &arguments)
{
    return toolOutput(scheduler, QStringLiteral("lpstat"), arguments);
}

inline bool hasQueue(const test::PrivateScheduler &scheduler, const QString &queue)
{
    return lpstat(scheduler, {QStringLiteral("-v")}).contains(QStringLiteral("device for %1:").arg(queue));
}

// The make and model the scheduler gives a queue ("Local Raw Printer": no driver).
inline QString queueModel(const test::PrivateScheduler &scheduler, const QString &queue)
{
    static const QRegularExpression model(QStringLiteral("printer-make-and-model='([^']*)'"));
    return model.match(toolOutput(scheduler, QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue})).captured(1);
}

// What the scheduler has logged so far.
inline QByteArray schedulerLog(const test::PrivateScheduler &scheduler)
{
    QFile log(scheduler.root() + QStringLiteral("/log/error_log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// The administration in this process with the given waits, against the
// scheduler `server` (libcups reads CUPS_SERVER on the worker's first call).
class InProcessAdmin {
public:
    InProcessAdmin(const QString &server, cups::CupsAdminBackend::Timeouts timeouts)
        : m_saved(qgetenv("CUPS_SERVER")),
          m_admin([timeouts] { return std::make_unique<cups::CupsAdminBackend>(timeouts); })
    {
        qputenv("CUPS_SERVER", server.toUtf8());
    }
    ~InProcessAdmin() { qputenv("CUPS_SERVER", m_saved); }
    NativePrinterAdmin *operator->() { return &m_admin; }

private:
    QByteArray m_saved;
    NativePrinterAdmin m_admin;
};

// A task's result, awaited with the hang guard (none when it did not end).
template <typename T>
std::optional<T> awaited(QCoro::Task<T> task)
{
    return test::awaitedWithin(std::move(task), kHangMs);
}

} // namespace quillmark::test::admin
