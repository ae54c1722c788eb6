#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillmark::test {

// A way to a printer on 127.0.0.1 inside the test process that lets the first
// `passing` connections through at once and holds each later one, its request
// unread, until release(): a printer that answers one client at once and the
// next only when the test says (the scheduler, asking it for a new queue's
// description). It listens on 127.0.0.1 at a free port, or where it is told
// (a printer's port 631 at a loopback address of its own, for one that is
// asked there).
class HeldProxy : public QObject {
public:
    HeldProxy(quint16 target, int passing, const QHostAddress &at = QHostAddress(QHostAddress::LocalHost),
              quint16 atPort = 0)
        : m_target(target), m_passing(passing)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &HeldProxy::accept);
        if (!m_server.listen(at, atPort))
            qFatal("HeldProxy: cannot listen on %s: %s", qPrintable(at.toString()), qPrintable(m_server.errorString()));
    }

    quint16 port() const { return m_server.serverPort(); }
    QString uri() const { return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port()); }
    qsizetype held() const { return m_held.size(); }

    void release()
    {
        m_passing = -1;
        for (const QPointer<QTcpSocket> &client : std::exchange(m_held, {}))
            if (client)
                forward(client);
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            if (m_passing < 0 || m_passed < m_passing) {
                ++m_passed;
                forward(client);
            } else {
                m_held << client;
            }
        }
    }

    void forward(QTcpSocket *client)
    {
        auto *upstream = new QTcpSocket(client);
        auto pipe = [](QTcpSocket *from, QTcpSocket *to) {
            connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
            connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
        };
        connect(upstream, &QTcpSocket::connected, client, [client, upstream, pipe] {
            pipe(client, upstream);
            pipe(upstream, client);
            upstream->write(client->readAll()); // what came while it was held
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
    }

    QTcpServer m_server;
    quint16 m_target;
    int m_passing; // -1: all
    int m_passed = 0;
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace quillmark::test
