/*
 * Checks how formula trees are written to JSON and read back. Most tests read a tree from a
 * literal or from a formula's own output, giving fromJson the document's set so that element names
 * can be resolved, then compare the written JSON, the printed formula or the nodes. The rest feed
 * it incomplete, unknown, too large or too deep trees and check what is tolerated and what raises
 * AssertionError. Some run with inches as the user unit, because the JSON numbers must not depend
 * on it.
 */
#include "support/FramesJson.h"
#include "support/FramesWorld.h"

#include "Frames/ElementEquation.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FramesTypes.h"
#include "Frames/TreeEquations.h"

#include "Json/xjsonvalue.h"

#include "ZanErrors.h"
#include "ZanLocale.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using FramesTest::TestDocument;
using FramesTest::UserUnit;
using FramesTest::objectOf;
using FramesTest::textOf;

namespace {

// A document whose set holds one frame, addressed in formulas and in JSON as "Back:Waist". The
// frame pointer comes from the document's set, so use it only while doc lives.
struct FrameWorld
{
    FrameWorld()
    {
        frame = doc.set()->newFrame(QStringLiteral("Waist"), doc.set()->newCenter(QStringLiteral("Back")));
    }
    TestDocument doc;
    FrameFrame* frame = nullptr;
};

} // namespace

TEST(TreeJson, TheExampleTreeWritesAndReadsItsForm)
{
    FrameWorld w;
    std::unique_ptr<TreeEquations> tree(FramesTest::formula(QStringLiteral("Measure(Back:Waist) * 2"), w.doc.set()));
    // In contents, 7 is the product, 2 the measure of an element and 1 a plain number.
    const QByteArray expected =
        textOf(objectOf("{root:{contents:7,son_left:{contents:2,frame_element:\"Back:Waist\",},"
                        "son_right:{contents:1,value:2,},},}"));
    EXPECT_EQ(textOf(tree->toJson()), expected);

    TreeEquations read;
    read.fromJson(objectOf(expected), w.doc.set());
    // The JSON carries just the name, so getting the same pointer proves it was looked up in the
    // given set.
    EXPECT_EQ(read.root()->left()->element(), w.frame);
    // No key holds a unit; the length unit has to be worked out while reading.
    EXPECT_EQ(read.root()->left()->implicitUnit(), UnitLength);
    EXPECT_EQ(textOf(read.toJson()), expected);
    EXPECT_EQ(read.toString(), tree->toString());
}

TEST(TreeJson, EveryKindRoundTrips)
{
    FrameWorld w;
    // Parentheses are nodes of their own: if they were lost, the last text would come back as 1 +
    // 2 * 3.
    const char* texts[] = {"3", "Level(Back:Waist) - (2 + Measure(Back:Waist)) / 4", "(1 + 2) * 3"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<TreeEquations> tree(FramesTest::formula(QString(text), w.doc.set()));
        const QByteArray written = textOf(tree->toJson());
        TreeEquations read;
        read.fromJson(objectOf(written), w.doc.set());
        EXPECT_EQ(textOf(read.toJson()), written);
        // Two JSON texts could agree while both lack the same part, so the printed formulas are
        // compared too.
        EXPECT_EQ(read.toString(), tree->toString());
    }
}

// The tree form holds centimetres: a length that no double holds in
// millimetres could not be shown, so it is refused; a factor is not.
TEST(TreeJson, ALengthNoUnitCanShowIsRefused)
{
    FrameWorld w;
    TreeEquations length;
    // Adding to a measure (5) makes 1e308 a length. In millimetres it would be 1e309, above the
    // largest double of about 1.8e308.
    EXPECT_THROW(length.fromJson(objectOf("{root:{contents:5,son_left:{contents:2,frame_element:\"Back:Waist\",},"
                                          "son_right:{contents:1,value:1e308,},},}"),
                                 w.doc.set()),
                 AssertionError);
    TreeEquations factor;
    // Under a product (7) the same number is a bare factor, never converted, so it prints as 1 and
    // 308 zeros in each unit.
    factor.fromJson(objectOf("{root:{contents:7,son_left:{contents:2,frame_element:\"Back:Waist\",},"
                             "son_right:{contents:1,value:1e308,},},}"),
                    w.doc.set());
    for (const LengthUnit* unit : {&LengthUnit::centimeter, &LengthUnit::millimeter, &LengthUnit::inch}) {
        const UserUnit shown(*unit);
        EXPECT_EQ(factor.toString(), QStringLiteral("Measure(Back:Waist) * 1") + QString(308, QLatin1Char('0')));
    }
}

