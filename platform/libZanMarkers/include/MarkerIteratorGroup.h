#pragma once

#include "IteratorGroups.h"

namespace ZanSystem {

// The marker documents' walk over their placed pieces.
class MarkerIteratorGroup : public AbstrIteratorGroup
{
public:
    const char* kind() const override { return "marker"; }
    static AbstrIteratorGroup* create();
};

} // namespace ZanSystem
