#include "ControlCenter.h"

namespace ZanSystem {

FrameFrame* ControlCenter::getTheClosestFrame(const GeoPoint2D&, int, const FrameFrame*) const
{
    return nullptr;
}

} // namespace ZanSystem
