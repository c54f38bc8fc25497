// Values, objects and arrays: reading what is not there, key order,
// copy-on-write, references, variants and compaction.
#include "Json/xjson_p.h"
#include "Json/xjsonarray.h"
#include "Json/xjsondocument.h"
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

#include <gtest/gtest.h>

#include <QDebug>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Fetched again for each check below, since changing an object may move it to another block and
// leave an older pointer behind.
XJsonPrivate::Data* dataOf(const XJsonObject& o) { return XJsonPrivate::Access::data(o); }

// These containers have had nothing inserted, so reads, removals and takes must cope without
// stored data. A position outside the range gives Undefined and changes nothing.
TEST(JsonValue, EmptyContainersReadUndefined)
{
    XJsonObject o;
    EXPECT_EQ(o.value("a").type(), XJsonValue::Undefined);
    EXPECT_TRUE(o.isEmpty());
    EXPECT_TRUE(o.keys().isEmpty());
    EXPECT_FALSE(o.contains("a"));
    EXPECT_EQ(o.take("a").type(), XJsonValue::Undefined);
    EXPECT_EQ(o.valueAt(0).type(), XJsonValue::Undefined);

    XJsonArray a;
    EXPECT_EQ(a.at(-1).type(), XJsonValue::Undefined);
    EXPECT_EQ(a.at(a.size()).type(), XJsonValue::Undefined);
    EXPECT_EQ(a.last().type(), XJsonValue::Undefined);
    EXPECT_EQ(a.first().type(), XJsonValue::Undefined);
    a.removeAt(a.size()); // nothing happens
    EXPECT_EQ(a.takeAt(0).type(), XJsonValue::Undefined);
    EXPECT_EQ(a.size(), 0);
}

TEST(JsonValue, ConversionsAndDefaults)
{
    // The default 7 differs from each number converted here, so getting it back proves a refusal:
    // toInt wants a number without a fraction that fits an int. The lowest int, -2147483648, still
    // fits.
    EXPECT_EQ(XJsonValue(2.0).toInt(7), 2);
    EXPECT_EQ(XJsonValue(2.5).toInt(7), 7);
    EXPECT_EQ(XJsonValue(1e10).toInt(7), 7);
    EXPECT_EQ(XJsonValue(true).toInt(7), 7);
    EXPECT_EQ(XJsonValue(std::nan("")).toInt(7), 7);
    EXPECT_EQ(XJsonValue(-2147483648.0).toInt(7), std::numeric_limits<int>::min());
    EXPECT_EQ(XJsonValue(3).type(), XJsonValue::Double);
    // 2 to the power 40 is far below 2 to the power 53, so a double holds it exactly.
    EXPECT_EQ(XJsonValue(qint64(1) << 40).toDouble(), 1099511627776.0);
    EXPECT_EQ(XJsonValue("x").type(), XJsonValue::String);
    EXPECT_EQ(XJsonValue(QLatin1String("\xe9")).toString(), QString(QChar(0xE9)));
    EXPECT_EQ(XJsonValue(true).toString("d"), "d");
    // A value made from a type alone already has that type, so its empty content is returned in
    // place of the caller's default. The same holds for the Bool below, which reads false although
    // true is offered.
    EXPECT_EQ(XJsonValue(XJsonValue::String).toString("d"), QString());
    EXPECT_TRUE(XJsonValue(XJsonValue::Bool).type() == XJsonValue::Bool);
    EXPECT_FALSE(XJsonValue(XJsonValue::Bool).toBool(true));
}

TEST(JsonValue, EmptyContainerValueWithoutStorage)
{
    // The braces matter: with parentheses, C++ would read this line as a function declaration.
    XJsonValue v{XJsonArray()};
    EXPECT_EQ(v.type(), XJsonValue::Array);
    EXPECT_EQ(v, XJsonValue(XJsonArray()));
    // Appending and removing leaves a block with no items, which must equal an array that never
    // had one.
    XJsonArray built;
    built.append(1);
    built.removeAt(0);
    EXPECT_EQ(v, XJsonValue(built)); // stored but empty
    XJsonArray fallback;
    fallback.append("default");
    // An array value without storage has type Array and yet returns the fallback, so callers
    // cannot rely on type() to tell whether the default will be used.
    EXPECT_EQ(v.toArray(fallback), fallback);
    EXPECT_NE(XJsonValue(XJsonArray()), XJsonValue(XJsonObject()));
}

