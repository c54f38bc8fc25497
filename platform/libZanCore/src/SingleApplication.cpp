/*
 * Lets one instance per user and key hold a local socket and receive messages from the others. The
 * constructor probes for a holder and listens itself if none answers; a later instance sees
 * isRunning() true and hands over its text with sendMessage(). A connection carries one message,
 * and its end marks the end of the text.
 */
#include "SingleApplication.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace ZanSystem {

namespace {
constexpr int kProbeTimeout = 200;          // ms
constexpr qint64 kMaxMessageBytes = 64 * 1024;
}

QString SingleApplication::serverName(const QString& key)
{
    // The hash makes 40 hex digits of a key of any length and content; the user id keeps the
    // instances of different users apart.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("zan-single-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

SingleApplication::SingleApplication(const QString& key, bool listen, QObject* parent)
    : QObject(parent)
    , m_name(serverName(key))
{
    // isRunning() reads m_server, so it must already be null here.
    if (!listen || isRunning())
        return;
    m_server = new QLocalServer(this);
    // Has to come before listen(), which creates the socket with these rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket file left by an ended holder: nobody answers on it.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            delete m_server;
            m_server = nullptr;
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::onNewConnection);
}

SingleApplication::~SingleApplication() = default;

bool SingleApplication::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleApplication::isRunning() const
{
    // The own server would answer the probe, so a holder reports false: running means another
    // instance.
    if (isListening())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    const bool up = socket.waitForConnected(kProbeTimeout);
    // The probe sends nothing, and the holder ignores a connection without data.
    socket.abort();
    return up;
}

bool SingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    if (isListening())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message.toUtf8());
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // The socket may have closed at once, and then there is nothing to wait for.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    // True means that the bytes were sent, not that the holder has handled them.
    return written;
}

void SingleApplication::onNewConnection()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The text may arrive in pieces, so it stays in the socket's buffer until the sender
        // disconnects.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
            const QByteArray data = socket->readAll();
            socket->deleteLater();
            if (!data.isEmpty())
                emit messageReceived(QString::fromUtf8(data));
        });
        // Nothing is read before the end, so the count covers the whole message; above 65536 bytes
        // the connection is dropped.
        connect(socket, &QLocalSocket::readyRead, this, [socket]() {
            if (socket->bytesAvailable() > kMaxMessageBytes)
                socket->abort();
        });
    }
}

} // namespace ZanSystem
