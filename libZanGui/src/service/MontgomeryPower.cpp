/*
 * Raises a number to a power modulo an odd modulus, using Montgomery multiplication and fixed
 * windows of exponent bits. montgomeryPower tabulates small powers of the base, walks the exponent
 * from its top window down, and converts the result back at the end. The Montgomery class replaces
 * division by the modulus with additions that clear the low limbs. Its multiply and square build a
 * double-length product in the shared buffer m_t, which reduce then consumes, so one object can
 * run only one operation at a time.
 */
#include "MontgomeryPower.h"

#include <cstdint>
#include <vector>

namespace {

typedef uint64_t Limb;
// A GCC and Clang extension type, wide enough for the full product of two limbs.
typedef unsigned __int128 Wide;

const unsigned int kLimbBits = 64;
const unsigned int kBlocksPerLimb = kLimbBits / BigUnsigned::N;

// The caller must ask for enough limbs to hold x; unused high limbs stay 0. Blocks 0 and 1 form
// limb 0, and block 2 starts limb 1.
std::vector<Limb> toLimbs(const BigUnsigned& x, size_t limbs)
{
    std::vector<Limb> v(limbs, 0);
    for (BigUnsigned::Index i = 0; i < x.getLength(); ++i)
        v[i / kBlocksPerLimb] |= Limb(x.getBlock(i)) << (BigUnsigned::N * (i % kBlocksPerLimb));
    return v;
}

BigUnsigned fromLimbs(const std::vector<Limb>& v)
{
    std::vector<BigUnsigned::Blk> blocks(v.size() * kBlocksPerLimb);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = BigUnsigned::Blk(v[i / kBlocksPerLimb] >> (BigUnsigned::N * (i % kBlocksPerLimb)));
    // The top blocks may be zero here, and dropping them is left to the BigUnsigned constructor.
    return BigUnsigned(blocks.data(), BigUnsigned::Index(blocks.size()));
}

// t[0 .. k) += a[0 .. k) * w; returns the carry out of t[k - 1].
// Unrolled by four: the compiler keeps the carry chain in registers.
inline Limb mulAddRow(Limb* __restrict t, const Limb* __restrict a, Limb w, size_t k)
{
    Limb carry = 0;
    size_t j = 0;
    for (; j + 4 <= k; j += 4) {
        // The sum cannot overflow: with every operand at its largest, (2^64 - 1)^2 + 2 * (2^64 -
        // 1) is exactly 2^128 - 1.
        const Wide s0 = Wide(a[j]) * w + t[j] + carry;
        t[j] = Limb(s0);
        const Wide s1 = Wide(a[j + 1]) * w + t[j + 1] + Limb(s0 >> kLimbBits);
        t[j + 1] = Limb(s1);
        const Wide s2 = Wide(a[j + 2]) * w + t[j + 2] + Limb(s1 >> kLimbBits);
        t[j + 2] = Limb(s2);
        const Wide s3 = Wide(a[j + 3]) * w + t[j + 3] + Limb(s2 >> kLimbBits);
        t[j + 3] = Limb(s3);
        carry = Limb(s3 >> kLimbBits);
    }
    // Handles the last one to three limbs when k is not a multiple of four.
    for (; j < k; ++j) {
        const Wide s = Wide(a[j]) * w + t[j] + carry;
        t[j] = Limb(s);
        carry = Limb(s >> kLimbBits);
    }
    return carry;
}

// Arithmetic modulo an odd n in Montgomery form (x R mod n, R = 2^(64 k)).
class Montgomery
{
public:
    explicit Montgomery(const BigUnsigned& modulus)
        : m_k((modulus.getLength() + kBlocksPerLimb - 1) / kBlocksPerLimb)
        , m_n(toLimbs(modulus, m_k))
        , m_t(2 * m_k)
    {
        // -n^-1 mod 2^64 by Newton's iteration; n0 is its own inverse mod 8.
        Limb inverse = m_n[0];
        // Each step doubles the number of correct low bits: 3, 6, 12, 24, 48, 96. Five steps
        // therefore cover all 64, and an even modulus would have no inverse to find.
        for (int i = 0; i < 5; ++i)
            inverse *= 2 - m_n[0] * inverse;
        m_n0inv = 0 - inverse;
        // The value R itself needs one limb more than the modulus, so it is reduced before being
        // stored.
        const BigUnsigned r = BigUnsigned(1u) << int(kLimbBits * m_k);
        m_rModN = toLimbs(r % modulus, m_k);
        m_r2ModN = toLimbs((r * r) % modulus, m_k);
    }

