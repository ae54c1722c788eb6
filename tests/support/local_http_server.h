#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace quillmark::test {

// A small HTTP/1.1 server on 127.0.0.1 inside the test process. Each path
// answers with a fixed reply, or with a sequence of replies (the last one
// repeats); a "silent" reply accepts the request and never answers; a
// streamed reply makes its body as the client takes it, and a trickling one
// sends a byte at a time without end. Every request is recorded, headers with
// lower-case names.
class LocalHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        bool silent = false;
        QByteArray location;   // a Location header, for redirects
        bool noLength = false; // no Content-Length: the body ends when the connection closes
        // Streamed: this many bytes of `body` repeated, with no length given
        // (the body ends when the connection closes), written as the client
        // reads so the server holds only a chunk at a time.
        qint64 streamBytes = 0;
        // Trickling: after the head and `lead`, one byte of `body` (over and
        // over) every so many milliseconds, until the client goes.
        int trickleMs = 0;
        QByteArray lead;
        // Announced in place of the body's own length: a body shorter than
        // this is a transfer broken off midway.
        qint64 announcedLength = 0;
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
        if (reply.streamBytes > 0 || reply.trickleMs > 0) {
            socket->write(response + "Connection: close\r\n\r\n" + reply.lead);
            const QByteArray unit = reply.body.isEmpty() ? QByteArray("x") : reply.body;
            if (reply.trickleMs > 0)
                trickle(socket, unit, reply.trickleMs);
            else
                stream(socket, unit, reply.streamBytes);
            return;
        }
        if (!reply.noLength)
            response += "Content-Length: "
                + QByteArray::number(reply.announcedLength > 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        socket->write(response + reply.body);
        socket->disconnectFromHost();
    }

    static void stream(QTcpSocket *socket, const QByteArray &unit, qint64 bytes)
    {
        static constexpr qint64 kChunk = 256 * 1024;
        QByteArray chunk;
        while (chunk.size() < kChunk)
            chunk += unit;
        chunk.truncate(kChunk);
        auto left = std::make_shared<qint64>(bytes);
        auto feed = [socket, chunk, left] {
            // Only a chunk or two waits in the socket's buffer at any time.
            while (*left > 0 && socket->bytesToWrite() < 2 * kChunk) {
                const qint64 size = std::min(*left, kChunk);
                socket->write(chunk.left(size));
                *left -= size;
            }
            if (*left == 0) {
                *left = -1;
                socket->disconnectFromHost();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    }

    static void trickle(QTcpSocket *socket, const QByteArray &unit, int intervalMs)
    {
        auto *timer = new QTimer(socket);
        auto next = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, unit, next] {
            socket->write(unit.mid(*next % unit.size(), 1));
            ++*next;
        });
        timer->start(intervalMs);
    }

    QTcpServer m_server;
    QHash<QByteArray, QList<Reply>> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

// IPP as a printer writes it: one attribute, and the head of an answer
// (version 2.0, successful, request 1) with its operation group.
inline QByteArray ippAttribute(char tag, const QByteArray &name, const QByteArray &value)
{
    auto length = [](const QByteArray &bytes) {
        return QByteArray(1, char(bytes.size() >> 8)) + QByteArray(1, char(bytes.size() & 0xff));
    };
    return QByteArray(1, tag) + length(name) + name + length(value) + value;
}

inline QByteArray ippHead()
{
    return QByteArray("\x02\x00\x00\x00\x00\x00\x00\x01\x01", 9) + ippAttribute(0x47, "attributes-charset", "utf-8")
        + ippAttribute(0x48, "attributes-natural-language", "en");
}

} // namespace quillmark::test
