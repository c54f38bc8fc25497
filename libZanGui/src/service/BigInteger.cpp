/*
 * Implements signed big integers as a sign and a BigUnsigned magnitude, leaving digit work to the
 * magnitude and deciding signs here. The sign is zero exactly when the magnitude is zero, and
 * methods that can reach zero restore this, since comparisons and shortcuts look at the sign
 * alone. The three-operand methods write their result into the object, and the operators are built
 * on them. Errors are thrown as C strings, so a handler has to catch const char*.
 */
#include "BigInteger.h"

#include <limits>
#include <utility>

namespace {

const char* const kTooBig = "BigInteger::to<Primitive>: Value is too big to fit in the requested type";
const char* const kNegativeToUnsigned = "BigInteger::to<Primitive>: Cannot convert a negative integer to an unsigned type";

} // namespace

BigInteger& BigInteger::operator=(const BigInteger& x)
{
    if (this == &x)
        return *this;
    m_sign = x.m_sign;
    m_mag = x.m_mag;
    return *this;
}

// A sign of zero demands a zero magnitude, while a zero magnitude given as positive or negative
// quietly becomes zero. Both throws come before any member is written, so the object keeps its old
// value.
void BigInteger::setMagnitude(const BigUnsigned& magnitude, Sign sign, const char* zeroSignMessage,
                              const char* invalidSignMessage)
{
    switch (sign) {
    case zero:
        if (!magnitude.isZero())
            throw zeroSignMessage;
        m_sign = zero;
        break;
    case positive:
    case negative:
        m_sign = magnitude.isZero() ? zero : sign;
        break;
    default:
        throw invalidSignMessage;
    }
    m_mag = magnitude;
}

BigInteger::BigInteger(const Blk* blocks, Index length, Sign sign)
{
    setMagnitude(BigUnsigned(blocks, length), sign,
                 "BigInteger::BigInteger(const Blk *, Index, Sign): Cannot use a sign of zero with a nonzero magnitude",
                 "BigInteger::BigInteger(const Blk *, Index, Sign): Invalid sign");
}

BigInteger::BigInteger(const Blk* blocks, Index length)
    : m_mag(blocks, length)
{
    // The sign comes from the finished magnitude, because the blocks may all be zero.
    m_sign = m_mag.isZero() ? zero : positive;
}

BigInteger::BigInteger(const BigUnsigned& magnitude, Sign sign)
{
    setMagnitude(magnitude, sign,
                 "BigInteger::BigInteger(const BigUnsigned &, Sign): Cannot use a sign of zero with a nonzero magnitude",
                 "BigInteger::BigInteger(const BigUnsigned &, Sign): Invalid sign");
}

BigInteger::BigInteger(const BigUnsigned& magnitude)
    : m_sign(magnitude.isZero() ? zero : positive)
    , m_mag(magnitude)
{
}

BigInteger::BigInteger(unsigned long x)
    : m_sign(x ? positive : zero)
    , m_mag(x)
{
}

BigInteger::BigInteger(unsigned int x)
    : m_sign(x ? positive : zero)
    , m_mag(x)
{
}

BigInteger::BigInteger(unsigned short x)
    : m_sign(x ? positive : zero)
    , m_mag(x)
{
}

// For -5 the conversion gives 2^N - 5, N being the bits of unsigned long, and subtracting that
// from 0 wraps round to 5.
void BigInteger::initFromSigned(long x)
{
    // Negate in unsigned arithmetic so the most negative value keeps its
    // magnitude.
    const unsigned long magnitude = x < 0 ? 0ul - static_cast<unsigned long>(x) : static_cast<unsigned long>(x);
    m_mag = BigUnsigned(magnitude);
    m_sign = x < 0 ? negative : (x > 0 ? positive : zero);
}

BigInteger::BigInteger(long x)
{
    initFromSigned(x);
}

// int and short widen to long without loss, so one routine serves all three signed types.
BigInteger::BigInteger(int x)
{
    initFromSigned(x);
}

BigInteger::BigInteger(short x)
{
    initFromSigned(x);
}

unsigned long BigInteger::toUnsignedLong() const
{
    // Only a negative value is refused here; the limit of the target type is left to the
    // magnitude's own conversion.
    if (m_sign == negative)
        throw kNegativeToUnsigned;
    return m_mag.toUnsignedLong();
}

unsigned int BigInteger::toUnsignedInt() const
{
    if (m_sign == negative)
        throw kNegativeToUnsigned;
    return m_mag.toUnsignedInt();
}

unsigned short BigInteger::toUnsignedShort() const
{
    if (m_sign == negative)
        throw kNegativeToUnsigned;
    return m_mag.toUnsignedShort();
}

