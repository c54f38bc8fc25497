/*
 * Arithmetic, bit operations and conversions on unsigned numbers held as 32-bit blocks, least
 * significant first. m_length counts the blocks in use, the top one is non-zero and zero has
 * length 0; comparison and bitLength depend on that, so methods that may leave zero blocks on top
 * finish with zapLeadingZeros. Named methods such as add and bitAnd write into the object they are
 * called on, and build the result in a temporary when that object is also an operand. The
 * operators are thin wrappers around them. Errors are thrown as C strings.
 */
#include "BigUnsigned.h"

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

typedef BigUnsigned::Blk Blk;
typedef BigUnsigned::Index Index;

const char* const kTooBig = "BigUnsigned::to<Primitive>: Value is too big to fit in the requested type";
const char* const kTooBigSigned = "BigUnsigned::to(Primitive): Value is too big to fit in the requested type";
const char* const kNegative = "BigUnsigned constructor: Cannot construct a BigUnsigned from a negative number";

int leadingZeros(Blk x)
{
    return x == 0 ? 32 : __builtin_clz(x);
}

} // namespace

BigUnsigned::BigUnsigned(const Blk* blocks, Index length)
    : NumberlikeArray<Blk>(blocks, length)
{
    zapLeadingZeros();
}

// Splits at 32 bits: 5 becomes one block {5}, 0x100000002 becomes {2, 1}. Zero takes no block,
// which keeps the top block non-zero.
void BigUnsigned::initFromUnsigned(unsigned long x)
{
    if (x == 0) {
        m_length = 0;
    } else if (x <= 0xFFFFFFFFul) {
        allocate(1);
        m_length = 1;
        m_blocks[0] = Blk(x);
    } else {
        allocate(2);
        m_length = 2;
        m_blocks[0] = Blk(x);
        m_blocks[1] = Blk(x >> 32);
    }
}

BigUnsigned::BigUnsigned(unsigned long x)
{
    initFromUnsigned(x);
}

BigUnsigned::BigUnsigned(unsigned int x)
{
    initFromUnsigned(x);
}

BigUnsigned::BigUnsigned(unsigned short x)
{
    initFromUnsigned(x);
}

BigUnsigned::BigUnsigned(long x)
{
    // A negative value has to be caught before the cast, which would turn -1 into a huge positive
    // number.
    if (x < 0)
        throw kNegative;
    initFromUnsigned(static_cast<unsigned long>(x));
}

BigUnsigned::BigUnsigned(int x)
{
    if (x < 0)
        throw kNegative;
    initFromUnsigned(static_cast<unsigned long>(x));
}

BigUnsigned::BigUnsigned(short x)
{
    if (x < 0)
        throw kNegative;
    initFromUnsigned(static_cast<unsigned long>(x));
}

// A single block converts when the type gives it back unchanged; for a
// signed type that means the block is the sign extension of the type's
// own bits, which the signed variant then refuses when negative.
template <class X>
X BigUnsigned::convertToPrimitive() const
{
    if (m_length == 0)
        return 0;
    if (m_length == 1) {
        const X x = X(m_blocks[0]);
        // For short, 0x8000 converts to -32768 and back to 0xFFFF8000, which differs, so it is
        // refused here; 0xFFFF8000 itself passes and is left to the sign check.
        if (Blk(x) == m_blocks[0])
            return x;
    } else if (m_length == 2 && sizeof(X) > sizeof(Blk)) {
        const unsigned long bits = (static_cast<unsigned long>(m_blocks[1]) << N) | m_blocks[0];
        return X(bits);
    }
    throw kTooBig;
}

template <class X>
X BigUnsigned::convertToSignedPrimitive() const
{
    const X x = convertToPrimitive<X>();
    if (x >= 0)
        return x;
    throw kTooBigSigned;
}

unsigned long BigUnsigned::toUnsignedLong() const
{
    return convertToPrimitive<unsigned long>();
}

unsigned int BigUnsigned::toUnsignedInt() const
{
    return convertToPrimitive<unsigned int>();
}

unsigned short BigUnsigned::toUnsignedShort() const
{
    return convertToPrimitive<unsigned short>();
}

long BigUnsigned::toLong() const
{
    return convertToSignedPrimitive<long>();
}

