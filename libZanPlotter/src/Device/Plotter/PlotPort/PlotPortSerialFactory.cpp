#include "PlotPortSerialFactory.h"

#include "PlotGGTPortSerial.h"

namespace ZanSystem {
namespace Plot {

PlotPort* createSerialPlotPort(const QString& porter, const PlotPortSerialInfo& info, bool manualFeedSheet,
                               const QString& plotterName, std::function<bool()> stopRequested)
{
    if (porter == QLatin1String("Inkjet Printer"))
        return nullptr;
    PlotPortSerial* port = porter == QLatin1String("GraphtecGGT300")
        ? new PlotGGTPortSerial(info, manualFeedSheet, plotterName)
        : new PlotPortSerial(info, manualFeedSheet, plotterName);
    port->setStopCheck(std::move(stopRequested));
    return port;
}

} // namespace Plot
} // namespace ZanSystem
