/*
 * Pins down the arithmetic, text conversion and failure messages of the big-number classes, from
 * single operators up to modular exponentiation. Values too large for a built-in type are written
 * as decimal text and parsed through U and I, so many arithmetic tests also lean on the parser
 * that the text tests cover. Refusals are checked by running the call in a lambda through
 * thrownMessage and comparing the full message, so rewording a message in the library breaks these
 * tests. The tests share only constants and can run in any order.
 */
#include "service/BigInteger.h"
#include "service/BigIntegerAlgorithms.h"
#include "service/BigIntegerUtils.h"
#include "service/BigUnsigned.h"
#include "service/BigUnsignedInABase.h"
#include "ThrownMessage.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

// Takes values past the range of unsigned long, which no integer literal could hold.
BigUnsigned U(const char* text)
{
    return stringToBigUnsigned(text);
}

BigInteger I(const char* text)
{
    return stringToBigInteger(text);
}

// These texts are compared whole, so even the double space after "input." has to match what the
// library throws.
const char* const kDigitTooLarge
    = "BigUnsignedInABase::BigUnsignedInABase(const Digit *, Index, Base): A digit is too large for the specified base";
const char* const kBadSymbol
    = "BigUnsignedInABase(std::string, Base): Bad symbol in input.  Only 0-9, A-Z, a-z are accepted.";
const char* const kUnsignedTooBig = "BigUnsigned::to<Primitive>: Value is too big to fit in the requested type";
// Differs from the text above only in its brackets, round instead of angled. The two mark
// different refusals, which UnsignedToSignedTypes tells apart, so they must not be merged.
const char* const kUnsignedNegativeBits = "BigUnsigned::to(Primitive): Value is too big to fit in the requested type";
const char* const kSignedTooBig = "BigInteger::to<Primitive>: Value is too big to fit in the requested type";

} // namespace

TEST(BigIntegerText, DecimalReadAndWrite)
{
    // Empty text is accepted and reads as zero instead of throwing.
    EXPECT_TRUE(stringToBigUnsigned("").isZero());
    EXPECT_EQ(bigUnsignedToString(BigUnsigned()), "0");
    // Leading zeros are accepted on input but do not come back on output, so text does not
    // round-trip byte for byte.
    EXPECT_EQ(stringToBigUnsigned("007"), BigUnsigned(7));
    EXPECT_EQ(bigUnsignedToString(U("007")), "7");
    // 2^128 is the smallest value that needs a fifth 32-bit block, so the digits have to be
    // carried across block borders in both directions.
    EXPECT_EQ(bigUnsignedToString(U("340282366920938463463374607431768211456")),
              "340282366920938463463374607431768211456");

    // A sign with zero or with no digits after it still gives plain zero; there is no negative
    // zero to compare against.
    EXPECT_TRUE(I("-0").isZero());
    EXPECT_TRUE(I("-").isZero());
    EXPECT_EQ(I("+5"), BigInteger(5));
    EXPECT_EQ(I("-5"), BigInteger(-5));
    EXPECT_EQ(bigIntegerToString(BigInteger(-5)), "-5");
    EXPECT_EQ(bigIntegerToString(BigInteger()), "0");
}

TEST(BigIntegerText, BadTextThrowsItsMessage)
{
    // A letter is a legal symbol, so "12a" fails because a stands for 10, which base 10 has no
    // room for. A blank or an inner minus is no symbol at all and gives the other message. In
    // "--5" the first minus is taken as the sign and the second reaches the digit parser.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"12a", kDigitTooLarge},
        {"12 3", kBadSymbol},
        {" 1", kBadSymbol},
        {"1-2", kBadSymbol},
        {"--5", kBadSymbol},
        {"x9a", kDigitTooLarge}, // read from the last character
    };
    for (const auto& c : cases) {
        // Adds the input text to a failure report, since the cases share one line of checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(thrownMessage([&] { stringToBigInteger(c.text); }), c.message);
    }
    // Digits 1 and 0 would fit base 37; the base alone is refused, because the symbols 0-9 and A-Z
    // run out at 36.
    EXPECT_EQ(thrownMessage([] { BigUnsignedInABase("10", 37); }),
              "BigUnsignedInABase(std::string, Base): The default string conversion routines use the symbol set "
              "0-9, A-Z and therefore support only up to base 36.  You tried a conversion with a base over 36; "
              "write your own string conversion routine.");
}

