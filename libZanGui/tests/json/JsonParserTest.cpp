// The text dialect's parser: what it reads, and where and why it refuses.
#include "Json/xjsondocument.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <vector>

namespace {

// The code is compared with the error enumeration converted to int. The text is built from a C
// string, so it ends at the first zero byte.
struct Refused {
    QByteArray text;
    int code;
    int offset; // -1: not pinned
};

// Pins error code and byte offset together. A missing separator is reported one past the byte
// found instead: in "[1 2]" the 2 sits at index 3 and the offset is 4. A bad number start is
// reported in place: in "[1,,2]" it is index 3, the second comma. Changing how far the parser
// advances before failing shifts these values.
TEST(JsonParser, RefusedTexts)
{
    // The same mistake can carry a different code in an array than in an object, as "[1 2]" and
    // "{a:1 b:2}" show. The UTF-8 rows cover a bad continuation byte, overlong forms, an encoded
    // surrogate, a value above U+10FFFF and a cut sequence. Each reports the lead byte, so "ab"
    // before the cut sequence moves the offset from 2 to 4.
    const std::vector<Refused> cases = {
        {"", 5, 0},
        {"   ", 5, 3},
        {"1", 5, 1},
        {"\"a\"", 5, 1},
        {"[1] x", 14, 4},
        {"{a:1,} }", 14, 7},
        {"{a:", 6, 3},
        {"[1", 6, 2},
        {"[1,", 6, 3},
        {"[-", 6, 2},
        {"[1 2]", 4, 4},
        {"[1 2", 3, 4},
        {"[", 3, 1},
        {"[ ", 3, 2},
        {"[1,,2]", 7, 3},
        {"[,1]", 7, 1},
        {"[-]", 7, 2},
        {"[x]", 7, 1},
        {"[1e]", 7, 3},
        {"[1e400]", 7, 6},
        {"[012]", 4, 3},
        {"{a:012}", 1, 5},
        {"[True]", 4, 3},
        {"[true", 5, 2},
        {"[nil]", 5, 2},
        {"{a:nil}", 5, 4},
        {"[nul ]", 5, 5},
        {"[fals]", 5, 2},
        {"[falsy]", 5, 6},
        {"[nix ]", 5, 4},
        {"{a:1 b:2}", 1, 6},
        {"{a:1]", 1, 5},
        {"{a:Dhello}", 10, 10},
        {"{", 10, 1},
        {"[\"abc", 10, 6},
        {"[\"abc\"", 10, 6},
        {"[\"a\\", 8, 4},
        {"[\"\\u12", 8, 4},
        {"[\"\\u12\"]", 8, 6},
        {"[\"\\u12x4\"]", 8, 6},
        {"[\"\xC3\x28\"]", 9, 2},
        {"[\"\xC0\x80\"]", 9, 2},
        {"[\"\xE0\x80\x80\"]", 9, 2},
        {"[\"\xED\xA0\x80\"]", 9, 2},
        {"[\"\xF4\x90\x80\x80\"]", 9, 2},
        {"[\"ab\xE2\x82\"]", 9, 4},
        {"{a\xFF:1}", 9, 2},
        {"[\"\\\xC3\xA9\"]", 8, 3},
    };
    for (const Refused& c : cases) {
        XJsonParseError error;
        // A value the parser would not report, so a refusal that leaves the offset unwritten fails
        // the comparison, even where 0 is expected.
        error.offset = -7;
        const XJsonDocument doc = XJsonDocument::fromJson(c.text, &error);
        EXPECT_TRUE(doc.isNull()) << c.text.constData();
        EXPECT_EQ(int(error.error), c.code) << c.text.constData();
        if (c.offset >= 0) {
            EXPECT_EQ(error.offset, c.offset) << c.text.constData();
        }
    }
}

// The limit is inclusive: 1024 open containers are read and one more gives DeepNesting. Arrays and
// objects are tried separately because each must count its own levels.
TEST(JsonParser, NestingLimit)
{
    for (const char* open : {"[", "{a:"}) {
        const QByteArray closing = open[0] == '[' ? "]" : "}";
        const QByteArray ok = QByteArray(open).repeated(1024) + "1" + closing.repeated(1024);
        XJsonParseError error;
        EXPECT_FALSE(XJsonDocument::fromJson(ok, &error).isNull()) << open;
        EXPECT_EQ(error.error, XJsonParseError::NoError);
        const QByteArray deep = QByteArray(open).repeated(1025) + "1" + closing.repeated(1025);
        EXPECT_TRUE(XJsonDocument::fromJson(deep, &error).isNull()) << open;
        EXPECT_EQ(error.error, XJsonParseError::DeepNesting);
    }
}

// Pairs an accepted text with its normalised compact form, which shows what the parser kept.
struct Read {
    QByteArray text;
    QByteArray compact; // written back compact
};

// Several rules show only in the written form. Null items vanish from arrays but stay as object
// members, and the last value of a repeated key wins. Quotes around a key belong to the key. An
// unknown escape such as \q yields the letter alone. The writer puts a comma after the last member
// of an object but not after the last array item.
TEST(JsonParser, DialectTexts)
{
    const std::vector<Read> cases = {
        {"{a:1,b:[1,2],}", "{a:1,b:[1,2],}"},
        {"{a:1,b:[1,2],\n}", "{a:1,b:[1,2],}"},
        {"{a:1,b:[1,2]}", "{a:1,b:[1,2],}"},
        {"{\"a\":1}", "{\\\"a\\\":1,}"},
        {"{a :1}", "{a :1,}"},
        {"[1,]", "[1]"},
        {"[1, ]", "[1]"},
        {"[1,null,2]", "[1,2]"},
        {"[nil,1]", "[1]"},
        {"[null]", "[]"},
        {"{a:null,}", "{a:null,}"},
        {"[T,F]", "[T,F]"},
        {"[true,false ]", "[T,F]"},
        {"[true]", "[T]"},
        {"[nil ]", "[]"},
        {"{a:nil,}", "{a:null,}"},
        {"{a:Dhello world,}", "{a:\"hello world\",}"},
        {"[Dx\\,y,]", "[\"x,y\"]"},
        {"{a:1,a:2,}", "{a:2,}"},
        {"{ab:1,ab:2,}", "{ab:2,}"},
        {"{b:1,a:2,b:3,a:4,}", "{a:4,b:3,}"},
        {"{:1}", "{:1,}"},
        {"{,a:1}", "{\\,a:1,}"},
        {"{, a:1}", "{\\ a:1,}"},
        {"{a\\:b:1}", "{a\\:b:1,}"},
        {"[1]\n", "[1]"},
        {"\xEF\xBB\xBF[1]", "[1]"},
        {"{}", "{}"},
        {" [ ] ", "[]"},
        {"[{},[]]", "[{},[]]"},
        {"[\"\\u00e9\"]", "[\"\xC3\xA9\"]"},
        {"[\"\\ud83d\\ude00\"]", "[\"\xF0\x9F\x98\x80\"]"},
        {"[\"\\/\\b\\f\\n\\r\\t\\q\"]", "[\"/\\b\\f\\n\\r\\tq\"]"},
        {"[-0]", "[0]"},
        {"[1e2, 1E-2, -2.5e+1]", "[100,0.01,-25]"},
        {"[33554431, -33554431, 33554432]", "[33554431,-33554431,33554432]"},
    };
    for (const Read& c : cases) {
        XJsonParseError error;
        const XJsonDocument doc = XJsonDocument::fromJson(c.text, &error);
        ASSERT_FALSE(doc.isNull()) << c.text.constData() << " code " << error.error << " at " << error.offset;
        // Success leaves the offset at 0 and does not report how far the text was read.
        EXPECT_EQ(error.offset, 0);
        EXPECT_EQ(doc.toJson(XJsonDocument::Compact), c.compact) << c.text.constData();
    }
}

TEST(JsonParser, KeysKeepQuotesAndBlanks)
{
    // Blanks before the colon and after the comma belong to the keys, while the second comma after
    // the value does not. The blank sorts before the quote, so " b" comes first.
    const XJsonObject o = XJsonDocument::fromJson("{\"a\" :1,, b:2,}").object();
    EXPECT_EQ(o.keys(), QStringList({" b", "\"a\" "}));
    const XJsonObject e = XJsonDocument::fromJson("{:1}").object();
    EXPECT_EQ(e.keys(), QStringList{""});
}

TEST(JsonParser, StoredForms)
{
    // packed 2; 0.5 and 33554432 as 8-byte doubles
    const QByteArray b = XJsonDocument::fromJson("[0.5, 2, 33554432]").toBinaryData();
    // Eight header bytes precede the root container. Its first word is its size, and the word at
    // +8 is the offset of its entry table, counted from the container's own start.
    const int base = 8;
    const quint32 size = qFromLittleEndian<quint32>(b.constData() + base);
    // 12 bytes of container header, two 8-byte doubles and three 4-byte table entries make 40. The
    // packed 2 takes no space outside its entry.
    EXPECT_EQ(size, 12u + 16u + 12u);
    const quint32 table = qFromLittleEndian<quint32>(b.constData() + base + 8);
    // An entry holds a value shifted left by five above its type bits. For a double the value is
    // an offset: the first lies at 12, straight after the header, and the third entry points to
    // 20. The packed 2 is (2 << 5) | 0xA = 74.
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + base + table), (12u << 5) | 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + base + table + 4), (2u << 5) | 0xAu);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + base + table + 8), (20u << 5) | 2u);
    // With no data to store, the table follows the 12-byte header, at 8 + 12 = 20. The entry is a
    // packed zero, so the minus sign is lost on reading.
    EXPECT_EQ(qFromLittleEndian<quint32>(XJsonDocument::fromJson("[-0]").toBinaryData().constData() + 20), 0xAu);
    // an empty container read from text has table offset 0
    EXPECT_EQ(qFromLittleEndian<quint32>(XJsonDocument::fromJson("[]").toBinaryData().constData() + 16), 0u);

    const XJsonArray s = XJsonDocument::fromJson("[\"\\u00e9\", \"\\u20ac\", \"\\ud83d\\ude00\", \"\\udc00\"]").array();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s.at(0).toString(), QString(QChar(0xE9)));
    EXPECT_EQ(s.at(1).toString(), QString(QChar(0x20AC)));
    EXPECT_EQ(s.at(2).toString(), QString::fromUtf8("\xF0\x9F\x98\x80"));
    // A low surrogate without its partner is accepted from an escape and kept as a single code
    // unit.
    EXPECT_EQ(s.at(3).toString(), QString(QChar(0xDC00)));
    const QByteArray sb = XJsonDocument::fromJson("[\"\\u00e9\", \"\\u20ac\"]").toBinaryData();
    // The table offset is at 8 + 8 = 16 and counts from byte 8, hence the added 8 when the entries
    // are read.
    const quint32 st = qFromLittleEndian<quint32>(sb.constData() + 16);
    EXPECT_TRUE(qFromLittleEndian<quint32>(sb.constData() + 8 + st) & 8u); // Latin-1
    EXPECT_FALSE(qFromLittleEndian<quint32>(sb.constData() + 8 + st + 4) & 8u); // UTF-16
}