TEST(JsonValue, EqualityRules)
{
    // Numbers compare as doubles do: the two zeros are equal and NaN differs from itself. Null and
    // Undefined each equal themselves but not each other.
    EXPECT_EQ(XJsonValue(0.0), XJsonValue(-0.0));
    EXPECT_NE(XJsonValue(std::nan("")), XJsonValue(std::nan("")));
    EXPECT_NE(XJsonValue(1), XJsonValue(true));
    EXPECT_EQ(XJsonValue(XJsonValue::Undefined), XJsonValue(XJsonValue::Undefined));
    EXPECT_EQ(XJsonValue(), XJsonValue(XJsonValue::Null));
    EXPECT_NE(XJsonValue(), XJsonValue(XJsonValue::Undefined));
    EXPECT_EQ(XJsonValue("a"), XJsonValue(QString("a")));

    // Members are inserted in opposite order, yet the objects compare equal, because keys are kept
    // sorted.
    XJsonObject a, b;
    a.insert("x", 1);
    a.insert("y", "z");
    b.insert("y", "z");
    b.insert("x", 1);
    EXPECT_EQ(a, b);
    b.insert("x", 2);
    EXPECT_NE(a, b);
}

// The order follows code unit values, not the alphabet: B is 0x42, a is 0x61, b is 0x62, then come
// 0xE9 and 0x20AC. A prefix sorts first, so "a" precedes "ab". Latin-1 and UTF-16 keys have to be
// compared across their two stored forms.
TEST(JsonObject, KeysSortedByCodeUnits)
{
    XJsonObject o;
    o.insert("b", 1);
    o.insert("a", 2);
    o.insert("B", 3);
    o.insert(QString(QChar(0x20AC)), 4); // UTF-16 key
    o.insert(QString(QChar(0xE9)), 5); // Latin-1 key above ASCII
    o.insert("ab", 6);
    EXPECT_EQ(o.keys(), QStringList({"B", "a", "ab", "b", QString(QChar(0xE9)), QString(QChar(0x20AC))}));
    // Looking up each listed key checks that the search agrees with the insertion order; a
    // mismatch would leave members that are listed but cannot be found.
    for (const QString& k : o.keys())
        EXPECT_TRUE(o.contains(k)) << qPrintable(k);
    EXPECT_EQ(o.value(QString(QChar(0x20AC))).toInt(), 4);
}

TEST(JsonObject, InsertReplacesAndUndefinedRemoves)
{
    XJsonObject o;
    o.insert("a", 1);
    o.insert("a", 2);
    EXPECT_EQ(o.size(), 1);
    EXPECT_EQ(o.value("a").toInt(), 2);

    // Storing Undefined under an existing key deletes the member. No member is left to point at,
    // so the iterator returned is end().
    XJsonObject::iterator it = o.insert("a", XJsonValue(XJsonValue::Undefined));
    EXPECT_FALSE(o.contains("a"));
    EXPECT_TRUE(it == o.end());

    o.insert("b", true);
    // Assignment through the writable index follows the same rule as insert().
    o["b"] = XJsonValue(XJsonValue::Undefined);
    EXPECT_FALSE(o.contains("b"));
}

TEST(JsonObject, WritableIndexInsertsNull)
{
    XJsonObject o;
    // Even a plain read through the non-const index creates the member, with null as its value.
    // Use value() or a const reference to look without changing the object.
    XJsonValue read = o["a"];
    EXPECT_EQ(read.type(), XJsonValue::Null);
    EXPECT_TRUE(o.contains("a"));
    o["b"] = 5;
    // Both sides are references into the same object. The assignment must copy the value behind
    // the right one, not rebind the left one.
    o["a"] = o["b"];
    EXPECT_EQ(o.value("a").toInt(), 5);
    const XJsonObject& c = o;
    EXPECT_EQ(c["missing"].type(), XJsonValue::Undefined);
    EXPECT_FALSE(o.contains("missing"));
}

