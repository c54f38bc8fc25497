#include "ControlSegment.h"

#include "GradationData.h"

namespace ZanSystem {

double ControlSegment::getMeasures(short) const
{
    return 0.0;
}

QListEx<double> ControlSegment::getMeasures(const GradationData* gradation) const
{
    QListEx<double> list;
    for (short i = 0; gradation && i < gradation->gradationNum(); ++i)
        list.append(getMeasures(i));
    return list;
}

double ControlSegment::getDisplacementFactor(const CDbPointZAN*) const
{
    return 0.0;
}

} // namespace ZanSystem
