#pragma once

#include <QtGlobal>

namespace ZanSystem {

// What the current view of a scene shows; each program implements it with
// its scene. A layout element with mode bits M takes part when
// (M AND modeMask) equals modeMask.
class ViewFilter
{
public:
    virtual ~ViewFilter() = default;
    virtual quint32 modeMask(bool grading) const = 0;
};

} // namespace ZanSystem
