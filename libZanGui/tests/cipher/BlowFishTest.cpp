/*
 * Checks the Blowfish block function against known vectors, then the counter mode built on it in
 * its byte-array, byte-list, text and Base64 forms. Single-block results come first because the
 * counter-mode tests build their expected key stream from encrypt. The other forms are compared
 * with the byte-array form, so an error in the stream layout shows up in
 * CounterModeKeyStreamLayout. Test data comes from seeded generators and is the same on each run.
 */
#include "service/BlowFish.h"
#include "service/BlowFishTables.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QtEndian>

using ZanSystem::BlowFish;

namespace {

// Gives the list type that the block function and the byte-list overloads take.
QList<unsigned char> bytesFromHex(const char* hex)
{
    return ZanSystem::byteArrayToBF_Byte(QByteArray::fromHex(hex));
}

// Takes the low 8 bits of one generator draw per byte. Equal size and seed give equal bytes, so a
// failure can be repeated.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    // The buffer may start uninitialized only because the loop below writes all of it.
    QByteArray data(size, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng.generate() & 0xFF);
    return data;
}

// Builds one block of expected key stream without going through encryptCTR. Counter 1 becomes the
// bytes 01 00 00 00 00 00 00 00, which are then encrypted as an ordinary block.
QByteArray keyStreamBlock(BlowFish& bf, quint64 counter)
{
    QList<unsigned char> block;
    for (int i = 0; i < 8; ++i)
        block.append(static_cast<unsigned char>(counter >> (8 * i)));
    return ZanSystem::BF_ByteToByteArray(bf.encrypt(block));
}

} // namespace

TEST(BlowFishTables, AreTheDigitsOfPi)
{
    // The tables continue one run of hexadecimal digits of pi, the P words first and the S boxes
    // after them. Checking the first and last entries of both would show a shift by a word.
    EXPECT_EQ(ZanSystem::BF_P_BOXES[0], 0x243F6A88u);
    EXPECT_EQ(ZanSystem::BF_P_BOXES[1], 0x85A308D3u);
    EXPECT_EQ(ZanSystem::BF_P_BOXES[17], 0x8979FB1Bu);
    EXPECT_EQ(ZanSystem::BF_S_BOXES[0][0], 0xD1310BA6u);
    EXPECT_EQ(ZanSystem::BF_S_BOXES[0][1], 0x98DFB5ACu);
    EXPECT_EQ(ZanSystem::BF_S_BOXES[3][255], 0x3AC372E6u);
}

// The published ECB vectors for the block function (key, plain, cipher).
TEST(BlowFish, PublishedEcbVectors)
{
    // Plain hex text, 8 bytes a field, so a row can be compared by eye with a published list.
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    };
    for (const Vector& v : vectors) {
        // Names key and plain text on failure, as the rows share the same checks.
        SCOPED_TRACE(v.key + std::string(" ") + v.plain);
        const BlowFish bf(QByteArray::fromHex(v.key));
        EXPECT_EQ(bf.encrypt(bytesFromHex(v.plain)), bytesFromHex(v.cipher));

        const QByteArray c = QByteArray::fromHex(v.cipher);
        const QByteArray p = QByteArray::fromHex(v.plain);
        unsigned int l = 0, r = 0;
        // Mode 1 runs the block function backwards, from cipher text to plain text. It works on
        // two 32-bit halves that are read most significant byte first, whatever the byte order of
        // the machine.
        bf.cipher(qFromBigEndian<quint32>(c.constData()), qFromBigEndian<quint32>(c.constData() + 4), 1, &l, &r);
        EXPECT_EQ(l, qFromBigEndian<quint32>(p.constData()));
        EXPECT_EQ(r, qFromBigEndian<quint32>(p.constData() + 4));
    }
}

TEST(BlowFish, EncryptRefusesBlocksOfOtherSizes)
{
    const BlowFish bf(QByteArray("key"));
    // One byte short, one byte over, and nothing at all. The result is an empty list, with no
    // padding or cutting, so callers have to supply exactly 8 bytes.
    EXPECT_TRUE(bf.encrypt(bytesFromHex("00112233445566")).isEmpty());
    EXPECT_TRUE(bf.encrypt(bytesFromHex("001122334455667788")).isEmpty());
    EXPECT_TRUE(bf.encrypt({}).isEmpty());
}

