/*
 * Defines the empty constructor and destructor of the abstract key module root.
 */
#include "KeyFactory.h"

namespace ZanSystem {

KeyFactory::KeyFactory() = default;

KeyFactory::~KeyFactory() = default;

} // namespace ZanSystem
