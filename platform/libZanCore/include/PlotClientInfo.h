#pragma once

#include <QString>

namespace ZanSystem {

// Who submitted a job; passed through unchanged.
struct PlotClientInfo
{
    QString address;
    QString account;
    bool isNetworkClient = false;
};

} // namespace ZanSystem
