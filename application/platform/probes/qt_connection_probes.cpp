#include "platform/probes/qt_connection_probes.h"

#include "base/signal_gate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>

#include <memory>

namespace quillmark {

using namespace std::chrono;

QCoro::Task<bool> QtConnectionProbes::tcpConnect(QString host, quint16 port, milliseconds timeout)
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

QCoro::Task<HttpHeadOutcome> QtConnectionProbes::httpHead(QUrl url, milliseconds connectTimeout,
                                                          milliseconds headTimeout)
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

} // namespace quillmark
