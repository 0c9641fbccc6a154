/*
 * Runs a loopback QTcpServer on a port the system picks and gathers each client's bytes in a
 * per-socket buffer. Once the header block and the declared Content-Length have both arrived, it
 * parses them into a Request, appends it to requests and writes response back on that socket.
 * listen() must come first, because it connects newConnection to accept(). accept() counts sockets
 * and routes each one's readyRead to read(). Everything happens on the event loop, so a test must
 * spin it before requests fills.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

// A one-purpose HTTP server on 127.0.0.1 for the usage-record tests: it
// records every request it receives whole and answers each with the same
// canned bytes (none at all: it keeps the connection open and stays silent).
class CannedHttpServer
{
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // Read at the moment a request completes, so it must be set before the client sends.
    QByteArray response;
    QList<Request> requests;
    // Counts accepted sockets rather than requests, so a test can prove a client never connected.
    int connections = 0;

    bool listen()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
        // Port 0 lets the system choose a free port, and address() and port() read it back, so
        // they mean something only after this returns true.
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }

    static QByteArray answer(int status, const QByteArray &body, const QByteArray &reason = "OK")
    {
        // Content-Length is the body size in bytes; for example, answer(200, "{}") ends its
        // headers with Content-Length: 2.
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
            + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        // operator[] creates an empty buffer on first data, so a request split over several
        // readyRead signals accumulates here.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        // Splitting on '\n' leaves a '\r' at the end of each line, and trimmed() removes it.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing or non-numeric Content-Length reads as 0, so a bodiless request completes as
        // soon as its headers do.
        const int length = request.headers.value("content-length").toInt();
        // For example, headers ending at offset 100 with Content-Length 20 need 124 buffered
        // bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // Dropping the buffer lets a later request on the same socket start from empty.
        m_buffers.remove(socket);
        requests << request;
        if (!response.isEmpty())
            socket->write(response);
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
