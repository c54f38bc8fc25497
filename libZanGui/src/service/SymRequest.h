#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <string>

namespace ZanSystem {

class AbstractRequestImpl;

// The share service's view of its transport.
class SymRequest : public QObject
{
    Q_OBJECT
public:
    enum RequestType { Tcp = 1, Zmq = 2 };

    explicit SymRequest(RequestType type);
    ~SymRequest() override;

    QByteArray connectTo(const char* host, const char* port);
    QByteArray disconnectTo();
    QByteArray sendRequest(const QList<QByteArray>& packets);
    bool isConnected() const;
    AbstractRequestImpl* impl() const;

    // The text between the first `begin` and the next `end`; empty when
    // either is missing.
    static std::string GetMidData(const std::string& source, const std::string& begin, const std::string& end);

private:
    AbstractRequestImpl* m_impl;
};

} // namespace ZanSystem