TEST(JsonObject, FindEraseAndTake)
{
    XJsonObject o;
    for (const char* k : {"a", "b", "c"})
        o.insert(k, QString(k).toUpper());
    // A second handle on the same data, so the erase below has to separate o from it and leave all
    // three keys here.
    XJsonObject shared = o;
    XJsonObject::iterator it = o.find("b");
    ASSERT_TRUE(it != o.end());
    EXPECT_EQ(it.key(), "b");
    // Erasing returns the position of the following member, now "c". Continue from that iterator,
    // as the one passed in stood for the removed entry.
    it = o.erase(it);
    EXPECT_EQ(it.key(), "c");
    EXPECT_EQ(o.keys(), QStringList({"a", "c"}));
    EXPECT_EQ(shared.keys(), QStringList({"a", "b", "c"}));
    XJsonObject other;
    // An iterator of another object is refused: end() comes back and no member of o is lost, which
    // the take() and key list below confirm.
    EXPECT_TRUE(o.erase(XJsonObject::iterator(&other, 0)) == o.end());
    EXPECT_TRUE(o.constFind("zz") == o.end());
    EXPECT_EQ(o.take("a").toString(), "A");
    EXPECT_EQ(o.keys(), QStringList({"c"}));
}

TEST(JsonArray, InsertReplaceRemove)
{
    // Traced through: [1], [1,null], ["x",1,null], ["x",true,1,null], [2.5,true,1,null] and
    // finally [2.5,true,1,"last"]. Undefined becomes null when appended, because an item cannot be
    // absent from the middle of an array.
    XJsonArray a;
    a.append(1);
    a.append(XJsonValue(XJsonValue::Undefined));
    EXPECT_EQ(a.at(1).type(), XJsonValue::Null);
    a.prepend("x");
    a.insert(1, true);
    a.replace(0, 2.5);
    a[3] = "last";
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a.at(0).toDouble(), 2.5);
    EXPECT_TRUE(a.at(1).toBool());
    EXPECT_EQ(a.at(2).toInt(), 1);
    EXPECT_EQ(a.at(3).toString(), "last");
    EXPECT_TRUE(a.contains(XJsonValue(1)));
    EXPECT_FALSE(a.contains(XJsonValue(7)));
    EXPECT_EQ(a.takeAt(0).toDouble(), 2.5);
    EXPECT_EQ(a.size(), 3);
    // Three items remain, so -1 and 3 both lie just outside the range and are ignored.
    a.removeAt(-1);
    a.removeAt(3);
    EXPECT_EQ(a.size(), 3);
}

TEST(JsonArray, StringAndVariantLists)
{
    XJsonArray a;
    a.append(1);
    a.append("x");
    a.append(true);
    // Items that are not strings become empty strings instead of being converted or dropped, so
    // positions still match the array.
    EXPECT_EQ(a.toStringList(), QStringList({"", "x", ""}));
    EXPECT_EQ(XJsonArray::fromStringList({"p", "q"}).toStringList(), QStringList({"p", "q"}));
    const QVariantList vl = a.toVariantList();
    ASSERT_EQ(vl.size(), 3);
    EXPECT_EQ(vl[0].userType(), int(QMetaType::Double));
    // The integer 1 comes back as a double variant, and the rebuilt array is still equal because
    // numbers are held as doubles.
    EXPECT_EQ(XJsonArray::fromVariantList(vl), a);
}

TEST(JsonValue, FromVariant)
{
    EXPECT_EQ(XJsonValue::fromVariant(QVariant()).type(), XJsonValue::Null);
    // Text that looks like a number stays a string.
    EXPECT_EQ(XJsonValue::fromVariant(QVariant("12")), XJsonValue("12"));
    EXPECT_EQ(XJsonValue::fromVariant(QVariant(1.5f)), XJsonValue(1.5));
    EXPECT_EQ(XJsonValue::fromVariant(QVariant(7u)), XJsonValue(7));
    EXPECT_EQ(XJsonValue::fromVariant(QVariant(true)), XJsonValue(true));
    EXPECT_EQ(XJsonValue::fromVariant(QVariant(QStringList{"a"})).toArray().toStringList(), QStringList{"a"});
    EXPECT_EQ(XJsonValue::fromVariant(QVariant(QByteArray("b"))), XJsonValue("b"));
    QVariantHash hash;
    hash.insert("k", 1);
    // A QVariantMap becomes an object but a QVariantHash does not; convert a hash to a map before
    // passing it in.
    EXPECT_NE(XJsonValue::fromVariant(hash).type(), XJsonValue::Object);
    QVariantMap map;
    map.insert("k", QVariantList{1, "s"});
    const XJsonValue v = XJsonValue::fromVariant(map);
    ASSERT_EQ(v.type(), XJsonValue::Object);
    EXPECT_EQ(v.toObject().value("k").toArray().at(1).toString(), "s");
    // The map holds an int and the result a double; QVariant compares the two by numeric value.
    EXPECT_EQ(v.toVariant().toMap(), map);
    EXPECT_FALSE(XJsonValue().toVariant().isValid());
    EXPECT_EQ(XJsonValue(XJsonArray()).toVariant().toList(), QVariantList());
}

