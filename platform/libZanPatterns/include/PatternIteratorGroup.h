#pragma once

#include "IteratorGroups.h"
#include "Sewing.h"

namespace ZanSystem {

// The pattern documents' walk over their pieces.
class PatternIteratorGroup : public AbstrIteratorGroup
{
public:
    const char* kind() const override { return "pattern"; }
    static AbstrIteratorGroup* create();
};

// The seams of the pattern documents' pieces.
extern const SewingCreator g_Createur_Coutures_Patt;

} // namespace ZanSystem