TEST(BigIntegerText, OtherBases)
{
    // Both cases of a letter read as the same digit, here 35, giving 35 * 36 + 35 = 1295. Writing
    // uses capitals only, so "zZ" returns as "ZZ".
    EXPECT_EQ(BigUnsigned(BigUnsignedInABase("zZ", 36)), BigUnsigned(35 * 36 + 35));
    EXPECT_EQ(std::string(BigUnsignedInABase(BigUnsigned(35 * 36 + 35), 36)), "ZZ");
    EXPECT_EQ(std::string(BigUnsignedInABase(BigUnsigned(5), 2)), "101");
    EXPECT_EQ(std::string(BigUnsignedInABase(BigUnsigned(), 7)), "0");

    // The value is 3 + 2 * 10 + 1 * 100 = 123. The two zeros at the end of the array are leading
    // zeros of the number and are dropped, which is why the length is 3 and not 5.
    const BigUnsignedInABase::Digit digits[] = {3, 2, 1, 0, 0}; // least significant first
    const BigUnsignedInABase n(digits, 5, 10);
    EXPECT_EQ(n.getLength(), 3u);
    EXPECT_EQ(BigUnsigned(n), BigUnsigned(123));

    // A digit must be below the base, so 10 is the first value that base 10 refuses.
    const BigUnsignedInABase::Digit bad[] = {3, 10};
    EXPECT_EQ(thrownMessage([&] { BigUnsignedInABase(bad, 2, 10); }), kDigitTooLarge);
    EXPECT_EQ(thrownMessage([&] { BigUnsignedInABase(digits, 2, 1); }),
              "BigUnsignedInABase::BigUnsignedInABase(const Digit *, Index, Base): The base must be at least 2");
    EXPECT_EQ(thrownMessage([] { BigUnsignedInABase(BigUnsigned(3), 1); }),
              "BigUnsignedInABase(BigUnsigned, Base): The base must be at least 2");
    // Construction in base 40 is allowed, as digits are plain numbers there. Only turning them
    // into text throws, because that step needs a symbol for each digit.
    EXPECT_EQ(thrownMessage([] { std::string(BigUnsignedInABase(BigUnsigned(3), 40)); }),
              "BigUnsignedInABase ==> std::string: The default string conversion routines use the symbol set "
              "0-9, A-Z and therefore support only up to base 36.  You tried a conversion with a base over 36; "
              "write your own string conversion routine.");
}

TEST(BigIntegerText, StreamOutputFollowsTheFlags)
{
    std::ostringstream hex;
    // The digits come out as capitals even though std::uppercase is not set, while the prefix
    // keeps its small x.
    hex << std::hex << std::showbase << BigUnsigned(255);
    EXPECT_EQ(hex.str(), "0xFF");
    std::ostringstream oct;
    // 255 is 3 * 64 + 7 * 8 + 7, hence 377 behind the octal prefix 0. Switching showbase off takes
    // effect for the next number in the same stream.
    oct << std::oct << std::showbase << BigUnsigned(255) << ' ' << std::noshowbase << BigUnsigned(8);
    EXPECT_EQ(oct.str(), "0377 10");
    std::ostringstream dec;
    // A negative number in hex is a minus sign and the magnitude, not the two's complement pattern
    // that a built-in int would print.
    dec << BigInteger(-1234) << ' ' << BigUnsigned() << ' ' << std::hex << BigInteger(-255);
    EXPECT_EQ(dec.str(), "-1234 0 -FF");

    std::ostringstream none;
    // Clears the decimal flag that a new stream starts with, leaving no base set. Built-in
    // integers would then print in decimal, but this operator throws.
    none.flags(std::ios_base::fmtflags(0));
    EXPECT_EQ(thrownMessage([&] { none << BigUnsigned(1); }),
              "std::ostream << BigUnsigned: Could not determine the desired base from output-stream flags");
}