TEST(TreeJson, MissingPartsReadAsEmptyNodes)
{
    FrameWorld w;
    TreeEquations noRoot;
    noRoot.fromJson(objectOf("{other:1,}"), w.doc.set());
    EXPECT_EQ(noRoot.root()->contents(), ContentEmpty);
    EXPECT_EQ(textOf(noRoot.toJson()), textOf(objectOf("{root:{contents:0,},}")));

    ElementEquation sum;
    // A sum without its right son gets an empty node there, not a null pointer.
    sum.fromJson(objectOf("{contents:5,son_left:{contents:1,value:4,},}"), w.doc.set());
    ASSERT_NE(sum.right(), nullptr);
    EXPECT_EQ(sum.right()->contents(), ContentEmpty);

    // A kind the model does not know reads and writes only its kind.
    ElementEquation unknown;
    // Both the value and the son are dropped, so writing it again gives less than was read.
    unknown.fromJson(objectOf("{contents:12,value:3,son_left:{contents:1,},}"), w.doc.set());
    EXPECT_EQ(int(unknown.contents()), 12);
    EXPECT_EQ(unknown.left(), nullptr);
    EXPECT_EQ(textOf(unknown.toJson()), textOf(objectOf("{contents:12,}")));
}

TEST(TreeJson, NumbersAreCentimetresWhateverTheUserUnit)
{
    FrameWorld w;
    UserUnit inches(LengthUnit::inch);
    TreeEquations read;
    // Taken as inches, 2.5 would become 6.35; it must stay 2.5.
    read.fromJson(objectOf("{root:{contents:5,son_left:{contents:2,frame_element:\"Back:Waist\",},"
                           "son_right:{contents:1,value:2.5,},},}"),
                  w.doc.set());
    EXPECT_DOUBLE_EQ(read.root()->right()->value(), 2.5);
    EXPECT_EQ(read.root()->right()->implicitUnit(), UnitLength);
    EXPECT_EQ(ZanLocale::userUnit(), LengthUnit::inch);
}

TEST(TreeJson, RefusedTreesSayInvalidOperationAndRestoreTheUnit)
{
    FrameWorld w;
    UserUnit inches(LengthUnit::inch);
    struct Case
    {
        const char* what;
        const char* tree;
    } cases[] = {
        {"unknown element", "{root:{contents:2,frame_element:\"Back:Nothing\",},}"},
        {"frame by own name of no centre", "{root:{contents:3,frame_element:\"Front:Waist\",},}"},
        {"empty element name", "{root:{contents:2,},}"},
        {"root of an unknown kind", "{root:{contents:12,},}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeEquations read;
        // EXPECT_THROW would not show the message, so the exception is caught by hand.
        try {
            read.fromJson(objectOf(c.tree), w.doc.set());
            ADD_FAILURE() << "read";
        } catch (const AssertionError& e) {
            EXPECT_STREQ(e.what(), "Invalid Operation");
        }
        // The exception leaves fromJson midway, and the user unit must still be the one set before
        // the call.
        EXPECT_EQ(ZanLocale::userUnit(), LengthUnit::inch);
    }
}

TEST(TreeJson, TreesDeeperThanTheParserMakesAreRefused)
{
    FrameWorld w;
    // Depth counts the nodes from the root down to the number: nested(3) is two parentheses around
    // 1. The outer object holding "root" is not counted.
    auto nested = [](int depth) {
        XJsonObject node = objectOf("{contents:1,value:1,}");
        for (int i = 1; i < depth; ++i) {
            XJsonObject parent;
            parent.insert(QStringLiteral("contents"), XJsonValue(int(ContentParentheses)));
            parent.insert(QStringLiteral("son_left"), node);
            node = parent;
        }
        XJsonObject tree;
        tree.insert(QStringLiteral("root"), node);
        return tree;
    };
    TreeEquations deepest;
    // The limit itself is still accepted; one node more is refused.
    EXPECT_NO_THROW(deepest.fromJson(nested(FramesConstants::kMaxFormulaTreeDepth), w.doc.set()));
    TreeEquations tooDeep;
    EXPECT_THROW(tooDeep.fromJson(nested(FramesConstants::kMaxFormulaTreeDepth + 1), w.doc.set()), AssertionError);
}
