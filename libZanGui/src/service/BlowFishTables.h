#pragma once

#include <QtGlobal>

namespace ZanSystem {

// The standard Blowfish initial P-array and S-boxes (the fractional
// hexadecimal digits of pi), generated at build time.
extern const quint32 BF_P_BOXES[18];
extern const quint32 BF_S_BOXES[4][256];

} // namespace ZanSystem