TEST(BigIntegerConversion, LargestUnsignedLongKeepsAllDigits)
{
    // The expected figures rest on a 64-bit unsigned long and 32-bit blocks: the value is 2^64 -
    // 1, which fills two blocks. The conversion back must join both, and toUnsignedInt must refuse
    // instead of returning the low block.
    const BigUnsigned largest(ULONG_MAX);
    EXPECT_EQ(largest.getLength(), 2u);
    EXPECT_EQ(largest.toUnsignedLong(), ULONG_MAX);
    EXPECT_EQ(bigUnsignedToString(largest), "18446744073709551615");
    EXPECT_EQ(thrownMessage([&] { largest.toUnsignedInt(); }), kUnsignedTooBig);
}

TEST(BigIntegerConversion, SignedSources)
{
    // The negative check is repeated for int, long and short because each source type selects its
    // own constructor or conversion.
    EXPECT_EQ(thrownMessage([] { BigUnsigned(-1); }),
              "BigUnsigned constructor: Cannot construct a BigUnsigned from a negative number");
    EXPECT_EQ(thrownMessage([] { BigUnsigned(long(-1)); }),
              "BigUnsigned constructor: Cannot construct a BigUnsigned from a negative number");
    EXPECT_EQ(thrownMessage([] { BigUnsigned(short(-1)); }),
              "BigUnsigned constructor: Cannot construct a BigUnsigned from a negative number");

    // The magnitude 2147483648 is one more than INT_MAX, so it cannot be had by negating the int
    // as an int. The way back has the same edge, and the long and short minimums below repeat it.
    const BigInteger intMin(INT_MIN);
    EXPECT_EQ(intMin.getSign(), BigInteger::negative);
    EXPECT_EQ(intMin.getMagnitude(), BigUnsigned(2147483648u));
    EXPECT_EQ(intMin.toInt(), INT_MIN);
    EXPECT_EQ(BigInteger(LONG_MIN).toLong(), LONG_MIN);
    EXPECT_EQ(BigInteger(short(SHRT_MIN)).toShort(), SHRT_MIN);
    // These inputs lie just one step outside the range: INT_MAX + 1, INT_MIN - 1, SHRT_MAX + 1 and
    // LONG_MIN - 1. The last has to come from text, as no long can hold it.
    EXPECT_EQ(thrownMessage([] { BigInteger(2147483648l).toInt(); }), kSignedTooBig);
    EXPECT_EQ(thrownMessage([] { BigInteger(-2147483649l).toInt(); }), kSignedTooBig);
    EXPECT_EQ(thrownMessage([] { BigInteger(32768).toShort(); }), kSignedTooBig);
    EXPECT_EQ(thrownMessage([] { I("-9223372036854775809").toLong(); }), kSignedTooBig);
    EXPECT_EQ(BigInteger().toInt(), 0);
    EXPECT_EQ(BigInteger(-5).toShort(), -5);
    EXPECT_EQ(thrownMessage([] { BigInteger(-5).toUnsignedInt(); }),
              "BigInteger::to<Primitive>: Cannot convert a negative integer to an unsigned type");
    EXPECT_EQ(BigInteger(70000).toUnsignedInt(), 70000u);
    // The message is the one of BigUnsigned, not of BigInteger: once the sign has been accepted,
    // the magnitude's own conversion decides whether 70000 fits into 16 bits.
    EXPECT_EQ(thrownMessage([] { BigInteger(70000).toUnsignedShort(); }), kUnsignedTooBig);
}

