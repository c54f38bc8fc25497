/*
 * Encrypts and decrypts by XORing data with a key stream of enciphered counter values. init turns
 * the key into the subkeys and S-boxes that cipher reads, and the constructors run it, so an
 * object is ready once built. The list overloads take the stream byte by byte through
 * _nextCTRByte, while the QByteArray overloads use transformCTR for whole blocks and must produce
 * the same bytes. The text forms add a character conversion and, where asked, Base64 around the
 * QByteArray path.
 */
#include "BlowFish.h"

#include "BlowFishTables.h"

#include <QtEndian>

#include <cstring>
#include <utility>

namespace ZanSystem {

namespace {

const int kBlockBytes = 8;
const int kMinKeyBytes = 8;
const int kMaxKeyBytes = 56;
const int kRounds = 16;

inline quint32 readBigEndian(const uchar* p)
{
    // The casts come before the shifts because a byte promotes to int, where a value of 0x80 or
    // more shifted by 24 would reach the sign bit.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The 8 key-stream bytes of one block (L then R, most significant byte
// first) as a word to XOR onto 8 data bytes loaded little-endian.
inline quint64 keyStreamWord(quint32 l, quint32 r)
{
    // The first stream byte is the top byte of l and has to become the lowest byte of the word.
    // Swapping does that: 0x01020304 becomes 0x04030201, whose lowest byte is 01.
    return quint64(qbswap(l)) | (quint64(qbswap(r)) << 32);
}

} // namespace

QList<unsigned char> asciiToBF_Byte(const QString& text)
{
    QList<unsigned char> bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() < 256 ? static_cast<unsigned char>(c.unicode()) : 0);
    return bytes;
}

QList<unsigned char> byteArrayToBF_Byte(const QByteArray& data)
{
    QList<unsigned char> bytes;
    bytes.reserve(data.size());
    for (const char c : data)
        bytes.append(static_cast<unsigned char>(c));
    return bytes;
}

QByteArray BF_ByteToByteArray(const QList<unsigned char>& bytes)
{
    QByteArray data;
    data.reserve(bytes.size());
    for (const unsigned char b : bytes)
        data.append(static_cast<char>(b));
    return data;
}

BlowFish::BlowFish(const QString& key)
{
    init(asciiToBF_Byte(key));
}

BlowFish::BlowFish(const QByteArray& key)
{
    init(byteArrayToBF_Byte(key));
}

void BlowFish::init(const QList<unsigned char>& key)
{
    QList<unsigned char> k = key;
    // Padding also covers an empty key, which would otherwise leave n at 0 for the modulo below.
    while (k.size() < kMinKeyBytes)
        k.append(0);
    if (k.size() > kMaxKeyBytes)
        k.erase(k.begin() + kMaxKeyBytes, k.end());

    // Both tables are reloaded in full, so init can be called again with another key and nothing
    // of the previous one remains.
    std::memcpy(m_p, BF_P_BOXES, sizeof(m_p));
    std::memcpy(m_s, BF_S_BOXES, sizeof(m_s));

    const int n = k.size();
    // The key bytes repeat until all 18 subkeys are covered. With an 8-byte key, words 0 and 1 use
    // it up and word 2 starts again at byte 0.
    for (int i = 0; i < kRounds + 2; ++i) {
        quint32 word = 0;
        for (int j = 0; j < 4; ++j)
            word = (word << 8) | k.at((4 * i + j) % n);
        m_p[i] ^= word;
    }

    quint32 l = 0;
    quint32 r = 0;
    // Each pass enciphers the previous result with the tables as replaced so far, so the order is
    // part of the algorithm: subkeys first, then the S-boxes in turn. That takes 9 + 512 = 521
    // calls to cipher. The inputs go by value, so l and r can also receive the output.
    for (int i = 0; i < kRounds + 2; i += 2) {
        cipher(l, r, 0, &l, &r);
        m_p[i] = l;
        m_p[i + 1] = r;
    }
    for (auto& box : m_s) {
        for (int i = 0; i < 256; i += 2) {
            cipher(l, r, 0, &l, &r);
            box[i] = l;
            box[i + 1] = r;
        }
    }

    // The stream block is left empty here, so initCTR has to run before _nextCTRByte is used.
    m_counter = 0;
    m_position = 0;
    m_block.clear();
}

unsigned int BlowFish::__round_func(unsigned int x) const
{
    // The additions wrap modulo 2^32, as Blowfish requires, so the operands must stay unsigned
    // 32-bit values. transformCTR repeats this formula and has to change along with it.
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void BlowFish::cipher(unsigned int xl, unsigned int xr, int decrypt, unsigned int* outL, unsigned int* outR) const
{
    if (decrypt == 0) {
        for (int i = 0; i < kRounds; ++i) {
            xl ^= m_p[i];
            xr ^= __round_func(xl);
            std::swap(xl, xr);
        }
        // The loop swaps after its last round too. This undoes that swap before the final two
        // subkeys are applied.
        std::swap(xl, xr);
        xr ^= m_p[kRounds];
        xl ^= m_p[kRounds + 1];
    } else {
        // Decryption runs the same rounds with the subkeys from 17 down to 2, then applies 1 and
        // 0. The round function needs no inverse because each round only XORs its result onto the
        // other half.
        for (int i = kRounds + 1; i > 1; --i) {
            xl ^= m_p[i];
            xr ^= __round_func(xl);
            std::swap(xl, xr);
        }
        std::swap(xl, xr);
        xr ^= m_p[1];
        xl ^= m_p[0];
    }
    *outL = xl;
    *outR = xr;
}

QList<unsigned char> BlowFish::encrypt(const QList<unsigned char>& block) const
{
    QList<unsigned char> out;
    if (block.size() != kBlockBytes)
        return out;
    uchar in[kBlockBytes];
    for (int i = 0; i < kBlockBytes; ++i)
        in[i] = block.at(i);
    unsigned int l = 0;
    unsigned int r = 0;
    cipher(readBigEndian(in), readBigEndian(in + 4), 0, &l, &r);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<unsigned char>(l >> shift));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<unsigned char>(r >> shift));
    return out;
}

