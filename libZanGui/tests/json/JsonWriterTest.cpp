// The text dialect's writer, documents, and the round trip through text
// and binary form.
#include "Json/xjsondocument.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Wraps the object in a document because the text writer belongs to the document.
QByteArray compact(const XJsonObject& o) { return XJsonDocument(o).toJson(XJsonDocument::Compact); }

TEST(JsonWriter, IndentedAndCompact)
{
    XJsonObject o;
    o.insert("a", 1);
    XJsonArray b;
    b.append(1);
    b.append(2);
    o.insert("b", b);
    const XJsonDocument doc(o);
    EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "{a:1,b:[1,2],}");
    // Indenting takes four blanks per level, puts a blank after the colon and ends with a line
    // break. Object members all carry a comma, but the last array item does not.
    EXPECT_EQ(doc.toJson(), "{\n    a: 1,\n    b: [\n        1,\n        2\n    ],\n}\n");
    // A format value outside the named ones is written like Indented.
    EXPECT_EQ(doc.toJson(XJsonDocument::JsonFormat(7)), doc.toJson(XJsonDocument::Indented));

    XJsonObject nested;
    nested.insert("e", XJsonObject());
    nested.insert("f", XJsonArray());
    XJsonObject inner;
    inner.insert("g", "h");
    nested.insert("i", inner);
    // Empty containers still take two lines when indented, with the closing bracket at the level
    // of their key.
    EXPECT_EQ(XJsonDocument(nested).toJson(),
        "{\n    e: {\n    },\n    f: [\n    ],\n    i: {\n        g: \"h\",\n    },\n}\n");
}

TEST(JsonWriter, EmptyAndNullDocuments)
{
    EXPECT_EQ(XJsonDocument(XJsonObject()).toJson(XJsonDocument::Compact), "{}");
    EXPECT_EQ(XJsonDocument(XJsonObject()).toJson(), "{\n}\n");
    EXPECT_EQ(XJsonDocument(XJsonArray()).toJson(XJsonDocument::Compact), "[]");
    EXPECT_EQ(XJsonDocument(XJsonArray()).toJson(), "[\n]\n");
    // A null document differs from one with an empty root: it is neither object nor array and
    // writes no text at all. Reading that text back is therefore an error and does not restore the
    // null document.
    const XJsonDocument null;
    EXPECT_TRUE(null.toJson().isEmpty());
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_FALSE(null.isObject());
    EXPECT_FALSE(null.isArray());
    XJsonParseError error;
    EXPECT_TRUE(XJsonDocument::fromJson(null.toJson(), &error).isNull());
    EXPECT_EQ(error.error, XJsonParseError::IllegalValue);
}

TEST(JsonWriter, Numbers)
{
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1e21, "1e+21"},
        {100000, "100000"},
        {-0.0, "-0"},
        {0.1, "0.10000000000000001"},
        {0.5, "0.5"},
        {1e-5, "1.0000000000000001e-05"},
        {0.0001, "0.0001"},
        {1e16, "10000000000000000"},
        {1e17, "1e+17"},
        {-33554431, "-33554431"},
        {123456789012, "123456789012"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        XJsonObject o;
        o.insert("k", c.value);
        EXPECT_EQ(compact(o), QByteArray("{k:") + c.text + ",}") << c.value;
    }
    XJsonArray a;
    a.append(true);
    // Null is written into the array text but dropped on reading, so three items come back as two
    // and 0.1 moves to index 1.
    a.append(XJsonValue());
    a.append(0.1);
    const QByteArray text = XJsonDocument(a).toJson(XJsonDocument::Compact);
    EXPECT_EQ(text, "[T,null,0.10000000000000001]");
    const XJsonArray back = XJsonDocument::fromJson(text).array();
    ASSERT_EQ(back.size(), 2);
    EXPECT_TRUE(back.at(0).toBool());
    EXPECT_EQ(back.at(1).toDouble(), 0.1);
}