TEST(BlowFish, KeyLengthIsClampedToEightToFiftySixBytes)
{
    const QByteArray data = randomBytes(40, 1);

    const QByteArray shortKey("abc");
    // A key under 8 bytes is filled up with zero bytes, so "abc" and "abc" followed by five zeros
    // are the same key.
    EXPECT_EQ(BlowFish::encryptCTR(data, shortKey), BlowFish::encryptCTR(data, shortKey + QByteArray(5, '\0')));
    EXPECT_EQ(BlowFish::encryptCTR(data, QByteArray()), BlowFish::encryptCTR(data, QByteArray(8, '\0')));

    const QByteArray longKey = randomBytes(60, 2);
    // Bytes from the 57th on have no effect on the result.
    EXPECT_EQ(BlowFish::encryptCTR(data, longKey), BlowFish::encryptCTR(data, longKey.left(56)));
    // The 56th byte still counts. Without this line a limit set too low would pass the test above.
    EXPECT_NE(BlowFish::encryptCTR(data, longKey.left(56)), BlowFish::encryptCTR(data, longKey.left(55)));
}

TEST(BlowFish, StringKeyTakesOneByteAChar)
{
    const QByteArray data = randomBytes(24, 3);
    // A character above U+00FF stands as byte 0; Latin-1 ones as themselves.
    BlowFish wide(QString::fromUtf8("k\u20ACy\u00E9"));
    // The explicit length is needed because the second byte is zero and would otherwise end the
    // key after "k". The euro sign U+20AC has to turn into 00 and not into its low byte AC.
    BlowFish bytes(QByteArray("k\0y\xE9", 4));
    EXPECT_EQ(wide.encryptCTR(data), bytes.encryptCTR(data));

    // U+00FF is the last character kept and U+0100 the first one replaced by zero.
    EXPECT_EQ(ZanSystem::asciiToBF_Byte(QString::fromUtf8("A\u00FF\u0100")), (QList<unsigned char>{0x41, 0xFF, 0x00}));
    // A byte-array key is used as it is, UTF-8 bytes and all.
    BlowFish utf8(QString::fromUtf8("\u20AC").toUtf8());
    // The euro sign is three bytes in UTF-8, so this key differs from the one made from the same
    // character as a QString.
    BlowFish raw(QByteArray("\xE2\x82\xAC"));
    EXPECT_EQ(utf8.encryptCTR(data), raw.encryptCTR(data));
}

// The key stream is E(counter 0), E(counter 1), ... with the counter's
// bytes least significant first, each block used from its first byte.
TEST(BlowFish, CounterModeKeyStreamLayout)
{
    BlowFish bf(QByteArray("counter key"));
    // Counter mode XORs the data with the key stream, so zeros in give the bare stream out. 25
    // bytes make three whole blocks and one byte of a fourth.
    const QByteArray zeros(8 * 3 + 1, '\0');
    const QByteArray stream = bf.encryptCTR(zeros);
    const QByteArray expected = keyStreamBlock(bf, 0) + keyStreamBlock(bf, 1) + keyStreamBlock(bf, 2)
                                + keyStreamBlock(bf, 3).left(1);
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(stream.toHex(), expected.toHex());

    // Counter block 1 reads as L = 0x01000000, R = 0.
    unsigned int l = 0, r = 0;
    // Mode 0 encrypts. The counter's lowest byte is stored first, but the block is read most
    // significant byte first, so counter 1 lands in the top byte of the left half. A fast path
    // that feeds the counter in as a number must swap its bytes this way.
    bf.cipher(0x01000000u, 0, 0, &l, &r);
    // Writes both halves back as bytes, most significant first, matching the order in which
    // encrypt returns them.
    QByteArray block1;
    for (unsigned int w : {l, r})
        for (int shift = 24; shift >= 0; shift -= 8)
            block1.append(char(w >> shift));
    EXPECT_EQ(block1, keyStreamBlock(bf, 1));

    // Nine bytes use all of the first block and the first of the second.
    EXPECT_EQ(bf.encryptCTR(QByteArray(9, '\0')), stream.left(9));
}

