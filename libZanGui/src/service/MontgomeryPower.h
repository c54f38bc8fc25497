#pragma once

#include "BigUnsigned.h"

// base^exponent mod modulus by Montgomery multiplication on 64-bit limbs
// with a fixed exponent window. The modulus must be odd and above 1, the
// base already reduced below it and the exponent nonzero.
BigUnsigned montgomeryPower(const BigUnsigned& base, const BigUnsigned& exponent, const BigUnsigned& modulus);
