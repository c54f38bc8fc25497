/*
 * Runs one background thread that polls a UDP socket, answers what the service sends and keeps the
 * last complete message for other threads to read. startOnce launches the thread; run then hands
 * what it reads to handleDatagram, which filters, reassembles and returns the bytes to send back.
 * m_mutex covers the message and the service address, while the stop flag has its own mutex and
 * condition variable, so the poll wait never holds up a reader.
 */
#include "UdpRecvData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace ZanSystem {
namespace Plot {

using Vantrel::PlotDatagramCodec;
using Vantrel::PlotDatagramHeader;
using Vantrel::PlotDatagramReassembler;
namespace PlotWire = Vantrel::PlotWire;

namespace {

void stopAtExit()
{
    UdpRecvData::instance()->stop();
}

} // namespace

UdpRecvData::UdpRecvData() = default;

UdpRecvData* UdpRecvData::instance()
{
    // Lives to process exit; stopped before the application object goes.
    static UdpRecvData* const receiver = new UdpRecvData;
    return receiver;
}

void UdpRecvData::startOnce()
{
    UdpRecvData* receiver = instance();
    qint32 notStarted = -1;
    // m_token doubles as the start gate: the one caller that swaps -1 for 0 goes on, and the
    // others return even when they race.
    if (!receiver->m_token.compare_exchange_strong(notStarted, 0))
        return;
    static std::once_flag hooked;
    // Hooked once per process, although resetForTests lets this point be reached again. The post
    // routine covers an application object destroyed without aboutToQuit having been emitted.
    std::call_once(hooked, [receiver] {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, receiver, &UdpRecvData::stop, Qt::DirectConnection);
            qAddPostRoutine(stopAtExit);
        }
    });
    receiver->start(QThread::InheritPriority);
}

void UdpRecvData::resetForTests()
{
    UdpRecvData* receiver = instance();
    receiver->stop();
    {
        std::lock_guard<std::mutex> lock(receiver->m_stopMutex);
        // Left true, the flag would end the next run at its first wait.
        receiver->m_stop = false;
    }
    {
        std::lock_guard<std::mutex> lock(receiver->m_mutex);
        receiver->m_lastMessage.clear();
        receiver->m_lastSender.clear();
        receiver->m_lastPort = 0;
        receiver->m_service.clear();
    }
    // The reassembler has no lock, so it is replaced after stop has waited for the thread that
    // uses it. The token comes last because -1 reopens startOnce.
    receiver->m_reassembler = PlotDatagramReassembler();
    receiver->m_token = -1;
}

void UdpRecvData::stop()
{
    if (!isRunning())
        return;
    {
        // Set under the mutex, so that the receiver cannot test the flag, miss the notification
        // and then sleep on.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    wait();
}

void UdpRecvData::setServiceAddress(const QHostAddress& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_service = address;
}

QByteArray UdpRecvData::lastMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastMessage;
}

void UdpRecvData::clearLastMessage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastMessage.clear();
}

QByteArray UdpRecvData::handleDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port,
                                       qint64 nowMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Until a service address is set, every datagram is dropped. The tolerant comparison lets
        // an IPv4 service match a sender reported in IPv4-mapped IPv6 form.
        if (m_service.isNull() || !sender.isEqual(m_service, QHostAddress::TolerantConversion))
            return QByteArray();
    }
    PlotDatagramHeader header;
    if (!PlotDatagramHeader::read(datagram, header))
        return QByteArray();
    // Tested before the kind: a keep-alive is answered but changes neither the token nor the last
    // message.
    if (PlotDatagramCodec::isKeepAlive(datagram))
        return PlotDatagramCodec::acknowledgement(header);
    if (header.kind == PlotWire::kAckKind) {
        m_token = qint32(header.token);
        return QByteArray();
    }
    if (header.kind != PlotWire::kDataKind)
        return QByteArray();
    bool ok = false;
    // A sender with no IPv4 form is keyed by 0 and its port.
    const quint32 ipv4 = sender.toIPv4Address(&ok);
    QByteArray message;
    const PlotDatagramReassembler::Outcome outcome = m_reassembler.add(
        PlotDatagramCodec::senderKey(ok ? ipv4 : 0, port), header, datagram.mid(PlotWire::kHeaderSize), nowMs,
        message);
    if (outcome == PlotDatagramReassembler::Refused)
        return QByteArray();
    if (outcome == PlotDatagramReassembler::Complete) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastMessage = message;
        m_lastSender = sender.toString();
        m_lastPort = port;
    }
    // Reached by a part that leaves the message incomplete as well as by the one that completes
    // it, so both are acknowledged; a refused one gets no answer.
    return PlotDatagramCodec::acknowledgement(header);
}

void UdpRecvData::run()
{
    QUdpSocket socket;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_stopMutex);
            // wait_for returns the flag's value: true ends the thread, false after kPollMs lets
            // the loop look at the socket.
            if (m_stopped.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return m_stop; }))
                return;
        }
        // Nothing binds the socket; an unbound one has nothing to read.
        while (socket.state() == QAbstractSocket::BoundState && socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QByteArray reply =
                handleDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()),
                               clock.elapsed());
            if (!reply.isEmpty())
                socket.writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
