#pragma once

#include "AbstractRequestImpl.h"

namespace ZanSystem {

class ZmqSocket;

// The share service's frames over a ZeroMQ request socket.
class ZmqRequestImpl : public AbstractRequestImpl
{
    Q_OBJECT
public:
    ZmqRequestImpl();
    ~ZmqRequestImpl() override;

    bool isConnected() override;
    // Throw ZmqException on a ZeroMQ error.
    QByteArray connectToHost(const char* host, const char* port) override;
    QByteArray disconnectFromHost() override;
    // The reply's parts each followed by ","; "_err://zan/" and the reason
    // when the request was not sent or no reply came.
    QByteArray sendRequest(const QList<QByteArray>& packets) override;

    // The send and receive time limit, in ms.
    void setTimeout(int msec);

private:
    QByteArray endpoint() const;

    ZmqSocket* m_socket;
};

} // namespace ZanSystem
