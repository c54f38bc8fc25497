/*
 * Declares the interface through which a host watches and steers one plot job: it queries or
 * controls the job by calls, and hears of changes in state, progress and priority by signals.
 */
#pragma once

#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"
#include "ZanTypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

namespace ZanSystem {

// A job handed back by the plot engine; hosts follow it through the signals.
class AbstractPlotJob : public QObject
{
    Q_OBJECT
public:
    // A job held by AbstractPlotJobPtr should get no parent, because a QObject parent deletes its
    // children and the shared pointer would delete the job again.
    explicit AbstractPlotJob(QObject* parent = nullptr) : QObject(parent) {}
    ~AbstractPlotJob() override = default;

    virtual PlotJobStatus status() const = 0;
    virtual QString errorMessage() const = 0;
    virtual int clientJobRID() const = 0;
    virtual int serverJobRID() const = 0;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void continuee() = 0;
    virtual double progress() const = 0;
    // Returned by reference, so the implementation must keep the object alive beyond the call.
    virtual const PlotDeviceInfo& deviceInfo() const = 0;
    virtual int priority() const = 0;
    virtual bool isDone() const = 0;
    virtual const QString& name() const = 0;
    virtual int rawDataSize() const = 0;
    virtual const PlotClientInfo& clientInfo() const = 0;
    virtual int changePriority(int delta) = 0;
    virtual const QDateTime& submitDateTime() const = 0;

signals:
    void statusChanged(const QString& errorMessage);
    void progressChanged(double progress);
    void priorityChanged(int priority);
};

typedef boost::shared_ptr<AbstractPlotJob> AbstractPlotJobPtr;

} // namespace ZanSystem
