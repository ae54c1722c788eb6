#pragma once

#include "platform/probes/probe_toolkit.h"

namespace quillmark {

class ConnectionProbes;

// The probe toolkit over QProcess and the file system; its TCP connections and
// HTTP requests go to the network module's probes (platform/probes/
// connection_probes.h), loaded by the first of them. Without the module no
// connection opens and an HTTP request fails saying why.
class QtProbeToolkit : public ProbeToolkit {
public:
    QtProbeToolkit();
    ~QtProbeToolkit() override;
    QtProbeToolkit(const QtProbeToolkit &) = delete;
    QtProbeToolkit &operator=(const QtProbeToolkit &) = delete;

    QCoro::Task<ProcessOutcome> runProgram(QString program, QStringList arguments, std::chrono::milliseconds limit,
                                           qsizetype maxOutputBytes = kDefaultOutputLimit,
                                           std::shared_ptr<SignalGate> stop = {}) override;
    std::optional<QString> findExecutable(const QString &name) override;
    std::optional<QString> connectionsUnavailable() override;
    QCoro::Task<bool> tcpConnect(QString host, quint16 port, std::chrono::milliseconds timeout) override;
    QCoro::Task<HttpHeadOutcome> httpHead(QUrl url, std::chrono::milliseconds connectTimeout,
                                          std::chrono::milliseconds headTimeout) override;
    bool pathExists(const QString &path) override;
    QStringList directoryEntries(const QString &path) override;

private:
    // The module's probes, made on the first call; null when it cannot be
    // loaded (m_networkProblem says why, and it is not tried again).
    ConnectionProbes *connectionProbes();

    std::unique_ptr<ConnectionProbes> m_connectionProbes;
    QString m_networkProblem;
};

} // namespace quillmark
