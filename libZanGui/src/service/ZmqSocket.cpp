/*
 * Wraps a ZeroMQ socket for blocking, time-limited message exchange and for Qt's event loop. The
 * constructor opens it in the shared ZmqContext, sets its limits and has a QSocketNotifier call
 * activity(), which turns ZeroMQ's event flags into signals. Low-level calls throw ZmqException,
 * except that a time-out makes send and receive return false. The list send and the argument-less
 * receive catch or avoid exceptions and leave the reason in m_lastError, which both clear at the
 * start.
 */
#include "ZmqSocket.h"

#include "ShareServiceConstants.h"
#include "ZmqContext.h"
#include "ZmqException.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

namespace ZanSystem {

namespace {

const int kIdentityMax = 256; // bytes ZeroMQ allows for an identity

QByteArray timedOutText()
{
    return QCoreApplication::translate("ZanSystem::ZmqSocket", "The share server did not answer in time").toUtf8();
}

QByteArray tooLargeText()
{
    return QCoreApplication::translate("ZanSystem::ZmqSocket", "The share server's reply is too large").toUtf8();
}

} // namespace

ZmqSocket::ZmqSocket(int type, QObject* parent)
    : QObject(parent)
    , m_socket(nullptr)
    , m_notifier(nullptr)
{
    // One I/O thread, and a linger of 0: messages still unsent when a socket closes are discarded,
    // so shutting down does not wait for an absent peer.
    if (!ZmqContext::self_)
        ZmqContext::self_ = new ZmqContext(1, 0);
    m_socket = zmq_socket(ZmqContext::self_->context(), type);
    if (!m_socket)
        throw ZmqException();
    setLinger(ZmqContext::self_->linger());

#ifdef _WIN32
    SOCKET fd = 0;
#else
    int fd = 0;
#endif
    size_t size = sizeof fd;
    getOpt(ZMQ_FD, &fd, &size);
    // ZeroMQ's descriptor only tells that the socket's state may have changed, not that a message
    // can be read, so activity() has to ask for ZMQ_EVENTS.
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ZmqSocket::activity);

