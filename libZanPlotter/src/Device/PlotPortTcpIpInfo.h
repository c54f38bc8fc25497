#pragma once

#include <QString>

namespace ZanSystem {
namespace Plot {

// Network settings of a plotter. The password is a secret: it is kept in
// the credential store, never in the configuration file nor in a log.
struct PlotPortTcpIpInfo
{
    static constexpr quint16 kDefaultPort = 5188;

    QString ip;
    quint16 port = kDefaultPort;
    QString login;
    QString password;
};

} // namespace Plot
} // namespace ZanSystem
