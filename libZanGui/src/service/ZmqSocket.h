#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <zmq.h>

#include <cstddef>

class QSocketNotifier;

namespace ZanSystem {

typedef zmq_msg_t ZmqMessage;

// One ZeroMQ socket of the process-wide context, used by one thread.
class ZmqSocket : public QObject
{
    Q_OBJECT
public:
    ZmqSocket(int type, QObject* parent);
    ~ZmqSocket() override;

    bool getOpt(int option, void* value, size_t* size);
    bool setOpt(int option, const void* value, size_t size);
    void setIdentity(const QByteArray& id);
    QByteArray identity();
    void setLinger(int msec);
    int linger();
    void subscribe(const QByteArray& prefix);
    void unsubscribe(const QByteArray& prefix);

    void bind(const char* endpoint);
    void connectTo(const char* endpoint);
    void disconnectTo(const char* endpoint);

    // False when the send time-out passed.
    bool send(ZmqMessage& message, int flags);
    bool send(const QByteArray& data, int flags);
    // All parts as one message; false at the first part that was not sent,
    // and false after an error (see lastError).
    bool send(const QList<QByteArray>& parts);
    // False when the receive time-out passed; else whether `option` reads not 0.
    bool receive(ZmqMessage* message, int option);
    // Each part followed by ","; empty with lastError set when nothing came.
    QByteArray receive();
    bool waitForReadyRead(int count);

    // Why the last multi-part send or receive failed; empty after success.
    QByteArray lastError() const;

signals:
    void readyRead();
    void readyWrite();

protected slots:
    void activity();

private:
    void* m_socket;
    QSocketNotifier* m_notifier;
    QByteArray m_lastError;
};

} // namespace ZanSystem