int BigUnsigned::toInt() const
{
    return convertToSignedPrimitive<int>();
}

short BigUnsigned::toShort() const
{
    return convertToSignedPrimitive<short>();
}

void BigUnsigned::zapLeadingZeros()
{
    while (m_length > 0 && m_blocks[m_length - 1] == 0)
        --m_length;
}

void BigUnsigned::setBlock(Index i, Blk value)
{
    // Zero is a special case: past the end it is already implied, and at the top it shortens the
    // number.
    if (value == 0) {
        if (i < m_length) {
            m_blocks[i] = 0;
            zapLeadingZeros();
        }
        return;
    }
    if (i >= m_length) {
        allocateAndCopy(i + 1);
        // The gap has to read as zero: setting block 3 of a one-block number clears blocks 1 and 2
        // first.
        for (Index j = m_length; j < i; ++j)
            m_blocks[j] = 0;
        m_length = i + 1;
    }
    m_blocks[i] = value;
}

BigUnsigned::Index BigUnsigned::bitLength() const
{
    if (isZero())
        return 0;
    // Blocks {0, 1} give 1 * 32 + (32 - 31) = 33.
    return (m_length - 1) * N + (N - leadingZeros(m_blocks[m_length - 1]));
}

void BigUnsigned::setBit(Index i, bool bit)
{
    // Bit 35 is bit 3 of block 1. Going through getBlock and setBlock lets i lie past the end:
    // setting grows the number, clearing changes nothing.
    const Index block = i / N;
    const Blk mask = Blk(1) << (i % N);
    const Blk old = getBlock(block);
    setBlock(block, bit ? (old | mask) : (old & ~mask));
}

BigUnsigned::CmpRes BigUnsigned::compareTo(const BigUnsigned& x) const
{
    // With no zero blocks on top, the longer number is the larger; equal lengths are decided by
    // the highest differing block.
    if (m_length != x.m_length)
        return m_length < x.m_length ? less : greater;
    for (Index i = m_length; i-- > 0;) {
        if (m_blocks[i] != x.m_blocks[i])
            return m_blocks[i] < x.m_blocks[i] ? less : greater;
    }
    return equal;
}

void BigUnsigned::add(const BigUnsigned& a, const BigUnsigned& b)
{
    if (this == &a || this == &b) {
        BigUnsigned sum;
        sum.add(a, b);
        *this = std::move(sum);
        return;
    }
    if (a.m_length == 0) {
        *this = b;
        return;
    }
    if (b.m_length == 0) {
        *this = a;
        return;
    }
    const BigUnsigned& longer = a.m_length >= b.m_length ? a : b;
    const BigUnsigned& shorter = a.m_length >= b.m_length ? b : a;
    // The sum can need one block more than the longer operand: 0xFFFFFFFF + 1 gives {0, 1}.
    allocate(longer.m_length + 1);
    uint64_t carry = 0;
    Index i = 0;
    for (; i < shorter.m_length; ++i) {
        // Two blocks plus a carry of 1 come to at most 2^33 - 1, so the carry out is 0 or 1.
        const uint64_t sum = uint64_t(longer.m_blocks[i]) + shorter.m_blocks[i] + carry;
        m_blocks[i] = Blk(sum);
        carry = sum >> N;
    }
    for (; i < longer.m_length; ++i) {
        const uint64_t sum = uint64_t(longer.m_blocks[i]) + carry;
        m_blocks[i] = Blk(sum);
        carry = sum >> N;
    }
    m_blocks[i] = Blk(carry);
    // The extra block counts when a carry came out, so no trimming is needed.
    m_length = carry ? i + 1 : i;
}

