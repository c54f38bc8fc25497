// Malformed text and binary input is refused, never read out of bounds.
// Mutations of good input that happen to be accepted are read whole, so a
// sanitizer build sees every byte the readers touch.
#include "Json/xjsondocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <vector>

namespace {

// Reads every part of a document through the public interface.
void readWhole(const XJsonValue& v, int depth = 0)
{
    // Bounds the recursion of this walk itself. JsonParserTest shows the text parser refusing 1025
    // nested levels, so the cap matters for documents read from binary input.
    if (depth > 2000)
        return;
    if (v.isArray()) {
        const XJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i)
            readWhole(a.at(i), depth + 1);
        (void)a.toVariantList();
    } else if (v.isObject()) {
        const XJsonObject o = v.toObject();
        // Members are fetched by key and then by position. The positional loop still reaches an
        // entry when altered key bytes make the lookup by name miss it.
        for (const QString& k : o.keys())
            readWhole(o.value(k), depth + 1);
        for (int i = 0; i < o.size(); ++i)
            (void)o.valueAt(i).toString();
    } else {
        (void)v.toString();
        (void)v.toDouble();
    }
}

// Runs the writers, the readers, comparison and the editing paths over one accepted document. The
// edits act on handles taken from it, so inserting and removing copy the possibly odd block while
// the document keeps its content.
void readWhole(const XJsonDocument& doc)
{
    (void)doc.toJson();
    (void)doc.toJson(XJsonDocument::Compact);
    readWhole(doc.isObject() ? XJsonValue(doc.object()) : XJsonValue(doc.array()));
    EXPECT_TRUE(doc == doc);
    // For an array root, object() gives an empty object, and array() does the same for an object
    // root, so both editing sequences can run on either kind of document.
    XJsonObject o = doc.object();
    o.insert("added", 1);
    o.remove("added");
    XJsonArray a = doc.array();
    a.append(1);
    if (a.size())
        a.removeAt(0);
}

// A 4-aligned copy, as a caller of fromRawData must supply.
std::vector<quint32> aligned(const QByteArray& bytes)
{
    // Rounds up to whole words and adds one zero word, so data() is usable even for empty input.
    // Five bytes give (5 + 3) / 4 + 1 = 3 words.
    std::vector<quint32> words(size_t(bytes.size() + 3) / 4 + 1, 0);
    memcpy(words.data(), bytes.constData(), size_t(bytes.size()));
    return words;
}

