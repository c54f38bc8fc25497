#include "UdpRecvData.h"

#include "Server/ProcessData.h"

#include "DefaultLogger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <mutex>

namespace ZanSystem {
namespace Vantrel {

std::atomic<int> UdpRecvData::m_run{0};

namespace {

void logLine(LogLevel level, const QString& text)
{
    writeLogLine(level, QStringLiteral("datagram channel: ") + text);
}

} // namespace

std::mutex& UdpRecvData::socketLock()
{
    static std::mutex lock;
    return lock;
}

UdpRecvData::UdpRecvData(ProcessData* processThread, const PlotClientTimeouts& sessionTimeouts, int pollMs)
    : QThread(nullptr)
    , m_processThread(processThread)
    , m_sessionTimeouts(sessionTimeouts)
    , m_pollMs(pollMs)
    , m_udpSocket(new QUdpSocket)
{
    m_clock.start();
}

UdpRecvData::~UdpRecvData()
{
    qDeleteAll(m_sessions);
}

void UdpRecvData::startReceiving()
{
    m_udpSocket->moveToThread(this);
    start();
}

PlotClient* UdpRecvData::session(const QByteArray& senderKey) const
{
    std::lock_guard<std::mutex> locker(m_sessionsMutex);
    return m_sessions.value(senderKey);
}

QByteArray UdpRecvData::handleDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port)
{
    PlotDatagramHeader header;
    if (!PlotDatagramHeader::read(datagram, header))
        return QByteArray();
    // The key knows IPv4 senders only; others would share one key.
    bool isIPv4 = false;
    const quint32 ipv4 = sender.toIPv4Address(&isIPv4);
    if (!isIPv4)
        return QByteArray();
    const QByteArray key = PlotDatagramCodec::senderKey(ipv4, port);
    PlotClient* client = session(key);

    if (PlotDatagramCodec::isKeepAlive(datagram)) {
        qDebug() << "r rand" << header.token;
        if (!client && m_sessions.size() < ServerLimits::kMaxUdpSessions) {
            client = new PlotClient(m_udpSocket->socketDescriptor(), m_sessionTimeouts);
            // Freed by this object, whichever thread that is on.
            if (QCoreApplication* app = QCoreApplication::instance())
                client->moveToThread(app->thread());
            std::lock_guard<std::mutex> locker(m_sessionsMutex);
            m_sessions.insert(key, client);
        } else if (!client) {
            logLine(LogWarning, QStringLiteral("%1 senders have a session, %2 gets none")
                                    .arg(m_sessions.size())
                                    .arg(QString::fromUtf8(key)));
        }
        if (client)
            client->closeSession();
        return acknowledge(header, sender, port);
    }
    if (header.kind == PlotWire::kAckKind) {
        if (client)
            client->setAcknowledgedToken(qint32(header.token));
        qDebug() << "size: " << datagram.size();
        return QByteArray();
    }
    if (header.kind != PlotWire::kDataKind)
        return QByteArray();

    // Nothing is gathered for a sender without a session, nor beyond a full
    // queue; the chunk is not acknowledged, so its sender learns of it.
    if (!client || m_processThread->isFull())
        return QByteArray();
    QByteArray message;
    const PlotDatagramReassembler::Outcome outcome =
        m_reassembler.add(key, header, datagram.mid(PlotWire::kHeaderSize), m_clock.elapsed(), message);
    if (outcome == PlotDatagramReassembler::Refused)
        return QByteArray();
    // First, so that the acknowledgement never comes after the answer.
    const QByteArray ack = acknowledge(header, sender, port);
    if (outcome == PlotDatagramReassembler::Complete) {
        client->setUdpReply(m_udpSocket.get(), QHostAddress(ipv4).toString(), port);
        m_processThread->enqueue(client, message);
        qDebug() << "size:" << message.size();
    }
    return ack;
}

QByteArray UdpRecvData::acknowledge(const PlotDatagramHeader& header, const QHostAddress& sender, quint16 port)
{
    const QByteArray ack = PlotDatagramCodec::acknowledgement(header);
    std::lock_guard<std::mutex> locker(socketLock());
    // An unbound socket would bind itself on its first write.
    if (m_udpSocket->state() == QAbstractSocket::BoundState)
        m_udpSocket->writeDatagram(ack, sender, port);
    return ack;
}

void UdpRecvData::run()
{
    while (m_run == 1) {
        for (;;) {
            QNetworkDatagram datagram;
            {
                std::lock_guard<std::mutex> locker(socketLock());
                // An empty datagram is read and dropped too, so that it never blocks the ones behind it.
                if (m_udpSocket->state() != QAbstractSocket::BoundState || !m_udpSocket->hasPendingDatagrams())
                    break;
                datagram = m_udpSocket->receiveDatagram();
            }
            handleDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
        }
        QThread::msleep(m_pollMs);
    }
    // Back to the thread that frees it.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_udpSocket->moveToThread(app->thread());
}

} // namespace Vantrel
} // namespace ZanSystem
