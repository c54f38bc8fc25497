#pragma once

#include "Device/Plotter/Generator/Investronica/InvestronicaProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// PlotCF: the Investronica statements (a move to its last point only, a
// line statement a point) with fixed codes that depend on the tool in use,
// the knife when the last tool command sent is exactly "knife". The codes
// stay in the configuration, so tool-up moves carry them too.
class PlotCFProgGenCore : public InvestronicaProgGenCore
{
public:
    using InvestronicaProgGenCore::InvestronicaProgGenCore;

    QString moveToStmt(const QList<QPointF>& points) override;
    QString lineToStmt(const QList<QPointF>& points) override;

protected:
    // The code alone: no separator before the coordinates.
    QString linePointHead() const override;

private:
    bool knifeInUse() const;
};

} // namespace Plot
} // namespace ZanSystem
