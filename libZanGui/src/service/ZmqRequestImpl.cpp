#include "ZmqRequestImpl.h"

#include "ShareServiceConstants.h"
#include "ZmqSocket.h"

#include <QString>

namespace ZanSystem {

ZmqRequestImpl::ZmqRequestImpl()
    : m_socket(new ZmqSocket(ZMQ_REQ, nullptr))
{
    // A strict request socket that timed out waits for its answer for ever
    // and refuses every later send. Relaxed, it may send again; correlated,
    // a late answer to the abandoned request is dropped, not taken for the
    // answer to the next one.
    const int on = 1;
    m_socket->setOpt(ZMQ_REQ_CORRELATE, &on, sizeof on);
    m_socket->setOpt(ZMQ_REQ_RELAXED, &on, sizeof on);
}

ZmqRequestImpl::~ZmqRequestImpl()
{
    delete m_socket;
}

bool ZmqRequestImpl::isConnected()
{
    return true;
}

QByteArray ZmqRequestImpl::endpoint() const
{
    return QStringLiteral("tcp://%1:%2")
        .arg(QString::fromLatin1(m_host.c_str()), QString::fromLatin1(m_port.c_str()))
        .toLatin1();
}

QByteArray ZmqRequestImpl::connectToHost(const char* host, const char* port)
{
    m_host = host;
    m_port = port;
    m_socket->connectTo(endpoint().constData());
    return QByteArray();
}

QByteArray ZmqRequestImpl::disconnectFromHost()
{
    if (!m_host.empty())
        m_socket->disconnectTo(endpoint().constData());
    return QByteArray();
}

QByteArray ZmqRequestImpl::sendRequest(const QList<QByteArray>& packets)
{
    const QByteArray marker(ShareService::kErrorMarker);
    if (!m_socket->send(packets))
        return marker + m_socket->lastError();
    const QByteArray reply = m_socket->receive();
    if (!m_socket->lastError().isEmpty())
        return marker + m_socket->lastError();
    return reply;
}

void ZmqRequestImpl::setTimeout(int msec)
{
    m_socket->setOpt(ZMQ_SNDTIMEO, &msec, sizeof msec);
    m_socket->setOpt(ZMQ_RCVTIMEO, &msec, sizeof msec);
}

} // namespace ZanSystem
