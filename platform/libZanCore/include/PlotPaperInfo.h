#pragma once

#include "GeoPoint2D.h"

#include <QList>
#include <QString>

namespace ZanSystem {

// One paper of a device; lengths in cm, sizeX of 0 or less is a roll.
struct PlotPaperInfo
{
    QString symbol;
    double sizeX = 0.0;
    double sizeY = 0.0;
    double marginLeft = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    GeoPoint2D scale = GeoPoint2D(1.0, 1.0);

    bool isSheet() const { return sizeX > 0.0; }
};

typedef QList<PlotPaperInfo> PlotPaperInfoList;

} // namespace ZanSystem