TEST(JsonParser, LongStringsSwitchToUtf16)
{
    // The lengths straddle 32768. The final character takes two bytes in UTF-8 but is one code
    // unit, so n - 1 letters plus it must give exactly n. Content is checked here, not the stored
    // form.
    for (int n : {32767, 32768, 70000}) {
        const QByteArray text = "[\"" + QByteArray(n - 1, 'a') + "\xC3\xA9\"]";
        const XJsonArray a = XJsonDocument::fromJson(text).array();
        ASSERT_EQ(a.size(), 1) << n;
        const QString s = a.at(0).toString();
        EXPECT_EQ(s.size(), n);
        EXPECT_EQ(s.at(n - 1), QChar(0xE9));
        EXPECT_EQ(s.count('a'), n - 1);
    }
}

TEST(JsonParser, ErrorTexts)
{
    XJsonParseError e;
    EXPECT_EQ(e.errorString(), "no error occurred");
    e.error = XJsonParseError::GarbageAtEnd;
    EXPECT_EQ(e.errorString(), "garbage at the end of the document");
    e.error = XJsonParseError::IllegalUTF8String;
    EXPECT_EQ(e.errorString(), "invalid UTF8 string");
    // A code without a message gives an empty text.
    e.error = XJsonParseError::ParseError(15);
    EXPECT_TRUE(e.errorString().isEmpty());
    // The earlier code is still in e, so the message also shows that parsing overwrites it.
    XJsonDocument::fromJson("[1,,2]", &e);
    EXPECT_EQ(e.errorString(), "illegal number");
}

} // namespace
