// The binary form: exact bytes and words, storage forms, validation of
// outside data and documents over the caller's bytes.
#include "Json/xjson_p.h"
#include "Json/xjsondocument.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <vector>

namespace {

// Qt warnings raised while it lives.
class WarningCapture
{
public:
    WarningCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&WarningCapture::handler); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg) { s_lines.append(msg); }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList WarningCapture::s_lines;

quint32 wordAt(const QByteArray& b, int offset) { return qFromLittleEndian<quint32>(b.constData() + offset); }

QByteArray words(std::initializer_list<quint32> list)
{
    QByteArray b;
    for (quint32 w : list) {
        char le[4];
        qToLittleEndian(w, le);
        b.append(le, 4);
    }
    return b;
}

// The stored value word of the only element of an array document.
quint32 singleElementWord(const XJsonValue& v)
{
    XJsonArray a;
    a.append(v);
    const QByteArray b = XJsonDocument(a).toBinaryData();
    const quint32 tableOffset = wordAt(b, 16);
    return wordAt(b, 8 + int(tableOffset));
}

TEST(JsonBinary, EmptyObjectIsTwentyBytes)
{
    const QByteArray b = XJsonDocument(XJsonObject()).toBinaryData();
    EXPECT_EQ(b.toHex(' '), "71 62 6a 73 01 00 00 00 0c 00 00 00 01 00 00 00 0c 00 00 00");
    EXPECT_TRUE(XJsonDocument().toBinaryData().isEmpty());
}

TEST(JsonBinary, ParsedArrayOfOne)
{
    const QByteArray b = XJsonDocument::fromJson("[1]").toBinaryData();
    EXPECT_EQ(b, QByteArray("qbjs") + words({1, 16, 2, 12, 0x2A}));
}

TEST(JsonBinary, ValueWords)
{
    struct Case {
        XJsonValue value;
        quint32 word;
    };
    const std::vector<Case> cases = {
        {XJsonValue(true), 0x21},
        {XJsonValue(false), 0x01},
        {XJsonValue(), 0x00},
        {XJsonValue(-1), 0xFFFFFFEA},
        {XJsonValue(1.0), 0x2A},
        {XJsonValue(67108863.0), (67108863u << 5) | 0x0A},
        {XJsonValue(-67108863.0), (quint32(-67108863) << 5) | 0x0A},
        {XJsonValue(0.5), 0x182}, // 8 data bytes right after the base
        {XJsonValue(0.0), 0x182}, // zero is never packed
        {XJsonValue(67108864.0), 0x182},
        {XJsonValue("ab"), 0x18B}, // Latin-1 string at offset 12
        {XJsonValue(QString(QChar(0x20AC))), 0x183},
    };
    for (const Case& c : cases)
        EXPECT_EQ(singleElementWord(c.value), c.word) << qPrintable(c.value.toString()) << c.value.toDouble();
}

TEST(JsonBinary, StorageSizes)
{
    struct Case {
        XJsonValue value;
        int rootSize; // base + data + one table word
    };
    const std::vector<Case> cases = {
        {XJsonValue(1.0), 16},
        {XJsonValue(0.0), 24},
        {XJsonValue(67108863.0), 16},
        {XJsonValue(67108864.0), 24},
        {XJsonValue(0.5), 24},
        {XJsonValue(""), 20},
        {XJsonValue("ab"), 20},
        {XJsonValue("abc"), 24},
        {XJsonValue(QString(32767, 'x')), 16 + 32767 + 2 + 3},
        {XJsonValue(QString(32768, 'x')), 16 + 4 + 2 * 32768},
        {XJsonValue(XJsonObject()), 28},
    };
    for (const Case& c : cases) {
        XJsonArray a;
        a.append(c.value);
        EXPECT_EQ(wordAt(XJsonDocument(a).toBinaryData(), 8), quint32(c.rootSize)) << c.value.toDouble();
    }
}