    size_t limbs() const { return m_k; }
    // R mod n is the number 1 in Montgomery form.
    const std::vector<Limb>& one() const { return m_rModN; }

    std::vector<Limb> toMontgomery(const BigUnsigned& x)
    {
        std::vector<Limb> out(m_k);
        // Multiplying by R^2 and dropping one factor R leaves x R mod n.
        multiply(out.data(), toLimbs(x, m_k).data(), m_r2ModN.data());
        return out;
    }

    BigUnsigned fromMontgomery(const std::vector<Limb>& x)
    {
        std::vector<Limb> unit(m_k, 0);
        unit[0] = 1;
        std::vector<Limb> out(m_k);
        // Multiplying by a plain 1 only removes the factor R, which gives the ordinary value.
        multiply(out.data(), x.data(), unit.data());
        return fromLimbs(out);
    }

    // out = a b R^-1 mod n; out may be a or b.
    void multiply(Limb* out, const Limb* a, const Limb* b)
    {
        const size_t k = m_k;
        Limb* t = m_t.data();
        // Clearing the low half is enough: row i assigns t[i + k] from its carry before the next
        // row adds to it.
        for (size_t i = 0; i < k; ++i)
            t[i] = 0;
        for (size_t i = 0; i < k; ++i)
            t[i + k] = mulAddRow(t + i, a, b[i], k);
        reduce(out);
    }

    // out = a a R^-1 mod n: the cross products once, doubled, plus the
    // squares on the diagonal. out may be a.
    void square(Limb* out, const Limb* a)
    {
        const size_t k = m_k;
        Limb* t = m_t.data();
        // All 2k limbs are cleared here, because the cross products never assign the lowest and
        // the highest one.
        for (size_t i = 0; i < 2 * k; ++i)
            t[i] = 0;
        // Only pairs with different indexes are formed. With k = 3 they are a0 a1, a0 a2 and a1
        // a2, and with k = 1 there are none.
        for (size_t i = 0; i + 1 < k; ++i)
            t[i + k] = mulAddRow(t + 2 * i + 1, a + i + 1, a[i], k - i - 1);
        Limb high = 0;
        for (size_t i = 0; i < 2 * k; ++i) {
            // The bit shifted out of one limb enters the next. None is lost at the end, since the
            // doubled cross products do not exceed the square, which fits in 2k limbs.
            const Limb next = t[i] >> (kLimbBits - 1);
            t[i] = (t[i] << 1) | high;
            high = next;
        }
        Limb carry = 0;
        for (size_t i = 0; i < k; ++i) {
            // The square of limb i belongs at limb 2i. It is added after the doubling because it
            // occurs only once in the result.
            const Wide p = Wide(a[i]) * a[i];
            const Wide lo = Wide(t[2 * i]) + Limb(p) + carry;
            t[2 * i] = Limb(lo);
            const Wide hi = Wide(t[2 * i + 1]) + Limb(p >> kLimbBits) + Limb(lo >> kLimbBits);
            t[2 * i + 1] = Limb(hi);
            carry = Limb(hi >> kLimbBits);
        }
        reduce(out);
    }

private:
    // out = t R^-1 mod n for the 2k-limb t = x y with x, y < n: add m n
    // limb by limb so the low half cancels, deferring each carry into the
    // next step, then one conditional subtraction (the sum is below 2n).
    void reduce(Limb* out)
    {
        const size_t k = m_k;
        const Limb* n = m_n.data();
        Limb* t = m_t.data();
        Limb top = 0;
        for (size_t i = 0; i < k; ++i) {
            // m is chosen so that adding m n turns limb i into 0. In a 4-bit analogue with n = 7
            // the negated inverse is 9; t = 3 gives m = 27 mod 16 = 11, and 3 + 77 = 80 is a
            // multiple of 16.
            const Limb m = t[i] * m_n0inv;
            const Limb carry = mulAddRow(t + i, n, m, k);
            const Wide s = Wide(t[i + k]) + carry + top;
            t[i + k] = Limb(s);
            top = Limb(s >> kLimbBits);
        }
        const Limb* r = t + k;
        // A carry out of the top means the sum exceeds n without comparing. Otherwise the highest
        // differing limb decides, and equality also subtracts so that the result is 0 and not n.
        bool subtract = top != 0;
        if (!subtract) {
            subtract = true;
            for (size_t i = k; i-- > 0;) {
                if (r[i] != n[i]) {
                    subtract = r[i] > n[i];
                    break;
                }
            }
        }
        if (subtract) {
            Limb borrow = 0;
            for (size_t i = 0; i < k; ++i) {
                // A negative difference wraps around in 128 bits and sets the high half, whose
                // lowest bit is then the borrow. A borrow left after the last limb cancels against
                // top.
                const Wide d = Wide(r[i]) - n[i] - borrow;
                out[i] = Limb(d);
                borrow = Limb(d >> kLimbBits) & 1;
            }
        } else {
            for (size_t i = 0; i < k; ++i)
                out[i] = r[i];
        }
    }

