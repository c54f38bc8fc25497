#pragma once

#include "BigInteger.h"
#include "BigUnsigned.h"

#include <ostream>
#include <string>

// Decimal text: "0" for zero, no leading zeros, "-" before a negative value.
std::string bigUnsignedToString(const BigUnsigned& x);
std::string bigIntegerToString(const BigInteger& x);
// Decimal text to a number; the empty text is zero, a leading "-" or "+"
// gives the sign of a BigInteger.
BigUnsigned stringToBigUnsigned(const std::string& text);
BigInteger stringToBigInteger(const std::string& text);

// In the base the stream's flags ask for: dec, else hex ("0x" with
// showbase), else oct ("0" with showbase).
std::ostream& operator<<(std::ostream& os, const BigUnsigned& x);
std::ostream& operator<<(std::ostream& os, const BigInteger& x);
