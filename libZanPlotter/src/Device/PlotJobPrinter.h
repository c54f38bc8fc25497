#pragma once

#include "PlotJobImpl.h"

namespace ZanSystem {
namespace Plot {

class PlotDevice;

// A job of a printer device.
class PlotJobPrinter : public PlotJobImpl
{
    Q_OBJECT
public:
    PlotJobPrinter(const PlotJobInfo& info, const PlotClientInfo& client, boost::shared_ptr<PlotDevice> device);
};

typedef boost::shared_ptr<PlotJobPrinter> PlotJobPrinterPtr;

} // namespace Plot
} // namespace ZanSystem