// Which of the two messages a signed conversion of BigUnsigned throws.
TEST(BigIntegerConversion, UnsignedToSignedTypes)
{
    // The message depends on whether the value survives narrowing and widening again. 32768 is
    // 0x8000; as a short it is -32768, which widens to 0xFFFF8000, a different number, so it is
    // too big. 4294934528 is 0xFFFF8000 itself and comes back unchanged, so only the negative
    // result gives it away. 2^32 needs a second block and is too big before any narrowing.
    const struct {
        const char* value;
        int asShort; // -1: refused
        const char* shortMessage;
    } shorts[] = {
        {"0", 0, ""},
        {"32767", 32767, ""},
        {"32768", -1, kUnsignedTooBig},
        {"65535", -1, kUnsignedTooBig},
        {"4294934528", -1, kUnsignedNegativeBits}, // 2^32 - 2^15
        {"4294967295", -1, kUnsignedNegativeBits},
        {"4294967296", -1, kUnsignedTooBig},
    };
    for (const auto& c : shorts) {
        SCOPED_TRACE(c.value);
        const BigUnsigned x = U(c.value);
        // An empty expected text stands for a call that throws nothing.
        EXPECT_EQ(thrownMessage([&] { x.toShort(); }), c.shortMessage);
        if (c.asShort >= 0) {
            EXPECT_EQ(x.toShort(), c.asShort);
        }
    }
    // An int is as wide as a block, so 2^31 survives the round trip and is caught by its sign,
    // while 2^32 is refused for its length. For long the same two borders lie at 2^63 and 2^64.
    EXPECT_EQ(U("2147483647").toInt(), INT_MAX);
    EXPECT_EQ(thrownMessage([] { U("2147483648").toInt(); }), kUnsignedNegativeBits);
    EXPECT_EQ(thrownMessage([] { U("4294967296").toInt(); }), kUnsignedTooBig);
    EXPECT_EQ(U("9223372036854775807").toLong(), LONG_MAX);
    EXPECT_EQ(thrownMessage([] { U("9223372036854775808").toLong(); }), kUnsignedNegativeBits);
    EXPECT_EQ(thrownMessage([] { U("18446744073709551616").toLong(); }), kUnsignedTooBig);
    EXPECT_EQ(thrownMessage([] { U("18446744073709551616").toUnsignedLong(); }), kUnsignedTooBig);
    EXPECT_EQ(U("65535").toUnsignedShort(), 65535);
}

TEST(BigIntegerConversion, BlocksAndSignRules)
{
    // Blocks are least significant first, so the two zeros are high blocks that add nothing and
    // are trimmed. The length must count only up to the highest nonzero block, or equal numbers
    // would differ in length.
    const BigInteger::Blk blocks[] = {5, 0, 0};
    EXPECT_EQ(BigInteger(blocks, 3, BigInteger::negative), BigInteger(-5));
    EXPECT_EQ(BigInteger(blocks, 3).getLength(), 1u);
    // With a zero magnitude the sign given by the caller gives way to zero, whether it was
    // negative or positive. The reverse, a zero sign on a nonzero magnitude, is a contradiction
    // and throws.
    const BigInteger::Blk zeros[] = {0, 0};
    EXPECT_TRUE(BigInteger(zeros, 2, BigInteger::negative).isZero());
    EXPECT_EQ(BigInteger(BigUnsigned(), BigInteger::positive).getSign(), BigInteger::zero);

    EXPECT_EQ(thrownMessage([&] { BigInteger(blocks, 3, BigInteger::zero); }),
              "BigInteger::BigInteger(const Blk *, Index, Sign): Cannot use a sign of zero with a nonzero magnitude");
    // Sign(2) and Sign(-2) are cast from numbers that match none of the three signs, which gets a
    // message of its own.
    EXPECT_EQ(thrownMessage([&] { BigInteger(blocks, 3, BigInteger::Sign(2)); }),
              "BigInteger::BigInteger(const Blk *, Index, Sign): Invalid sign");
    EXPECT_EQ(thrownMessage([] { BigInteger(BigUnsigned(5), BigInteger::zero); }),
              "BigInteger::BigInteger(const BigUnsigned &, Sign): Cannot use a sign of zero with a nonzero magnitude");
    EXPECT_EQ(thrownMessage([] { BigInteger(BigUnsigned(5), BigInteger::Sign(-2)); }),
              "BigInteger::BigInteger(const BigUnsigned &, Sign): Invalid sign");
}

