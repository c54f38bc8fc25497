#pragma once

#include "PlotDevice.h"
#include "PlotJobInfo.h"
#include "PlotStopRequest.h"

#include <QString>

#include <boost/shared_ptr.hpp>

class QPrinter;

namespace ZanSystem {
namespace Plot {

// One system printer as a plot device: a page per canvas, painted by the
// canvas renderer. createPrinter and print also serve the print preview,
// so a preview shows the pages printing makes.
class PlotDevicePrinter : public PlotDevice
{
    Q_OBJECT
public:
    PlotDevicePrinter(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue);

    PlotJobStatus process(PlotJobImplPtr job) override;

    // The printer for the job, set up for its paper; a printer job's
    // canvases are turned a quarter turn, once. Null with `error` set.
    static boost::shared_ptr<QPrinter> createPrinter(PlotJobInfo& job, QString& error);
    // Paints the job's pages; empty on success, else the reason.
    // `stop`, when set, is asked while the pages are prepared; once it
    // answers true nothing is printed and "cancelled" comes back.
    static QString print(QPrinter* printer, const PlotJobInfo& job, bool preview,
                         const PlotStopRequest& stop = PlotStopRequest());

protected:
    // The printer process() prints on; createPrinter unless a test says otherwise.
    virtual boost::shared_ptr<QPrinter> jobPrinter(PlotJobInfo& job, QString& error);
};

typedef boost::shared_ptr<PlotDevicePrinter> PlotDevicePrinterPtr;

} // namespace Plot
} // namespace ZanSystem
