#pragma once

#include "Server/ServerLimits.h"

#include <QByteArray>
#include <QList>
#include <QThread>

#include <mutex>

namespace ZanSystem {
namespace Vantrel {

class PlotClient;

// The datagram channel's hand-off: complete messages wait here for their
// sender's session, which handles one per period and sends its answers
// back over the channel.
class ProcessData : public QThread
{
    Q_OBJECT
public:
    struct Message
    {
        PlotClient* session = nullptr;
        QByteArray bytes;
    };

    explicit ProcessData(int periodMs = ServerLimits::kUdpHandOffMs);

    // False when the queue is full.
    bool enqueue(PlotClient* session, const QByteArray& bytes);
    bool isFull() const;
    // Empties the queue, returning what it held.
    QList<Message> takeMessages();

protected:
    void run() override;

private:
    QList<Message> m_queue;
    mutable std::mutex m_mutex;
    int m_periodMs;
};

} // namespace Vantrel
} // namespace ZanSystem