    // These limits make blocking calls fail with EAGAIN, which the send and receive methods take
    // as a time-out.
    const int timeout = ShareService::kZmqTimeout;
    setOpt(ZMQ_SNDTIMEO, &timeout, sizeof timeout);
    setOpt(ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    // ZeroMQ drops a peer whose message would pass the cap before allocating it.
    const int64_t maxMessage = ShareService::kMaxReplySize;
    setOpt(ZMQ_MAXMSGSIZE, &maxMessage, sizeof maxMessage);
}

ZmqSocket::~ZmqSocket()
{
    // The notifier watches a descriptor that belongs to the ZeroMQ socket, so it goes before the
    // socket is closed.
    delete m_notifier;
    zmq_close(m_socket);
}

bool ZmqSocket::getOpt(int option, void* value, size_t* size)
{
    // Failure is reported by the exception alone; the result is never false. The same holds for
    // setOpt.
    if (zmq_getsockopt(m_socket, option, value, size) != 0)
        throw ZmqException();
    return true;
}

bool ZmqSocket::setOpt(int option, const void* value, size_t size)
{
    if (zmq_setsockopt(m_socket, option, value, size) != 0)
        throw ZmqException();
    return true;
}

void ZmqSocket::setIdentity(const QByteArray& id)
{
    setOpt(ZMQ_IDENTITY, id.constData(), size_t(id.size()));
}

QByteArray ZmqSocket::identity()
{
    char id[kIdentityMax];
    // Goes in as the buffer's capacity and comes back as the identity's length, so zero bytes
    // inside it survive.
    size_t size = sizeof id;
    getOpt(ZMQ_IDENTITY, id, &size);
    return QByteArray(id, int(size));
}

void ZmqSocket::setLinger(int msec)
{
    setOpt(ZMQ_LINGER, &msec, sizeof msec);
}

int ZmqSocket::linger()
{
    int msec = 0;
    size_t size = sizeof msec;
    getOpt(ZMQ_LINGER, &msec, &size);
    return msec;
}

void ZmqSocket::subscribe(const QByteArray& prefix)
{
    setOpt(ZMQ_SUBSCRIBE, prefix.constData(), size_t(prefix.size()));
}

void ZmqSocket::unsubscribe(const QByteArray& prefix)
{
    setOpt(ZMQ_UNSUBSCRIBE, prefix.constData(), size_t(prefix.size()));
}

void ZmqSocket::bind(const char* endpoint)
{
    if (zmq_bind(m_socket, endpoint) != 0)
        throw ZmqException();
}

void ZmqSocket::connectTo(const char* endpoint)
{
    if (zmq_connect(m_socket, endpoint) != 0)
        throw ZmqException();
}

void ZmqSocket::disconnectTo(const char* endpoint)
{
    if (zmq_disconnect(m_socket, endpoint) != 0)
        throw ZmqException();
}

bool ZmqSocket::send(ZmqMessage& message, int flags)
{
    // On success ZeroMQ takes over the content and leaves the message empty; on failure the
    // content stays with the caller, who must still close it.
    if (zmq_sendmsg(m_socket, &message, flags) >= 0)
        return true;
    if (zmq_errno() == EAGAIN)
        return false;
    throw ZmqException();
}

bool ZmqSocket::send(const QByteArray& data, int flags)
{
    ZmqMessage message;
    if (zmq_msg_init_size(&message, size_t(data.size())) != 0)
        throw ZmqException();
    if (!data.isEmpty())
        std::memcpy(zmq_msg_data(&message), data.constData(), size_t(data.size()));
    bool sent = false;
    try {
        sent = send(message, flags);
    } catch (...) {
        // The message has not been taken over when send throws, so its buffer is released here
        // before the exception goes on.
        zmq_msg_close(&message);
        throw;
    }
    zmq_msg_close(&message);
    return sent;
}

bool ZmqSocket::send(const QList<QByteArray>& parts)
{
    m_lastError.clear();
    try {
        // All parts but the last carry ZMQ_SNDMORE: three parts go out with SNDMORE, SNDMORE and
        // 0. An empty list sends nothing and counts as success.
        for (int i = 0; i < parts.size(); ++i) {
            if (!send(parts.at(i), i + 1 < parts.size() ? ZMQ_SNDMORE : 0)) {
                m_lastError = timedOutText();
                return false;
            }
        }
    } catch (const ZmqException& e) {
        qDebug() << e.what();
        m_lastError = e.what();
        return false;
    }
    return true;
}

bool ZmqSocket::receive(ZmqMessage* message, int option)
{
    if (zmq_msg_recv(message, m_socket, 0) < 0) {
        if (zmq_errno() == EAGAIN)
            return false;
        throw ZmqException();
    }
    // The value is read into an int, so option must name an int option, such as ZMQ_RCVMORE.
    int more = 0;
    size_t size = sizeof more;
    getOpt(option, &more, &size);
    return more != 0;
}

QByteArray ZmqSocket::receive()
{
    // The parts "ab" and "c" give "ab,c,", and a single empty part gives ",", which keeps it apart
    // from a failure's empty result.
    m_lastError.clear();
    QByteArray result;
    bool more = true;
    while (more) {
        ZmqMessage message;
        zmq_msg_init(&message);
        if (zmq_msg_recv(&message, m_socket, 0) < 0) {
            const int err = zmq_errno();
            zmq_msg_close(&message);
            // No reply is a failure of its own, not an empty part.
            if (err == EAGAIN) {
                m_lastError = timedOutText();
            } else {
                qDebug() << zmq_strerror(err);
                m_lastError = zmq_strerror(err);
            }
            return result;
        }
        // Asked while the message is still open, because the flag belongs to it.
        more = zmq_msg_more(&message) != 0;
        // Parts that pass the cap together are read to the end and dropped,
        // so that the socket can send again.
        if (m_lastError.isEmpty()
            && quint64(result.size()) + zmq_msg_size(&message) + 1 > ShareService::kMaxReplySize) {
            // The 1 in the sum is the comma still to be added: 10 bytes held and a part of 4 are
            // compared as 15. Once this error is set, later parts are neither measured nor kept.
            m_lastError = tooLargeText();
            result.clear();
        }
        if (m_lastError.isEmpty()) {
            result.append(static_cast<const char*>(zmq_msg_data(&message)), int(zmq_msg_size(&message)));
            result.append(',');
        }
        zmq_msg_close(&message);
    }
    return m_lastError.isEmpty() ? result : QByteArray();
}

bool ZmqSocket::waitForReadyRead(int count)
{
    try {
        // zmq_sleep counts in seconds, so a count of 2 means three checks, each followed by a
        // second's pause when nothing is there. A count of 0 checks once and still pauses.
        for (int i = 0; i <= count; ++i) {
            int events = 0;
            size_t size = sizeof events;
            getOpt(ZMQ_EVENTS, &events, &size);
            if (events & ZMQ_POLLIN)
                return true;
            zmq_sleep(1);
        }
    } catch (const ZmqException& e) {
        qDebug() << e.what();
    }
    return false;
}

QByteArray ZmqSocket::lastError() const
{
    return m_lastError;
}

void ZmqSocket::activity()
{
    int events = 0;
    size_t size = sizeof events;
    // Calls ZeroMQ directly, not through getOpt, so that no exception leaves a slot run by the
    // event loop.
    if (zmq_getsockopt(m_socket, ZMQ_EVENTS, &events, &size) != 0)
        return;
    if (events & ZMQ_POLLIN)
        emit readyRead();
    // Uses the flags read above, before the readyRead slots ran; one call may emit both signals.
    if (events & ZMQ_POLLOUT)
        emit readyWrite();
}

} // namespace ZanSystem
