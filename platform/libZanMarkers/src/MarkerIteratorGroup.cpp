/*
 * Creates a new walker per call; DocumentMak::load compares this function's address with the
 * registered one.
 */
#include "MarkerIteratorGroup.h"

namespace ZanSystem {

AbstrIteratorGroup* MarkerIteratorGroup::create()
{
    return new MarkerIteratorGroup;
}

} // namespace ZanSystem