void BlowFish::initCTR()
{
    m_counter = 0;
    // The first block is made at once, so a byte is ready before the first call to _nextCTRByte.
    _calcCTRBUF();
}

void BlowFish::_calcCTRBUF()
{
    // The counter's bytes least significant first, read as L and R
    // most significant byte first.
    unsigned int l = 0;
    unsigned int r = 0;
    // Counter 1 has the bytes 01 00 00 00 00 00 00 00, so the left half is 0x01000000 and the
    // right half is 0.
    cipher(qbswap(quint32(m_counter)), qbswap(quint32(m_counter >> 32)), 0, &l, &r);
    m_block.clear();
    m_block.reserve(kBlockBytes);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_block.append(static_cast<unsigned char>(l >> shift));
    for (int shift = 24; shift >= 0; shift -= 8)
        m_block.append(static_cast<unsigned char>(r >> shift));
    // From here on the counter names the block to be made next, not the one held in m_block.
    ++m_counter;
    m_position = 0;
}

unsigned char BlowFish::_nextCTRByte()
{
    const unsigned char b = m_block.at(m_position);
    // Refilling right after the eighth byte keeps m_position between 0 and 7, so the read above
    // needs no check of its own.
    if (++m_position == kBlockBytes)
        _calcCTRBUF();
    return b;
}

QList<unsigned char> BlowFish::encryptCTR(const QList<unsigned char>& data)
{
    initCTR();
    QList<unsigned char> out;
    out.reserve(data.size());
    for (const unsigned char b : data)
        out.append(b ^ _nextCTRByte());
    return out;
}

QList<unsigned char> BlowFish::decryptCTR(const QList<unsigned char>& data)
{
    // XORing with the same stream a second time restores the data.
    return encryptCTR(data);
}