TEST(JsonBinary, KeyEntries)
{
    XJsonObject o;
    o.insert("ab", true);
    QByteArray b = XJsonDocument(o).toBinaryData();
    // base, one 8-byte entry (word, 16-bit length, two bytes), table
    EXPECT_EQ(b.mid(8), words({24, 3, 20}) + words({0x21 | 0x10}) + QByteArray("\x02\x00" "ab", 4) + words({12}));

    XJsonObject u;
    u.insert(QString(QChar(0x20AC)), true);
    b = XJsonDocument(u).toBinaryData();
    EXPECT_EQ(b.mid(8), words({28, 3, 24, 0x21, 1}) + QByteArray("\xAC\x20\x00\x00", 4) + words({12}));
}

TEST(JsonBinary, EmptyObjectMemberStaysAnObject)
{
    XJsonObject o;
    o.insert("e", XJsonObject());
    XJsonDocument back = XJsonDocument::fromBinaryData(XJsonDocument(o).toBinaryData());
    ASSERT_FALSE(back.isNull());
    XJsonObject e = back.object().value("e").toObject();
    EXPECT_EQ(XJsonDocument(e).toJson(XJsonDocument::Compact), "{}");
    EXPECT_TRUE(XJsonDocument(e).isObject());
}

TEST(JsonBinary, RoundTripKeepsBytes)
{
    const XJsonDocument doc = XJsonDocument::fromJson(
        "{a:[1,2.5,Dx,\"\\u20ac\",{}],b:{c:T,d:null,},\"q\":-33554431,}");
    ASSERT_FALSE(doc.isNull());
    const QByteArray bin = doc.toBinaryData();
    const XJsonDocument back = XJsonDocument::fromBinaryData(bin);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back, doc);
    EXPECT_EQ(back.toBinaryData(), bin);
}

TEST(JsonBinary, RefusedBlobs)
{
    const QByteArray good = XJsonDocument::fromJson("{a:[1,\"s\",{b:2.5,}],}").toBinaryData();
    ASSERT_EQ(XJsonDocument::fromBinaryData(good).isNull(), false);

    QByteArray version2 = XJsonDocument(XJsonObject()).toBinaryData();
    version2[4] = 2;
    QByteArray claimsMore = good;
    qToLittleEndian<quint32>(quint32(good.size()), claimsMore.data() + 8);
    QByteArray badTable = good;
    qToLittleEndian<quint32>(0x1000, badTable.data() + 16); // root table offset past the end

    EXPECT_TRUE(XJsonDocument::fromBinaryData(good.left(19)).isNull());
    EXPECT_TRUE(XJsonDocument::fromBinaryData(version2).isNull());
    EXPECT_TRUE(XJsonDocument::fromBinaryData(QByteArray("xbjs") + good.mid(4)).isNull());
    EXPECT_TRUE(XJsonDocument::fromBinaryData(claimsMore).isNull());
    EXPECT_TRUE(XJsonDocument::fromBinaryData(good.left(good.size() - 4)).isNull());
    EXPECT_TRUE(XJsonDocument::fromBinaryData(badTable).isNull());
    EXPECT_FALSE(XJsonDocument::fromBinaryData(badTable, XJsonDocument::BypassValidation).isNull());
}

// `levels` nested arrays, innermost an empty one, each holding `width`
// words that all point at the one array below it: a blob of a few hundred
// bytes that reads as width^levels arrays.
QByteArray sharedArrays(int levels, int width)
{
    QByteArray inner = words({12, 0, 0});
    const quint32 word = (12u << 5) | 4u;
    for (int i = 0; i < levels; ++i) {
        const quint32 table = 12 + quint32(inner.size());
        inner = words({table + 4 * quint32(width), quint32(width) << 1, table}) + inner;
        for (int j = 0; j < width; ++j)
            inner += words({word});
    }
    return QByteArray("qbjs") + words({1}) + inner;
}

// Data two table words share is read twice: a blob of a few hundred bytes
// could otherwise ask for an exponential walk.
TEST(JsonBinary, SharedReferencesAreRefused)
{
    // [[x, x]] where both words point at the same nested array, 40 levels deep
    EXPECT_TRUE(XJsonDocument::fromBinaryData(sharedArrays(40, 2)).isNull());
}

