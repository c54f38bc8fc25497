#pragma once

#include "AbstractPlotJob.h"
#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace ZanSystem {

class SettingsWidget;
class PlotDeviceWidget;
class PlotJobListWidget;

// The plot engine as the core hands it out.
class Vantrel2 : public QObject
{
    Q_OBJECT
public:
    explicit Vantrel2(QObject* parent = nullptr) : QObject(parent) {}
    ~Vantrel2() override = default;

    // The engine of the loaded plot plug-in, or null when none could be loaded.
    // The first call belongs to the GUI thread.
    static Vantrel2* instance();
    // Why instance() is null, for the host's messages.
    static QString loadError();

    virtual void setCapablities(unsigned int mask) = 0;
    virtual unsigned int capablities() const = 0;
    virtual AbstractPlotJobPtr addPlotJob(const QString& xml, const PlotClientInfo& client, QString& error) = 0;
    // The same, for a job that may go only to the given devices (matched by
    // type and name): a host's service offers its enabled devices only.
    virtual AbstractPlotJobPtr addPlotJob(const QString& xml, const PlotClientInfo& client,
                                          const QList<PlotDeviceInfo>& allowedDevices, QString& error) = 0;
    virtual AbstractPlotJobPtr addPlotJobRemote(const QString& xml, const PlotClientInfo& client, QString& error) = 0;
    virtual bool previewPlotJob(const QString& xml, QWidget* parent, unsigned int value, QString& error) = 0;
    virtual SettingsWidget* settingsWidget() = 0;
    virtual PlotDeviceWidget* deviceWidget() = 0;
    virtual PlotDeviceWidget* deviceWidgetZanshare() = 0;
    virtual PlotJobListWidget* jobListWidget() = 0;
    virtual QList<PlotDeviceInfo> localDeviceInfos() = 0;
    virtual AbstractPlotJobPtr previewAddedPlotJob() = 0;
    // Waits up to `waitMs` for the worker threads of every job queue to end;
    // false when one still runs. A host calls it at exit, once its jobs are
    // done or cancelled, before it lets go of them.
    virtual bool waitForJobQueues(int waitMs)
    {
        Q_UNUSED(waitMs);
        return true;
    }
    // Every job queue stops starting jobs: the one each is processing goes
    // on, the waiting ones wait until they are cancelled, jobs added later
    // are cancelled at once. A host calls it first when it stops; a job it
    // then finds not processing is sure never to start.
    virtual void stopJobQueues() {}

signals:
    void previewPlotJobAdded();
};

} // namespace ZanSystem