TEST(BlowFish, CounterModeRoundTripsEveryLengthUpToHundred)
{
    const QByteArray key("round trip key");
    BlowFish bf(key);
    // Lengths 0 to 100 cover all remainders modulo 8, both without and with whole blocks in front.
    for (int length = 0; length <= 100; ++length) {
        SCOPED_TRACE(length);
        const QByteArray data = randomBytes(length, 100 + length);
        const QByteArray encrypted = bf.encryptCTR(data);
        // Stops here on a wrong size, since the comparisons below would only repeat the same
        // failure.
        ASSERT_EQ(encrypted.size(), length);
        // Short data can equal its cipher text by chance, one time in 256 for a single byte, and
        // empty data is equal by nature. From 8 bytes on that is too unlikely to matter.
        if (length >= 8) {
            EXPECT_NE(encrypted, data);
        }
        // Same object, same output every call: the counter restarts at 0.
        EXPECT_EQ(bf.encryptCTR(data), encrypted);
        // Encrypting leaves nothing behind that decrypting depends on, so the same object can do
        // both, and the static forms with the same key must agree with it.
        EXPECT_EQ(bf.decryptCTR(encrypted), data);
        EXPECT_EQ(BlowFish::decryptCTR(encrypted, key), data);
        EXPECT_EQ(BlowFish::encryptCTR(data, key), encrypted);
        // The byte-list path gives the same bytes as the byte-array path.
        const QList<unsigned char> list = ZanSystem::byteArrayToBF_Byte(data);
        EXPECT_EQ(ZanSystem::BF_ByteToByteArray(bf.encryptCTR(list)), encrypted);
        // Decrypts the list form directly, without a detour through byte arrays.
        EXPECT_EQ(bf.decryptCTR(bf.encryptCTR(list)), list);
    }
}

TEST(BlowFish, CounterModeRoundTripsLargeBuffer)
{
    const QByteArray key = randomBytes(56, 7);
    // 3 MiB and 5 bytes are 393216 whole blocks and a partial one. That takes the counter past
    // 65535, so its third byte is used too, and the end does not fall on a block border.
    const QByteArray data = randomBytes(3 * 1024 * 1024 + 5, 8);
    const QByteArray encrypted = BlowFish::encryptCTR(data, key);
    ASSERT_EQ(encrypted.size(), data.size());
    EXPECT_EQ(BlowFish::decryptCTR(encrypted, key), data);

    // Far into the stream the fast path still matches the byte-wise one.
    const int tail = 70000;
    BlowFish bf(key);
    // A stream cipher's output for a prefix is the prefix of its output, so the slower list form
    // needs to run over only 70000 bytes. These are 8750 blocks, enough to use the counter's
    // second byte.
    const QList<unsigned char> listResult = bf.encryptCTR(ZanSystem::byteArrayToBF_Byte(data.left(tail)));
    EXPECT_EQ(ZanSystem::BF_ByteToByteArray(listResult), encrypted.left(tail));
}

TEST(BlowFish, AsciiAndBase64Forms)
{
    const QString key = QStringLiteral("stored password key");
    // The characters stop at U+00FF, so each fits in one Latin-1 byte and the text can come back
    // unchanged.
    const QString text = QString::fromUtf8("Schnittmuster \u00E9\u00FF 42");
    const QByteArray encrypted = BlowFish::encryptCTRAscii(text, key);
    EXPECT_EQ(encrypted, BlowFish::encryptCTR(text.toLatin1(), key.toLatin1()));
    EXPECT_EQ(BlowFish::decryptCTRAscii(encrypted, key), text);

    const QString base64 = BlowFish::encryptCTRBase64(text, key);
    // Base64 only wraps the bytes of the Ascii form; the encryption underneath is the same.
    EXPECT_EQ(base64, QString::fromLatin1(encrypted.toBase64()));
    EXPECT_EQ(BlowFish::decryptCTRBase64(base64, key), text);

    // Empty text gives an empty result, not an error.
    EXPECT_TRUE(BlowFish::encryptCTRAscii(QString(), key).isEmpty());
    EXPECT_TRUE(BlowFish::decryptCTRBase64(QString(), key).isEmpty());
}

TEST(BlowFish, DecryptAsciiStopsAtFirstZeroByte)
{
    const QString key = QStringLiteral("k");
    // The length is passed because the zero in the middle would otherwise cut the data to "abc"
    // before encryption, and the test would prove nothing.
    const QByteArray plain("abc\0def", 7);
    // Encrypted through the byte-array form, which carries the zero byte and the "def" behind it.
    // The cut therefore happens when decrypting to text, and data that may hold zeros belongs in
    // the byte forms.
    const QByteArray encrypted = BlowFish::encryptCTR(plain, key.toLatin1());
    EXPECT_EQ(BlowFish::decryptCTRAscii(encrypted, key), QStringLiteral("abc"));
    // A character above U+00FF is sent as 0, so the text ends there.
    const QString wide = QString::fromUtf8("ab\u0100cd");
    // The loss reaches beyond the replaced character: "cd" after it is gone as well.
    EXPECT_EQ(BlowFish::decryptCTRBase64(BlowFish::encryptCTRBase64(wide, key), key), QStringLiteral("ab"));
}