TEST(BigUnsignedArithmetic, IncrementDecrementAndBlocks)
{
    BigUnsigned zero;
    EXPECT_EQ(thrownMessage([&] { --zero; }), "BigUnsigned::operator --(): Cannot decrement an unsigned zero");
    EXPECT_EQ(thrownMessage([&] { zero--; }), "BigUnsigned::operator --(): Cannot decrement an unsigned zero");

    // 2^32 - 1 is a full block. Adding one carries into a new block, leaving 0 low and 1 high; the
    // decrement borrows it back and must also drop the emptied top block.
    BigUnsigned x(4294967295u);
    ++x;
    EXPECT_EQ(x.getLength(), 2u);
    EXPECT_EQ(x.getBlock(0), 0u);
    EXPECT_EQ(x.getBlock(1), 1u);
    x--;
    EXPECT_EQ(x, BigUnsigned(4294967295u));
    EXPECT_EQ(x.getLength(), 1u);

    BigUnsigned b;
    // Writing past the end grows the number to four blocks and fills the gap with zeros.
    b.setBlock(3, 7);
    EXPECT_EQ(b.getLength(), 4u);
    EXPECT_EQ(b.getBlock(1), 0u);
    // The top block holds 7, which takes 3 bits, on top of three full blocks: 99 bits.
    EXPECT_EQ(b.bitLength(), 3 * 32 + 3u);
    // A zero written past the end changes nothing in value, so the length must stay at 4.
    b.setBlock(9, 0);
    EXPECT_EQ(b.getLength(), 4u);
    b.setBit(1, true);
    EXPECT_EQ(b.getBlock(0), 2u);
    // Clearing the top block exposes blocks 1 and 2, which are zero as well, so trimming has to
    // run down to block 0 and not stop after one step.
    b.setBlock(3, 0);
    EXPECT_EQ(b.getLength(), 1u);
    b.setBit(1, false);
    EXPECT_TRUE(b.isZero());
    // Bits beyond the stored blocks read as zero, so callers need no length check before getBit.
    EXPECT_FALSE(b.getBit(500));
    EXPECT_EQ(BigUnsigned().bitLength(), 0u);
}

TEST(BigUnsignedArithmetic, SubtractRefusesNegativeResults)
{
    const char* const message = "BigUnsigned::subtract: Negative result in unsigned calculation";
    // A recognisable old value, so that an untouched target can be told from a zeroed one. What a
    // failed subtract leaves behind depends on where it is noticed, so callers cannot count on the
    // old value in general.
    BigUnsigned target(99);
    // Found on the lengths: the target is untouched.
    EXPECT_EQ(thrownMessage([&] { target.subtract(BigUnsigned(1), U("4294967296")); }), message);
    EXPECT_EQ(target, BigUnsigned(99));
    // Found by the borrow left at the end: the target is left zero.
    EXPECT_EQ(thrownMessage([&] { target.subtract(BigUnsigned(1), BigUnsigned(2)); }), message);
    EXPECT_TRUE(target.isZero());
    // With the target as an operand the inputs stay as they were.
    BigUnsigned a(5);
    EXPECT_EQ(thrownMessage([&] { a -= BigUnsigned(6); }), message);
    EXPECT_EQ(a, BigUnsigned(5));

    BigUnsigned self(12345);
    // Result and both operands are one object; the operands have to be read before the result
    // overwrites them.
    self.subtract(self, self);
    EXPECT_TRUE(self.isZero());
}

