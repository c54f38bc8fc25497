#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// Lines as one statement per point (lineTo, separatorXY, x, separatorXY,
// y), joined by the terminator; a move goes to its last point only. Lines
// do not raise the largest X.
class InvestronicaProgGenCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

    QString moveToStmt(const QList<QPointF>& points) override;
    QString lineToStmt(const QList<QPointF>& points) override;
    QString pointListLexical(const QList<QPoint>& points) override;

protected:
    // What stands before each point of a line: lineTo and separatorXY.
    virtual QString linePointHead() const;
};

} // namespace Plot
} // namespace ZanSystem
