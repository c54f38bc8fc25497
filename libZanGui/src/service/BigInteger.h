/*
 * Puts signed arithmetic on top of BigUnsigned by keeping a sign beside an unsigned magnitude.
 * Block, length and capacity reads go straight to the magnitude, so they describe the absolute
 * value. Ordering goes through compareTo, while equality compares sign and magnitude directly. The
 * named arithmetic methods write their result into the object they are called on; the operators
 * offer the same arithmetic in expression form.
 */
#pragma once

#include "BigUnsigned.h"

// Arbitrary-precision signed integer: a sign and a BigUnsigned magnitude,
// the sign zero exactly when the magnitude is. Division rounds towards
// minus infinity; the remainder takes the divisor's sign.
class BigInteger
{
public:
    typedef BigUnsigned::Blk Blk;
    typedef BigUnsigned::Index Index;
    typedef BigUnsigned::CmpRes CmpRes;
    // Same values as in BigUnsigned, so the result of a magnitude comparison needs no translation.
    static constexpr CmpRes less = BigUnsigned::less;
    static constexpr CmpRes equal = BigUnsigned::equal;
    static constexpr CmpRes greater = BigUnsigned::greater;
    enum Sign : int { negative = -1, zero = 0, positive = 1 };

    BigInteger() = default;
    BigInteger(const BigInteger& x) = default;
    BigInteger(BigInteger&& x) noexcept = default;
    BigInteger& operator=(const BigInteger& x);
    BigInteger& operator=(BigInteger&& x) noexcept = default;

    BigInteger(const Blk* blocks, Index length, Sign sign);
    BigInteger(const Blk* blocks, Index length);
    BigInteger(const BigUnsigned& magnitude, Sign sign);
    // Not explicit, so a BigUnsigned can be passed where a BigInteger is expected, as modinv does
    // with its modulus.
    BigInteger(const BigUnsigned& magnitude);

    // An overload per integer type lets a literal match exactly: BigInteger(1) picks int with no
    // ambiguity.
    BigInteger(unsigned long x);
    BigInteger(unsigned int x);
    BigInteger(unsigned short x);
    BigInteger(long x);
    BigInteger(int x);
    BigInteger(short x);

    unsigned long toUnsignedLong() const;
    unsigned int toUnsignedInt() const;
    unsigned short toUnsignedShort() const;
    long toLong() const;
    int toInt() const;
    short toShort() const;

    Sign getSign() const { return m_sign; }
    const BigUnsigned& getMagnitude() const { return m_mag; }
    Index getLength() const { return m_mag.getLength(); }
    Index getCapacity() const { return m_mag.getCapacity(); }
    // -5 and 5 both give 5 for block 0; the sign has to be read separately.
    Blk getBlock(Index i) const { return m_mag.getBlock(i); }
    // Looks at the sign alone, which is enough as long as sign and magnitude become zero together.
    bool isZero() const { return m_sign == zero; }

    CmpRes compareTo(const BigInteger& x) const;
    bool operator==(const BigInteger& x) const { return m_sign == x.m_sign && m_mag == x.m_mag; }
    bool operator!=(const BigInteger& x) const { return !operator==(x); }
    bool operator<(const BigInteger& x) const { return compareTo(x) == less; }
    bool operator<=(const BigInteger& x) const { return compareTo(x) != greater; }
    bool operator>=(const BigInteger& x) const { return compareTo(x) != less; }
    bool operator>(const BigInteger& x) const { return compareTo(x) == greater; }

    void add(const BigInteger& a, const BigInteger& b);
    void subtract(const BigInteger& a, const BigInteger& b);
    void multiply(const BigInteger& a, const BigInteger& b);
    // Floor division: q = floor(this / b) and `this` becomes the remainder.
    // b = 0 or this = 0 gives q = 0 and leaves `this` as it was.
    void divideWithRemainder(const BigInteger& b, BigInteger& q);
    void negate(const BigInteger& a);

    BigInteger operator+(const BigInteger& x) const;
    BigInteger operator-(const BigInteger& x) const;
    BigInteger operator*(const BigInteger& x) const;
    BigInteger operator/(const BigInteger& x) const;
    BigInteger operator%(const BigInteger& x) const;
    BigInteger operator-() const;

    BigInteger& operator+=(const BigInteger& x);
    BigInteger& operator-=(const BigInteger& x);
    BigInteger& operator*=(const BigInteger& x);
    BigInteger& operator/=(const BigInteger& x);
    BigInteger& operator%=(const BigInteger& x);
    void flipSign();

    BigInteger& operator++();
    // Returns nothing, so x++ works as a statement but not as a value.
    void operator++(int);
    BigInteger& operator--();
    void operator--(int);

private:
    void setMagnitude(const BigUnsigned& magnitude, Sign sign, const char* zeroSignMessage,
                      const char* invalidSignMessage);
    void initFromSigned(long x);
    void setMagnitudeDifference(const BigInteger& a, const BigInteger& b);
    template <class X>
    X convertToSignedPrimitive() const;

    // Starts as zero to match a default-constructed magnitude; code that changes one of the two
    // fields must keep the other consistent.
    Sign m_sign = zero;
    BigUnsigned m_mag;
};