TEST(JsonWriter, StringEscapes)
{
    struct Case {
        QString value;
        QByteArray text;
    };
    const std::vector<Case> cases = {
        {"\n\"", "\"\\n\\\"\""},
        {QString(QChar(1)), "\"\\u0001\""},
        {QString(QChar(0x1F)), "\"\\u001f\""},
        {QString(QChar(0xE9)), "\"\xC3\xA9\""},
        {QString(QChar(0x20AC)), "\"\xE2\x82\xAC\""},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\""},
        {QString(QChar(0xD83D)), "\"?\""},
        {QString(QChar(0xDE00)) + "x", "\"?x\""},
        {"/\x7f\\\b\f\r\t", "\"/\x7f\\\\\\b\\f\\r\\t\""},
    };
    for (const Case& c : cases) {
        XJsonArray a;
        a.append(c.value);
        EXPECT_EQ(XJsonDocument(a).toJson(XJsonDocument::Compact), "[" + c.text + "]");
    }
}

// Keys that the parser would read otherwise get a backslash.
TEST(JsonWriter, KeysThatWouldReadBackOtherwiseAreEscaped)
{
    // Where the character stands decides. A blank, comma or bracket is escaped at the start of a
    // key, as in " a" and "]", but left plain further in, as in "a,b". Colons and quotes are
    // escaped wherever they occur, since an unescaped colon would end the key.
    struct Case {
        QString key;
        QByteArray compact;
    };
    const std::vector<Case> cases = {
        {"a:b", "{a\\:b:1,}"},
        {" a", "{\\ a:1,}"},
        {"  a ", "{\\  a :1,}"},
        {", a", "{\\, a:1,}"},
        {"}a", "{\\}a:1,}"},
        {"{a", "{\\{a:1,}"},
        {"[ a", "{\\[ a:1,}"},
        {"]", "{\\]:1,}"},
        {"a,b", "{a,b:1,}"},
        {"a b", "{a b:1,}"},
        {"\"q\"", "{\\\"q\\\":1,}"},
        {"\tx", "{\\tx:1,}"},
        {QString(QChar(0x20AC)) + ":", "{\xE2\x82\xAC\\::1,}"},
        {"", "{:1,}"},
    };
    for (const Case& c : cases) {
        XJsonObject o;
        o.insert(c.key, 1);
        // Keys such as " a" sort before "z" and follow the opening brace, while "}a" and "{a" sort
        // after it and follow a comma. The key is thus read back from both positions.
        o.insert("z", 2);
        const XJsonDocument doc(o);
        XJsonObject single;
        single.insert(c.key, 1);
        EXPECT_EQ(compact(single), c.compact) << qPrintable(c.key);
        // The indented form puts line breaks and blanks before a key, and these must not become
        // part of it.
        for (XJsonDocument::JsonFormat f : {XJsonDocument::Compact, XJsonDocument::Indented}) {
            XJsonParseError error;
            const XJsonDocument back = XJsonDocument::fromJson(doc.toJson(f), &error);
            EXPECT_EQ(error.error, XJsonParseError::NoError) << qPrintable(c.key) << f;
            EXPECT_EQ(back.object().keys(), o.keys()) << qPrintable(c.key) << f;
            EXPECT_EQ(back, doc) << qPrintable(c.key) << f;
        }
    }
}

TEST(JsonDocument, RootsAndVariants)
{
    QVariantMap map;
    map.insert("x", 1);
    EXPECT_EQ(XJsonDocument::fromVariant(map).toJson(XJsonDocument::Compact), "{x:1,}");
    // A document needs a container at its root, so a lone number gives a null document. A hash is
    // refused too, although a map with the same content is taken.
    EXPECT_TRUE(XJsonDocument::fromVariant(QVariant(5)).isNull());
    QVariantHash hash;
    hash.insert("x", 1);
    EXPECT_TRUE(XJsonDocument::fromVariant(hash).isNull());
    EXPECT_TRUE(XJsonDocument::fromVariant(QStringList{"s"}).isArray());

    const QVariant v = XJsonDocument::fromJson("[1,\"a\"]").toVariant();
    ASSERT_EQ(v.userType(), int(QMetaType::QVariantList));
    const QVariantList list = v.toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].userType(), int(QMetaType::Double));
    EXPECT_EQ(list[0].toDouble(), 1.0);
    EXPECT_EQ(list[1].toString(), "a");
    EXPECT_FALSE(XJsonDocument().toVariant().isValid());

    const XJsonDocument arr = XJsonDocument::fromJson("[1]");
    // Asking for the wrong kind of root yields an empty container, so check isObject() or
    // isArray() when the difference matters.
    EXPECT_TRUE(arr.object().isEmpty());
    EXPECT_EQ(arr.array().size(), 1);
    const XJsonDocument obj = XJsonDocument::fromJson("{a:1}");
    EXPECT_TRUE(obj.array().isEmpty());
}

