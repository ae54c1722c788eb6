#pragma once

#include "platform/probes/probe_toolkit.h"

namespace quillmark {

// The probe toolkit's network half (ProbeToolkit::tcpConnect and httpHead),
// made by the network module (QtConnectionProbes): the rest of the toolkit needs
// no Qt Network.
class ConnectionProbes {
public:
    virtual ~ConnectionProbes() = default;
    virtual QCoro::Task<bool> tcpConnect(QString host, quint16 port, std::chrono::milliseconds timeout) = 0;
    virtual QCoro::Task<HttpHeadOutcome> httpHead(QUrl url, std::chrono::milliseconds connectTimeout,
                                                  std::chrono::milliseconds headTimeout) = 0;
};

} // namespace quillmark