TEST(BigUnsignedArithmetic, Shifts)
{
    // A shift by exactly one block width moves the bit into the next block; shifting a 32-bit word
    // by 32 directly would be undefined in C++.
    const BigUnsigned twoTo32 = BigUnsigned(1) << 32;
    EXPECT_EQ(twoTo32, U("4294967296"));
    EXPECT_EQ(twoTo32.getLength(), 2u);
    EXPECT_TRUE((twoTo32 >> 33).isZero());
    EXPECT_EQ(twoTo32 >> 32, BigUnsigned(1));
    // A negative amount shifts the other way: 2^32 << -1 halves to 2^31, and 3 >> -2 gives 3 * 4 =
    // 12.
    EXPECT_EQ(twoTo32 << -1, U("2147483648"));
    EXPECT_EQ(BigUnsigned(3) >> -2, BigUnsigned(12));
    BigUnsigned x(1);
    // 100 is three blocks and four bits, so whole-block and in-block movement are both used before
    // 99 steps back leave 2.
    x <<= 100;
    x >>= 99;
    EXPECT_EQ(x, BigUnsigned(2));
    // INT_MIN has no positive counterpart in int, so it cannot be turned into a shift the other
    // way and is refused.
    EXPECT_EQ(thrownMessage([] { BigUnsigned(1) << INT_MIN; }),
              "BigUnsigned::bitShiftLeft: Pathological shift amount not implemented");
    EXPECT_EQ(thrownMessage([] { BigUnsigned(1) >> INT_MIN; }),
              "BigUnsigned::bitShiftRight: Pathological shift amount not implemented");
}

TEST(BigUnsignedArithmetic, DivisionAndAliasing)
{
    // The object called is the dividend and ends up holding the remainder, while the quotient goes
    // to the second argument. Dividing by zero does not throw here: the quotient becomes 0 and the
    // dividend stays as the remainder.
    BigUnsigned r(100);
    BigUnsigned q(5);
    r.divideWithRemainder(BigUnsigned(), q);
    EXPECT_TRUE(q.isZero());
    EXPECT_EQ(r, BigUnsigned(100));

    EXPECT_EQ(thrownMessage([&] { r.divideWithRemainder(BigUnsigned(7), r); }),
              "BigUnsigned::divideWithRemainder: Cannot write quotient and remainder into the same variable");
    BigUnsigned self(100);
    BigUnsigned quotient;
    // The divisor is the object that receives the remainder, so it must be kept from changing
    // during the division. 100 / 100 leaves 0 and a quotient of 1.
    self.divideWithRemainder(self, quotient);
    EXPECT_TRUE(self.isZero());
    EXPECT_EQ(quotient, BigUnsigned(1));
    BigUnsigned dividend(100);
    BigUnsigned divisorAndQuotient(7);
    // Divisor and quotient may share a variable, unlike quotient and remainder: 100 = 14 * 7 + 2,
    // and 14 replaces the 7.
    dividend.divideWithRemainder(divisorAndQuotient, divisorAndQuotient);
    EXPECT_EQ(dividend, BigUnsigned(2));
    EXPECT_EQ(divisorAndQuotient, BigUnsigned(14));

    BigUnsigned m(10);
    // The operator throws on zero, where divideWithRemainder returns normally, and it does so
    // before touching m.
    EXPECT_EQ(thrownMessage([&] { m %= BigUnsigned(); }), "BigUnsigned::operator %=: division by zero");
    EXPECT_EQ(m, BigUnsigned(10));
    // 10^20 lies above 2^64 and so spans three blocks.
    EXPECT_EQ(U("100000000000000000000") / U("3"), U("33333333333333333333"));
    EXPECT_EQ(U("100000000000000000000") % U("3"), BigUnsigned(1));
}