TEST(JsonDocument, Equality)
{
    // Member order and the optional last comma do not affect equality, but the kind of an empty
    // root does.
    EXPECT_EQ(XJsonDocument::fromJson("{a:1,b:2,}"), XJsonDocument::fromJson("{b:2,a:1}"));
    EXPECT_NE(XJsonDocument(XJsonObject()), XJsonDocument(XJsonArray()));
    EXPECT_NE(XJsonDocument(), XJsonDocument(XJsonObject()));
    EXPECT_EQ(XJsonDocument(), XJsonDocument());
}

TEST(JsonDocument, SetRootSharesOrCopies)
{
    XJsonObject o;
    o.insert("a", 1);
    XJsonDocument doc(o);
    int size = 0;
    const char* shared = doc.rawData(&size);
    // Both documents are made from the same object, so their raw data must be at the same address.
    XJsonDocument again(o);
    EXPECT_EQ(again.rawData(&size), shared); // a root handle costs a reference count

    // The handle still shares the document's block until the insert. The document then keeps its
    // old text and takes the change only through setObject().
    XJsonObject changed = doc.object();
    changed.insert("b", 2);
    EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "{a:1,}");
    doc.setObject(changed);
    EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "{a:1,b:2,}");
    doc.setArray(XJsonArray());
    EXPECT_TRUE(doc.isArray());
    // Even an array without storage gets a block when it becomes the root: 8 header bytes plus an
    // empty 12-byte container.
    EXPECT_EQ(doc.toBinaryData().size(), 20);
}

// ---- round trip over generated documents

class Generator
{
public:
    // Equal seeds give equal draws, so the seed printed by a failing test is enough to build the
    // document again.
    explicit Generator(quint32 seed) : m_rng(seed) {}

