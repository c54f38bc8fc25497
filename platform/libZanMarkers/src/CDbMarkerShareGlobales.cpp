/*
 * Holds the single scale object in a function-local static, built on first use; callers must not
 * delete it.
 */
#include "CDbMarkerShareGlobales.h"

namespace ZanSystem {

CDbMarkerShareGlobales* CDbMarkerShareGlobales::instance()
{
    static CDbMarkerShareGlobales globals;
    return &globals;
}

} // namespace ZanSystem
