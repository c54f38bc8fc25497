#pragma once

#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ZanTest {

// What a test may tell the fake plot engine and ask it, reached through
// the plug-in's entry fakeEngineControl() (see FakeEngineLoader.h), so
// that the test links none of the plug-in's code.
class FakeEngineControl
{
public:
    virtual ~FakeEngineControl() = default;

    // Back to no devices, no calls seen, jobs made and finished.
    virtual void reset() = 0;
    virtual void setDevices(const QList<ZanSystem::PlotDeviceInfo>& devices) = 0;
    // Non-empty: the next jobs are refused with this text.
    virtual void setRefusal(const QString& error) = 0;
    // Held jobs stay waiting until finishHeldJobs(); others run and finish
    // at once on the engine's worker thread.
    virtual void setHoldJobs(bool hold) = 0;
    virtual void finishHeldJobs() = 0;
    // The next jobs make addPlotJob throw std::runtime_error.
    virtual void setThrowOnAdd(bool raise) = 0;

    virtual int addCalls() const = 0;
    virtual QString lastXml() const = 0;
    // Every job text since reset(), in order.
    virtual QStringList xmls() const = 0;
    // Every changePriority delta asked of the jobs since reset(), in order.
    virtual QList<int> priorityDeltas() const = 0;
    virtual ZanSystem::PlotClientInfo lastClient() const = 0;
    // The devices the last job was allowed to go to; false when it came
    // without such a list.
    virtual bool lastAllowed(QList<ZanSystem::PlotDeviceInfo>& devices) const = 0;
};

typedef FakeEngineControl* (*FakeEngineControlEntry)();

} // namespace ZanTest
