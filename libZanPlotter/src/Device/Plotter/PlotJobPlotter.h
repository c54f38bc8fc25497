#pragma once

#include "PlotJobImpl.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

class PlotDevice;

// A job of a plotter device: the common job and the output file the
// manager chose for a plotter that writes files (empty: numbered files).
class PlotJobPlotter : public PlotJobImpl
{
    Q_OBJECT
public:
    PlotJobPlotter(const PlotJobInfo& info, const PlotClientInfo& client, boost::shared_ptr<PlotDevice> device,
                   const QString& plotFilePath);

    const QString& plotFilePath() const { return m_plotFilePath; }

private:
    const QString m_plotFilePath;
};

typedef boost::shared_ptr<PlotJobPlotter> PlotJobPlotterPtr;

} // namespace Plot
} // namespace ZanSystem
