#pragma once

#include "Server/RequestBudget.h"
#include "Server/ServerLimits.h"

#include "PlotClientInfo.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

class QElapsedTimer;
class QTcpSocket;
class QUdpSocket;

namespace ZanSystem {
namespace Vantrel {

class PlotFrameBuffer;

// How long a session waits, in ms; tests shorten them.
struct PlotClientTimeouts
{
    int readMs = ServerLimits::kReadWaitMs;
    int writeMs = ServerLimits::kWriteWaitMs;
    int disconnectMs = ServerLimits::kDisconnectWaitMs;
    int udpAckMs = ServerLimits::kUdpAckWaitMs;
    int sessionlessMs = ServerLimits::kSessionlessWaitMs;
};

// Where a session's answers to datagram messages go.
struct PlotClientUdpReply
{
    QUdpSocket* socket = nullptr;
    QString address;
    quint16 port = 0;
};

// One workstation's connection to the plot-job service, served on a thread
// of its own: reads a request, answers it, and so on until the connection
// ends or the service stops it.
class PlotClient : public QThread
{
    Q_OBJECT
public:
    typedef PlotClientTimeouts Timeouts;

    explicit PlotClient(qintptr socketDescriptor, const PlotClientTimeouts& timeouts = PlotClientTimeouts());
    ~PlotClient() override;

    // Null for the connection's thread body. Otherwise `data` holds one
    // message, which is handled at once; it is replaced by the answer frames.
    void process(QByteArray* data);
    // Asks the thread to end; it looks at the flag between waits.
    void disconnectFromHost();

    PlotClientInfo info() const;
    bool isSessionInited() const { return m_sessionInited; }

    void sendRespond(const QString& code, const QString& payload);
    void handleInitSession(const QString& payload);
    void handleQueryDeviceList(const QString& payload);
    void handleAddPlotJob(const QString& payload);
    void handleUnknown(const QString& command, const QString& payload);

    // Datagram channel. Sends `size` bytes in acknowledged chunks: 0 once
    // every chunk was acknowledged (or there was nothing to send), -1 when a
    // chunk stayed unacknowledged after its last sending.
    int sendUdpData(QUdpSocket* socket, const char* data, int size, const QString& address, quint16 port);
    // Waits up to `timeoutMs` in rounds; the kind kAckWait ends early once
    // the acknowledged token equals `*token`. Returns 0.
    int waitForSingleObject(int kind, int timeoutMs, const qint32* token);
    static constexpr int kAckWait = 2;

    void setUdpReply(QUdpSocket* socket, const QString& address, quint16 port);
    PlotClientUdpReply udpReply() const;
    void setAcknowledgedToken(qint32 token) { m_ackToken = token; }
    qint32 acknowledgedToken() const { return m_ackToken; }
    // A keep-alive starts the peer over: it must open its session again.
    void closeSession() { m_sessionInited = false; }

signals:
    void disconnectedFromHost();
    void infoChanged();

protected:
    void run() override;

private:
    enum class Gathered { Message, Nothing, TooLarge, OverBudget, NoSession, Stopped };
    // `sinceConnected` runs from the connection's start.
    Gathered gatherRequest(PlotFrameBuffer& frame, RequestBudget::Share& share, const QElapsedTimer& sinceConnected);
    // The bytes one request may take: far fewer before the session is open.
    qint64 requestLimit() const;
    void logClosing(Gathered why, const PlotFrameBuffer& frame);
    void handleMessage(const PlotFrameBuffer& frame);

    std::atomic<bool> m_sessionInited{false};
    PlotClientInfo m_clientInfo;
    mutable std::mutex m_infoMutex;
    std::atomic<bool> m_stop{false};
    qintptr m_socketDescriptor;
    QTcpSocket* m_socket = nullptr;
    QByteArray* m_replies = nullptr; // answers of a message given to process()
    Timeouts m_timeouts;
    PlotClientUdpReply m_udpReply; // under m_infoMutex
    std::atomic<qint32> m_ackToken{0};
};

} // namespace Vantrel
} // namespace ZanSystem