template <class X>
X BigInteger::convertToSignedPrimitive() const
{
    if (m_sign == zero)
        return 0;
    if (m_mag.bitLength() <= 64) {
        const unsigned long magnitude = m_mag.toUnsignedLong();
        // The negative range reaches one further than the positive. For short, largest is 32767,
        // yet -32768 is valid; its magnitude 32768 fits no positive short, so the minimum is
        // returned directly instead of by negation.
        const unsigned long largest = static_cast<unsigned long>(std::numeric_limits<X>::max());
        if (m_sign == positive && magnitude <= largest)
            return X(magnitude);
        if (m_sign == negative && magnitude <= largest + 1)
            return magnitude == largest + 1 ? std::numeric_limits<X>::min() : X(-X(magnitude));
    }
    throw kTooBig;
}

long BigInteger::toLong() const
{
    return convertToSignedPrimitive<long>();
}

int BigInteger::toInt() const
{
    return convertToSignedPrimitive<int>();
}

short BigInteger::toShort() const
{
    return convertToSignedPrimitive<short>();
}

BigInteger::CmpRes BigInteger::compareTo(const BigInteger& x) const
{
    // Signs are ordered negative, zero, positive, so different signs settle the result without a
    // look at the magnitudes.
    if (m_sign < x.m_sign)
        return less;
    if (m_sign > x.m_sign)
        return greater;
    switch (m_sign) {
    case zero:
        return equal;
    case positive:
        return m_mag.compareTo(x.m_mag);
    case negative:
        // Below zero the larger magnitude is the smaller number: for -5 and -3 the magnitudes
        // compare as greater, and the result is less.
        return CmpRes(-m_mag.compareTo(x.m_mag));
    default:
        throw "BigInteger internal error";
    }
}

// this = (|a| - |b|) under a's sign: the larger magnitude minus the smaller,
// a's sign when |a| is larger, the opposite sign otherwise, zero if equal.
// Both a sum of opposite signs and a difference of equal signs come to this.
void BigInteger::setMagnitudeDifference(const BigInteger& a, const BigInteger& b)
{
    switch (a.m_mag.compareTo(b.m_mag)) {
    case equal:
        m_mag = BigUnsigned();
        m_sign = zero;
        break;
    case greater:
        m_sign = a.m_sign;
        m_mag.subtract(a.m_mag, b.m_mag);
        break;
    case less:
        // Reached by 7 + (-10): 7 is the smaller magnitude, so the result takes the sign opposite
        // to 7 and the magnitude 10 - 7, giving -3.
        m_sign = Sign(-a.m_sign);
        m_mag.subtract(b.m_mag, a.m_mag);
        break;
    }
}

void BigInteger::add(const BigInteger& a, const BigInteger& b)
{
    // When the target is also an operand, the sum is built in a separate object and moved in, so
    // no operand changes while it is read. operator+= depends on this.
    if (this == &a || this == &b) {
        BigInteger sum;
        sum.add(a, b);
        *this = std::move(sum);
        return;
    }
    if (a.m_sign == zero) {
        *this = b;
    } else if (b.m_sign == zero) {
        *this = a;
    } else if (a.m_sign == b.m_sign) {
        // Equal signs: the magnitudes add up and the sign stays, so -2 + -3 is -5.
        m_sign = a.m_sign;
        m_mag.add(a.m_mag, b.m_mag);
    } else {
        setMagnitudeDifference(a, b);
    }
}

void BigInteger::subtract(const BigInteger& a, const BigInteger& b)
{
    // Same precaution as in add, needed by operator-=.
    if (this == &a || this == &b) {
        BigInteger difference;
        difference.subtract(a, b);
        *this = std::move(difference);
        return;
    }
    if (a.m_sign == zero) {
        negate(b);
    } else if (b.m_sign == zero) {
        *this = a;
    } else if (a.m_sign != b.m_sign) {
        // Taking away a number of the opposite sign moves further from zero: 5 - (-3) adds the
        // magnitudes to 8 under the sign of a.
        m_sign = a.m_sign;
        m_mag.add(a.m_mag, b.m_mag);
    } else {
        // -4 - (-9) comes here: 4 is the smaller magnitude, so the sign of a flips and the result
        // is 5.
        setMagnitudeDifference(a, b);
    }
}

void BigInteger::multiply(const BigInteger& a, const BigInteger& b)
{
    if (this == &a || this == &b) {
        BigInteger product;
        product.multiply(a, b);
        *this = std::move(product);
        return;
    }
    // Handled apart because the sign rule below yields only positive or negative, which a zero
    // product must not have.
    if (a.m_sign == zero || b.m_sign == zero) {
        m_sign = zero;
        m_mag = BigUnsigned();
        return;
    }
    m_sign = a.m_sign == b.m_sign ? positive : negative;
    m_mag.multiply(a.m_mag, b.m_mag);
}

