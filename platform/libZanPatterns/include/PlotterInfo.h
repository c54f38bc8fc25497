#pragma once

#include <QString>

namespace ZanSystem {

// The plotter a document is laid out for, as its plot dialog names it.
struct PlotterInfo
{
    QString deviceName;
    QString model;
};

} // namespace ZanSystem