    // Must stay declared before m_n and m_t, whose initialisers use it.
    size_t m_k;
    std::vector<Limb> m_n;
    Limb m_n0inv = 0;
    std::vector<Limb> m_rModN;
    std::vector<Limb> m_r2ModN;
    std::vector<Limb> m_t;
};

// A wider window means fewer multiplications but a table of 2^w entries. A 2048-bit exponent gets
// width 5: 32 entries and 410 windows.
unsigned int windowBits(BigUnsigned::Index exponentBits)
{
    if (exponentBits < 24)
        return 1;
    if (exponentBits < 80)
        return 3;
    if (exponentBits < 640)
        return 4;
    return 5;
}

} // namespace

BigUnsigned montgomeryPower(const BigUnsigned& base, const BigUnsigned& exponent, const BigUnsigned& modulus)
{
    Montgomery mont(modulus);
    const size_t k = mont.limbs();
    const BigUnsigned::Index bits = exponent.bitLength();
    const unsigned int w = windowBits(bits);

    // Powers base^0 .. base^(2^w - 1) in Montgomery form.
    std::vector<std::vector<Limb>> table(size_t(1) << w);
    table[0] = mont.one();
    table[1] = mont.toMontgomery(base);
    // Each entry is the previous one times the base, so the entries have to be filled in rising
    // order.
    for (size_t i = 2; i < table.size(); ++i) {
        table[i].resize(k);
        mont.multiply(table[i].data(), table[i - 1].data(), table[1].data());
    }

    // Reads width bits starting at low, highest first, so that they form the table index directly.
    auto windowAt = [&exponent](BigUnsigned::Index low, unsigned int width) {
        unsigned int value = 0;
        for (unsigned int i = width; i-- > 0;)
            value = (value << 1) | (exponent.getBit(low + i) ? 1u : 0u);
        return value;
    };

    // The top window takes the odd bits so that the rest divide evenly. For 2048 bits and width 5
    // it is 3 bits wide and position starts at 2045, from where steps of 5 end exactly at 0.
    unsigned int first = bits % w;
    if (first == 0)
        first = w;
    BigUnsigned::Index position = bits - first;
    std::vector<Limb> acc = table[windowAt(position, first)];
    while (position > 0) {
        position -= w;
        // The w squarings multiply the exponent reached so far by 2^w, making room for the next
        // window. Exponent 13, binary 1101, has width 1 and passes through the powers 1, 3, 6 and
        // 13.
        for (unsigned int i = 0; i < w; ++i)
            mont.square(acc.data(), acc.data());
        const unsigned int value = windowAt(position, w);
        // A zero window would multiply by 1 in Montgomery form, which changes nothing, so it is
        // skipped.
        if (value != 0)
            mont.multiply(acc.data(), acc.data(), table[value].data());
    }
    return mont.fromMontgomery(acc);
}
