/*
 * Passes each transport call to one implementation, chosen once by the constructor: ZeroMQ for
 * Zmq, TCP for any other value. The object owns it, so a pointer from impl() must be neither
 * deleted nor used after this object is gone.
 */
#include "SymRequest.h"

#include "TcpRequestImpl.h"
#include "ZmqRequestImpl.h"

namespace ZanSystem {

SymRequest::SymRequest(RequestType type)
    : m_impl(type == Zmq ? static_cast<AbstractRequestImpl*>(new ZmqRequestImpl)
                         : static_cast<AbstractRequestImpl*>(new TcpRequestImpl))
{
}

SymRequest::~SymRequest()
{
    delete m_impl;
}

QByteArray SymRequest::connectTo(const char* host, const char* port)
{
    return m_impl->connectToHost(host, port);
}

QByteArray SymRequest::disconnectTo()
{
    return m_impl->disconnectFromHost();
}

QByteArray SymRequest::sendRequest(const QList<QByteArray>& packets)
{
    return m_impl->sendRequest(packets);
}

bool SymRequest::isConnected() const
{
    return m_impl->isConnected();
}

AbstractRequestImpl* SymRequest::impl() const
{
    return m_impl;
}

// With begin "{Y: " and end ",", the source "{Y: 42, }" gives from = 4 and stop = 6, hence "42".
// Adjacent markers also give an empty text, just like a missing one.
std::string SymRequest::GetMidData(const std::string& source, const std::string& begin, const std::string& end)
{
    const std::size_t start = source.find(begin);
    if (start == std::string::npos)
        return std::string();
    const std::size_t from = start + begin.size();
    const std::size_t stop = source.find(end, from);
    if (stop == std::string::npos)
        return std::string();
    return source.substr(from, stop - from);
}

} // namespace ZanSystem
