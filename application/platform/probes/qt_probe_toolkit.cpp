#include "platform/probes/qt_probe_toolkit.h"

#include "base/signal_gate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

#include <memory>

namespace quillmark {

using namespace std::chrono;

namespace {

// A process is never destroyed while it runs (QProcess's destructor would then
// wait up to 30 s for it): one that still runs is killed and goes when it ends.
struct ProcessDisposal {
    void operator()(QProcess *process) const
    {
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
    QObject::connect(process.get(), &QProcess::errorOccurred, &settled, [&settled](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            settled.open();
    });
    // Output is read as it comes and kept up to the limit: a program that
    // never stops writing costs no more than that.
    auto collect = [&](QByteArray &into, QByteArray chunk) {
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
        co_await ended.wait(kKillGrace);
    }
    if (ended.isOpen() && !outcome.truncated) {
        collect(standardOutput, process->readAllStandardOutput());
        collect(standardError, process->readAllStandardError());
    }
    const bool normalEnd = ended.isOpen() && !outcome.timedOut && !outcome.truncated && !outcome.stopped
        && process->exitStatus() == QProcess::NormalExit;
    outcome.exitCode = normalEnd ? process->exitCode() : -1;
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

QCoro::Task<bool> QtProbeToolkit::tcpConnect(QString host, quint16 port, milliseconds timeout)
{
    QTcpSocket socket;
    SignalGate settled;
    QObject::connect(&socket, &QTcpSocket::connected, &settled, &SignalGate::open);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &settled, &SignalGate::open);
    socket.connectToHost(host, port);
    co_await settled.wait(timeout);
    const bool open = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    co_return open;
}

QCoro::Task<HttpHeadOutcome> QtProbeToolkit::httpHead(QUrl url, milliseconds connectTimeout, milliseconds headTimeout)
{
    HttpHeadOutcome outcome;
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        outcome.error = QStringLiteral("not a web address: ") + url.toString();
        co_return outcome;
    }
    // A manager of its own: closing it drops the connection once the head is in.
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = manager->get(request);

    SignalGate sent;
    SignalGate head;
    QObject::connect(reply, &QNetworkReply::requestSent, &sent, &SignalGate::open);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &head, &SignalGate::open);
    QObject::connect(reply, &QNetworkReply::finished, &head, &SignalGate::open);
    QObject::connect(reply, &QNetworkReply::finished, &sent, &SignalGate::open);

    // Printers serve their pages with certificates of their own making; this
    // probe only asks whether the page answers, and sends nothing.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] {
        if (reply)
            reply->ignoreSslErrors();
    });

    const bool requestWentOut = co_await sent.wait(connectTimeout);
    bool headArrived = false;
    if (requestWentOut)
        headArrived = co_await head.wait(headTimeout);
    const QVariant status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (headArrived && status.isValid()) {
        outcome.status = status.toInt();
    } else if (!requestWentOut) {
        outcome.error = QStringLiteral("no connection within %1 ms").arg(connectTimeout.count());
    } else if (!headArrived) {
        outcome.error = QStringLiteral("no response within %1 ms").arg(headTimeout.count());
    } else {
        outcome.error = reply ? reply->errorString() : QStringLiteral("request failed");
    }
    if (reply) {
        // Deleted, not aborted: the connection goes with it all the same, and
        // a reply that is ending by itself (an error on an odd status line,
        // say, already on its way) is not ended a second time.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->deleteLater();
    }
    manager.release()->deleteLater(); // after the reply, from the event loop
    co_return outcome;
}

bool QtProbeToolkit::pathExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QStringList QtProbeToolkit::directoryEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace quillmark
