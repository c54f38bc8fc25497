/*
 * Holds a number as digits together with their base, and offers conversions to BigUnsigned and to
 * text that are not explicit and so can happen implicitly.
 */
#pragma once

#include "BigUnsigned.h"
#include "NumberlikeArray.h"

#include <string>

// The digits of a BigUnsigned in a base from 2 upwards, least significant
// first and normalised; text conversion uses the symbols 0-9, A-Z.
class BigUnsignedInABase : protected NumberlikeArray<unsigned short>
{
public:
    typedef unsigned short Digit;
    // Base shares the digit's type, so a digit, being below its base, fits in one array element.
    typedef Digit Base;
    typedef NumberlikeArray<Digit>::Index Index;

    BigUnsignedInABase() = default;
    BigUnsignedInABase(const Digit* digits, Index length, Base base);
    BigUnsignedInABase(const BigUnsigned& x, Base base);
    BigUnsignedInABase(const std::string& text, Base base);

    operator BigUnsigned() const;
    operator std::string() const;

    Base getBase() const { return m_base; }
    using NumberlikeArray<Digit>::getCapacity;
    using NumberlikeArray<Digit>::getLength;
    Digit getDigit(Index i) const { return i >= m_length ? 0 : m_blocks[i]; }
    bool isZero() const { return m_length == 0; }

    // The base counts too: the same number held in base 2 and in base 10 compares unequal, even
    // when it is zero.
    bool operator==(const BigUnsignedInABase& x) const
    {
        return m_base == x.m_base && NumberlikeArray<Digit>::operator==(x);
    }
    bool operator!=(const BigUnsignedInABase& x) const { return !operator==(x); }

private:
    void zapLeadingZeros();

    // A default-constructed object is zero in base 2.
    Base m_base = 2;
};
