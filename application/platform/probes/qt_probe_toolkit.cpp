/*
 * Runs programs under a time and output limit, answers questions about executables and folders,
 * and passes TCP and HTTP probes on to an object made by the network module. A program run funnels
 * its end, a failed start, too much output and a stop request into one gate, wakes once, and then
 * works out from the flags and the process state which of them it was. The network object is made
 * on first need and kept, and so is the reason when it cannot be made.
 */
#include "platform/probes/qt_probe_toolkit.h"

#include "base/network_module.h"
#include "base/signal_gate.h"
#include "platform/probes/connection_probes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace quillmark {

using namespace std::chrono;

namespace {

// A process is never destroyed while it runs (QProcess's destructor would then
// wait up to 30 s for it): one that still runs is killed and goes when it ends.
struct ProcessDisposal {
    void operator()(QProcess *process) const
    {
        // The handlers write to locals of runProgram, so they are cut off before the process is
        // left to outlive it.
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater(); // we may be inside one of its signals
            return;
        }
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->kill();
    }
};

// How long a killed program may take to go before it is left to end alone.
constexpr milliseconds kKillGrace{1000};

} // namespace

QCoro::Task<ProcessOutcome> QtProbeToolkit::runProgram(QString program, QStringList arguments, milliseconds limit,
                                                       qsizetype maxOutputBytes, std::shared_ptr<SignalGate> stop)
{
    ProcessOutcome outcome;
    if (stop && stop->isOpen()) {
        outcome.stopped = true;
        outcome.error = QStringLiteral("stopped before it started: no longer wanted");
        co_return outcome;
    }
    std::unique_ptr<QProcess, ProcessDisposal> process(new QProcess);
    QByteArray standardOutput;
    QByteArray standardError;
    SignalGate settled;
    SignalGate ended;
    QObject::connect(process.get(), &QProcess::finished, &ended, &SignalGate::open);
    QObject::connect(process.get(), &QProcess::finished, &settled, &SignalGate::open);
    // QProcess sends no finished signal when a start fails, so this is what ends the wait then.
    // Other errors are ignored here; a crash still ends in finished.
    QObject::connect(process.get(), &QProcess::errorOccurred, &settled, [&settled](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            settled.open();
    });
    // Output is read as it comes and kept up to the limit: a program that
    // never stops writing costs no more than that.
    auto collect = [&](QByteArray &into, QByteArray chunk) {
        // Each stream has its own count. With a limit of 10 and 8 bytes held, a chunk of 5 leaves
        // room for 2: those 2 are kept and the run is marked truncated, while a chunk of exactly 2
        // still fits.
        const qsizetype room = maxOutputBytes - into.size();
        if (chunk.size() > room) {
            into += chunk.left(qMax<qsizetype>(0, room));
            outcome.truncated = true;
            settled.open();
        } else {
            into += chunk;
        }
    };
    if (stop)
        QObject::connect(stop.get(), &SignalGate::opened, &settled, &SignalGate::open);
    QProcess *raw = process.get();
    QObject::connect(raw, &QProcess::readyReadStandardOutput, &settled,
                     [&, raw] { collect(standardOutput, raw->readAllStandardOutput()); });
    QObject::connect(raw, &QProcess::readyReadStandardError, &settled,
                     [&, raw] { collect(standardError, raw->readAllStandardError()); });
    process->start(program, arguments, QIODevice::ReadOnly);

    const bool settledInTime = co_await settled.wait(limit);
    if (process->error() == QProcess::FailedToStart) {
        outcome.error = process->errorString();
        co_return outcome;
    }
    outcome.started = true;
    // A program that has already ended by itself is neither killed nor marked as timed out or
    // stopped, even if its stop gate opened meanwhile.
    if (!ended.isOpen()) {
        if (!settledInTime) {
            outcome.timedOut = true;
            outcome.error = QStringLiteral("no answer within %1 ms").arg(limit.count());
        } else if (outcome.truncated) {
            outcome.error = QStringLiteral("stopped after %1 bytes of output").arg(maxOutputBytes);
        } else if (stop && stop->isOpen()) {
            outcome.stopped = true;
            outcome.error = QStringLiteral("stopped: no longer wanted");
        }
        process->kill();
        // Gives the killed program time to end, so that its last output can be collected below. If
        // it outlasts this, ProcessDisposal takes care of it.
        co_await ended.wait(kKillGrace);
    }
    // Picks up what no read signal delivered. This can itself pass the limit and set truncated, so
    // the exit code is decided only afterwards.
    if (ended.isOpen() && !outcome.truncated) {
        collect(standardOutput, process->readAllStandardOutput());
        collect(standardError, process->readAllStandardError());
    }
    // A program that returns 3 by itself gives 3; one that crashed or was cut short gives -1,
    // whatever the process reports.
    const bool normalEnd = ended.isOpen() && !outcome.timedOut && !outcome.truncated && !outcome.stopped
        && process->exitStatus() == QProcess::NormalExit;
    outcome.exitCode = normalEnd ? process->exitCode() : -1;
    // Decoded in one go, as a character of several bytes may have been split between two chunks.
    outcome.standardOutput = QString::fromLocal8Bit(standardOutput);
    outcome.standardError = QString::fromLocal8Bit(standardError);
    co_return outcome;
}

std::optional<QString> QtProbeToolkit::findExecutable(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Defined here, where ConnectionProbes is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
QtProbeToolkit::QtProbeToolkit() = default;
QtProbeToolkit::~QtProbeToolkit() = default;

ConnectionProbes *QtProbeToolkit::connectionProbes()
{
    // Either result of an earlier attempt is final: the object, or a non-empty problem text.
    if (m_connectionProbes || !m_networkProblem.isEmpty())
        return m_connectionProbes.get();
    using Create = ConnectionProbes *(*)();
    // The cast switches off type checking, so the module's function must match Create exactly. The
    // object it returns is owned here from then on.
    if (const auto create =
            reinterpret_cast<Create>(networkModuleEntry("quillmark_create_connection_probes", m_networkProblem)))
        m_connectionProbes.reset(create());
    return m_connectionProbes.get();
}

std::optional<QString> QtProbeToolkit::connectionsUnavailable()
{
    // Asking is enough to load the module, if nothing has done so yet.
    if (connectionProbes())
        return std::nullopt;
    return m_networkProblem;
}

QCoro::Task<bool> QtProbeToolkit::tcpConnect(QString host, quint16 port, milliseconds timeout)
{
    // Without the module no connection can open; the module's loader has
    // logged why.
    ConnectionProbes *probes = connectionProbes();
    if (!probes)
        co_return false;
    co_return co_await probes->tcpConnect(std::move(host), port, timeout);
}

QCoro::Task<HttpHeadOutcome> QtProbeToolkit::httpHead(QUrl url, milliseconds connectTimeout, milliseconds headTimeout)
{
    ConnectionProbes *probes = connectionProbes();
    if (!probes)
        co_return HttpHeadOutcome{std::nullopt, m_networkProblem};
    co_return co_await probes->httpHead(std::move(url), connectTimeout, headTimeout);
}

bool QtProbeToolkit::pathExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QStringList QtProbeToolkit::directoryEntries(const QString &path)
{
    // System also lists links whose target is gone, which pathExists reports as missing. Names
    // starting with a dot are left out on Unix, as Hidden is not asked for.
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace quillmark
