#pragma once

#include "base/signal_gate.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmark {

// What a program run gave back.
struct ProcessOutcome {
    bool started = false;   // false: the program could not be started
    bool timedOut = false;  // killed when its time limit ran out
    bool truncated = false; // killed when its output passed the byte limit
    bool stopped = false;   // killed when its `stop` gate opened: no longer wanted
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
    QString error; // why it did not start or finish

    QString combinedOutput() const { return standardOutput + standardError; }
};

// The outcome of an HTTP GET that stops at the response head.
struct HttpHeadOutcome {
    std::optional<int> status; // none: no response (refused, time-out, bad URL)
    QString error;
};

// The outside world as the diagnostic probes reach it: programs, the search
// path, TCP connections, HTTP. Every wait carries a limit.
class ProbeToolkit {
public:
    virtual ~ProbeToolkit() = default;

    static constexpr qsizetype kDefaultOutputLimit = 1024 * 1024;

    // Runs a program directly (no shell) and waits at most `limit` for it.
    // Each of its outputs is kept up to `maxOutputBytes`; a program that
    // writes more is stopped there. One still running when `stop` opens (or
    // that has not started by then) is stopped too, with what it wrote so far.
    virtual QCoro::Task<ProcessOutcome> runProgram(QString program, QStringList arguments,
                                                   std::chrono::milliseconds limit,
                                                   qsizetype maxOutputBytes = kDefaultOutputLimit,
                                                   std::shared_ptr<SignalGate> stop = {}) = 0;
    // The full path of an executable found on the search path.
    virtual std::optional<QString> findExecutable(const QString &name) = 0;
    // Why no TCP connection or HTTP request can be made at all (the network
    // support is missing, say); none when they can. Asked before probing, so
    // that a probe that could not run is not read as a printer that is away.
    virtual std::optional<QString> connectionsUnavailable() = 0;
    // Whether a TCP connection to host:port opens within `timeout`; closed at once.
    virtual QCoro::Task<bool> tcpConnect(QString host, quint16 port, std::chrono::milliseconds timeout) = 0;
    // GET `url`; waits `connectTimeout` for the request to go out and then
    // `headTimeout` for the status line and headers. The body is never read.
    virtual QCoro::Task<HttpHeadOutcome> httpHead(QUrl url, std::chrono::milliseconds connectTimeout,
                                                  std::chrono::milliseconds headTimeout) = 0;
    // Whether a path exists on this machine (e.g. /run/systemd/system).
    virtual bool pathExists(const QString &path) = 0;
    // The names in a folder (e.g. /etc/rc2.d); empty when it cannot be read.
    virtual QStringList directoryEntries(const QString &path) = 0;
};

} // namespace quillmark
