/*
 * Lets a named shape be copied through a PlotShape pointer with its name intact: the base part is
 * copied first, then m_name.
 */
#include "PlotShapeChar.h"

namespace ZanSystem {

PlotShapeChar::PlotShapeChar(const PlotShapeChar& other)
    : PlotShape(other), m_name(other.m_name)
{
}

PlotShapeChar& PlotShapeChar::operator=(const PlotShapeChar& other)
{
    PlotShape::operator=(other);
    m_name = other.m_name;
    return *this;
}

PlotShape* PlotShapeChar::NewCopy() const
{
    return new PlotShapeChar(*this);
}

QString PlotShapeChar::GetShapeName() const
{
    return m_name;
}

} // namespace ZanSystem
