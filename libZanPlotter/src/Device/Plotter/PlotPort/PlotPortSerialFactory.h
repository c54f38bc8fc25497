#pragma once

#include "Device/PlotPortSerialInfo.h"

#include <QString>

#include <functional>

namespace ZanSystem {
namespace Plot {

class PlotPort;

// The serial port for a plotter model's porter: the block-handshake port
// for "GraphtecGGT300", the plain port for any other porter. Null for
// "Inkjet Printer", whose controller port is made elsewhere.
// `stopRequested` (may be empty) is asked while a port waits for the
// plotter, so that a cancelled job does not sit out a long time-out.
PlotPort* createSerialPlotPort(const QString& porter, const PlotPortSerialInfo& info, bool manualFeedSheet,
                               const QString& plotterName, std::function<bool()> stopRequested = {});

} // namespace Plot
} // namespace ZanSystem
