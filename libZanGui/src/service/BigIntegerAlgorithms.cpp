/*
 * Number theory on the big integer types: common divisors, modular inverses and powers. modinv is
 * built on extendedEuclidean and relies on floor remainders for a non-negative result; modexp
 * hands suitable moduli to montgomeryPower. Failures detected here are thrown as C strings.
 */
#include "BigIntegerAlgorithms.h"

#include "MontgomeryPower.h"

// The by-value parameters serve as scratch space and are reduced by one another in turn: gcd(12,
// 18) keeps a = 12, then b becomes 6, a becomes 0 and 6 is returned.
BigUnsigned gcd(BigUnsigned a, BigUnsigned b)
{
    BigUnsigned quotient;
    for (;;) {
        if (b.isZero())
            return a;
        a.divideWithRemainder(b, quotient);
        if (a.isZero())
            return b;
        b.divideWithRemainder(a, quotient);
    }
}

void extendedEuclidean(BigInteger m, BigInteger n, BigInteger& g, BigInteger& r, BigInteger& s)
{
    if (&g == &r || &g == &s || &r == &s)
        throw "BigInteger extendedEuclidean: Outputs are aliased";
    // With M and N the original inputs, m = r1 * M + s1 * N and n = r2 * M + s2 * N hold
    // throughout, so when one reaches zero the other's coefficients are the answer.
    BigInteger r1(1), s1(0), r2(0), s2(1), q;
    for (;;) {
        if (n.isZero()) {
            r = r1;
            s = s1;
            g = m;
            return;
        }
        m.divideWithRemainder(n, q);
        r1 -= q * r2;
        s1 -= q * s2;
        if (m.isZero()) {
            r = r2;
            s = s2;
            g = n;
            return;
        }
        n.divideWithRemainder(m, q);
        r2 -= q * r1;
        s2 -= q * s1;
    }
}

BigUnsigned modinv(const BigInteger& x, const BigUnsigned& n)
{
    BigInteger g, r, s;
    extendedEuclidean(x, n, g, r, s);
    if (g != BigInteger(1))
        throw "BigInteger modinv: x and n have a common factor";
    // r may be negative: for x = 3, n = 7 it is -2, which the floor remainder turns into 5 (3 * 5
    // = 15 = 1 mod 7).
    return (r % BigInteger(n)).getMagnitude();
}

// Left-to-right square and multiply. Odd moduli of more than one block go
// through Montgomery multiplication, which gives the same value far faster
// than dividing after every step.
BigUnsigned modexp(const BigInteger& base, const BigUnsigned& exponent, const BigUnsigned& modulus)
{
    const BigUnsigned reducedBase = (base % BigInteger(modulus)).getMagnitude();
    if (exponent.isZero())
        return BigUnsigned(1u);
    if (modulus.getLength() > 1 && modulus.getBit(0))
        return montgomeryPower(reducedBase, exponent, modulus);

    BigUnsigned answer(1u);
    for (BigUnsigned::Index i = exponent.bitLength(); i-- > 0;) {
        answer.multiply(answer, answer);
        answer %= modulus;
        if (exponent.getBit(i)) {
            answer.multiply(answer, reducedBase);
            answer %= modulus;
        }
    }
    return answer;
}

BigUnsigned exp(const BigInteger& base, const BigUnsigned& exponent)
{
    const BigUnsigned& magnitude = base.getMagnitude();
    BigUnsigned answer(1u);
    // Exponent 5 is 101 in binary, so for base 3 the answer goes 3, 9, 243.
    for (BigUnsigned::Index i = exponent.bitLength(); i-- > 0;) {
        answer.multiply(answer, answer);
        if (exponent.getBit(i))
            answer.multiply(answer, magnitude);
    }
    return answer;
}
