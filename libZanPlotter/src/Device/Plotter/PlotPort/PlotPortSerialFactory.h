#pragma once

#include "Device/PlotPortSerialInfo.h"

#include <QString>

#include <functional>

namespace ZanSystem {
namespace Plot {

class PlotPort;

// The serial port for a plotter model's porter: the block-handshake port
// for "GraphtecGGT300", the inkjet controller's port for "Inkjet Printer"
// (which writes the machine parameters of `preference`), the plain port
// for any other porter.
// `stopRequested` (may be empty) is asked while a port waits for the
// plotter, so that a cancelled job does not sit out a long time-out.
PlotPort* createSerialPlotPort(const QString& porter, const PlotPortSerialInfo& info, bool manualFeedSheet,
                               const QString& plotterName, std::function<bool()> stopRequested = {},
                               const QString& preference = QString());

} // namespace Plot
} // namespace ZanSystem
