#pragma once

#include "PlotPaperInfo.h"

#include <QList>
#include <QString>

namespace ZanSystem {
namespace Plot {

// One plotter model of a make, as its specification file describes it.
struct PlotterModel
{
    static constexpr double kUnlimitedFrame = -1.0; // cm

    QString name;
    QString brand;
    QString generator;
    QString porter;
    double frameSize = kUnlimitedFrame; // cm
    int penCount = 0;
    int knifeCount = 0;
    bool manualFeedSheet = true;
    QList<PlotPaperInfo> papers;
    QString driverConfig;

    // Index of the first paper whose size matches within 0.1 cm, or -1.
    int searchPaper(const PlotPaperInfo& paper) const;
};

} // namespace Plot
} // namespace ZanSystem
