#pragma once

#include "PlotDeviceInfo.h"
#include "PlotJobImpl.h"
#include "ZanTypes.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

namespace ZanSystem {
namespace Plot {

class PlotJobQueue;

// Base of every device: its description, its job queue, and the one
// operation each kind of device implements.
class PlotDevice : public QObject
{
    Q_OBJECT
public:
    PlotDevice(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue);
    ~PlotDevice() override;

    // Runs in the queue's thread; returns the final status (finished,
    // cancelled or error, with the job's error text set for an error).
    virtual PlotJobStatus process(PlotJobImplPtr job) = 0;

    PlotDeviceType type() const;
    QString location() const;
    QString name() const;
    bool isRemote() const;
    const PlotDeviceInfo& info() const;

    boost::shared_ptr<PlotJobQueue> jobQueue();
    boost::shared_ptr<const PlotJobQueue> jobQueue() const;

    bool enqueue(PlotJobImplPtr job);
    // This device's jobs in its queue that have not started.
    int waitingJobCount() const;

signals:
    // The queue ran empty; emitted in the device's thread, whose event loop
    // must run for it (a device made elsewhere is moved there by its maker).
    void allJobDone();

private slots:
    void onQueueAllJobDone();

private:
    const PlotDeviceInfo m_info;
    boost::shared_ptr<PlotJobQueue> m_queue;
};

typedef boost::shared_ptr<PlotDevice> PlotDevicePtr;

} // namespace Plot
} // namespace ZanSystem
