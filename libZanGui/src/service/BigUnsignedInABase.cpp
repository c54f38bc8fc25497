/*
 * Converts numbers between binary blocks, digits in a chosen base and text. Each constructor here
 * ends by trimming high zero digits, so an empty array stands for zero. Digits come from repeated
 * division, and the way back multiplies and adds from the top digit down. Text has its most
 * significant symbol first while the array has its least significant digit first, so both text
 * conversions reverse the order.
 */
#include "BigUnsignedInABase.h"

#include <cstdint>
#include <vector>

namespace {

const char* const kDigitTooLarge
    = "BigUnsignedInABase::BigUnsignedInABase(const Digit *, Index, Base): A digit is too large for the specified base";
const unsigned int kMaxTextBase = 36; // digits 0-9 then A-Z

// Gives the index of the highest set bit plus one: 10 is binary 1010 and gives 4, while 0 gives 0.
unsigned int bitLengthOf(unsigned int x)
{
    unsigned int bits = 0;
    for (; x != 0; x >>= 1)
        ++bits;
    return bits;
}

} // namespace

void BigUnsignedInABase::zapLeadingZeros()
{
    while (m_length > 0 && m_blocks[m_length - 1] == 0)
        --m_length;
}

BigUnsignedInABase::BigUnsignedInABase(const Digit* digits, Index length, Base base)
    : NumberlikeArray<Digit>(digits, length)
    , m_base(base)
{
    if (base < 2)
        throw "BigUnsignedInABase::BigUnsignedInABase(const Digit *, Index, Base): The base must be at least 2";
    for (Index i = 0; i < length; ++i) {
        if (digits[i] >= base)
            throw kDigitTooLarge;
    }
    zapLeadingZeros();
}

// Repeated division by the base, done as short division on a copy of the
// blocks since the base fits in one block.
BigUnsignedInABase::BigUnsignedInABase(const BigUnsigned& x, Base base)
    : m_base(base)
{
    // This check must come before the sizing below, where base 1 would make digitBits 0 and divide
    // by zero.
    if (base < 2)
        throw "BigUnsignedInABase(BigUnsigned, Base): The base must be at least 2";
    const BigUnsigned::Index blocks = x.getLength();
    const unsigned int digitBits = bitLengthOf(base) - 1;
    // Each digit accounts for at least digitBits bits, so rounding the quotient up gives enough
    // room. Base 10 has digitBits 3, so one block reserves (32 + 2) / 3 = 11 digits, and its
    // largest value, 4294967295, takes 10.
    allocate((BigUnsigned::N * blocks + digitBits - 1) / digitBits);
    std::vector<BigUnsigned::Blk> rest(blocks);
    for (BigUnsigned::Index i = 0; i < blocks; ++i)
        rest[i] = x.getBlock(i);
    BigUnsigned::Index restLength = blocks;
    m_length = 0;
    while (restLength > 0) {
        uint64_t remainder = 0;
        for (BigUnsigned::Index i = restLength; i-- > 0;) {
            // The remainder is below the base, so cur stays below base * 2^32: it fits in 64 bits
            // and its quotient fits in one block.
            const uint64_t cur = (remainder << BigUnsigned::N) | rest[i];
            rest[i] = BigUnsigned::Blk(cur / base);
            remainder = cur % base;
        }
        while (restLength > 0 && rest[restLength - 1] == 0)
            --restLength;
        // Each pass yields the next higher digit. 255 in base 16 gives 15 with 15 left, then 15
        // with nothing left.
        m_blocks[m_length++] = Digit(remainder);
    }
    zapLeadingZeros();
}

BigUnsignedInABase::operator BigUnsigned() const
{
    BigUnsigned value;
    const BigUnsigned base(static_cast<unsigned int>(m_base));
    // Digits 3, 2, 1 in base 10 build up as 1, 12, 123.
    for (Index i = m_length; i-- > 0;) {
        value.multiply(value, base);
        value.add(value, BigUnsigned(static_cast<unsigned int>(m_blocks[i])));
    }
    return value;
}

BigUnsignedInABase::BigUnsignedInABase(const std::string& text, Base base)
    : m_base(base)
{
    if (base > kMaxTextBase)
        throw "BigUnsignedInABase(std::string, Base): The default string conversion routines use the symbol set 0-9, A-Z and therefore support only up to base 36.  You tried a conversion with a base over 36; write your own string conversion routine.";
    const Index length = Index(text.size());
    allocate(length);
    m_length = length;
    for (Index i = 0; i < length; ++i) {
        // Reading from the end puts the last symbol, the units digit, at index 0.
        const char c = text[length - 1 - i];
        Digit digit;
        if (c >= '0' && c <= '9')
            digit = Digit(c - '0');
        else if (c >= 'A' && c <= 'Z')
            digit = Digit(c - 'A' + 10);
        else if (c >= 'a' && c <= 'z')
            digit = Digit(c - 'a' + 10);
        else
            throw "BigUnsignedInABase(std::string, Base): Bad symbol in input.  Only 0-9, A-Z, a-z are accepted.";
        // The symbol test alone is not enough: 'A' becomes 10, which base 16 accepts and base 10
        // refuses.
        if (digit >= base)
            throw kDigitTooLarge;
        m_blocks[i] = digit;
    }
    zapLeadingZeros();
}

BigUnsignedInABase::operator std::string() const
{
    if (m_base > kMaxTextBase)
        throw "BigUnsignedInABase ==> std::string: The default string conversion routines use the symbol set 0-9, A-Z and therefore support only up to base 36.  You tried a conversion with a base over 36; write your own string conversion routine.";
    // Zero has no digits and would otherwise come out as empty text.
    if (m_length == 0)
        return std::string("0");
    std::string text(m_length, '0');
    for (Index i = 0; i < m_length; ++i) {
        const Digit d = m_blocks[m_length - 1 - i];
        text[i] = char(d < 10 ? '0' + d : 'A' + d - 10);
    }
    return text;
}
