#pragma once

#include "platform/probes/probe_toolkit.h"

namespace quillmark {

// The probe toolkit over QProcess, QTcpSocket and QNetworkAccessManager.
class QtProbeToolkit : public ProbeToolkit {
public:
    QCoro::Task<ProcessOutcome> runProgram(QString program, QStringList arguments, std::chrono::milliseconds limit,
                                           qsizetype maxOutputBytes = kDefaultOutputLimit,
                                           std::shared_ptr<SignalGate> stop = {}) override;
    std::optional<QString> findExecutable(const QString &name) override;
    QCoro::Task<bool> tcpConnect(QString host, quint16 port, std::chrono::milliseconds timeout) override;
    QCoro::Task<HttpHeadOutcome> httpHead(QUrl url, std::chrono::milliseconds connectTimeout,
                                          std::chrono::milliseconds headTimeout) override;
    bool pathExists(const QString &path) override;
    QStringList directoryEntries(const QString &path) override;
};

} // namespace quillmark