void BigUnsigned::subtract(const BigUnsigned& a, const BigUnsigned& b)
{
    // When the subtraction throws, this still holds its old value because the work was done in the
    // temporary.
    if (this == &a || this == &b) {
        BigUnsigned difference;
        difference.subtract(a, b);
        *this = std::move(difference);
        return;
    }
    if (b.m_length == 0) {
        *this = a;
        return;
    }
    if (a.m_length < b.m_length)
        throw "BigUnsigned::subtract: Negative result in unsigned calculation";
    allocate(a.m_length);
    Blk borrow = 0;
    Index i = 0;
    for (; i < b.m_length; ++i) {
        // A negative difference wraps modulo 2^64 and sets bit 63: 0 - 1 stores 0xFFFFFFFF and
        // borrows 1.
        const uint64_t d = uint64_t(a.m_blocks[i]) - b.m_blocks[i] - borrow;
        m_blocks[i] = Blk(d);
        borrow = Blk(d >> 63);
    }
    for (; i < a.m_length; ++i) {
        m_blocks[i] = a.m_blocks[i] - borrow;
        borrow = (borrow && a.m_blocks[i] == 0) ? 1 : 0;
    }
    // Reached with equal lengths and a < b; the half-built result is reset to zero before the
    // throw.
    if (borrow) {
        m_length = 0;
        throw "BigUnsigned::subtract: Negative result in unsigned calculation";
    }
    m_length = a.m_length;
    zapLeadingZeros();
}

// Schoolbook multiplication on whole blocks (one 64-bit product per pair).
void BigUnsigned::multiply(const BigUnsigned& a, const BigUnsigned& b)
{
    if (this == &a || this == &b) {
        BigUnsigned product;
        product.multiply(a, b);
        *this = std::move(product);
        return;
    }
    if (a.m_length == 0 || b.m_length == 0) {
        m_length = 0;
        return;
    }
    const Index length = a.m_length + b.m_length;
    allocate(length);
    std::fill(m_blocks, m_blocks + length, Blk(0));
    for (Index i = 0; i < a.m_length; ++i) {
        const uint64_t ai = a.m_blocks[i];
        if (ai == 0)
            continue;
        uint64_t carry = 0;
        Blk* row = m_blocks + i;
        for (Index j = 0; j < b.m_length; ++j) {
            // The largest case, (2^32 - 1)^2 + 2 * (2^32 - 1), is 2^64 - 1, so the sum just fits.
            const uint64_t t = ai * b.m_blocks[j] + row[j] + carry;
            row[j] = Blk(t);
            carry = t >> N;
        }
        // Earlier rows ended at least one block lower, so this block is still zero and can be
        // assigned rather than added to.
        row[b.m_length] = Blk(carry);
    }
    m_length = length;
    zapLeadingZeros();
}

