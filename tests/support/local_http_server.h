#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>

namespace quillmark::test {

// A small HTTP/1.1 server on 127.0.0.1 inside the test process. Each path
// answers with a fixed reply, or with a sequence of replies (the last one
// repeats); a "silent" reply accepts the request and never answers. Every
// request is recorded, headers with lower-case names.
class LocalHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        bool silent = false;
        QByteArray location; // a Location header, for redirects
        bool noLength = false; // no Content-Length: the body ends when the connection closes
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;
    };

    LocalHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("LocalHttpServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    void route(const QByteArray &path, Reply reply) { m_routes[path] = {std::move(reply)}; }
    void route(const QByteArray &path, QList<Reply> replies) { m_routes[path] = std::move(replies); }

    const QList<Request> &requests() const { return m_requests; }
    int requestCount(const QByteArray &path) const
    {
        return int(std::count_if(m_requests.begin(), m_requests.end(),
                                 [&](const Request &request) { return request.path == path; }));
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void readRequest(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        constexpr qsizetype kMaxHead = 64 * 1024;
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (buffer.size() > kMaxHead)
                socket->abort();
            return;
        }
        const Request request = parseHead(buffer.left(headEnd));
        m_buffers.remove(socket);
        m_requests << request;
        answer(socket, nextReply(request.path));
    }

    static Request parseHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request{requestLine.value(0), requestLine.value(1), {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        return request;
    }

    Reply nextReply(const QByteArray &path)
    {
        QList<Reply> &replies = m_routes[path];
        if (replies.isEmpty())
            return Reply{404, "text/plain", "no route"};
        return replies.size() > 1 ? replies.takeFirst() : replies.first();
    }

    static void answer(QTcpSocket *socket, const Reply &reply)
    {
        if (reply.silent)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        if (!reply.contentType.isEmpty())
            response += "Content-Type: " + reply.contentType + "\r\n";
        if (!reply.location.isEmpty())
            response += "Location: " + reply.location + "\r\n";
        if (!reply.noLength)
            response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        socket->write(response + reply.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, QList<Reply>> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

} // namespace quillmark::test
