/*
 * Holds one atomic, process-wide inverted flag and builds the option cursor from Qt's drag-copy
 * shape.
 */
#include "ZanCursor.h"

#include <atomic>

namespace ZanSystem {

namespace {
std::atomic<bool> s_inverted{false};
}

void ZanCursor::setInverted(bool inverted)
{
    s_inverted = inverted;
}

bool ZanCursor::isInverted()
{
    return s_inverted;
}

QCursor ZanCursor::option()
{
    return QCursor(Qt::DragCopyCursor);
}

} // namespace ZanSystem