// Knuth's long division on 32-bit digits: normalise so the divisor's top
// bit is set, estimate each quotient digit from the top two digits and
// correct it at most twice.
void BigUnsigned::divideWithRemainder(const BigUnsigned& b, BigUnsigned& q)
{
    if (this == &q)
        throw "BigUnsigned::divideWithRemainder: Cannot write quotient and remainder into the same variable";
    if (this == &b || &q == &b) {
        // b is read throughout the division, so it is copied when the quotient or remainder would
        // overwrite it.
        const BigUnsigned divisor(b);
        divideWithRemainder(divisor, q);
        return;
    }
    // A shorter dividend is its own remainder. Division by zero takes the same path, giving q = 0
    // without an exception; the division operators test for zero beforehand.
    if (b.m_length == 0 || m_length < b.m_length) {
        q.m_length = 0;
        return;
    }

    const Index n = b.m_length;
    if (n == 1) {
        const uint64_t d = b.m_blocks[0];
        q.allocate(m_length);
        uint64_t rem = 0;
        for (Index i = m_length; i-- > 0;) {
            // rem is less than d, so cur / d fits one block. For {0, 1} / 3 the top step gives 0
            // with rem 1, the next 2^32 / 3 = 1431655765 with rem 1.
            const uint64_t cur = (rem << N) | m_blocks[i];
            q.m_blocks[i] = Blk(cur / d);
            rem = cur % d;
        }
        q.m_length = m_length;
        q.zapLeadingZeros();
        m_blocks[0] = Blk(rem);
        m_length = rem ? 1 : 0;
        return;
    }

    // Shifting both numbers by the same amount leaves the quotient unchanged and scales the
    // remainder, which is shifted back at the end.
    const int shift = leadingZeros(b.m_blocks[n - 1]);
    std::vector<Blk> v(n);
    std::vector<Blk> u(m_length + 1);
    // A shift of 0 is handled apart since N - shift would then be 32, an undefined shift for a
    // 32-bit block.
    for (Index i = n; i-- > 0;)
        v[i] = shift ? (b.m_blocks[i] << shift) | (i > 0 ? b.m_blocks[i - 1] >> (N - shift) : 0) : b.m_blocks[i];
    u[m_length] = shift ? m_blocks[m_length - 1] >> (N - shift) : 0;
    for (Index i = m_length; i-- > 0;)
        u[i] = shift ? (m_blocks[i] << shift) | (i > 0 ? m_blocks[i - 1] >> (N - shift) : 0) : m_blocks[i];

    const Index m = m_length - n;
    const uint64_t base = uint64_t(1) << N;
    const uint64_t vTop = v[n - 1];
    const uint64_t vNext = v[n - 2];
    q.allocate(m + 1);
    for (Index j = m + 1; j-- > 0;) {
        const uint64_t top = (uint64_t(u[j + n]) << N) | u[j + n - 1];
        uint64_t qhat = top / vTop;
        uint64_t rhat = top % vTop;
        // qhat below base keeps qhat * vNext within 64 bits. Leaving once rhat reaches base keeps
        // rhat << N from overflowing, and the second-digit test could not succeed beyond that
        // point.
        while (qhat >= base || qhat * vNext > ((rhat << N) | u[j + n - 2])) {
            --qhat;
            rhat += vTop;
            if (rhat >= base)
                break;
        }
        // Subtracts qhat * v from the n + 1 digits of u starting at j; carry holds the high halves
        // of the products, borrow the wrap of the differences.
        uint64_t carry = 0;
        uint64_t borrow = 0;
        for (Index i = 0; i < n; ++i) {
            const uint64_t p = qhat * v[i] + carry;
            carry = p >> N;
            const uint64_t t = uint64_t(u[i + j]) - (p & 0xFFFFFFFFu) - borrow;
            u[i + j] = Blk(t);
            borrow = t >> 63;
        }
        const uint64_t t = uint64_t(u[j + n]) - carry - borrow;
        u[j + n] = Blk(t);
        if (t >> 63) {
            // The estimate was one too large: add the divisor back.
            --qhat;
            uint64_t c = 0;
            for (Index i = 0; i < n; ++i) {
                const uint64_t sum = uint64_t(u[i + j]) + v[i] + c;
                u[i + j] = Blk(sum);
                c = sum >> N;
            }
            // The carry out of the top digit is dropped here, cancelling the borrow that made t
            // negative.
            u[j + n] = Blk(uint64_t(u[j + n]) + c);
        }
        q.m_blocks[j] = Blk(qhat);
    }
    q.m_length = m + 1;
    q.zapLeadingZeros();

    // Undoes the normalising shift. The remainder fits in the existing blocks because the dividend
    // had at least n of them.
    for (Index i = 0; i < n; ++i)
        m_blocks[i] = shift ? (u[i] >> shift) | (u[i + 1] << (N - shift)) : u[i];
    m_length = n;
    zapLeadingZeros();
}

namespace {

// Block x of `blocks` shifted left by y bits, joined with the high bits of
// the block below; blocks outside 0 .. length - 1 read as 0.
inline Blk shiftedBlock(const BigUnsigned& num, Index x, unsigned int y)
{
    // With y = 0 nothing crosses over from the block below, and the right shift by 32 it would
    // need is undefined.
    const Blk low = (x == 0 || y == 0) ? 0 : num.getBlock(x - 1) >> (BigUnsigned::N - y);
    const Blk high = num.getBlock(x) << y;
    return low | high;
}

} // namespace

void BigUnsigned::bitShiftLeft(const BigUnsigned& a, int n)
{
    if (this == &a) {
        BigUnsigned shifted;
        shifted.bitShiftLeft(a, n);
        *this = std::move(shifted);
        return;
    }
    // A negative amount shifts the other way; INT_MIN is refused since its negation does not fit
    // an int.
    if (n < 0) {
        if (n == INT_MIN)
            throw "BigUnsigned::bitShiftLeft: Pathological shift amount not implemented";
        bitShiftRight(a, -n);
        return;
    }
    if (a.isZero()) {
        m_length = 0;
        return;
    }
    const Index shiftBlocks = Index(n) / N;
    const unsigned int shiftBits = Index(n) % N;
    // The additional block takes the bits pushed out at the top. Shifting 1 left by 35 means one
    // whole block and 3 bits: {0, 8} after trimming.
    const Index length = a.m_length + shiftBlocks + 1;
    allocate(length);
    for (Index i = 0; i < shiftBlocks; ++i)
        m_blocks[i] = 0;
    for (Index i = shiftBlocks, j = 0; i < length; ++i, ++j)
        m_blocks[i] = shiftedBlock(a, j, shiftBits);
    m_length = length;
    zapLeadingZeros();
}

