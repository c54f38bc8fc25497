#pragma once

#include "Server/PlotClient.h"
#include "Server/ServerLimits.h"

#include "plotwire/PlotWire.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class QUdpSocket;

namespace ZanSystem {
namespace Vantrel {

class ProcessData;

// The service end of the datagram channel: acknowledges chunks, gathers
// them per sender and queues each complete message for the sender's own
// session. The program builds it and never binds its socket or starts it.
class UdpRecvData : public QThread
{
    Q_OBJECT
public:
    // Both loops run while this is 1; 0 at program start.
    static std::atomic<int> m_run;
    // Guards every use of a channel socket, which the loops share.
    static std::mutex& socketLock();

    explicit UdpRecvData(ProcessData* processThread, const PlotClientTimeouts& sessionTimeouts = PlotClientTimeouts(),
                         int pollMs = ServerLimits::kUdpPollMs);
    ~UdpRecvData() override;

    QUdpSocket* udpSocket() const { return m_udpSocket.get(); }
    // Hands the (bound) socket to the loop's thread and starts it.
    void startReceiving();

    // One datagram from `sender`: acknowledges it (on a bound socket) and
    // returns the acknowledgement, or nothing when the datagram is dropped.
    QByteArray handleDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port);

    // The session of a sender key, null when the sender sent no keep-alive.
    PlotClient* session(const QByteArray& senderKey) const;

protected:
    void run() override;

private:
    QByteArray acknowledge(const PlotDatagramHeader& header, const QHostAddress& sender, quint16 port);

    ProcessData* m_processThread;
    PlotClientTimeouts m_sessionTimeouts;
    int m_pollMs;
    std::unique_ptr<QUdpSocket> m_udpSocket;
    // One session per sender key, owned here; the map is written by the receive loop.
    QMap<QByteArray, PlotClient*> m_sessions;
    mutable std::mutex m_sessionsMutex;
    PlotDatagramReassembler m_reassembler; // receive loop only
    QElapsedTimer m_clock;
};

} // namespace Vantrel
} // namespace ZanSystem
