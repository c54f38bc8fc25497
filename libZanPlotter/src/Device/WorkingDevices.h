#pragma once

#include "PlotJobQueue.h"

#include <QList>
#include <QObject>

#include <boost/shared_ptr.hpp>

namespace ZanSystem {
namespace Plot {

// A manager heard that `source`'s queue ran empty: drops it from its
// working devices, unless a job was queued on it since. The news comes
// late, and dropping a device that has a job again would let a second
// device drive the same machine beside it. The caller holds its lock.
template <typename DevicePtr>
void dropIdleWorkingDevice(QList<DevicePtr>& devices, QObject* source, QObject* manager)
{
    for (int i = devices.size() - 1; i >= 0; --i) {
        if (devices.at(i).get() != source)
            continue;
        const boost::shared_ptr<const PlotJobQueue> queue = devices.at(i)->jobQueue();
        if (queue && !queue->isIdle())
            continue;
        QObject::disconnect(source, nullptr, manager, nullptr);
        devices.removeAt(i);
    }
}

} // namespace Plot
} // namespace ZanSystem
