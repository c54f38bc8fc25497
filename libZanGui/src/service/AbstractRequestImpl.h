#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <string>

namespace ZanSystem {

// One way of carrying the share service's frames. Every text a transport
// returns is a reply body, empty, or an error text beginning "_err://zan/".
class AbstractRequestImpl : public QObject
{
    Q_OBJECT
public:
    AbstractRequestImpl();
    ~AbstractRequestImpl() override;

    virtual bool isConnected() = 0;
    virtual QByteArray connectToHost(const char* host, const char* port) = 0;
    virtual QByteArray disconnectFromHost() = 0;
    virtual QByteArray sendRequest(const QList<QByteArray>& packets) = 0;
    virtual const char* host() const;
    virtual const char* port() const;

protected:
    std::string m_host;
    std::string m_port;
};

} // namespace ZanSystem
