#pragma once

#include "PlotShape.h"

namespace ZanSystem {

// A plot shape that carries the name of a label character.
class PlotShapeChar : public PlotShape
{
public:
    PlotShapeChar() = default;
    PlotShapeChar(const PlotShapeChar& other);
    PlotShapeChar& operator=(const PlotShapeChar& other);

    PlotShape* NewCopy() const override;
    QString GetShapeName() const override;
    void SetShapeName(const QString& name) { m_name = name; }

private:
    QString m_name;
};

} // namespace ZanSystem
