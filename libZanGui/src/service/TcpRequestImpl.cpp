/*
 * Talks to a server over one TCP connection in length-prefixed reply frames, running boost.asio in
 * the calling thread. Connects, writes and reads go through runStep, which sets the deadline,
 * starts the asynchronous operation and runs the io_context until its handler has fired. The
 * constructor arms checkDeadline, which keeps one timer wait pending and closes the socket on
 * expiry, so that the stuck operation completes with an error. connectToHost must succeed,
 * greeting included, before sendRequest can write packets and read the reply. Both report failure
 * as bytes carrying ShareService::kErrorMarker.
 */
#include "TcpRequestImpl.h"

#include "ShareServiceConstants.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtEndian>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <cerrno>
#include <exception>

#include <sys/socket.h>

namespace ZanSystem {

namespace {

const char kSourceFile[] = "src/service/TcpRequestImpl";

void logFailure(const char* what, int line)
{
    qDebug().noquote() << __DATE__ << __TIME__ << "Error:" << what
                       << QStringLiteral("%1\t%2").arg(QLatin1String(kSourceFile)).arg(line);
}

QByteArray messageOf(const boost::system::error_code& ec)
{
    return QByteArray::fromStdString(ec.message());
}

QByteArray translated(const char* text)
{
    return QCoreApplication::translate("ZanSystem::TcpRequestImpl", text).toUtf8();
}

} // namespace

TcpRequestImpl::TcpRequestImpl()
    : m_socket(m_ioService)
    , m_deadline(m_ioService)
    , m_timeout(ShareService::kTcpStepTimeout)
{
    // The largest time point means that no step is being timed. It has to be set before
    // checkDeadline looks at the expiry and starts the first wait.
    m_deadline.expires_at(boost::asio::steady_timer::time_point::max());
    checkDeadline();
}

TcpRequestImpl::~TcpRequestImpl()
{
    // Nothing runs the context after this, so the handler of the cancelled wait, which holds this
    // object's pointer, is dropped without being called.
    boost::system::error_code ignored;
    m_deadline.cancel(ignored);
    m_socket.close(ignored);
    m_ioService.stop();
}

void TcpRequestImpl::setTimeout(int msec)
{
    // Takes effect with the next runStep; a deadline already set is not moved.
    m_timeout = std::chrono::milliseconds(msec);
}

bool TcpRequestImpl::isConnected()
{
    if (!m_socket.is_open())
        return false;
    // A server that closed or reset the link between two requests leaves
    // an end of file (or an error) waiting: the socket is dead, not idle.
    char byte = 0;
    // MSG_PEEK leaves the byte in the stream for the next frame, and MSG_DONTWAIT keeps the probe
    // from blocking. A result of 1 means unread data, 0 that the peer closed, and -1 with EAGAIN
    // an idle but live link.
    const ssize_t n = ::recv(m_socket.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        boost::system::error_code ignored;
        m_socket.close(ignored);
        return false;
    }
    return true;
}

void TcpRequestImpl::checkDeadline()
{
    // A wait also ends when runStep moves the expiry, so the clock decides, not the handler's
    // error code. Closing the socket aborts the pending operation, whose handler then ends the
    // loop in runStep. The expiry goes back to the maximum, or the new wait would fire again at
    // once.
    if (m_deadline.expiry() <= boost::asio::steady_timer::clock_type::now()) {
        boost::system::error_code ignored;
        m_socket.close(ignored);
        m_deadline.expires_at(boost::asio::steady_timer::time_point::max());
    }
    // Also a cancelled wait re-arms: the deadline was only moved.
    m_deadline.async_wait([this](const boost::system::error_code&) { checkDeadline(); });
}

boost::system::error_code TcpRequestImpl::runStep(const std::function<void(boost::system::error_code*)>& start)
{
    m_deadline.expires_after(m_timeout);
    // would_block marks a step still under way; the handler that start() installs overwrites it.
    // That handler writes through a pointer to this local, so the loop must not be left before it
    // has run. One run_one() may serve the deadline's handler instead, hence the repeated test.
    boost::system::error_code ec = boost::asio::error::would_block;
    start(&ec);
    while (ec == boost::asio::error::would_block) {
        // A context that ran out of work is stopped, and run_one() then returns at once until it
        // is restarted.
        if (m_ioService.stopped())
            m_ioService.restart();
        m_ioService.run_one();
    }
    m_deadline.expires_at(boost::asio::steady_timer::time_point::max());
    // After a failed step the stream cannot be followed: the next request
    // connects afresh.
    if (ec) {
        boost::system::error_code ignored;
        m_socket.close(ignored);
    }
    return ec;
}

QByteArray TcpRequestImpl::connectToHost(const char* host, const char* port)
{
    QByteArray result(ShareService::kErrorMarker);
    try {
        boost::system::error_code ignored;
        m_socket.close(ignored);
        boost::asio::ip::tcp::resolver resolver(m_ioService);
        boost::system::error_code resolveError;
        // Only IPv4 endpoints are asked for. The lookup is a synchronous call made before runStep
        // sets the deadline of the connect.
        const auto endpoints = resolver.resolve(boost::asio::ip::tcp::v4(), host, port,
                                                boost::asio::ip::resolver_base::address_configured, resolveError);
        if (resolveError)
            throw boost::system::system_error(resolveError, "resolve");

        const boost::system::error_code ec = runStep([&](boost::system::error_code* out) {
            boost::asio::async_connect(m_socket, endpoints,
                                       [out](const boost::system::error_code& e, const boost::asio::ip::tcp::endpoint&) {
                                           *out = e;
                                       });
        });
        // The socket is tested as well, since the deadline may have closed it. The reason given is
        // the ECANCELED text whatever ec holds.
        if (ec || !m_socket.is_open()) {
            m_socket.close(ignored);
            result += messageOf(boost::system::error_code(ECANCELED, boost::system::system_category()));
            return result;
        }
        // Without its greeting the server is not there: a failure, not a session.
        const QByteArray greeting = readResponse();
        if (greeting.contains(ShareService::kErrorMarker)) {
            m_socket.close(ignored);
            return greeting;
        }
        // Recorded only once the greeting has arrived, so a failed attempt leaves the earlier
        // values.
        m_host = host;
        m_port = port;
        return QByteArray();
    } catch (const std::exception& e) {
        logFailure(e.what(), __LINE__);
        result += e.what();
    } catch (...) {
        logFailure("", __LINE__);
    }
    return result;
}

QByteArray TcpRequestImpl::disconnectFromHost()
{
    if (m_socket.is_open()) {
        boost::system::error_code ec;
        m_socket.close(ec);
        if (ec)
            logFailure(ec.message().c_str(), __LINE__);
    }
    return QByteArray();
}

QByteArray TcpRequestImpl::sendRequest(const QList<QByteArray>& packets)
{
    QByteArray result(ShareService::kErrorMarker);
    // No packets means no request: the bare marker comes back without a reason.
    if (packets.isEmpty())
        return result;
    try {
        // Each packet is a step with its own time limit: three packets and a reply with a body
        // make five steps, counting the length and the body as one each.
        for (const QByteArray& packet : packets) {
            const boost::system::error_code ec = runStep([&](boost::system::error_code* out) {
                boost::asio::async_write(m_socket, boost::asio::buffer(packet.constData(), std::size_t(packet.size())),
                                         [out](const boost::system::error_code& e, std::size_t) { *out = e; });
            });
            // The server cannot make sense of what follows a lost packet.
            if (ec)
                return result + messageOf(ec);
        }
        return readResponse();
    } catch (const std::exception& e) {
        logFailure(e.what(), __LINE__);
        result += e.what();
    } catch (...) {
        logFailure("", __LINE__);
    }
    return result;
}

boost::system::error_code TcpRequestImpl::readExactly(void* data, std::size_t size)
{
    // async_read completes when the buffer is full or on an error, so a stream that ends early is
    // reported as a failure, not as a short read.
    return runStep([&](boost::system::error_code* out) {
        boost::asio::async_read(m_socket, boost::asio::buffer(data, size),
                                [out](const boost::system::error_code& e, std::size_t) { *out = e; });
    });
}

bool TcpRequestImpl::readLength(quint32* length, QByteArray* error)
{
    // The length is big-endian: the bytes 00 00 01 02 give 258. After a failed read *length keeps
    // its value.
    uchar head[4];
    const boost::system::error_code ec = readExactly(head, sizeof head);
    if (ec) {
        *error = messageOf(ec);
        return false;
    }
    *length = qFromBigEndian<quint32>(head);
    return true;
}

quint32 TcpRequestImpl::available()
{
    // This takes the four length bytes out of the stream; what follows there is the frame's body.
    quint32 length = 0;
    QByteArray error;
    return readLength(&length, &error) ? length : 0;
}

QByteArray TcpRequestImpl::readResponse()
{
    const QByteArray marker(ShareService::kErrorMarker);
    try {
        quint32 length = 0;
        QByteArray error;
        if (!readLength(&length, &error))
            return marker + error;
        if (length == 0)
            return QByteArray();
        // Tested before the conversion to int and the allocation, so the peer's number alone
        // cannot make either go wrong; a length equal to the cap is still read.
        if (length > ShareService::kMaxReplySize) {
            // The stream cannot be followed past a frame we will not read.
            boost::system::error_code ignored;
            m_socket.close(ignored);
            return marker + translated("reply too large");
        }
        QByteArray body(int(length), Qt::Uninitialized);
        const boost::system::error_code ec = readExactly(body.data(), std::size_t(body.size()));
        if (ec)
            return marker + messageOf(ec);
        return body;
    } catch (const std::exception& e) {
        logFailure(e.what(), __LINE__);
        return marker + e.what();
    }
}

} // namespace ZanSystem
