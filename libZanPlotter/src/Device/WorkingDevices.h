#pragma once

#include "PlotDevice.h"
#include "PlotJobQueue.h"

#include <QList>
#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <mutex>

namespace ZanSystem {
namespace Plot {

// The working device of that name; null when there is none.
template <typename DevicePtr>
DevicePtr workingDeviceNamed(const QList<DevicePtr>& devices, const QString& name)
{
    for (const DevicePtr& device : devices) {
        if (device->name() == name)
            return device;
    }
    return DevicePtr();
}

// A new working device lives on its manager's thread: made in a service
// thread without an event loop, it would never hear its queue run empty.
template <typename DevicePtr, typename Manager>
void attachWorkingDevice(const DevicePtr& device, Manager* manager, void (Manager::*onAllJobDone)())
{
    if (device->thread() != manager->thread())
        device->moveToThread(manager->thread());
    QObject::connect(device.get(), &PlotDevice::allJobDone, manager, onAllJobDone, Qt::QueuedConnection);
}

// A manager heard that `source`'s queue ran empty: drops it from its
// working devices, unless a job was queued on it since. The news comes
// late, and dropping a device that has a job again would let a second
// device drive the same machine beside it. The devices dropped go only
// after `mutex` (the manager's lock over `devices`) is released: the last
// holder's release waits for the queue's thread, which may itself ask the
// manager.
template <typename DevicePtr, typename Mutex>
void dropIdleWorkingDevice(QList<DevicePtr>& devices, Mutex& mutex, QObject* source, QObject* manager)
{
    QList<DevicePtr> dropped; // declared before the lock: goes after it
    std::lock_guard<Mutex> lock(mutex);
    for (int i = devices.size() - 1; i >= 0; --i) {
        if (devices.at(i).get() != source)
            continue;
        const boost::shared_ptr<const PlotJobQueue> queue = devices.at(i)->jobQueue();
        if (queue && !queue->isIdle())
            continue;
        QObject::disconnect(source, nullptr, manager, nullptr);
        dropped.append(devices.takeAt(i));
    }
}

} // namespace Plot
} // namespace ZanSystem