void BigUnsigned::bitShiftRight(const BigUnsigned& a, int n)
{
    if (this == &a) {
        BigUnsigned shifted;
        shifted.bitShiftRight(a, n);
        *this = std::move(shifted);
        return;
    }
    if (n < 0) {
        if (n == INT_MIN)
            throw "BigUnsigned::bitShiftRight: Pathological shift amount not implemented";
        bitShiftLeft(a, -n);
        return;
    }
    // Drop ceil(n / 32) blocks, then shift the rest left by what that
    // overshot.
    const Index dropBlocks = (Index(n) + N - 1) / N;
    // For n = 35, 2 blocks are dropped and leftBits is 29, so result block 0 is block 1 of a
    // shifted right by 3, joined with block 2 shifted left by 29.
    const unsigned int leftBits = dropBlocks * N - Index(n);
    if (dropBlocks >= a.m_length + 1) {
        m_length = 0;
        return;
    }
    const Index length = a.m_length + 1 - dropBlocks;
    allocate(length);
    for (Index i = 0, j = dropBlocks; i < length; ++i, ++j)
        m_blocks[i] = shiftedBlock(a, j, leftBits);
    m_length = length;
    zapLeadingZeros();
}

void BigUnsigned::bitAnd(const BigUnsigned& a, const BigUnsigned& b)
{
    if (this == &a || this == &b) {
        BigUnsigned result;
        result.bitAnd(a, b);
        *this = std::move(result);
        return;
    }
    const Index length = std::min(a.m_length, b.m_length);
    allocate(length);
    for (Index i = 0; i < length; ++i)
        m_blocks[i] = a.m_blocks[i] & b.m_blocks[i];
    m_length = length;
    zapLeadingZeros();
}

void BigUnsigned::bitOr(const BigUnsigned& a, const BigUnsigned& b)
{
    if (this == &a || this == &b) {
        BigUnsigned result;
        result.bitOr(a, b);
        *this = std::move(result);
        return;
    }
    const Index length = std::max(a.m_length, b.m_length);
    allocate(length);
    // getBlock reads 0 past the end of the shorter operand, so its missing blocks need no special
    // case.
    for (Index i = 0; i < length; ++i)
        m_blocks[i] = a.getBlock(i) | b.getBlock(i);
    m_length = length;
    zapLeadingZeros();
}

void BigUnsigned::bitXor(const BigUnsigned& a, const BigUnsigned& b)
{
    if (this == &a || this == &b) {
        BigUnsigned result;
        result.bitXor(a, b);
        *this = std::move(result);
        return;
    }
    const Index length = std::max(a.m_length, b.m_length);
    allocate(length);
    for (Index i = 0; i < length; ++i)
        m_blocks[i] = a.getBlock(i) ^ b.getBlock(i);
    m_length = length;
    // Equal top blocks cancel out, so trimming can remove many blocks: a ^ a ends with length 0.
    zapLeadingZeros();
}

BigUnsigned BigUnsigned::operator+(const BigUnsigned& x) const
{
    BigUnsigned r;
    r.add(*this, x);
    return r;
}

BigUnsigned BigUnsigned::operator-(const BigUnsigned& x) const
{
    BigUnsigned r;
    r.subtract(*this, x);
    return r;
}

BigUnsigned BigUnsigned::operator*(const BigUnsigned& x) const
{
    BigUnsigned r;
    r.multiply(*this, x);
    return r;
}

