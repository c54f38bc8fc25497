#pragma once

#include "PlotJobImpl.h"
#include "PlotJobInfo.h"
#include "Vantrel2.h"

#include <QPointer>
#include <QSharedPointer>

#include <atomic>
#include <mutex>

namespace ZanSystem {
namespace Plot {

class PlotJobListWidgetImpl;

// The plot engine every host reaches through Vantrel2::instance(): reads a
// job's XML and hands it to the manager of its device. It keeps no jobs
// and no lock of its own; the managers and queues do.
class VantrelImpl : public Vantrel2
{
    Q_OBJECT
public:
    enum Capability : unsigned int {
        LocalDevices = 1,
        RemoteDevices = 2,
        FilePorts = 4
    };

    // Built on the first call, which must come from the GUI thread.
    static VantrelImpl* instance();

    void setCapablities(unsigned int mask) override;
    unsigned int capablities() const override;
    AbstractPlotJobPtr addPlotJob(const QString& xml, const PlotClientInfo& client, QString& error) override;
    AbstractPlotJobPtr addPlotJob(const QString& xml, const PlotClientInfo& client,
                                  const QList<PlotDeviceInfo>& allowedDevices, QString& error) override;
    AbstractPlotJobPtr addPlotJobRemote(const QString& xml, const PlotClientInfo& client, QString& error) override;
    bool previewPlotJob(const QString& xml, QWidget* parent, unsigned int value, QString& error) override;
    SettingsWidget* settingsWidget() override;
    PlotDeviceWidget* deviceWidget() override;
    PlotDeviceWidget* deviceWidgetZanshare() override;
    PlotJobListWidget* jobListWidget() override;
    QList<PlotDeviceInfo> localDeviceInfos() override;
    AbstractPlotJobPtr previewAddedPlotJob() override;
    bool waitForJobQueues(int waitMs) override;
    void stopJobQueues() override;

    bool isCapable(unsigned int mask) const;
    void OnPreviewPlotJobAdded(PlotJobImplPtr job);
    // `allowed`, when given, names the only devices the job may go to.
    PlotJobImplPtr addNetworkPlotJobToLocalDevice(PlotJobInfo& info, const PlotClientInfo& client, QString& error,
                                                  const QList<PlotDeviceInfo>* allowed = nullptr);

    // The dispatch of a job already read, by its device type; `remote`
    // sends plotter jobs to the shared online plotters. Never throws.
    PlotJobImplPtr dispatchPlotJob(PlotJobInfo& info, const QString& xml, const PlotClientInfo& client, bool remote,
                                   QString& error, const QList<PlotDeviceInfo>* allowed = nullptr);

private:
    VantrelImpl();
    ~VantrelImpl() override;

    AbstractPlotJobPtr addJob(const QString& xml, const PlotClientInfo& client, bool remote, QString& error,
                              const QList<PlotDeviceInfo>* allowed = nullptr);

    PlotJobListWidgetImpl* m_jobListWidget = nullptr; // not part of this build
    std::mutex m_previewMutex;
    PlotJobImplPtr m_previewAddedJob;
    std::atomic<unsigned int> m_capabilities{0xFFFFFFFFu};
    // The one job table; a host that puts it into its window owns it then.
    QPointer<PlotJobListWidgetImpl> m_jobList;
};

} // namespace Plot
} // namespace ZanSystem
