#include "PlotPortSerialFactory.h"

#include "PlotGGTPortSerial.h"
#include "PlotPortHalvernSerial.h"

namespace ZanSystem {
namespace Plot {

PlotPort* createSerialPlotPort(const QString& porter, const PlotPortSerialInfo& info, bool manualFeedSheet,
                               const QString& plotterName, std::function<bool()> stopRequested,
                               const QString& preference)
{
    if (porter == QLatin1String("Inkjet Printer")) {
        // Its waits end with the job's cancel; the line itself must still
        // carry the commands that stop the controller.
        auto* port = new PlotPortHalvernSerial(info, manualFeedSheet, plotterName, preference);
        port->setCancelCheck(std::move(stopRequested));
        return port;
    }
    PlotPortSerial* port = porter == QLatin1String("GraphtecGGT300")
        ? new PlotGGTPortSerial(info, manualFeedSheet, plotterName)
        : new PlotPortSerial(info, manualFeedSheet, plotterName);
    port->setStopCheck(std::move(stopRequested));
    return port;
}

} // namespace Plot
} // namespace ZanSystem
