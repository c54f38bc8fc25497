#pragma once

#include "plotwire/PlotWire.h"

#include "TestSupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <mutex>

// The far end of the datagram channel on the test's thread: a loopback
// socket that sends and waits for what comes back.
class UdpPeer
{
public:
    bool bind() { return m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return m_socket.localPort(); }
    QByteArray key() const
    {
        return ZanSystem::Vantrel::PlotDatagramCodec::senderKey(QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
                                                                  port());
    }
    void send(const QByteArray& datagram, quint16 to)
    {
        m_socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), to);
    }
    // The next datagram that arrives, empty after the time-out.
    QByteArray receive(int timeoutMs = 5000)
    {
        if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(timeoutMs))
            return QByteArray();
        return m_socket.receiveDatagram().data();
    }
    // Everything already delivered.
    QList<QByteArray> drain()
    {
        QList<QByteArray> datagrams;
        while (m_socket.hasPendingDatagrams())
            datagrams << m_socket.receiveDatagram().data();
        return datagrams;
    }

private:
    QUdpSocket m_socket;
};

// A far end on a thread of its own, for sends that block the test's
// thread: records every data chunk and acknowledges it at once.
class AckingUdpPeer : public QThread
{
public:
    ~AckingUdpPeer() override
    {
        m_stop = true;
        wait();
    }
    quint16 waitForPort()
    {
        ZanTest::waitFor([this] { return m_port != 0; });
        return m_port;
    }
    QByteArray key() const
    {
        return ZanSystem::Vantrel::PlotDatagramCodec::senderKey(QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
                                                                  m_port);
    }
    // Sent from the peer's own socket at its next look.
    void post(const QByteArray& datagram, quint16 to)
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_outbox << qMakePair(datagram, to);
    }
    QList<QByteArray> takeChunks()
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        QList<QByteArray> chunks;
        chunks.swap(m_chunks);
        return chunks;
    }

protected:
    void run() override
    {
        namespace Wire = ZanSystem::Vantrel;
        QUdpSocket socket;
        if (!socket.bind(QHostAddress(QHostAddress::LocalHost), 0))
            return;
        m_port = socket.localPort();
        while (!m_stop) {
            QList<QPair<QByteArray, quint16>> outbox;
            {
                std::lock_guard<std::mutex> locker(m_mutex);
                outbox.swap(m_outbox);
            }
            for (const auto& datagram : outbox)
                socket.writeDatagram(datagram.first, QHostAddress(QHostAddress::LocalHost), datagram.second);
            if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(5))
                continue;
            const QNetworkDatagram datagram = socket.receiveDatagram();
            Wire::PlotDatagramHeader header;
            if (!Wire::PlotDatagramHeader::read(datagram.data(), header) || header.kind != Wire::PlotWire::kDataKind)
                continue;
            {
                std::lock_guard<std::mutex> locker(m_mutex);
                m_chunks << datagram.data();
            }
            socket.writeDatagram(Wire::PlotDatagramCodec::acknowledgement(header), datagram.senderAddress(),
                                 quint16(datagram.senderPort()));
        }
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    // Not a QMutex: the thread checker sees this one.
    std::mutex m_mutex;
    QList<QPair<QByteArray, quint16>> m_outbox;
    QList<QByteArray> m_chunks;
};
