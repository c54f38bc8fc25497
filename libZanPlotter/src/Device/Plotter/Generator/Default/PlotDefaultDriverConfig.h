#pragma once

#include <QString>
#include <QStringList>

namespace ZanSystem {
namespace Plot {

// The dialect of one plotter model, read from its driverConfig element:
// the device coordinate system and the statement templates. An empty
// template switches its statement off.
struct PlotDefaultDriverConfig
{
    enum Origin { TopLeft = 0, BottomLeft = 1, CenterLeft = 2 };

    double dpiX = 0.0;              // device dots per inch
    double dpiY = 0.0;              // device dots per inch
    double coordinateOffsetX = 0.0; // cm
    double coordinateOffsetY = 0.0; // cm
    int origin = BottomLeft;
    QString followpen;
    QString init;
    QString finish;
    QString end;
    QString selectTool;
    QString moveTo;
    QString lineTo;
    QString terminator;
    QString separatorXY;
    QString separatorCoord;
    QString setPlotSize;
    QString nextFrame;
    QString setWindow;
    QString endFrame;
    QStringList pen;   // position is the pen number
    QStringList knife; // position is the knife number
    bool isAbsolute = false;
    bool windowAfterNextFrame = true;
    bool windowFirstNeeded = true;
    bool nextFrameFirstNeeded = true;
    bool frameLengthNeeded = true;
    float minCutAngle = 120.0f;           // degrees
    float minCutAlgleLineLength = 0.1f;   // cm
};

} // namespace Plot
} // namespace ZanSystem
