#pragma once

#include <QString>

namespace ZanSystem {
namespace Plot {

// Address of a plot-job service and the account on it.
struct PlotNetworkConnSettings
{
    static constexpr quint16 kDefaultPort = 10095;

    QString userName;
    QString password;
    QString hostName;
    quint16 port = kDefaultPort;
};

} // namespace Plot
} // namespace ZanSystem