TEST(BigIntegerArithmetic, FloorDivision)
{
    // The quotient rounds down and the remainder takes the divisor's sign, so a = q * b + r holds
    // in every row. For -7 / 2 that is -4 * 2 + 1, where built-in int division would give -3 and
    // -1. The rows with remainder 0 must not be rounded down a further step.
    const struct {
        int a, b, q, r;
    } cases[] = {
        {-7, 2, -4, 1}, {7, -2, -4, -1}, {-7, -2, 3, -1}, {7, 2, 3, 1},
        {-8, 2, -4, 0}, {1, -5, -1, -4}, {-1, 5, -1, 4},  {3, 5, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        BigInteger r(c.a);
        // Starts from 99 so that a quotient that was not written shows up.
        BigInteger q(99);
        r.divideWithRemainder(BigInteger(c.b), q);
        EXPECT_EQ(q, BigInteger(c.q));
        EXPECT_EQ(r, BigInteger(c.r));
        EXPECT_EQ(BigInteger(c.a) / BigInteger(c.b), BigInteger(c.q));
        EXPECT_EQ(BigInteger(c.a) % BigInteger(c.b), BigInteger(c.r));
    }
    // Division by zero keeps the dividend with its sign, whichever sign that is, and sets the
    // quotient to 0.
    for (int a : {-7, 0, 7}) {
        BigInteger r(a);
        BigInteger q(99);
        r.divideWithRemainder(BigInteger(), q);
        EXPECT_TRUE(q.isZero());
        EXPECT_EQ(r, BigInteger(a));
    }
    BigInteger zero;
    BigInteger q(99);
    zero.divideWithRemainder(BigInteger(5), q);
    EXPECT_TRUE(q.isZero());

    BigInteger r(7);
    EXPECT_EQ(thrownMessage([&] { r.divideWithRemainder(BigInteger(2), r); }),
              "BigInteger::divideWithRemainder: Cannot write quotient and remainder into the same variable");
    EXPECT_EQ(thrownMessage([] { BigInteger(7) % BigInteger(); }), "BigInteger::operator %: division by zero");
}

TEST(BigIntegerArithmetic, SignsOfSumsAndProducts)
{
    // Equal magnitudes of opposite sign must cancel to a true zero, sign included. In the next
    // rows the larger magnitude decides the sign.
    EXPECT_EQ(BigInteger(5) + BigInteger(-5), BigInteger());
    EXPECT_EQ(BigInteger(-5) + BigInteger(3), BigInteger(-2));
    EXPECT_EQ(BigInteger(3) - BigInteger(5), BigInteger(-2));
    EXPECT_EQ(BigInteger(-3) - BigInteger(-5), BigInteger(2));
    EXPECT_EQ(BigInteger() - BigInteger(4), BigInteger(-4));
    EXPECT_EQ(BigInteger(-3) * BigInteger(4), BigInteger(-12));
    EXPECT_EQ(BigInteger(-3) * BigInteger(-4), BigInteger(12));
    EXPECT_TRUE((BigInteger(-3) * BigInteger()).isZero());
    EXPECT_EQ(-BigInteger(3), BigInteger(-3));

    // Walks -1, 0, 1, 0, -1, so the sign changes both on reaching zero and on leaving it, in both
    // directions.
    BigInteger x(-1);
    ++x;
    EXPECT_TRUE(x.isZero());
    x++;
    EXPECT_EQ(x, BigInteger(1));
    --x;
    x--;
    EXPECT_EQ(x, BigInteger(-1));

    // Among negative numbers the larger magnitude is the smaller value, so comparing magnitudes
    // alone would get this row wrong.
    EXPECT_LT(BigInteger(-10), BigInteger(-2));
    EXPECT_LT(BigInteger(-2), BigInteger());
    EXPECT_LT(BigInteger(), BigInteger(1));
    EXPECT_EQ(BigInteger(-10).compareTo(BigInteger(-10)), BigInteger::equal);

    BigInteger self(6);
    self.multiply(self, self);
    EXPECT_EQ(self, BigInteger(36));
    self = self;
    EXPECT_EQ(self, BigInteger(36));
}

TEST(BigIntegerAlgorithms, WorkedValues)
{
    EXPECT_EQ(modexp(BigInteger(4), BigUnsigned(13), BigUnsigned(497)), BigUnsigned(445));
    // An odd power of a negative base is negative, and the result is brought into the range from 0
    // up to the modulus: 497 - 445 = 52.
    EXPECT_EQ(modexp(BigInteger(-4), BigUnsigned(13), BigUnsigned(497)), BigUnsigned(497 - 445));
    EXPECT_EQ(modexp(BigInteger(12345), BigUnsigned(), BigUnsigned(497)), BigUnsigned(1));
    // Exponent zero returns 1 without reducing it, even for modulus 1, where any other exponent
    // gives 0 as the next line shows. Reducing the starting value would change this result.
    EXPECT_EQ(modexp(BigInteger(12345), BigUnsigned(), BigUnsigned(1)), BigUnsigned(1));
    EXPECT_TRUE(modexp(BigInteger(12345), BigUnsigned(3), BigUnsigned(1)).isZero());
    EXPECT_EQ(thrownMessage([] { modexp(BigInteger(4), BigUnsigned(13), BigUnsigned()); }),
              "BigInteger::operator %: division by zero");
    // Odd modulus of several blocks: the Montgomery path, also at base 0 and 1.
    const BigUnsigned p = U("340282366920938463463374607431768211507"); // 2^128 + 51
    // p is prime, so by Fermat's little theorem 3^(p-1) leaves 1. The long exponent makes an error
    // in any step very likely to show.
    EXPECT_EQ(modexp(BigInteger(3), p - BigUnsigned(1), p), BigUnsigned(1));
    // The base equals the modulus and is reduced to 0 first.
    EXPECT_TRUE(modexp(BigInteger(p), BigUnsigned(5), p).isZero());
    EXPECT_EQ(modexp(BigInteger(1), U("123456789123456789"), p), BigUnsigned(1));

    // 3 * 4 = 12, which is 1 modulo 11. For 6 and 9 the common factor 3 rules out an inverse.
    EXPECT_EQ(modinv(BigInteger(3), BigUnsigned(11)), BigUnsigned(4));
    EXPECT_EQ(thrownMessage([] { modinv(BigInteger(6), BigUnsigned(9)); }),
              "BigInteger modinv: x and n have a common factor");

    EXPECT_TRUE(gcd(BigUnsigned(), BigUnsigned()).isZero());
    EXPECT_EQ(gcd(BigUnsigned(12), BigUnsigned(18)), BigUnsigned(6));
    EXPECT_EQ(gcd(BigUnsigned(12), BigUnsigned()), BigUnsigned(12));

    BigInteger g, r, s;
    // The outputs satisfy g = r * 240 + s * 46: -9 * 240 + 47 * 46 = -2160 + 2162 = 2.
    extendedEuclidean(BigInteger(240), BigInteger(46), g, r, s);
    EXPECT_EQ(g, BigInteger(2));
    EXPECT_EQ(r, BigInteger(-9));
    EXPECT_EQ(s, BigInteger(47));
    // The three outputs must be separate variables, since a shared one would lose a result; both
    // neighbouring pairs are tried.
    EXPECT_EQ(thrownMessage([&] { extendedEuclidean(BigInteger(240), BigInteger(46), g, g, s); }),
              "BigInteger extendedEuclidean: Outputs are aliased");
    EXPECT_EQ(thrownMessage([&] { extendedEuclidean(BigInteger(240), BigInteger(46), g, r, r); }),
              "BigInteger extendedEuclidean: Outputs are aliased");

    EXPECT_EQ(exp(BigInteger(-2), BigUnsigned(10)), BigUnsigned(1024));
    EXPECT_EQ(exp(BigInteger(7), BigUnsigned()), BigUnsigned(1));
    EXPECT_EQ(bigUnsignedToString(exp(BigInteger(2), BigUnsigned(100))), "1267650600228229401496703205376");
}

// The session key agreement's exact use: decimal texts in and out.
TEST(BigIntegerAlgorithms, KeyAgreementRoundTrip)
{
    const BigUnsigned modulus = U("18446744073709551557"); // largest prime below 2^64
    const BigUnsigned a = U("1234567890123456789");
    const BigUnsigned b = U("9876543210987654321");
    // Both sides start from 3. x is 3^a and y is 3^b, and raising either to the other side's
    // exponent gives 3^(ab) modulo the prime, so k1 and k2 must agree.
    const BigInteger three(stringToBigUnsigned("3"));
    const std::string x = bigUnsignedToString(modexp(three, a, modulus));
    const std::string y = bigUnsignedToString(modexp(three, b, modulus));
    const std::string k1 = bigUnsignedToString(modexp(BigInteger(stringToBigUnsigned(y)), a, modulus));
    const std::string k2 = bigUnsignedToString(modexp(BigInteger(stringToBigUnsigned(x)), b, modulus));
    EXPECT_EQ(k1, k2);
    // Two empty strings would also compare equal, so equality alone would not show that a key was
    // produced.
    EXPECT_FALSE(k1.empty());
}
