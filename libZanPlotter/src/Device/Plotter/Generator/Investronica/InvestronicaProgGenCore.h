#pragma once

#include "PlotDefaultProgGenCore.h"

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
};

} // namespace Plot
} // namespace ZanSystem
