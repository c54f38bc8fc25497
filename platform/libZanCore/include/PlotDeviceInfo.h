#pragma once

#include "PlotPaperInfo.h"
#include "ZanTypes.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace ZanSystem {

// Device record shared by the device managers, the engine, the GUI and hosts.
struct PlotDeviceInfo
{
    QString location;
    QString name;
    bool isDefault = false;
    bool isRemote = false;
    bool isAvailable = true;
    QString deviceXml;
    PlotDeviceType type = PlotDevicePrinterType;
    double frameSize = -1.0; // cm; 0 or less is unlimited
    int currentPaperIndex = -1;
    QList<PlotPaperInfo> papers;
    QString brand;
    QString model;
    double scaleX = 1.0;
    double scaleY = 1.0;
    QString pltFileDirectory;
};

} // namespace ZanSystem

Q_DECLARE_METATYPE(ZanSystem::PlotDeviceInfo)
