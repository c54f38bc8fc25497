#pragma once

#include "plotwire/PlotWire.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ZanSystem {
namespace Plot {

// The client end of the service's datagram channel: one receiver for the
// process, started by the first network client and stopped at quit. Its
// socket is made in its own thread and never bound, so in practice it
// stays idle; what it would receive is taken only from the service.
class UdpRecvData : public QThread
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100; // ms between looks at the stop flag

    static UdpRecvData* instance();
    // Starts the receiver once; later calls do nothing.
    static void startOnce();
    // Only for test programs that run several first uses in one process:
    // stops the receiver and forgets what it received, so that the next
    // startOnce() starts it again.
    static void resetForTests();

    // Datagrams are taken only from this address (the service last connected to).
    void setServiceAddress(const QHostAddress& address);
    // One received datagram: the acknowledgement to send back, or nothing.
    QByteArray handleDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port, qint64 nowMs);

    QByteArray lastMessage() const;
    void clearLastMessage();
    qint32 lastToken() const { return m_token; }

public slots:
    // Ends the receive loop within one poll and waits for the thread.
    void stop();

protected:
    void run() override;

private:
    UdpRecvData();

    // Guards the message, its sender and the service address; standard
    // rather than Qt's, so that thread checkers see it.
    mutable std::mutex m_mutex;
    QByteArray m_lastMessage;
    QString m_lastSender;
    quint16 m_lastPort = 0;
    QHostAddress m_service;
    Vantrel::PlotDatagramReassembler m_reassembler; // receiver thread only
    std::atomic<qint32> m_token{-1}; // -1 until started
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stop = false; // under m_stopMutex
};

} // namespace Plot
} // namespace ZanSystem