// The walk is bounded by the block's own size, not by the largest block:
// a small block whose shared sub-arrays would read as tens of megabytes is
// refused as well, whichever way it is taken.
TEST(JsonBinary, SharedSubArraysOfASmallBlockAreRefused)
{
    struct Case { int levels; int width; };
    for (const Case c : {Case{20, 2}, Case{8, 6}}) {
        const QByteArray blob = sharedArrays(c.levels, c.width);
        ASSERT_LT(blob.size(), 1400);
        EXPECT_TRUE(XJsonDocument::fromBinaryData(blob).isNull()) << c.levels << "x" << c.width;
        const std::vector<quint32> aligned(reinterpret_cast<const quint32*>(blob.constData()),
                                           reinterpret_cast<const quint32*>(blob.constData() + blob.size()));
        EXPECT_TRUE(XJsonDocument::fromRawData(reinterpret_cast<const char*>(aligned.data()), blob.size()).isNull())
            << c.levels << "x" << c.width;
    }
}

// A few shared words are no hostile walk: whether such a block is accepted
// does not hang on padding behind it, and what the model writes from it
// after an edit reads back.
TEST(JsonBinary, SharedWordsAreAcceptedWithOrWithoutPadding)
{
    // [[[], []], [[], []]] where each level's two words share one array
    const QByteArray tight = sharedArrays(2, 2);
    const QByteArray padded = tight + QByteArray(64, '\0');
    for (const QByteArray& blob : {tight, padded}) {
        const XJsonDocument doc = XJsonDocument::fromBinaryData(blob);
        ASSERT_FALSE(doc.isNull()) << blob.size();
        EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "[[[],[]],[[],[]]]");
        XJsonArray edited = doc.array();
        edited.append(1);
        const QByteArray written = XJsonDocument(edited).toBinaryData();
        const XJsonDocument back = XJsonDocument::fromBinaryData(written);
        ASSERT_FALSE(back.isNull()) << blob.size();
        EXPECT_EQ(back.array(), edited);
    }
}

// Whatever Qt 5.15 itself writes in this form reads, whatever its shape,
// and comes back to Qt unchanged.
TEST(JsonBinary, BlocksThatQtWritesRead)
{
    QJsonArray many;
    for (int i = 0; i < 5000; ++i)
        many.append(i % 3 ? QJsonValue(i * 0.5) : QJsonValue(QStringLiteral("item %1").arg(i)));
    QJsonObject deep{{QStringLiteral("leaf"), true}};
    for (int i = 0; i < 200; ++i)
        deep = QJsonObject{{QStringLiteral("k%1").arg(i % 7), deep}, {QStringLiteral("n"), i}};
    QJsonObject keys;
    for (int i = 0; i < 300; ++i)
        keys.insert(QString(QChar(0x20AC)) + QString::number(i), QJsonArray{QJsonObject(), QJsonArray(), i});
    const QJsonObject samples[] = {
        QJsonObject{{QStringLiteral("e"), QJsonObject()}, {QStringLiteral("a"), QJsonArray()}},
        QJsonObject{{QStringLiteral("many"), many}},
        deep,
        keys,
        QJsonObject{{QStringLiteral("text"), QString(40000, QChar(0x416))},
                    {QStringLiteral("all"), QJsonArray{many, deep, keys, QJsonValue::Null, -1e300}}},
    };
    for (const QJsonObject& sample : samples) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QByteArray bin = QJsonDocument(sample).toBinaryData();
        const XJsonDocument doc = XJsonDocument::fromBinaryData(bin);
        ASSERT_FALSE(doc.isNull()) << bin.size();
        EXPECT_EQ(QJsonDocument::fromBinaryData(doc.toBinaryData()), QJsonDocument(sample)) << bin.size();
        QT_WARNING_POP
    }
}

