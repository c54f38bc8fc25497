#pragma once

#include "PlotJobImpl.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

// A job for a device of a plot-job service: it carries the job's XML as it
// was submitted, which is what goes over the wire.
class PlotJobNetwork : public PlotJobImpl
{
public:
    PlotJobNetwork(const PlotJobInfo& info, const PlotClientInfo& client, boost::shared_ptr<PlotDevice> device,
                   const QString& rawJobInfo);

    const QString& rawJobInfo() const { return m_rawJobInfo; }

private:
    const QString m_rawJobInfo;
};

} // namespace Plot
} // namespace ZanSystem
