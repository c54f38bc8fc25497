/*
 * Declares the number type that the base conversion and the modular power are built on. The block
 * array is inherited as protected, so outside code works on single blocks through getBlock and
 * setBlock. The named operations such as add and multiply write into the object they are called
 * on, while the binary operators return a new value. The ordering operators all go through
 * compareTo, and equality compares the arrays directly.
 */
#pragma once

#include "NumberlikeArray.h"

// Arbitrary-precision unsigned integer in 32-bit blocks, least significant
// first, always normalised (zero has no blocks). Operations write their
// result into `this`, which may also be an operand. Failures are thrown as
// the message text (const char*).
class BigUnsigned : protected NumberlikeArray<unsigned int>
{
public:
    enum CmpRes { less = -1, equal = 0, greater = 1 };
    typedef unsigned int Blk;
    typedef NumberlikeArray<Blk>::Index Index;
    using NumberlikeArray<Blk>::N;

    // The digit conversion starts its running total from this constructor, so it has to mean zero.
    BigUnsigned() = default;
    BigUnsigned(const BigUnsigned& x) = default;
    BigUnsigned(BigUnsigned&& x) noexcept = default;
    BigUnsigned& operator=(const BigUnsigned& x) = default;
    BigUnsigned& operator=(BigUnsigned&& x) noexcept = default;
    BigUnsigned(const Blk* blocks, Index length);

    // None of these constructors is explicit, so a plain integer converts wherever a BigUnsigned
    // is expected. The int overload makes a literal such as 5 an exact match; without it the call
    // would be ambiguous among the remaining types.
    BigUnsigned(unsigned long x);
    BigUnsigned(unsigned int x);
    BigUnsigned(unsigned short x);
    BigUnsigned(long x);
    BigUnsigned(int x);
    BigUnsigned(short x);

    unsigned long toUnsignedLong() const;
    unsigned int toUnsignedInt() const;
    unsigned short toUnsignedShort() const;
    long toLong() const;
    int toInt() const;
    short toShort() const;

    using NumberlikeArray<Blk>::getCapacity;
    using NumberlikeArray<Blk>::getLength;
    // Block i; 0 beyond the length.
    Blk getBlock(Index i) const { return i >= m_length ? 0 : m_blocks[i]; }
    // This can change the length as well as one block: storing 0 in the top block has to drop it,
    // and any zero blocks below it, to keep the number normalised. isZero depends on that.
    void setBlock(Index i, Blk value);
    bool isZero() const { return m_length == 0; }
    // montgomeryPower treats bits 0 to bitLength() - 1 as the whole exponent.
    Index bitLength() const;
    // N is the number of bits in a block, so bit 37 is bit 5 of block 1. An index past the top
    // reads as 0 because getBlock does.
    bool getBit(Index i) const { return (getBlock(i / N) >> (i % N)) & 1; }
    void setBit(Index i, bool bit);

    CmpRes compareTo(const BigUnsigned& x) const;
    // Comparing arrays equals comparing values because normalising leaves one block pattern for
    // each number.
    bool operator==(const BigUnsigned& x) const { return NumberlikeArray<Blk>::operator==(x); }
    bool operator!=(const BigUnsigned& x) const { return !operator==(x); }
    bool operator<(const BigUnsigned& x) const { return compareTo(x) == less; }
    bool operator<=(const BigUnsigned& x) const { return compareTo(x) != greater; }
    bool operator>=(const BigUnsigned& x) const { return compareTo(x) != less; }
    bool operator>(const BigUnsigned& x) const { return compareTo(x) == greater; }

    void add(const BigUnsigned& a, const BigUnsigned& b);
    void subtract(const BigUnsigned& a, const BigUnsigned& b);
    void multiply(const BigUnsigned& a, const BigUnsigned& b);
    void bitAnd(const BigUnsigned& a, const BigUnsigned& b);
    void bitOr(const BigUnsigned& a, const BigUnsigned& b);
    void bitXor(const BigUnsigned& a, const BigUnsigned& b);
    // `this` becomes this mod b and q this div b; b = 0 gives q = 0 and
    // leaves `this` as it was.
    void divideWithRemainder(const BigUnsigned& b, BigUnsigned& q);
    void bitShiftLeft(const BigUnsigned& a, int n);
    void bitShiftRight(const BigUnsigned& a, int n);

    BigUnsigned operator+(const BigUnsigned& x) const;
    BigUnsigned operator-(const BigUnsigned& x) const;
    BigUnsigned operator*(const BigUnsigned& x) const;
    BigUnsigned operator/(const BigUnsigned& x) const;
    BigUnsigned operator%(const BigUnsigned& x) const;
    BigUnsigned operator&(const BigUnsigned& x) const;
    BigUnsigned operator|(const BigUnsigned& x) const;
    BigUnsigned operator^(const BigUnsigned& x) const;
    BigUnsigned operator<<(int n) const;
    BigUnsigned operator>>(int n) const;

    BigUnsigned& operator+=(const BigUnsigned& x);
    BigUnsigned& operator-=(const BigUnsigned& x);
    BigUnsigned& operator*=(const BigUnsigned& x);
    BigUnsigned& operator/=(const BigUnsigned& x);
    BigUnsigned& operator%=(const BigUnsigned& x);
    BigUnsigned& operator&=(const BigUnsigned& x);
    BigUnsigned& operator|=(const BigUnsigned& x);
    BigUnsigned& operator^=(const BigUnsigned& x);
    BigUnsigned& operator<<=(int n);
    BigUnsigned& operator>>=(int n);

    BigUnsigned& operator++();
    // The postfix forms return nothing, so the old value cannot be used in an expression.
    void operator++(int);
    BigUnsigned& operator--();
    void operator--(int);

private:
    void zapLeadingZeros();
    void initFromUnsigned(unsigned long x);
    template <class X>
    X convertToPrimitive() const;
    template <class X>
    X convertToSignedPrimitive() const;
};
