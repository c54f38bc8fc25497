#include "ControlFrame.h"

#include "GradationData.h"

namespace ZanSystem {

double ControlFrame::getMeasures(short) const
{
    return 0.0;
}

double ControlFrame::getLevel(short) const
{
    return 0.0;
}

QListEx<double> ControlFrame::getMeasures(const GradationData* gradation) const
{
    QListEx<double> list;
    for (short i = 0; gradation && i < gradation->gradationNum(); ++i)
        list.append(getMeasures(i));
    return list;
}

QListEx<double> ControlFrame::getLevels(const GradationData* gradation) const
{
    QListEx<double> list;
    for (short i = 0; gradation && i < gradation->gradationNum(); ++i)
        list.append(getLevel(i));
    return list;
}

bool ControlFrame::isInternalFrame() const
{
    return false;
}

bool ControlFrame::isMeasureZero() const
{
    return false;
}

GeoPoint2D ControlFrame::calculateIntersectionOfCenter() const
{
    return GeoPoint2D();
}

} // namespace ZanSystem
