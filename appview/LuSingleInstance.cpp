#include "LuSingleInstance.h"

#include "LuLog.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

#include <unistd.h>

namespace {
// Answer of the running instance once it has the whole list.
constexpr char kTaken = 'k';
}

LuSingleInstance::LuSingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

QString LuSingleInstance::defaultName()
{
    const QString socket = QStringLiteral("dravelo-player-%1").arg(getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(socket);
    return socket;
}

bool LuSingleInstance::handOver(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_9);
        out << files;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Only an answer says the window has them; a server that dies halfway
    // leaves this start to open its own window.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    socket.getChar(&answer);
    socket.disconnectFromServer();
    qCDebug(lcApp) << "handed" << files.size() << "files to the running window";
    return answer == kTaken;
}

bool LuSingleInstance::listen()
{
    if (!m_server) {
        // No socket options: with them Qt binds elsewhere and renames the
        // socket into place, over a live instance's. The runtime folder is
        // the user's own; elsewhere the umask keeps others from writing.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    QDataStream in(socket);
                    in.setVersion(QDataStream::Qt_5_9);
                    in.startTransaction();
                    QStringList files;
                    in >> files;
                    if (!in.commitTransaction())
                        return; // the rest is still on its way
                    socket->putChar(kTaken);
                    socket->flush();
                    emit filesReceived(files);
                });
            }
        });
    }
    if (m_server->listen(m_name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
        qCWarning(lcApp) << "cannot listen for other starts:" << m_server->errorString();
        return false;
    }
    // The socket is there: a live instance answers, a crashed one's stays.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(1000)) {
        qCWarning(lcApp) << "another window already listens on" << m_name;
        return false;
    }
    qCInfo(lcApp) << "taking over the socket of a window that ended without closing it:" << m_name;
    QLocalServer::removeServer(m_name);
    if (m_server->listen(m_name))
        return true;
    qCWarning(lcApp) << "cannot listen for other starts:" << m_server->errorString();
    return false;
}