TEST(JsonCopyOnWrite, CopiesAndSubObjectsAreIndependent)
{
    XJsonObject first;
    first.insert("a", 1);
    XJsonObject second = first;
    second.insert("b", 2);
    EXPECT_EQ(first.keys(), QStringList{"a"});
    EXPECT_EQ(second.keys(), QStringList({"a", "b"}));

    XJsonDocument doc = XJsonDocument::fromJson("{sub:{x:1,},}");
    // A handle on a container nested in the document. Both changes must reach a private copy,
    // since the document would otherwise show them when written out below.
    XJsonObject sub = doc.object().value("sub").toObject();
    sub.insert("y", 2);
    sub.remove("x");
    EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "{sub:{x:1,},}");
    EXPECT_EQ(sub.keys(), QStringList{"y"});

    // a container stored into itself is embedded by value
    XJsonArray self;
    self.append(1);
    // The argument is the array being changed. It is stored as it was before the append, so the
    // result is [1,[1]] and not a structure that contains itself.
    self.append(self);
    EXPECT_EQ(XJsonDocument(self).toJson(XJsonDocument::Compact), "[1,[1]]");
}

TEST(JsonCompaction, FortyRemovalsCompactOnceAfterThe33rd)
{
    XJsonObject o;
    // Two-digit padding gives key00 to key59. Later keys start at 40 and need no padding.
    for (int i = 0; i < 60; ++i)
        o.insert(QStringLiteral("key%1").arg(i, 2, 10, QChar('0')), i);
    ASSERT_EQ(dataOf(o)->compactionCounter, 0u);
    int compactions = 0;
    int compactedAt = -1;
    for (int i = 0; i < 40; ++i) {
        // A removal normally raises the counter by one. A result below before + 1 therefore means
        // it was reset on the way, which is how the compaction is noticed. After the 33rd removal
        // 27 members remain, and the seven removals that follow are too few to cause another.
        const quint32 before = dataOf(o)->compactionCounter;
        o.remove(QStringLiteral("key%1").arg(i, 2, 10, QChar('0')));
        if (dataOf(o)->compactionCounter < before + 1) {
            ++compactions;
            compactedAt = i + 1;
        }
    }
    EXPECT_EQ(compactions, 1);
    EXPECT_EQ(compactedAt, 33);
    ASSERT_EQ(o.size(), 20);
    for (int i = 40; i < 60; ++i)
        EXPECT_EQ(o.value(QStringLiteral("key%1").arg(i)).toInt(), i);
}

TEST(JsonCompaction, SubObjectFromDocumentCompactsOnItsOwn)
{
    XJsonObject inner;
    for (int i = 0; i < 50; ++i)
        inner.insert(QString(QChar(0x4E00 + i)), i); // UTF-16 keys
    XJsonObject outer;
    outer.insert("inner", inner);
    XJsonDocument doc(outer);
    // Kept as bytes, so that any write into the shared block shows up later, even one that leaves
    // the readable values alone.
    const QByteArray before = doc.toBinaryData();

    XJsonObject sub = doc.object().value("inner").toObject();
    // Even indexes are replaced by their negative and odd ones removed. That takes 20 of the 50
    // members away and leaves 30.
    for (int i = 0; i < 40; ++i) {
        if (i % 2)
            sub.remove(QString(QChar(0x4E00 + i)));
        else
            sub.insert(QString(QChar(0x4E00 + i)), -i);
    }
    sub.compact();
    EXPECT_EQ(dataOf(sub)->compactionCounter, 0u);
    EXPECT_EQ(doc.toBinaryData(), before);
    EXPECT_EQ(sub.size(), 30);
    for (int i = 0; i < 50; ++i) {
        // The last ten members must keep their original values. The default 1000 lies outside the
        // stored range of -38 to 49, so a lost member cannot pass for a stored one.
        const XJsonValue v = sub.value(QString(QChar(0x4E00 + i)));
        if (i < 40 && i % 2)
            EXPECT_EQ(v.type(), XJsonValue::Undefined) << i;
        else
            EXPECT_EQ(v.toInt(1000), i < 40 ? -i : i) << i;
    }
}