    // Makes up to five inserts, and fewer members if a key repeats. key() and value() draw from
    // the same generator as arguments of one call, and C++ leaves their order open, so a seed may
    // give another document under another compiler.
    XJsonObject object(int depth)
    {
        XJsonObject o;
        const int n = int(m_rng.bounded(6));
        for (int i = 0; i < n; ++i)
            o.insert(key(), value(depth, true));
        return o;
    }
    // Nulls are not allowed as items because the parser drops them from arrays, which would make
    // the copy shorter than the original.
    XJsonArray array(int depth)
    {
        XJsonArray a;
        const int n = int(m_rng.bounded(6));
        for (int i = 0; i < n; ++i)
            a.append(value(depth, false));
        return a;
    }

private:
    QString key()
    {
        // The alphabet is mostly characters with a meaning in the dialect, so nearly any key tests
        // the escaping. Zero draws give the empty key, which is valid.
        static const QString alphabet = QString::fromUtf8("ab :,{}[]\" \\\t\nz\xC3\xA9\xE2\x82\xAC");
        QString k;
        const int n = int(m_rng.bounded(5));
        for (int i = 0; i < n; ++i)
            k.append(alphabet.at(int(m_rng.bounded(alphabet.size()))));
        if (m_rng.bounded(8) == 0)
            k.append(QString::fromUtf8("\xF0\x9F\x98\x80"));
        return k;
    }
    QString text()
    {
        QString s;
        const int n = int(m_rng.bounded(12));
        for (int i = 0; i < n; ++i) {
            // The ranges are 0x20 to 0x7E, the controls below 0x20, 0xA0 to 0xFF, and 0x100 to
            // 0xD7FF. The last stops short of the surrogates, because one alone is written as a
            // question mark and would not read back equal. The tenth case adds a complete pair.
            const quint32 pick = m_rng.bounded(10);
            if (pick < 6)
                s.append(QChar(ushort(0x20 + m_rng.bounded(0x5F))));
            else if (pick < 7)
                s.append(QChar(ushort(m_rng.bounded(0x20))));
            else if (pick < 8)
                s.append(QChar(ushort(0xA0 + m_rng.bounded(0x60))));
            else if (pick < 9)
                s.append(QChar(ushort(0x100 + m_rng.bounded(0xD700))));
            else
                s.append(QString::fromUtf8("\xF0\x9F\x98\x80"));
        }
        return s;
    }
    double number()
    {
        switch (m_rng.bounded(5)) {
        case 0:
            // Shifting by 0 to 31 bits varies the magnitude while keeping the sign, so short and
            // long integers are both common.
            return double(qint32(m_rng.generate()) >> int(m_rng.bounded(32)));
        case 1:
            return m_rng.generateDouble() * std::pow(10.0, int(m_rng.bounded(40)) - 20);
        case 2: {
            // any finite bit pattern
            quint64 bits = m_rng.generate64();
            double d;
            memcpy(&d, &bits, 8);
            // Random bits can form NaN or an infinity, which are written as null, so those are
            // replaced by an ordinary number.
            return std::isfinite(d) ? d : 0.25;
        }
        case 3:
            // Magnitudes reach 67108869, so draws fall on both sides of 33554432, which
            // JsonParserTest finds stored as an 8-byte double where a small integer is packed.
            return -double(m_rng.bounded(67108870));
        default:
            return std::ldexp(m_rng.generateDouble(), -1060); // subnormals
        }
    }
    XJsonValue value(int depth, bool nullAllowed)
    {
        // At depth 0 the bound of 6 rules out the two container cases. Each nested container gets
        // depth - 1, so the recursion ends.
        const quint32 pick = m_rng.bounded(depth > 0 ? 8 : 6);
        switch (pick) {
        case 0:
            // Where null is not allowed, false takes its place, so the item is still present after
            // a round trip.
            return nullAllowed ? XJsonValue() : XJsonValue(false);
        case 1:
            return XJsonValue(m_rng.bounded(2) == 1);
        case 2:
        case 3:
            return XJsonValue(number());
        case 4:
        case 5:
            return XJsonValue(text());
        case 6:
            return XJsonValue(object(depth - 1));
        default:
            return XJsonValue(array(depth - 1));
        }
    }

    // Shared by all the drawing methods; each draw advances it, so adding or moving one changes
    // everything generated after it.
    QRandomGenerator m_rng;
};

TEST(JsonRoundTrip, GeneratedDocumentsReadBackEqual)
{
    for (quint32 seed = 1; seed <= 400; ++seed) {
        Generator gen(seed);
        // Odd seeds give an object root and even seeds an array root, 200 of each.
        const XJsonDocument doc = seed % 2 ? XJsonDocument(gen.object(4)) : XJsonDocument(gen.array(4));
        for (XJsonDocument::JsonFormat f : {XJsonDocument::Compact, XJsonDocument::Indented}) {
            const QByteArray text = doc.toJson(f);
            XJsonParseError error;
            const XJsonDocument back = XJsonDocument::fromJson(text, &error);
            ASSERT_EQ(error.error, XJsonParseError::NoError)
                << "seed " << seed << " at " << error.offset << "\n" << text.constData();
            ASSERT_EQ(back, doc) << "seed " << seed << "\n" << text.constData();
            // Writing the parsed copy again must give the same bytes, which is stricter than
            // equality of values and shows that the written form is stable.
            EXPECT_EQ(back.toJson(f), text) << "seed " << seed;
        }
        const QByteArray bin = doc.toBinaryData();
        const XJsonDocument fromBin = XJsonDocument::fromBinaryData(bin);
        ASSERT_FALSE(fromBin.isNull()) << "seed " << seed;
        EXPECT_EQ(fromBin, doc) << "seed " << seed;
        // The binary form must also survive unchanged, byte for byte, after being read and written
        // once more.
        EXPECT_EQ(fromBin.toBinaryData(), bin) << "seed " << seed;
        // Compared as variants on both sides, after one trip has turned the variant back into a
        // document.
        EXPECT_EQ(XJsonDocument::fromVariant(doc.toVariant()).toVariant(), doc.toVariant()) << "seed " << seed;
    }
}

} // namespace
