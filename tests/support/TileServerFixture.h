/*
 * Serves tiles over plain HTTP from a QTcpServer bound to the loopback address. Each accepted
 * socket gets its own heap buffer that collects bytes until a blank line ends a request head.
 * Every complete head is recorded in m_requests and answered at once, so several requests on one
 * kept-alive connection are answered in order; request bodies are never read. Call listen() before
 * urlTemplate(), and read the counters afterwards.
 */
#pragma once

// A tile provider on this machine: answers every GET with a plain 256 x 256
// PNG tile of kColor and the cache headers it is given, 304 to a request
// that names the tile's ETag; counts the requests and keeps what they said.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class TileServerFixture : public QObject
{
public:
    static inline const QColor kColor{0xd0, 0x20, 0x30};

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    void close() { m_server.close(); }
    QString urlTemplate() const
    {
        // The port is known only once listen() has succeeded; before that QTcpServer reports 0.
        return QStringLiteral("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png").arg(m_server.serverPort());
    }
    // Headers sent with each tile (besides the ETag and length).
    void setCacheHeaders(const QByteArray &headers) { m_cacheHeaders = headers; }
    int requests() const { return m_requests.size(); }
    int notModified() const { return m_notModified; }
    QList<QByteArray> userAgents() const
    {
        QList<QByteArray> agents;
        for (const QByteArray &r : m_requests)
            agents.append(header(r, "user-agent"));
        return agents;
    }
    QList<QByteArray> paths() const
    {
        QList<QByteArray> list;
        for (const QByteArray &r : m_requests)
            list.append(r.split(' ').value(1));
        return list;
    }

    TileServerFixture()
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(kColor);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto *pending = new QByteArray;
                // The buffer lives as long as the connection: it is freed, and the socket is
                // scheduled for deletion, when the peer disconnects.
                connect(socket, &QTcpSocket::disconnected, socket, [socket, pending] {
                    delete pending;
                    socket->deleteLater();
                });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
                    pending->append(socket->readAll());
                    int end;
                    // One read may hold several heads, or only part of one. Each full head is cut
                    // off together with its blank line and answered, and an unfinished tail waits
                    // for the next readyRead.
                    while ((end = pending->indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray request = pending->left(end);
                        pending->remove(0, end + 4);
                        answer(socket, request);
                    }
                });
            }
        });
    }

private:
    static QByteArray header(const QByteArray &request, const QByteArray &name)
    {
        for (const QByteArray &line : request.split('\n')) {
            const int colon = line.indexOf(':');
            // Lines are split on LF alone, so trimming drops the CR. The name argument must
            // already be lower case to match.
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }

    void answer(QTcpSocket *socket, const QByteArray &request)
    {
        m_requests.append(request);
        const QByteArray etag = "\"tile-1\"";
        // One fixed ETag stands for every tile, so any request that names it gets 304, whatever
        // path it asks for.
        if (header(request, "if-none-match") == etag) {
            ++m_notModified;
            socket->write("HTTP/1.1 304 Not Modified\r\nETag: " + etag + "\r\n" + m_cacheHeaders
                          + "Content-Length: 0\r\n\r\n");
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nETag: " + etag + "\r\n" + m_cacheHeaders
                      + "Content-Length: " + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
    }

    QTcpServer m_server;
    QByteArray m_png;
    QByteArray m_cacheHeaders = "Cache-Control: max-age=3600\r\n";
    QList<QByteArray> m_requests;
    int m_notModified = 0;
};
