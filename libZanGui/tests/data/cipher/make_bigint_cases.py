#!/usr/bin/env python3
"""Writes bigint_cases.txt: big-integer operations on random operands of
64 to 2048 bits with their results computed by Python's own integers.

Each line is an operation name followed by its operands and results in
decimal (hex for the "hex" line), separated by single spaces:
  add A B SUM            sub A B DIFF          mul A B PRODUCT
  div A B Q R            floor division, R has the sign of B
  modexp BASE EXP MOD R  gcd A B G             modinv X N Y
  egcd M N G             the gcd; the test checks r*M + s*N = G
  and|or|xor A B R       shl|shr A COUNT R     hex A HEXDIGITS
Run it again to re-make the fixture: python3 make_bigint_cases.py
"""

import math
import os
import random

SEED = 20261219
MIN_BITS = 64
MAX_BITS = 2048

rng = random.Random(SEED)


def bits():
    return rng.randint(MIN_BITS, MAX_BITS)


def unsigned(nbits=None):
    nbits = nbits or bits()
    return rng.getrandbits(nbits) | (1 << (nbits - 1))


def signed(nbits=None):
    value = unsigned(nbits)
    return -value if rng.random() < 0.5 else value


def floor_divmod(a, b):
    q, r = divmod(a, b)  # Python's divmod is floor division already
    return q, r


def structured():
    """Operands that push the long division's digit estimate to its limits."""
    out = []
    for blocks in (2, 3, 8, 33, 64):
        n = 32 * blocks
        out.append(((1 << (2 * n)) - 1, (1 << n) - 1))
        out.append(((1 << (2 * n)) - 1, (1 << (n - 1)) + 1))
        out.append(((1 << (n + 31)) - 1, (1 << (n - 1)) | 0xFFFFFFFF))
        out.append((((1 << n) - 1) << n, (1 << n) - (1 << 32) + 1))
    return out


def main():
    lines = []
    for _ in range(40):
        a, b = signed(), signed()
        lines.append(f"add {a} {b} {a + b}")
    for _ in range(40):
        a, b = signed(), signed()
        lines.append(f"sub {a} {b} {a - b}")
    a = signed()
    lines.append(f"sub {a} {a} 0")
    for _ in range(40):
        a, b = signed(), signed()
        lines.append(f"mul {a} {b} {a * b}")
    for _ in range(40):
        a = signed()
        b = signed(rng.randint(MIN_BITS, max(MIN_BITS, abs(a).bit_length())))
        q, r = floor_divmod(a, b)
        lines.append(f"div {a} {b} {q} {r}")
    for a, b in structured():
        for sa, sb in ((1, 1), (-1, 1)):
            q, r = floor_divmod(sa * a, sb * b)
            lines.append(f"div {sa * a} {sb * b} {q} {r}")
    for _ in range(8):
        a, b = signed(), signed()  # divisor longer than the dividend half the time
        q, r = floor_divmod(a, b)
        lines.append(f"div {a} {b} {q} {r}")
    for _ in range(20):
        common = unsigned(rng.randint(MIN_BITS, 512))
        a, b = unsigned() * common, unsigned() * common
        lines.append(f"gcd {a} {b} {math.gcd(a, b)}")
    for _ in range(20):
        n = unsigned()
        while True:
            x = signed()
            if math.gcd(x, n) == 1:
                break
        lines.append(f"modinv {x} {n} {pow(x, -1, n)}")
    for _ in range(20):
        m, n = signed(), signed()
        lines.append(f"egcd {m} {n} {math.gcd(m, n)}")
    for size in (64, 128, 256, 512, 1024, 2048):
        for odd in (True, False):
            for _ in range(2):
                mod = unsigned(size) | 1 if odd else unsigned(size) & ~1
                base, e = signed(), unsigned(size)
                lines.append(f"modexp {base} {e} {mod} {pow(base, e, mod)}")
    for _ in range(6):
        mod = unsigned()
        base, e = signed(), unsigned(rng.randint(MIN_BITS, 256))
        lines.append(f"modexp {base} {e} {mod} {pow(base, e, mod)}")
    for op, fn in (("and", lambda a, b: a & b), ("or", lambda a, b: a | b), ("xor", lambda a, b: a ^ b)):
        for _ in range(10):
            a, b = unsigned(), unsigned()
            lines.append(f"{op} {a} {b} {fn(a, b)}")
    for _ in range(10):
        a, n = unsigned(), rng.randint(0, 300)
        lines.append(f"shl {a} {n} {a << n}")
    for _ in range(10):
        a = unsigned()
        n = rng.randint(0, a.bit_length() + 40)
        lines.append(f"shr {a} {n} {a >> n}")
    for _ in range(10):
        a = unsigned()
        lines.append(f"hex {a} {a:X}")

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "bigint_cases.txt"), "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