// Garbage of removals stays behind in a handle but not in what it is copied into.
TEST(JsonCompaction, StoringAChangedContainerCompactsTheCopy)
{
    XJsonObject o;
    for (int i = 0; i < 10; ++i)
        o.insert(QStringLiteral("k%1").arg(i), QStringLiteral("value %1").arg(i));
    for (int i = 0; i < 5; ++i)
        o.remove(QStringLiteral("k%1").arg(i));
    // One count per removal, and five are too few to start a compaction, so the removed entries
    // still take up space.
    ASSERT_EQ(dataOf(o)->compactionCounter, 5u);
    const quint32 withGarbage = XJsonPrivate::Access::base(o)->size;

    // The same five members built without removals give the size a compacted copy should have.
    XJsonObject fresh;
    for (int i = 5; i < 10; ++i)
        fresh.insert(QStringLiteral("k%1").arg(i), QStringLiteral("value %1").arg(i));
    const quint32 clean = XJsonPrivate::Access::base(fresh)->size;
    ASSERT_LT(clean, withGarbage);

    const XJsonDocument doc(o);
    // Eight header bytes plus the compacted container; the removed entries are not written.
    EXPECT_EQ(doc.toBinaryData().size(), int(8 + clean));
    XJsonArray holder;
    holder.append(o);
    // 12 bytes for the array's own header, the compacted object, and one 4-byte table entry that
    // refers to it.
    EXPECT_EQ(XJsonPrivate::Access::base(holder)->size, 12 + clean + 4);
    EXPECT_EQ(holder.at(0).toObject(), fresh);
    EXPECT_EQ(dataOf(o)->compactionCounter, 5u); // the handle itself is left as it was
}

// Handles on one block are copied, read and dropped on several threads;
// each thread's writes go to a copy of its own.
TEST(JsonCopyOnWrite, SharedBlockAcrossThreads)
{
    const XJsonDocument doc = XJsonDocument::fromJson("{a:[1,2,3],b:{c:\"text\",},}");
    // Workers count failures here and the main thread checks the total after joining, so the
    // counter has to be atomic.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop changes it while the threads run. The
        // document and the counter are captured by reference and outlive the threads, which are
        // joined below.
        threads.emplace_back([&doc, &mismatches, t] {
            for (int i = 0; i < 2000; ++i) {
                XJsonObject o = doc.object();
                XJsonArray a = o.value("a").toArray();
                if (a.size() != 3 || o.value("b").toObject().value("c").toString() != "text")
                    ++mismatches;
                // Each thread appends its own number, so a write that leaked into the shared block
                // would show as a wrong size or last item elsewhere.
                a.append(t);
                o.insert("a", a);
                if (o.value("a").toArray().last().toInt() != t)
                    ++mismatches;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(doc.toJson(XJsonDocument::Compact), "{a:[1,2,3],b:{c:\"text\",},}");
}

TEST(JsonValue, DebugOutput)
{
    auto text = [](auto v) {
        QString s;
        // The QDebug temporary ends with this statement, which completes the text in s before it
        // is read. It also leaves a trailing blank, hence the trimming.
        QDebug(&s) << v;
        return s.trimmed();
    };
    XJsonObject o;
    o.insert("a", 1);
    XJsonArray a;
    a.append(true);
    EXPECT_EQ(text(XJsonValue()), "XJsonValue(null)");
    EXPECT_EQ(text(XJsonValue(true)), "XJsonValue(bool, true)");
    EXPECT_EQ(text(XJsonValue(XJsonValue::Undefined)), "XJsonValue(undefined)");
    EXPECT_EQ(text(XJsonValue("s")), "XJsonValue(string, \"s\")");
    // An array without storage prints empty parentheses, while one with items prints its compact
    // text.
    EXPECT_EQ(text(XJsonArray()), "XJsonArray()");
    EXPECT_EQ(text(a), "XJsonArray([T])");
    EXPECT_EQ(text(o), "XJsonObject({a:1,})");
    EXPECT_EQ(text(XJsonValue(o)), "XJsonValue(object, XJsonObject({a:1,}))");
    EXPECT_EQ(text(XJsonDocument()), "XJsonDocument()");
    EXPECT_EQ(text(XJsonDocument(a)), "XJsonDocument([T])");
}

} // namespace
