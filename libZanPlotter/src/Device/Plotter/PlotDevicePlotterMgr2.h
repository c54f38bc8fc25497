#pragma once

#include "Device/Plotter/PlotDevicePlotterMgr.h"

#include <QStringList>

namespace ZanSystem {
namespace Plot {

// The plotters other users share through the online share service. On
// first use it asks the service for them, writes their configurations into
// the shared folder and their ids into the shared-plotter map, and then
// works as the local plotters' manager on those configurations. It also
// keeps the user's list of shared plotters added to the device list.
class PlotDevicePlotterMgr2 : public PlotDevicePlotterMgr
{
    Q_OBJECT
public:
    // Built on the first call; without a share connector it throws
    // AssertionError and the next call tries again.
    static PlotDevicePlotterMgr2* instance();
    static PlotDevicePlotterMgr2* init();
    // Only for test programs that run several first uses in one process:
    // ends the manager (its jobs done), so that the next instance() builds
    // it again from the share service's list.
    static void resetForTests();

    bool saveAddedPlotterConfig(const QString& name);
    bool removeAddedPlotterConfig(const QString& name);
    QStringList addedPlotterConfigs() const;

    // Longest shared plotter name taken, in UTF-8 bytes.
    static constexpr int kMaxNameBytes = 200;

protected:
    QList<PlotterConfig> loadPlotterConfigs() const override;
    // No dialog: the job's file goes to the "plot/remote" job folder.
    bool choosePlotFile(const PlotJobInfo& job, const PlotterConfig& config, QString& path,
                        QString& error) override;
    // A shared plotter's preview closes once its job went, taken or refused.
    bool closesPreviewOnPlot() const override;

private:
    PlotDevicePlotterMgr2();
    ~PlotDevicePlotterMgr2() override;
};

} // namespace Plot
} // namespace ZanSystem