TEST(JsonBinary, MismatchedContainerFlagIsRefused)
{
    // an array word pointing at a base that says object
    const QByteArray blob = QByteArray("qbjs") + words({1, 28, 2, 24}) + words({12, 1, 0}) + words({(12u << 5) | 4u});
    EXPECT_TRUE(XJsonDocument::fromBinaryData(blob).isNull());
    const QByteArray fixed =
        QByteArray("qbjs") + words({1, 28, 2, 24}) + words({12, 0, 0}) + words({(12u << 5) | 4u});
    EXPECT_FALSE(XJsonDocument::fromBinaryData(fixed).isNull());
}

// A member entry or a table lying over the container's own 12-byte base
// reads as sound, but the first edit rewrites the base under it (size,
// length, table offset) and later reads walk off the block.
TEST(JsonBinary, EntriesAndTablesOverTheBaseAreRefused)
{
    // object {size 16, length 1, table at 12}, its one table word 0: the
    // entry is the base itself, a null value with a 3-byte Latin-1 key
    const QByteArray entryOnBase = QByteArray("qbjs") + words({1, 16, 3, 12}) + words({0});
    // array {size 12, length 1, table at 8}: its one element is the table offset field
    const QByteArray tableOnBase = QByteArray("qbjs") + words({1, 12, 2, 8});
    for (const QByteArray& blob : {entryOnBase, tableOnBase}) {
        EXPECT_TRUE(XJsonDocument::fromBinaryData(blob).isNull()) << blob.toHex(' ').constData();
        std::vector<quint32> aligned(size_t(blob.size()) / 4);
        memcpy(aligned.data(), blob.constData(), size_t(blob.size()));
        EXPECT_TRUE(XJsonDocument::fromRawData(reinterpret_cast<const char*>(aligned.data()), blob.size()).isNull());
    }
    // an empty container's table offset stays free, as the parser writes it
    EXPECT_FALSE(XJsonDocument::fromBinaryData(QByteArray("qbjs") + words({1, 12, 0, 0})).isNull());
}

TEST(JsonRawData, AlignmentAndCallerBytes)
{
    const QByteArray bin = XJsonDocument::fromJson("{a:1,b:[T],}").toBinaryData();
    alignas(8) char buffer[128] = {};
    memcpy(buffer + 4, bin.constData(), size_t(bin.size()));
    {
        WarningCapture warnings;
        EXPECT_TRUE(XJsonDocument::fromRawData(buffer + 5, bin.size()).isNull());
        EXPECT_EQ(warnings.lines(), QStringList{"XJsonDocument::fromRawData: data has to have 4 byte alignment"});
    }

    XJsonDocument doc = XJsonDocument::fromRawData(buffer + 4, bin.size());
    ASSERT_FALSE(doc.isNull());
    int size = 0;
    EXPECT_EQ(doc.rawData(&size), buffer + 4);
    EXPECT_EQ(size, bin.size());
    XJsonObject o = doc.object();
    o.insert("c", "changed");
    o.remove("a");
    EXPECT_EQ(QByteArray(buffer + 4, bin.size()), bin);
    EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "{a:1,b:[T],}");
    EXPECT_EQ(XJsonDocument(o).toJson(XJsonDocument::Compact), "{b:[T],c:\"changed\",}");
}

TEST(JsonBinary, SizeLimitDropsTheWrite)
{
    WarningCapture warnings;
    XJsonArray a;
    a.append(QString(0x2000000, 'x')); // 32 MB as UTF-16 units: 64 MB
    ASSERT_EQ(a.size(), 1);
    a.append(a.at(0)); // 128 MB would pass the limit
    EXPECT_EQ(a.size(), 1);
    XJsonObject o;
    o.insert("big", a);
    o.insert("big2", a);
    EXPECT_EQ(o.keys(), QStringList{"big"});
    EXPECT_TRUE(o.insert("big3", a) == o.end());
    ASSERT_FALSE(warnings.lines().isEmpty());
    EXPECT_TRUE(warnings.lines().first().startsWith("QJson: Document too large to store in data structure "));
}

} // namespace