// Floor division from the unsigned one: for operands of different signs,
// floor(a / b) = -(floor((|a| - 1) / |b|) + 1) and the remainder is
// |b| - ((|a| - 1) mod |b|) - 1.
void BigInteger::divideWithRemainder(const BigInteger& b, BigInteger& q)
{
    // The object is the dividend on entry and the remainder on return, so the quotient needs a
    // variable of its own.
    if (this == &q)
        throw "BigInteger::divideWithRemainder: Cannot write quotient and remainder into the same variable";
    // The divisor is copied if it shares storage with either result, since both are overwritten
    // before the last use of b. a /= a and a %= a lead here.
    if (this == &b || &q == &b) {
        const BigInteger divisor(b);
        divideWithRemainder(divisor, q);
        return;
    }
    // Division by zero does not throw here: the quotient becomes 0 and the dividend stays as the
    // remainder. The operators therefore test for a zero divisor themselves.
    if (b.m_sign == zero || m_sign == zero) {
        q.m_mag = BigUnsigned();
        q.m_sign = zero;
        return;
    }
    // Noted now because m_sign is replaced below. For -7 / 2 the magnitude 7 drops to 6, and 6 / 2
    // gives 3 with remainder 0.
    const bool sameSigns = m_sign == b.m_sign;
    if (!sameSigns)
        --m_mag;
    m_mag.divideWithRemainder(b.m_mag, q.m_mag);
    if (sameSigns) {
        q.m_sign = positive;
    } else {
        // Continuing -7 / 2: the quotient 3 becomes 4 with a negative sign, and the remainder is 2
        // - 0 - 1 = 1. The check is -4 * 2 + 1 = -7.
        ++q.m_mag;
        q.m_sign = negative;
        m_mag.subtract(b.m_mag, m_mag);
        --m_mag;
    }
    // A remainder other than zero takes the divisor's sign: 7 / -2 gives -4 with remainder -1.
    m_sign = m_mag.isZero() ? zero : b.m_sign;
    // With equal signs and a smaller dividend, as in 3 / 5, the quotient is zero and must lose its
    // positive sign.
    if (q.m_mag.isZero())
        q.m_sign = zero;
}

void BigInteger::negate(const BigInteger& a)
{
    if (this == &a) {
        flipSign();
        return;
    }
    m_mag = a.m_mag;
    m_sign = Sign(-a.m_sign);
}

void BigInteger::flipSign()
{
    // Zero maps to itself, so no special case is needed.
    m_sign = Sign(-m_sign);
}

BigInteger BigInteger::operator+(const BigInteger& x) const
{
    BigInteger r;
    r.add(*this, x);
    return r;
}

BigInteger BigInteger::operator-(const BigInteger& x) const
{
    BigInteger r;
    r.subtract(*this, x);
    return r;
}

BigInteger BigInteger::operator*(const BigInteger& x) const
{
    BigInteger r;
    r.multiply(*this, x);
    return r;
}

BigInteger BigInteger::operator/(const BigInteger& x) const
{
    if (x.isZero())
        throw "BigInteger::operator /: division by zero";
    BigInteger q;
    // Division turns its object into the remainder, so a copy is divided and *this stays
    // unchanged.
    BigInteger r(*this);
    r.divideWithRemainder(x, q);
    return q;
}

BigInteger BigInteger::operator%(const BigInteger& x) const
{
    if (x.isZero())
        throw "BigInteger::operator %: division by zero";
    BigInteger q;
    BigInteger r(*this);
    r.divideWithRemainder(x, q);
    return r;
}

BigInteger BigInteger::operator-() const
{
    BigInteger r;
    r.negate(*this);
    return r;
}

BigInteger& BigInteger::operator+=(const BigInteger& x)
{
    add(*this, x);
    return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& x)
{
    subtract(*this, x);
    return *this;
}

BigInteger& BigInteger::operator*=(const BigInteger& x)
{
    multiply(*this, x);
    return *this;
}

BigInteger& BigInteger::operator/=(const BigInteger& x)
{
    if (x.isZero())
        throw "BigInteger::operator /=: division by zero";
    // Here *this receives the quotient, which cannot share a variable with the remainder; the
    // dividend therefore moves to a copy.
    BigInteger r(*this);
    r.divideWithRemainder(x, *this);
    return *this;
}

BigInteger& BigInteger::operator%=(const BigInteger& x)
{
    if (x.isZero())
        throw "BigInteger::operator %=: division by zero";
    BigInteger q;
    // *this ends up holding the remainder, which is the result wanted; the quotient is thrown
    // away.
    divideWithRemainder(x, q);
    return *this;
}

BigInteger& BigInteger::operator++()
{
    // Below zero, counting up shrinks the magnitude; -1 reaches magnitude 0 and its sign must then
    // become zero. From zero or above it grows, and setting the sign covers the step from 0 to 1.
    if (m_sign == negative) {
        --m_mag;
        if (m_mag.isZero())
            m_sign = zero;
    } else {
        ++m_mag;
        m_sign = positive;
    }
    return *this;
}

// The postfix forms return nothing, so no copy of the old value is made and they cannot be used
// inside an expression.
void BigInteger::operator++(int)
{
    operator++();
}

BigInteger& BigInteger::operator--()
{
    // Mirror image of operator++: 1 goes to 0 with the sign zero, and 0 goes to -1.
    if (m_sign == positive) {
        --m_mag;
        if (m_mag.isZero())
            m_sign = zero;
    } else {
        ++m_mag;
        m_sign = negative;
    }
    return *this;
}

void BigInteger::operator--(int)
{
    operator--();
}
