/*
 * Stands in for a plot job: the test drives its state through the setters, while the program's own
 * calls are logged as text. Both ways meet in setStatus(), which stores the new state before it
 * emits the signal, so a directly connected slot reads values that agree with it. Status, priority
 * and progress are atomics; the call log and the error text share one mutex.
 */
#pragma once

#include "AbstractPlotJob.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <atomic>

// A job whose every answer the test sets; it records what the program asks
// of it. Setters emit the job's signals from the calling thread.
class TestJob : public ZanSystem::AbstractPlotJob
{
public:
    // The client and the submit time are fixed, so texts built from them come out the same in each
    // run.
    TestJob(const QString& name, const QString& device, int priority,
            ZanSystem::PlotDeviceType type = ZanSystem::PlotDevicePlotterType)
        : m_priority(priority)
        , m_name(name)
        , m_submitted(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)))
    {
        m_device.name = device;
        m_device.type = type;
        m_client.account = QStringLiteral("cutter");
        m_client.address = QStringLiteral("10.0.0.7");
    }

    void setStatus(ZanSystem::PlotJobStatus status, const QString& error = QString())
    {
        {
            // Locked for this block only: a slot run by the emit below may call errorMessage() or
            // calls(), and the mutex is not recursive.
            QMutexLocker locker(&m_mutex);
            m_error = error;
        }
        m_status = status;
        // The priority follows the status: a job set up with 2 goes to 0 when processing and to -1
        // once past it.
        if (status > ZanSystem::PlotJobProcessing)
            m_priority = -1;
        else if (status == ZanSystem::PlotJobProcessing)
            m_priority = 0;
        emit statusChanged(error);
    }
    void setProgress(double progress)
    {
        m_progress = progress;
        emit progressChanged(progress);
    }
    void setPriority(int priority)
    {
        m_priority = priority;
        emit priorityChanged(priority);
    }
    // Emits nothing and takes no lock; set it before another thread can read the job.
    void setRawSize(int bytes) { m_rawSize = bytes; }

    // What the program called, in order ("pause", "continue", "cancel", "priority -1" ...).
    QStringList calls() const
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }

    ZanSystem::PlotJobStatus status() const override { return m_status; }
    QString errorMessage() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_error;
    }
    int clientJobRID() const override { return 0; }
    // The same for each job, so tests tell jobs apart by name.
    int serverJobRID() const override { return 1; }
    void cancel() override
    {
        // Logged even when the status then stays as it is, as for a job already being processed.
        record(QStringLiteral("cancel"));
        if (m_status == ZanSystem::PlotJobWaiting)
            setStatus(ZanSystem::PlotJobCancelled);
    }
    void pause() override
    {
        record(QStringLiteral("pause"));
        if (m_status == ZanSystem::PlotJobWaiting)
            setStatus(ZanSystem::PlotJobPaused);
    }
    void continuee() override
    {
        record(QStringLiteral("continue"));
        if (m_status == ZanSystem::PlotJobPaused)
            setStatus(ZanSystem::PlotJobWaiting);
    }
    double progress() const override { return m_progress; }
    const ZanSystem::PlotDeviceInfo& deviceInfo() const override { return m_device; }
    int priority() const override { return m_priority; }
    bool isDone() const override { return m_status > ZanSystem::PlotJobProcessing; }
    const QString& name() const override { return m_name; }
    int rawDataSize() const override { return m_rawSize; }
    const ZanSystem::PlotClientInfo& clientInfo() const override { return m_client; }
    // Only logs the request: with priority 2, a delta of -1 adds "priority -1" and returns 2, with
    // no signal.
    int changePriority(int delta) override
    {
        record(QStringLiteral("priority %1").arg(delta));
        return m_priority;
    }
    const QDateTime& submitDateTime() const override { return m_submitted; }

private:
    void record(const QString& call)
    {
        QMutexLocker locker(&m_mutex);
        m_calls << call;
    }

    // Guards m_calls and m_error; mutable because const getters lock it.
    mutable QMutex m_mutex;
    QStringList m_calls;
    std::atomic<ZanSystem::PlotJobStatus> m_status{ZanSystem::PlotJobWaiting};
    std::atomic<int> m_priority;
    std::atomic<double> m_progress{0.0};
    QString m_error;
    QString m_name;
    int m_rawSize = 100;
    ZanSystem::PlotDeviceInfo m_device;
    ZanSystem::PlotClientInfo m_client;
    QDateTime m_submitted;
};

typedef boost::shared_ptr<TestJob> TestJobPtr;

inline TestJobPtr makeJob(const QString& name, const QString& device, int priority,
                          ZanSystem::PlotDeviceType type = ZanSystem::PlotDevicePlotterType)
{
    return TestJobPtr(new TestJob(name, device, priority, type));
}
