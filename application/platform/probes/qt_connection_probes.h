#pragma once

#include "platform/probes/connection_probes.h"

namespace quillmark {

// The probes' TCP connections and HTTP requests over QTcpSocket and
// QNetworkAccessManager (in the network module).
class QtConnectionProbes : public ConnectionProbes {
public:
    QCoro::Task<bool> tcpConnect(QString host, quint16 port, std::chrono::milliseconds timeout) override;
    QCoro::Task<HttpHeadOutcome> httpHead(QUrl url, std::chrono::milliseconds connectTimeout,
                                          std::chrono::milliseconds headTimeout) override;
};

} // namespace quillmark