TEST(JsonMalformed, CorpusIsRefused)
{
    const QDir dir(ZanTest::dataFile("json/malformed"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // Without this check, a missing or empty directory would let the loop pass having tested
    // nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = f.readAll();
        // The file extension picks the reader: .json goes to the text parser, anything else to
        // both binary entry points.
        if (name.endsWith(".json")) {
            XJsonParseError error;
            EXPECT_TRUE(XJsonDocument::fromJson(bytes, &error).isNull()) << qPrintable(name);
            EXPECT_NE(error.error, XJsonParseError::NoError) << qPrintable(name);
            EXPECT_GE(error.offset, 0) << qPrintable(name);
            EXPECT_LE(error.offset, bytes.size() + 1) << qPrintable(name);
        } else {
            EXPECT_TRUE(XJsonDocument::fromBinaryData(bytes).isNull()) << qPrintable(name);
            const std::vector<quint32> words = aligned(bytes);
            EXPECT_TRUE(
                XJsonDocument::fromRawData(reinterpret_cast<const char*>(words.data()), bytes.size()).isNull())
                << qPrintable(name);
        }
    }
}

// Seeds must parse as they stand, since the tests below start from accepted input. The first holds
// a D string whose backslash keeps a comma inside it: Dd\,e, reads as "d,e".
const char* const kSeeds[] = {
    "{a:1,b:[1,2.5,\"s\\n\",Dd\\,e,],c:{d:T,e:F,f:null,},}",
    "[{\"k\":\"\\u00e9\\u20ac\\ud83d\\ude00\"},[[]],-0.125e-3,33554432,nil,true,false]",
    "{\xC3\xA9:\"\xE2\x82\xAC\",x\\:y:[{},{z:1,},],}",
};

TEST(JsonMalformed, TruncatedAndMutatedText)
{
    // The fixed seed makes a failing mutation repeat on the next run.
    QRandomGenerator rng(7);
    for (const char* seed : kSeeds) {
        const QByteArray text(seed);
        ASSERT_FALSE(XJsonDocument::fromJson(text).isNull()) << seed;
        // Cuts the text at each length from 0 to size - 1. Acceptance of a prefix is not ruled out
        // here, but a reported offset may lie at most one past its end.
        for (int n = 0; n < text.size(); ++n) {
            XJsonParseError error;
            const XJsonDocument doc = XJsonDocument::fromJson(text.left(n), &error);
            if (doc.isNull())
                EXPECT_LE(error.offset, n + 1);
            else
                readWhole(doc);
        }
        for (int i = 0; i < 3000; ++i) {
            QByteArray m = text;
            const int edits = 1 + int(rng.bounded(3));
            for (int e = 0; e < edits; ++e) {
                // At most three bytes are removed from a much longer seed, so m is not empty here
                // and the bound stays above zero.
                const int pos = int(rng.bounded(m.size()));
                switch (rng.bounded(3)) {
                case 0:
                    m[pos] = char(rng.bounded(256));
                    break;
                case 1:
                    m.remove(pos, 1);
                    break;
                default:
                    // The literal has nine characters, so indexes 0 to 8 insert structural
                    // characters and leave out its terminating zero.
                    m.insert(pos, "[{]},:\"\\D"[rng.bounded(9)]);
                    break;
                }
            }
            XJsonParseError error;
            const XJsonDocument doc = XJsonDocument::fromJson(m, &error);
            if (doc.isNull())
                EXPECT_LE(error.offset, m.size() + 1);
            else
                readWhole(doc);
        }
    }
}

TEST(JsonMalformed, TruncatedAndMutatedBinary)
{
    QRandomGenerator rng(11);
    for (const char* seed : kSeeds) {
        const QByteArray bin = XJsonDocument::fromJson(seed).toBinaryData();
        ASSERT_FALSE(XJsonDocument::fromBinaryData(bin).isNull());
        // Unlike text, a shortened binary form must be refused at each possible length.
        for (int n = 0; n < bin.size(); ++n)
            EXPECT_TRUE(XJsonDocument::fromBinaryData(bin.left(n)).isNull()) << n;

        // every word replaced by telling values
        const quint32 probes[] = {0, 1, 3, 4, 12, 0x7F, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFF4};
        // Starts at 8 to leave the leading header intact, so the damage lands in the container
        // data behind it.
        for (int at = 8; at + 4 <= bin.size(); at += 4) {
            for (quint32 p : probes) {
                QByteArray m = bin;
                memcpy(m.data() + at, &p, 4);
                const XJsonDocument doc = XJsonDocument::fromBinaryData(m);
                if (!doc.isNull())
                    readWhole(doc);
                // The same bytes go through the raw entry point as well. The vector is declared
                // before the document, so it is destroyed after it.
                const std::vector<quint32> words = aligned(m);
                const XJsonDocument raw =
                    XJsonDocument::fromRawData(reinterpret_cast<const char*>(words.data()), m.size());
                if (!raw.isNull())
                    readWhole(raw);
            }
        }
        // Random damage complements the word probes: one to four single bytes change, at positions
        // 8 to size - 1, so fields can be altered in part.
        for (int i = 0; i < 4000; ++i) {
            QByteArray m = bin;
            const int edits = 1 + int(rng.bounded(4));
            for (int e = 0; e < edits; ++e)
                m[8 + int(rng.bounded(m.size() - 8))] = char(rng.bounded(256));
            const XJsonDocument doc = XJsonDocument::fromBinaryData(m);
            if (!doc.isNull())
                readWhole(doc);
        }
    }
}

} // namespace
