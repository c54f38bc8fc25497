/*
 * Runs a thread that takes at most one queued message per period, lets its session replace the
 * bytes with answer frames, and sends those to the reply address the session holds. The queue is
 * shared with the callers of enqueue, isFull and takeMessages under one mutex. The loop lasts
 * while UdpRecvData::m_run is 1, so that flag must be set before the thread starts.
 */
#include "ProcessData.h"

#include "Server/PlotClient.h"
#include "Server/UdpRecvData.h"

#include "DefaultLogger.h"

#include <mutex>

namespace ZanSystem {
namespace Vantrel {

ProcessData::ProcessData(int periodMs)
    : QThread(nullptr)
    , m_periodMs(periodMs)
{
}

// Tests the limit and appends under one lock, so the queue never outgrows kMaxUdpQueued: with 64
// waiting, the next message is refused.
bool ProcessData::enqueue(PlotClient* session, const QByteArray& bytes)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    if (m_queue.size() >= ServerLimits::kMaxUdpQueued)
        return false;
    m_queue.append(Message{session, bytes});
    return true;
}

bool ProcessData::isFull() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_queue.size() >= ServerLimits::kMaxUdpQueued;
}

QList<ProcessData::Message> ProcessData::takeMessages()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    QList<Message> taken;
    taken.swap(m_queue);
    return taken;
}

void ProcessData::run()
{
    while (UdpRecvData::m_run == 1) {
        Message message;
        {
            // Held through the session's processing too, so enqueue, isFull and takeMessages wait
            // until it returns.
            std::lock_guard<std::mutex> locker(m_mutex);
            if (!m_queue.isEmpty()) {
                message = m_queue.takeFirst();
                // Replaced by the answer frames.
                message.session->process(&message.bytes);
            }
        }
        // Sent outside the lock: each chunk may wait for its acknowledgement.
        if (message.session && !message.bytes.isEmpty()) {
            const PlotClientUdpReply reply = message.session->udpReply();
            if (message.session->sendUdpData(reply.socket, message.bytes.constData(), message.bytes.size(),
                                             reply.address, reply.port)
                != 0)
                writeLogLine(LogWarning, QStringLiteral("plot client: an answer to %1:%2 was not acknowledged")
                                             .arg(reply.address)
                                             .arg(reply.port));
        }
        QThread::msleep(m_periodMs);
    }
}

} // namespace Vantrel
} // namespace ZanSystem
