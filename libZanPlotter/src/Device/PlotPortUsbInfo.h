#pragma once

namespace ZanSystem {
namespace Plot {

// USB ids of a plotter, compared with the device descriptor's 16-bit ids;
// the field names are also the attribute names in the configuration file.
struct PlotPortUsbInfo
{
    int idVendor = 0;
    int idProduct = 0;
};

} // namespace Plot
} // namespace ZanSystem
