#pragma once

#include "Device/PlotterConfig.h"
#include "PlotJobImpl.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

class PlotDevice;

// A job of a plotter device: the common job, the output file the manager
// chose for a plotter that writes files (empty: numbered files), and the
// plotter's configuration as it stood when the job was submitted.
class PlotJobPlotter : public PlotJobImpl
{
    Q_OBJECT
public:
    PlotJobPlotter(const PlotJobInfo& info, const PlotClientInfo& client, boost::shared_ptr<PlotDevice> device,
                   const QString& plotFilePath);

    const QString& plotFilePath() const { return m_plotFilePath; }
    // What the job plots with: later changes of the stored configuration
    // (a test print puts the old one back at once) do not reach it.
    const PlotterConfig& config() const { return m_config; }

private:
    const QString m_plotFilePath;
    const PlotterConfig m_config;
};

typedef boost::shared_ptr<PlotJobPlotter> PlotJobPlotterPtr;

} // namespace Plot
} // namespace ZanSystem
