/*
 * Converts big integers to and from text through BigUnsignedInABase, which deals with the digits;
 * the code here adds signs, base prefixes and the choice of base. The BigInteger versions handle
 * the sign and pass the magnitude to the BigUnsigned versions.
 */
#include "BigIntegerUtils.h"

#include "BigUnsignedInABase.h"

namespace {

const BigUnsignedInABase::Base kDecimal = 10;

} // namespace

std::string bigUnsignedToString(const BigUnsigned& x)
{
    return std::string(BigUnsignedInABase(x, kDecimal));
}

std::string bigIntegerToString(const BigInteger& x)
{
    const std::string magnitude = bigUnsignedToString(x.getMagnitude());
    return x.getSign() == BigInteger::negative ? "-" + magnitude : magnitude;
}

BigUnsigned stringToBigUnsigned(const std::string& text)
{
    return BigUnsigned(BigUnsignedInABase(text, kDecimal));
}

BigInteger stringToBigInteger(const std::string& text)
{
    // The sign character is cut off before parsing, so the digit parser gets the magnitude alone.
    // The empty check comes first because an empty text has no sign to look at.
    if (!text.empty() && text[0] == '-')
        return BigInteger(stringToBigUnsigned(text.substr(1)), BigInteger::negative);
    if (!text.empty() && text[0] == '+')
        return BigInteger(stringToBigUnsigned(text.substr(1)));
    return BigInteger(stringToBigUnsigned(text));
}

std::ostream& operator<<(std::ostream& os, const BigUnsigned& x)
{
    BigUnsignedInABase::Base base;
    const std::ios_base::fmtflags flags = os.flags();
    if (flags & std::ios_base::dec) {
        base = 10;
    } else if (flags & std::ios_base::hex) {
        base = 16;
        if (flags & std::ios_base::showbase)
            os << "0x";
    } else if (flags & std::ios_base::oct) {
        base = 8;
        if (flags & std::ios_base::showbase)
            os << '0';
    } else {
        throw "std::ostream << BigUnsigned: Could not determine the desired base from output-stream flags";
    }
    os << std::string(BigUnsignedInABase(x, base));
    return os;
}

std::ostream& operator<<(std::ostream& os, const BigInteger& x)
{
    if (x.getSign() == BigInteger::negative)
        os << '-';
    // The sign goes out before the magnitude adds its prefix: -8 in octal with showbase prints as
    // -010.
    os << x.getMagnitude();
    return os;
}
