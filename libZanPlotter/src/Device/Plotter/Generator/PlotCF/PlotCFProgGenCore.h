#pragma once

#include "PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// PlotCF: moves and lines carry fixed codes that depend on the tool in
// use (the knife when the last tool command sent is exactly "knife"); a
// move goes to its last point only, a line writes one statement a point.
class PlotCFProgGenCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

    QString moveToStmt(const QList<QPointF>& points) override;
    QString lineToStmt(const QList<QPointF>& points) override;
    QString pointListLexical(const QList<QPoint>& points) override;

private:
    bool knifeInUse() const;
    QList<QPoint> mapAll(const QList<QPointF>& points);
};

} // namespace Plot
} // namespace ZanSystem
