#include "PlotDevice.h"

#include "PlotJobQueue.h"

#include <QCoreApplication>
#include <QThread>

namespace ZanSystem {
namespace Plot {

PlotDevice::PlotDevice(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue)
    : QObject(nullptr), m_info(info), m_queue(std::move(queue))
{
    // Queued into the device's thread, so that a manager that drops the
    // device on allJobDone never destroys it under a running emission.
    if (m_queue)
        connect(m_queue.get(), &PlotJobQueue::allJobDone, this, &PlotDevice::onQueueAllJobDone);
}

PlotDevice::~PlotDevice()
{
    // When the worker itself let go of the last job of a device nobody else
    // holds, the queue must not be destroyed from its own thread while run()
    // is still on the stack: it goes in the application's thread instead.
    QCoreApplication* app = QCoreApplication::instance();
    if (m_queue && app && QThread::currentThread() == m_queue.get())
        QMetaObject::invokeMethod(app, [queue = std::move(m_queue)]() mutable { queue.reset(); }, Qt::QueuedConnection);
}

PlotDeviceType PlotDevice::type() const
{
    return m_info.type;
}

QString PlotDevice::location() const
{
    return m_info.location;
}

QString PlotDevice::name() const
{
    return m_info.name;
}

bool PlotDevice::isRemote() const
{
    return m_info.isRemote;
}

const PlotDeviceInfo& PlotDevice::info() const
{
    return m_info;
}

boost::shared_ptr<PlotJobQueue> PlotDevice::jobQueue()
{
    return m_queue;
}

boost::shared_ptr<const PlotJobQueue> PlotDevice::jobQueue() const
{
    return m_queue;
}

bool PlotDevice::enqueue(PlotJobImplPtr job)
{
    return m_queue && m_queue->enqueue(std::move(job));
}

int PlotDevice::waitingJobCount() const
{
    return m_queue ? m_queue->waitingJobCount(this) : 0;
}

void PlotDevice::onQueueAllJobDone()
{
    emit allJobDone();
}

} // namespace Plot
} // namespace ZanSystem
