#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quillmark::test {

// A TLS server on 127.0.0.1 inside the test process that never finishes its
// handshake: to each connection it sends the head of a handshake record as
// long as TLS allows, then the record's body one byte every `paceMs`, so a
// client reading it is never silent for long and never has the whole record.
// What the client sends is read and dropped.
class TricklingTlsServer : public QObject {
public:
    explicit TricklingTlsServer(int paceMs) : m_paceMs(paceMs)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TricklingTlsServer::accept);
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("TricklingTlsServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
    }

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    // Bytes sent so far, over all connections.
    qint64 sent() const { return m_sent; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // A handshake record (22), TLS 1.2, of 16 KiB: the largest a
            // record may be, so the client waits for all of it.
            socket->write(QByteArray("\x16\x03\x03\x40\x00", 5));
            m_sent += 5;
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] {
                socket->write(QByteArray(1, '\x02'));
                ++m_sent;
            });
            timer->start(m_paceMs);
        }
    }

    const int m_paceMs;
    QTcpServer m_server;
    int m_connections = 0;
    qint64 m_sent = 0;
};

} // namespace quillmark::test
