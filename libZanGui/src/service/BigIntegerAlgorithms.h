#pragma once

#include "BigInteger.h"
#include "BigUnsigned.h"

// Greatest common divisor; gcd(a, 0) = a.
BigUnsigned gcd(BigUnsigned a, BigUnsigned b);

// g = gcd(m, n) and r, s with r * m + s * n = g.
void extendedEuclidean(BigInteger m, BigInteger n, BigInteger& g, BigInteger& r, BigInteger& s);

// y in 0 .. n - 1 with x * y = 1 (mod n).
BigUnsigned modinv(const BigInteger& x, const BigUnsigned& n);

// base^exponent mod modulus; exponent 0 gives 1.
BigUnsigned modexp(const BigInteger& base, const BigUnsigned& exponent, const BigUnsigned& modulus);

// |base|^exponent.
BigUnsigned exp(const BigInteger& base, const BigUnsigned& exponent);
