#pragma once

#include "CDbGroupObject.h"
#include "CDbID.h"
#include "CDbPointZAN.h"

namespace ZanSystem {

// Finds a piece's point by its identifier.
class SeekingObjectZAN
{
public:
    // The contours' points and the inner points are searched; false when none carries `id`.
    static bool objectAccordingID(const CDbGroupObject* piece, const CDbID& id, CDbPointZAN** point, bool)
    {
        if (point)
            *point = nullptr;
        if (!piece || id.isNull())
            return false;
        for (CDbPointZAN* p : piece->allPoints()) {
            if (p->dbId() == id.value()) {
                if (point)
                    *point = p;
                return true;
            }
        }
        return false;
    }
};

} // namespace ZanSystem