BigUnsigned BigUnsigned::operator/(const BigUnsigned& x) const
{
    if (x.isZero())
        throw "BigUnsigned::operator /: division by zero";
    BigUnsigned q;
    // The division overwrites its dividend with the remainder, so it works on a copy.
    BigUnsigned r(*this);
    r.divideWithRemainder(x, q);
    return q;
}

BigUnsigned BigUnsigned::operator%(const BigUnsigned& x) const
{
    if (x.isZero())
        throw "BigUnsigned::operator %: division by zero";
    BigUnsigned q;
    BigUnsigned r(*this);
    r.divideWithRemainder(x, q);
    return r;
}

BigUnsigned BigUnsigned::operator&(const BigUnsigned& x) const
{
    BigUnsigned r;
    r.bitAnd(*this, x);
    return r;
}

BigUnsigned BigUnsigned::operator|(const BigUnsigned& x) const
{
    BigUnsigned r;
    r.bitOr(*this, x);
    return r;
}

BigUnsigned BigUnsigned::operator^(const BigUnsigned& x) const
{
    BigUnsigned r;
    r.bitXor(*this, x);
    return r;
}

BigUnsigned BigUnsigned::operator<<(int n) const
{
    BigUnsigned r;
    r.bitShiftLeft(*this, n);
    return r;
}

BigUnsigned BigUnsigned::operator>>(int n) const
{
    BigUnsigned r;
    r.bitShiftRight(*this, n);
    return r;
}

BigUnsigned& BigUnsigned::operator+=(const BigUnsigned& x)
{
    add(*this, x);
    return *this;
}

BigUnsigned& BigUnsigned::operator-=(const BigUnsigned& x)
{
    subtract(*this, x);
    return *this;
}

BigUnsigned& BigUnsigned::operator*=(const BigUnsigned& x)
{
    multiply(*this, x);
    return *this;
}

BigUnsigned& BigUnsigned::operator/=(const BigUnsigned& x)
{
    if (x.isZero())
        throw "BigUnsigned::operator /=: division by zero";
    BigUnsigned r(*this);
    // The quotient goes straight into this. For a /= a, this is also the divisor, and
    // divideWithRemainder then copies it first.
    r.divideWithRemainder(x, *this);
    return *this;
}

BigUnsigned& BigUnsigned::operator%=(const BigUnsigned& x)
{
    if (x.isZero())
        throw "BigUnsigned::operator %=: division by zero";
    BigUnsigned q;
    divideWithRemainder(x, q);
    return *this;
}

BigUnsigned& BigUnsigned::operator&=(const BigUnsigned& x)
{
    bitAnd(*this, x);
    return *this;
}

BigUnsigned& BigUnsigned::operator|=(const BigUnsigned& x)
{
    bitOr(*this, x);
    return *this;
}

BigUnsigned& BigUnsigned::operator^=(const BigUnsigned& x)
{
    bitXor(*this, x);
    return *this;
}

BigUnsigned& BigUnsigned::operator<<=(int n)
{
    bitShiftLeft(*this, n);
    return *this;
}

BigUnsigned& BigUnsigned::operator>>=(int n)
{
    bitShiftRight(*this, n);
    return *this;
}

BigUnsigned& BigUnsigned::operator++()
{
    Index i = 0;
    // A block that wraps to 0 passes the carry on; another value ends it. Zero has no blocks,
    // skips the loop and becomes {1}.
    for (; i < m_length; ++i) {
        if (++m_blocks[i] != 0)
            return *this;
    }
    // Every block overflowed: one more block holding the carry.
    allocateAndCopy(m_length + 1);
    m_blocks[i] = 1;
    m_length = i + 1;
    return *this;
}

void BigUnsigned::operator++(int)
{
    operator++();
}

BigUnsigned& BigUnsigned::operator--()
{
    if (m_length == 0)
        throw "BigUnsigned::operator --(): Cannot decrement an unsigned zero";
    for (Index i = 0; i < m_length; ++i) {
        // The test sees the value before the decrement: a block that was 0 becomes 0xFFFFFFFF and
        // borrows from the next, so {0, 1} turns into {0xFFFFFFFF, 0} and is then trimmed to one
        // block.
        if (m_blocks[i]-- != 0)
            break;
    }
    zapLeadingZeros();
    return *this;
}

void BigUnsigned::operator--(int)
{
    operator--();
}
