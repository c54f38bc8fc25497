#pragma once

#include "AbstractPlotJob.h"
#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"
#include "PlotJobInfo.h"
#include "ZanTypes.h"

#include <QDateTime>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ZanSystem {
namespace Plot {

class PlotDevice;
class PlotJobQueue;

// One accepted plot job: its description, who sent it, the device that
// processes it and its live state. Hosts use the AbstractPlotJob interface;
// the queue and the devices use the setters.
//
// Status, progress, priority and the cancel request are read from any
// thread without a lock; every change happens under the job's mutex and
// its signals are emitted after the mutex is released, in the thread that
// made the change.
class PlotJobImpl : public AbstractPlotJob
{
    Q_OBJECT
public:
    PlotJobImpl(const PlotJobInfo& info, const PlotClientInfo& client, boost::shared_ptr<PlotDevice> device);
    ~PlotJobImpl() override;

    PlotJobStatus status() const override;
    QString errorMessage() const override;
    int clientJobRID() const override;
    int serverJobRID() const override;
    void cancel() override;
    void pause() override;
    void continuee() override;
    double progress() const override;
    const PlotDeviceInfo& deviceInfo() const override;
    int priority() const override;
    bool isDone() const override;
    const QString& name() const override;
    int rawDataSize() const override;
    const PlotClientInfo& clientInfo() const override;
    int changePriority(int delta) override;
    const QDateTime& submitDateTime() const override;

    bool isCancelRequested() const;
    const PlotJobInfo& jobInfo() const;
    QDateTime startDateTime() const;
    QDateTime endDateTime() const;
    boost::shared_ptr<PlotDevice> device() const;

    void setErrorMessage(const QString& message);
    void setProgress(double progress);
    void updatePriority(int priority);
    void setStatus(PlotJobStatus status);

    static int nextServerJobRID();

private:
    friend class PlotJobQueue;

    // Signals owed after a change, emitted once the mutex is released.
    struct Pending
    {
        bool progress = false;
        bool priority = false;
        bool status = false;
        double progressValue = 0.0;
        int priorityValue = -1;
        QString errorMessage;
    };

    enum StartAnswer { Started, CancelRequested, Stopped };
    // For the queue's worker: holds a paused job until it is continued or
    // cancelled, looking every `pollMs` at `stopped`. Started: the job is
    // now processing; otherwise it is left as it was. The job becomes
    // processing under `gate`, under which `stopped` is set.
    StartAnswer waitToStart(std::mutex& gate, const std::atomic<bool>& stopped, int pollMs);

    void changeStatusFrom(PlotJobStatus from, PlotJobStatus to);
    void changeStatusLocked(PlotJobStatus status, Pending& pending);
    void setProgressLocked(double progress, Pending& pending);
    void updatePriorityLocked(int priority, Pending& pending);
    void emitPending(const Pending& pending);

    // Standard primitives rather than Qt's, so that thread checkers see them.
    mutable std::mutex m_mutex;
    std::condition_variable m_stateChanged;
    std::atomic<bool> m_cancelRequested{false};
    const QDateTime m_submitDateTime;
    QDateTime m_startDateTime;
    QDateTime m_endDateTime;
    QString m_errorMessage;
    std::atomic<int> m_status{PlotJobWaiting};
    const int m_serverJobRID;
    const PlotJobInfo m_jobInfo;
    const PlotClientInfo m_clientInfo;
    boost::shared_ptr<PlotDevice> m_device;
    std::atomic<double> m_progress{0.0};
    std::atomic<int> m_priority{-1};
};

typedef boost::shared_ptr<PlotJobImpl> PlotJobImplPtr;

} // namespace Plot
} // namespace ZanSystem
