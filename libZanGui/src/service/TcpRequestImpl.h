#pragma once

#include "AbstractRequestImpl.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <functional>

namespace ZanSystem {

// Blocking TCP transport: boost.asio driven in the caller's thread, each
// connect, write and read bounded by its own time limit.
class TcpRequestImpl : public AbstractRequestImpl
{
    Q_OBJECT
public:
    TcpRequestImpl();
    ~TcpRequestImpl() override;

    bool isConnected() override;
    QByteArray connectToHost(const char* host, const char* port) override;
    QByteArray disconnectFromHost() override;
    QByteArray sendRequest(const QList<QByteArray>& packets) override;
    // One reply frame's body, or "_err://zan/" and the reason.
    virtual QByteArray readResponse();

    // The length of the next reply frame; 0 also when it cannot be read.
    quint32 available();
    // The limit of every single step, in ms.
    void setTimeout(int msec);

private:
    bool readLength(quint32* length, QByteArray* error);
    // Runs one asynchronous step until it completes or the deadline closes the socket.
    boost::system::error_code runStep(const std::function<void(boost::system::error_code*)>& start);
    // Reads exactly `size` bytes as one step.
    boost::system::error_code readExactly(void* data, std::size_t size);
    void checkDeadline();

    boost::asio::io_context m_ioService;
    boost::asio::ip::tcp::socket m_socket;
    boost::asio::steady_timer m_deadline;
    std::chrono::milliseconds m_timeout;
};

} // namespace ZanSystem
