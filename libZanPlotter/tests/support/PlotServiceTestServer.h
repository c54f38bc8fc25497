#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QThread>

#include <atomic>
#include <future>
#include <mutex>

class QTcpSocket;

namespace ZanTest {

// A plot-job service for tests, on 127.0.0.1 in a thread of its own so that
// blocking clients can talk to it. It speaks the protocol from its own
// literal bytes: session rules (INIT_SESSION opens the session when the
// hash matches, requests before it get INVALID_REQUEST, unknown words the
// bare INVALID_REQUEST), the documented example device list, and scripted
// replies or silences per command word.
class PlotServiceTestServer : public QThread
{
    Q_OBJECT
public:
    static const char* const kTerminator;
    // The device list of the documented example exchange.
    static const char* const kExampleDeviceListReply;

    enum Delivery {
        Whole,       // the reply in one write
        ByteByByte,  // one byte a write, flushed
        Silent,      // never answers
        Unterminated, // the reply without terminator, then the connection closes
        Trickle       // one byte every kTrickleMs, from the server's event loop
    };
    static constexpr int kTrickleMs = 50; // ms

    PlotServiceTestServer();
    ~PlotServiceTestServer() override;

    // Listens on an ephemeral port of 127.0.0.1; false when it could not.
    bool startListening();
    quint16 port() const { return m_port; }

    // Empty (the default): every readable INIT_SESSION passes.
    void setPassword(const QString& password);
    // The whole reply text (without terminator) sent to a command word,
    // instead of what the rules answer.
    void setReply(const QString& command, const QByteArray& text);
    void setDelivery(Delivery delivery);
    // Result and job number of ADD_PLOT_JOB on an open session.
    void setJobResult(const QString& result, int serverJobRid);

    // Every request as received, terminator dropped.
    QList<QByteArray> requests() const;
    int connectionCount() const;
    // Connections the client has closed.
    int closedCount() const;
    bool waitForRequests(int count, int timeoutMs = 5000) const;

protected:
    void run() override;

private:
    void serve(QTcpSocket* socket);
    QByteArray answer(const QByteArray& request, bool& session);
    void send(QTcpSocket* socket, const QByteArray& text);

    // Standard rather than Qt's, so that thread checkers see it.
    mutable std::mutex m_mutex;
    QString m_password;
    QMap<QString, QByteArray> m_replies;
    Delivery m_delivery = Whole;
    QString m_jobResult = QStringLiteral("OK");
    int m_jobRid = 17;
    QList<QByteArray> m_requests;
    int m_connections = 0;
    int m_closed = 0;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_listening{false};
    std::promise<void> m_ready;
    // Held by the thread for the whole of run(); taken after wait(), it
    // orders the thread's end in a way thread checkers see.
    std::mutex m_runMutex;
};

} // namespace ZanTest