// Same key stream as the byte-wise path, but whole blocks are made four at
// a time (the rounds of independent blocks overlap in the pipeline) and
// XORed eight bytes at once.
void BlowFish::transformCTR(const uchar* in, uchar* out, qint64 length)
{
    const quint32* p = m_p;
    const quint32* s0 = m_s[0];
    const quint32* s1 = m_s[1];
    const quint32* s2 = m_s[2];
    const quint32* s3 = m_s[3];
    // This must give the same result as __round_func, because the blocks left over from the groups
    // of four go through cipher.
    auto f = [s0, s1, s2, s3](quint32 x) {
        return ((s0[x >> 24] + s1[(x >> 16) & 0xFF]) ^ s2[(x >> 8) & 0xFF]) + s3[x & 0xFF];
    };

    // For 45 bytes this is 5: four blocks go through the first loop, one through the second, and
    // the last 5 bytes through _nextCTRByte.
    const quint64 blocks = quint64(length) / kBlockBytes;
    quint64 counter = 0;
    for (; counter + 4 <= blocks; counter += 4) {
        // The first subkey is applied up front, so each later step can XOR the round function's
        // result and the next subkey together.
        quint32 l0 = qbswap(quint32(counter)) ^ p[0];
        quint32 l1 = qbswap(quint32(counter + 1)) ^ p[0];
        quint32 l2 = qbswap(quint32(counter + 2)) ^ p[0];
        quint32 l3 = qbswap(quint32(counter + 3)) ^ p[0];
        quint32 r0 = qbswap(quint32(counter >> 32));
        quint32 r1 = qbswap(quint32((counter + 1) >> 32));
        quint32 r2 = qbswap(quint32((counter + 2) >> 32));
        quint32 r3 = qbswap(quint32((counter + 3) >> 32));
        // Two rounds are done per pass with the halves trading roles, which replaces the swaps in
        // cipher. The pass with i = 15 uses subkeys 15 and 16, leaving only 17.
        for (int i = 1; i <= kRounds; i += 2) {
            const quint32 pa = p[i];
            const quint32 pb = p[i + 1];
            r0 ^= f(l0) ^ pa;
            r1 ^= f(l1) ^ pa;
            r2 ^= f(l2) ^ pa;
            r3 ^= f(l3) ^ pa;
            l0 ^= f(r0) ^ pb;
            l1 ^= f(r1) ^ pb;
            l2 ^= f(r2) ^ pb;
            l3 ^= f(r3) ^ pb;
        }
        const quint32 last = p[kRounds + 1];
        // The left output half comes from r and the right one from l, matching the undone swap in
        // cipher. Subkey 16 is already in l, so only r still needs the last one.
        const quint64 k[4] = {keyStreamWord(r0 ^ last, l0), keyStreamWord(r1 ^ last, l1),
                              keyStreamWord(r2 ^ last, l2), keyStreamWord(r3 ^ last, l3)};
        for (int b = 0; b < 4; ++b) {
            quint64 word;
            // memcpy is used because the byte buffers need not be aligned for a 64-bit access.
            std::memcpy(&word, in + (counter + b) * kBlockBytes, sizeof(word));
            // Loading and storing as little-endian makes byte 0 of the data meet byte 0 of the
            // stream on any host.
            word = qFromLittleEndian(word) ^ k[b];
            word = qToLittleEndian(word);
            std::memcpy(out + (counter + b) * kBlockBytes, &word, sizeof(word));
        }
    }
    for (; counter < blocks; ++counter) {
        unsigned int l = 0;
        unsigned int r = 0;
        cipher(qbswap(quint32(counter)), qbswap(quint32(counter >> 32)), 0, &l, &r);
        quint64 word;
        std::memcpy(&word, in + counter * kBlockBytes, sizeof(word));
        word = qToLittleEndian(qFromLittleEndian(word) ^ keyStreamWord(l, r));
        std::memcpy(out + counter * kBlockBytes, &word, sizeof(word));
    }

    // The partial last block goes through the byte-wise state, which also
    // leaves counter, position and block as the byte-wise path would.
    m_counter = blocks;
    // This runs even when no bytes remain, because the byte-wise path also prepares the next block
    // as soon as one is used up.
    _calcCTRBUF();
    for (qint64 i = qint64(blocks) * kBlockBytes; i < length; ++i)
        out[i] = in[i] ^ _nextCTRByte();
}

QByteArray BlowFish::encryptCTR(const QByteArray& data)
{
    // The buffer can start uninitialised because transformCTR writes each of its bytes.
    QByteArray out(data.size(), Qt::Uninitialized);
    transformCTR(reinterpret_cast<const uchar*>(data.constData()), reinterpret_cast<uchar*>(out.data()),
                 data.size());
    return out;
}

QByteArray BlowFish::decryptCTR(const QByteArray& data)
{
    return encryptCTR(data);
}

QByteArray BlowFish::encryptCTRAscii(const QString& text)
{
    return encryptCTR(BF_ByteToByteArray(asciiToBF_Byte(text)));
}

QString BlowFish::decryptCTRAscii(const QByteArray& data)
{
    QByteArray plain = encryptCTR(data);
    // The text ends at the first zero byte and whatever follows is dropped. Without one, indexOf
    // gives -1 and the whole buffer is kept.
    const int zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    // Latin-1 maps each byte to the character with the same code, which reverses asciiToBF_Byte
    // for characters up to 0xFF.
    return QString::fromLatin1(plain);
}

QString BlowFish::encryptCTRBase64(const QString& text)
{
    return QString::fromLatin1(encryptCTRAscii(text).toBase64());
}

QString BlowFish::decryptCTRBase64(const QString& text)
{
    // Base64 text is plain ASCII, so the Latin-1 conversion loses nothing of it.
    return decryptCTRAscii(QByteArray::fromBase64(text.toLatin1()));
}

QString BlowFish::encryptCTRBase64(const QString& text, const QString& key)
{
    return BlowFish(key).encryptCTRBase64(text);
}

QByteArray BlowFish::encryptCTRAscii(const QString& text, const QString& key)
{
    return BlowFish(key).encryptCTRAscii(text);
}

QString BlowFish::decryptCTRBase64(const QString& text, const QString& key)
{
    return BlowFish(key).decryptCTRBase64(text);
}

QString BlowFish::decryptCTRAscii(const QByteArray& data, const QString& key)
{
    return BlowFish(key).decryptCTRAscii(data);
}

QByteArray BlowFish::decryptCTR(const QByteArray& data, const QByteArray& key)
{
    // A call with one argument selects the member overload, so this does not recurse into the
    // static one.
    return BlowFish(key).encryptCTR(data);
}

QByteArray BlowFish::encryptCTR(const QByteArray& data, const QByteArray& key)
{
    return decryptCTR(data, key);
}

} // namespace ZanSystem
