/*
 * Defines the pattern walker's factory and the sewing creator, whose addresses DocumentPat::load
 * compares with the registered ones.
 */
#include "PatternIteratorGroup.h"

namespace ZanSystem {

const SewingCreator g_Createur_Coutures_Patt("pattern");

AbstrIteratorGroup* PatternIteratorGroup::create()
{
    return new PatternIteratorGroup;
}

} // namespace ZanSystem
