/*
 * Passes each enable or visibility request on as a signal; this base class stores neither state.
 */
#include "AbstractKey.h"

namespace ZanSystem {

AbstractKey::AbstractKey() = default;

AbstractKey::~AbstractKey() = default;

void AbstractKey::setKeyEnable(bool enable)
{
    emit setEnabled(enable);
}

void AbstractKey::setKeyVisible(bool visible)
{
    emit setVisible(visible);
}

} // namespace ZanSystem
