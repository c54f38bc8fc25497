/*
 * Checks the formula language of measurement charts by parsing text into a tree and comparing the
 * tree's shape, its value for size 0 and the text it writes with what is expected. A rejected text
 * gives a null tree, while a tree that cannot be settled, evaluated or written throws an
 * AssertionError, so the cases tell the two apart. Reading and writing both depend on the default
 * locale and the display unit; each case therefore puts a LocaleScope in place before it parses.
 * Many cases parse the written text again, since writing and reading have to agree.
 */
#include "support/FramesWorld.h"

#include "Frames/ElementEquation.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/StoredFormulaText.h"
#include "Frames/TreeEquations.h"

#include "TestSupport.h"
#include "ZanErrors.h"
#include "ZanLocale.h"

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <string>

using namespace ZanSystem;
using FramesTest::TestDocument;

namespace {

// The default locale and the display unit for one case.
class LocaleScope
{
public:
    // Settled lengths are held in centimeters, so the default unit leaves a typed constant's
    // number unchanged; with inch, a typed 1 is held as 2.54.
    explicit LocaleScope(const QLocale& locale, const LengthUnit& unit = LengthUnit::centimeter)
        : m_locale(locale), m_unit(unit)
    {
    }

private:
    ZanTest::DefaultLocale m_locale;
    FramesTest::UserUnit m_unit;
};

// The two locales swap the roles of '.' and ',', so the same characters can be different numbers:
// "1.000" is one thousand under kComma and one under kDot.
const QLocale kDot(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

// Elements 'a' (measure 10, level 4) and 'b' (measure 5) for formulas to name.
class FormulaTest : public ::testing::Test
{
protected:
    // Each list holds a single measure, which is the one read for size 0. The third name contains
    // a space, so that formulas can vary the white space inside a name.
    FormulaTest()
    {
        a = doc.set()->newMeasurementChart(QStringLiteral("a"));
        a->getMeasureBySizes()->values = QListEx<double>{10.0};
        b = doc.set()->newMeasurementChart(QStringLiteral("b"));
        b->getMeasureBySizes()->values = QListEx<double>{5.0};
        spaced = doc.set()->newMeasurementChart(QStringLiteral("my frame"));
        spaced->getMeasureBySizes()->values = QListEx<double>{7.0};
    }

    // Wraps the raw pointer from TreeEquations::parse so that the caller owns the tree; a refused
    // text gives an empty pointer. With units true, constants that stand for lengths are converted
    // from the display unit, and a formula whose constants cannot be settled throws. With units
    // false, constants keep the typed number.
    std::unique_ptr<TreeEquations> parse(const QString& text, bool units = true)
    {
        return std::unique_ptr<TreeEquations>(TreeEquations::parse(text, doc.set(), units));
    }

    // Google Test builds a new fixture for each case, so a case may change a measure or add charts
    // without affecting the others. The pointers below refer to charts created through this
    // document's set.
    TestDocument doc;
    FrameMeasurementChart* a = nullptr;
    FrameMeasurementChart* b = nullptr;
    FrameMeasurementChart* spaced = nullptr;
};

// The arguments are not interchangeable: parentheses are skipped in x alone, and a parentheses
// node in y matches nothing. Pass the tree of the typed text first and the tree read back second.
bool sameTree(const ElementEquation* x, const ElementEquation* y)
{
    // Two absent operands are equal, which ends the recursion below the leaves; an operand absent
    // on one side is a difference.
    if (!x || !y)
        return x == y;
    // Parentheses nodes leave nothing when read back.
    if (x->contents() == ContentParentheses)
        return sameTree(x->left(), y);
    // Elements are compared by pointer, so both trees must have been parsed against the same set.
    return x->contents() == y->contents() && std::fabs(x->value() - y->value()) < 1e-9
        && x->element() == y->element() && sameTree(x->left(), y->left()) && sameTree(x->right(), y->right());
}

} // namespace

struct TextCase
{
    const char* text;
    bool comma;      // decimal comma and '.' groups, else decimal point and ',' groups
    double value;    // for size 0
    const char* out; // toString, or null when not compared
};

// The operator rows fix precedence and grouping from the left: 8/4/2 is (8/4)/2 = 1, not 8/(4/2) =
// 4. A sign before a bracket or a measure becomes a subtraction from 0 that binds before '*', so
// -Measure(a) * 2 is (0 - 10) * 2 = -20.
TEST_F(FormulaTest, TextsGiveTreesValuesAndTextBack)
{
    // Digits parted by a space join into one number, and group separators are accepted but not
    // written back. Function and chart names match in either case, and the text shows the chart's
    // own name. An unknown name counts as 0, so "measure( un known ) + 1" gives 1, and a division
    // by zero gives 0 instead of infinity. A divisor of 0.00002 still divides: 10 / 0.00002 =
    // 500000.
    const TextCase cases[] = {
        {"2 + 3 * 4", false, 14.0, "2 + 3 * 4"},
        {"(2 + 3) * 4", false, 20.0, "(2 + 3) * 4"},
        {"8/4/2", false, 1.0, "8 / 4 / 2"},
        {"8 - 4 - 2", false, 2.0, "8 - 4 - 2"},
        {"8 - (4 - 2)", true, 6.0, "8 - (4 - 2)"},
        {"-2", false, -2.0, "-2"},
        {"-(2)", false, -2.0, "0 - 2"},
        {"+(2)", false, 2.0, "2"},
        {"1e3", false, 1000.0, "1000"},
        {"1e3", true, 1000.0, "1000"},
        {"2 3", false, 23.0, "23"},
        {"1,234.5", false, 1234.5, "1234.5"},
        {"1,5", true, 1.5, "1,5"},
        {"1.234,5", true, 1234.5, "1234,5"},
        {"Measure(a) * 2 + 1,5", true, 21.5, "Measure(a) * 2 + 1,5"},
        {"MEASURE(A) / 0.00002", false, 500000.0, nullptr},
        {"Measure(a) / 0", false, 0.0, "Measure(a) / 0"},
        {"Measure(a) / (1 - 1)", false, 0.0, "Measure(a) / (1 - 1)"},
        {"-Measure(a) * 2", false, -20.0, "(0 - Measure(a)) * 2"},
        {"Measure( my  frame ) - Measure(b)", false, 2.0, "Measure(my frame) - Measure(b)"},
        {"measure( un known ) + 1", false, 1.0, "Measure(un known) + 1"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        LocaleScope scope(c.comma ? kComma : kDot);
        auto tree = parse(QString::fromUtf8(c.text));
        // ASSERT returns from the whole test function, so a null tree here also skips the
        // remaining rows.
        ASSERT_NE(tree, nullptr);
        EXPECT_DOUBLE_EQ(tree->evaluate(0), c.value);
        if (c.out) {
            EXPECT_EQ(tree->toString(), QString::fromUtf8(c.out));
        }
    }
}

struct NumberCase
{
    const char* text;
    bool comma; // decimal comma and '.' groups, else decimal point and ',' groups
    double value;
};

// Each form of number the language reads is the double nearest to its text.
TEST_F(FormulaTest, EveryFormOfANumberReadsAsTheNearestDouble)
{
    // The forms with exponents matter because scaling in floating point can miss the nearest
    // double: 17 * 0.1 gives 1.7000000000000002, whereas "17e-1" has to read as exactly 1.7.
    const NumberCase cases[] = {
        {"0.3", false, 0.3},        {".3", false, 0.3},         {"3.", false, 3.0},
        {"+1.7", false, 1.7},       {"-1.7", false, -1.7},      {"17e-1", false, 1.7},
        {"0.17E1", false, 1.7},     {"-.17e+1", false, -1.7},   {"1390e-3", false, 1.39},
        {"1,000.3", false, 1000.3}, {"0.1 2", false, 0.12},     {"1,7", true, 1.7},
        {"-0,3", true, -0.3},       {"1.000,3", true, 1000.3},  {"2,675e1", true, 26.75},
        {"0.00040721974881992", false, 0.00040721974881992},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        LocaleScope scope(c.comma ? kComma : kDot);
        auto tree = parse(QString::fromUtf8(c.text), false);
        ASSERT_NE(tree, nullptr);
        // A sign directly before the digits belongs to the number, so "-1.7" has to be one number
        // node and not a subtraction.
        ASSERT_EQ(tree->root()->contents(), ContentNumber);
        // Equality is exact on purpose, as EXPECT_DOUBLE_EQ would let a neighbouring double pass.
        // Seventeen digits are enough to tell two different doubles apart in the failure message.
        EXPECT_EQ(tree->root()->value(), c.value) << QString::number(tree->root()->value(), 'g', 17).toStdString();
    }
}

// Everyday constants typed beside a measure, in each unit and both decimal
// marks: shown back as typed, and worth what was typed in that unit.
TEST_F(FormulaTest, TypedConstantsComeBackAsTypedInEveryUnit)
{
    const struct
    {
        const char* text;
        double value;
    } constants[] = {{"1.7", 1.7},     {"1.39", 1.39},   {"3.28", 3.28},           {"0.1", 0.1},
                     {"0.3", 0.3},     {"2.675", 2.675}, {"12.34", 12.34},         {"1234.5678", 1234.5678},
                     {"0.001", 0.001}, {"99.99", 99.99}, {"3", 3.0},               {"0.7", 0.7}};
    for (const QLocale& locale : {kDot, kComma}) {
        for (const LengthUnit* unit : {&LengthUnit::centimeter, &LengthUnit::millimeter, &LengthUnit::inch}) {
            LocaleScope scope(locale, *unit);
            for (const auto& c : constants) {
                // Made inside the scope, because the text expected back follows the current
                // default locale.
                const QString typed = ZanTest::localDecimals(c.text);
                SCOPED_TRACE(typed.toStdString() + " (" + unit->symbol + ")");
                const QString sumText = QStringLiteral("Measure(a) + ") + typed;
                auto sum = parse(sumText);
                ASSERT_NE(sum, nullptr);
                EXPECT_EQ(sum->toString().toStdString(), sumText.toStdString());
                // Added to a measure, the constant is a length and is converted: 1.7 typed in
                // inches is 4.318 cm, which makes the sum 14.318.
                EXPECT_EQ(sum->evaluate(0), 10.0 + unit->toCentimeter(c.value));

                const QString productText = QStringLiteral("Measure(a) * ") + typed;
                auto product = parse(productText);
                ASSERT_NE(product, nullptr);
                EXPECT_EQ(product->toString().toStdString(), productText.toStdString());
                // As a factor the same constant has no unit, so 1.7 gives 17 in centimeters,
                // millimeters and inches alike.
                EXPECT_EQ(product->evaluate(0), 10.0 * c.value);
            }
        }
    }
}

TEST_F(FormulaTest, SignsAndNumbersMakeTheTreesTheLanguageSays)
{
    LocaleScope scope(kDot);
    auto minusTwo = parse(QStringLiteral("-2"));
    ASSERT_NE(minusTwo, nullptr);
    EXPECT_EQ(minusTwo->root()->contents(), ContentNumber);

    auto negated = parse(QStringLiteral("-(2)"));
    ASSERT_NE(negated, nullptr);
    // The bracket keeps the sign from joining the number, so the tree is 0 - 2 although its value
    // equals that of "-2".
    EXPECT_EQ(negated->root()->contents(), ContentSubtraction);
    EXPECT_EQ(negated->root()->left()->contents(), ContentNumber);
    EXPECT_EQ(negated->root()->left()->value(), 0.0);

    auto plus = parse(QStringLiteral("+(2)"));
    ASSERT_NE(plus, nullptr);
    // Neither the plus sign nor the brackets leave a node behind; the root is the number itself.
    EXPECT_EQ(plus->root()->contents(), ContentNumber);

    // A bare name parses, but nothing can be computed or written from it.
    auto bare = parse(QStringLiteral("1e"));
    ASSERT_NE(bare, nullptr);
    // An exponent mark without digits makes no number, so "1e" is read as a name. The node keeps
    // that name but has no content to compute, and the failure comes on use instead of in parsing.
    EXPECT_EQ(bare->root()->contents(), ContentEmpty);
    EXPECT_EQ(bare->root()->symbolName(), QStringLiteral("1e"));
    EXPECT_FALSE(bare->verifierImplicitUnits());
    EXPECT_THROW(bare->evaluate(0), AssertionError);
    EXPECT_THROW(bare->toString(), AssertionError);
}

TEST_F(FormulaTest, RefusedTextsGiveNull)
{
    LocaleScope scope(kDot);
    // These are errors of syntax: no text, an open or stray bracket, a missing operand, or
    // something left over after a complete term. "*2" is refused where "-2" is read, since '*'
    // cannot act as a sign.
    for (const char* text : {"", "   ", "2x", "Measure(a", "Measure(a)(2)", "2 +", "(2", "2)", "*2"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(QString::fromUtf8(text)), nullptr);
    }
}

TEST_F(FormulaTest, NamesKeepTheTextAsEntered)
{
    LocaleScope scope(kDot);
    // Units stay unsettled here because a bare name added to a constant would otherwise throw.
    // White space around the name is dropped, while the space and tab inside it are kept.
    auto tree = parse(QStringLiteral("  Front \tPanel + 1"), false);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root()->left()->symbolName(), QStringLiteral("Front \tPanel"));
}

TEST_F(FormulaTest, DivisorIsEvaluatedFirstAndNearZeroGivesZero)
{
    LocaleScope scope(kDot);
    auto tree = parse(QStringLiteral("Measure(a) / (Measure(b) - 5)"));
    ASSERT_NE(tree, nullptr);
    // The divisor is 5 - 5 = 0, and the quotient is defined as 0 in that case.
    EXPECT_EQ(tree->evaluate(0), 0.0);
    // The tree is not parsed again: evaluate reads the chart's current measure. The divisor is now
    // about 0.000011, small but large enough to divide by, which gives roughly 909091.
    b->getMeasureBySizes()->values = QListEx<double>{5.000011};
    EXPECT_NEAR(tree->evaluate(0), 10.0 / 0.000011, 1.0);
}

struct UnitCase
{
    const char* text;
    bool valid;
};

TEST_F(FormulaTest, UnitVerdicts)
{
    LocaleScope scope(kDot);
    // A length may be added to lengths or scaled by a number, but a product or quotient of two
    // lengths and a number divided by a length are invalid. A literal zero divisor is invalid too,
    // yet (1 - 1) passes, because the verdict does not compute the divisor. In "2 * 3 + Level(a)"
    // the product of plain numbers can stand for a length.
    const UnitCase cases[] = {
        {"Measure(a) * Measure(b)", false}, {"2 / Measure(a)", false},     {"Measure(a) + 2", true},
        {"Measure(a) * 2", true},           {"Measure(a) / Measure(b)", false}, {"Measure(a) / 0", false},
        {"Measure(a) / (1 - 1)", true},      {"2 * 3 + Level(a)", true},    {"Measure(a) / 2 - 1", true},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = parse(QString::fromUtf8(c.text));
        ASSERT_NE(tree, nullptr);
        // An invalid verdict does not stop parsing; the tree exists and the caller has to ask for
        // the verdict.
        EXPECT_EQ(tree->verifierImplicitUnits(), c.valid);
    }
    // Here settling the units fails while parsing: the quotient of two lengths, or a bare name,
    // meets an operand of another kind in a sum. The result is an exception, not null.
    for (const char* text : {"Measure(a) / Measure(b) + 1", "Measure(a) + b"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse(QString::fromUtf8(text)), AssertionError);
    }
}

TEST_F(FormulaTest, LengthConstantsAreSettledFromTheDisplayUnit)
{
    LocaleScope scope(kDot, LengthUnit::inch);
    auto sum = parse(QStringLiteral("Measure(a) + 1"));
    ASSERT_NE(sum, nullptr);
    EXPECT_DOUBLE_EQ(sum->evaluate(0), 10.0 + 2.54);
    // Writing converts back to the display unit, so the held 2.54 is shown as the typed 1.
    EXPECT_EQ(sum->toString(), QStringLiteral("Measure(a) + 1"));
    // A factor is no length and keeps its value.
    auto product = parse(QStringLiteral("Measure(a) * 2"));
    ASSERT_NE(product, nullptr);
    EXPECT_DOUBLE_EQ(product->evaluate(0), 20.0);
    // Without settling, constants stay as typed.
    auto raw = parse(QStringLiteral("Measure(a) + 1"), false);
    // The display unit is still inch, but the unsettled 1 is added as it stands: 10 + 1 = 11.
    EXPECT_DOUBLE_EQ(raw->evaluate(0), 11.0);
}

TEST_F(FormulaTest, InvalidOperationCarriesTheEquationsSource)
{
    LocaleScope scope(kDot);
    auto bare = parse(QStringLiteral("x"));
    ASSERT_NE(bare, nullptr);
    try {
        bare->evaluate(0);
        // Reached when evaluate does not throw; FAIL records the failure and returns, so a missing
        // exception cannot pass unnoticed.
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Invalid Operation");
        // The stored value is itself a C string and boost returns a pointer to it, or null when
        // the exception carries none; hence the double pointer and the check before it is read.
        const char* const* file = boost::get_error_info<boost::throw_file>(e);
        ASSERT_NE(file, nullptr);
        EXPECT_STREQ(*file, "src/Frames/ZANEquations");
    }
}

namespace {
// A random formula over a, b, small integers, the four operators,
// parentheses and signs.
QString randomFormula(QRandomGenerator& rng, int depth)
{
    // At depth 0 the draw is limited to the three leaves, which ends the recursion. Above that, 0
    // to 2 are leaves, 3 is a bracket, 4 is a sign, and 5 to 7 fall to the default branch, so
    // three draws in eight make an operator.
    const int pick = depth <= 0 ? int(rng.bounded(3)) : int(rng.bounded(8));
    switch (pick) {
    case 0:
        // The upper bound is exclusive, giving 1 to 49. A literal 0 does not occur, but a divisor
        // can still come out as zero, as in 7/(3-3).
        return QString::number(rng.bounded(1, 50));
    case 1:
        return QStringLiteral("Measure(a)");
    case 2:
        return QStringLiteral("Level(b)");
    case 3:
        return QStringLiteral("(") + randomFormula(rng, depth - 1) + QStringLiteral(")");
    case 4:
        return QStringLiteral("-") + randomFormula(rng, depth - 1);
    default: {
        static const char ops[] = "+-*/";
        return randomFormula(rng, depth - 1) + QLatin1Char(ops[rng.bounded(4)]) + randomFormula(rng, depth - 1);
    }
    }
}
} // namespace

TEST_F(FormulaTest, TextOfATreeReadsBackToTheSameTextAndValue)
{
    // The text brackets only the operands the language says, so a sum or a
    // quotient on the right of '+' or '*' reads back regrouped: same value,
    // same text.
    QRandomGenerator rng(20261219);
    // The generator is created before both loops, so the second locale continues with new formulas
    // instead of repeating the first 300.
    for (const QLocale& locale : {kDot, kComma}) {
        LocaleScope scope(locale);
        for (int i = 0; i < 300; ++i) {
            const QString text = randomFormula(rng, 5);
            SCOPED_TRACE(text.toStdString());
            // Random formulas mix lengths and factors freely and could throw if their units were
            // settled.
            auto tree = parse(text, false);
            ASSERT_NE(tree, nullptr);
            const QString written = tree->toString();
            auto again = parse(written, false);
            ASSERT_NE(again, nullptr) << written.toStdString();
            // The comparison is with the written text, not the typed one, because writing adds
            // spaces and drops brackets that are not needed.
            EXPECT_EQ(again->toString(), written);
            const double v = tree->evaluate(0);
            // Regrouping changes rounding, so the tolerance is relative for large values and 1e-9
            // absolute for values up to 1.
            EXPECT_NEAR(again->evaluate(0), v, 1e-9 * qMax(1.0, std::fabs(v))) << written.toStdString();
        }
    }
}

TEST_F(FormulaTest, BracketedRightOperandsReadBackAsTheSameTree)
{
    for (const QLocale& locale : {kDot, kComma}) {
        LocaleScope scope(locale);
        // Here the right operand needs its brackets, since a - (b - c) and a - b - c differ. In
        // the last text the sign turns into 0 - Level(b), which needs brackets of its own when
        // written after a minus.
        for (const char* text : {"Measure(a) - (Measure(b) - Level(a))", "Measure(a) / (Measure(b) * Level(a))",
                                 "(Measure(a) + 2) * (3 - Level(b)) / (4 / Measure(b))",
                                 "Measure(a) - (2 - -Level(b))"}) {
            SCOPED_TRACE(text);
            auto tree = parse(QString::fromUtf8(text), false);
            ASSERT_NE(tree, nullptr);
            auto again = parse(tree->toString(), false);
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(sameTree(tree->root(), again->root())) << tree->toString().toStdString();
        }
    }
}

TEST_F(FormulaTest, DocumentTextBeyondTheLimitsIsRefusedBeforeParsing)
{
    LocaleScope scope(kDot);
    // The nesting limit lies between these two texts: 256 brackets are read and 257 are refused.
    const QString deep = QString(257, QLatin1Char('(')) + QStringLiteral("1") + QString(257, QLatin1Char(')'));
    EXPECT_EQ(parse(deep), nullptr);
    const QString fits = QString(256, QLatin1Char('(')) + QStringLiteral("1") + QString(256, QLatin1Char(')'));
    auto nested = parse(fits);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->evaluate(0), 1.0);

    // With a single pair of brackets this text is still refused, so a long run of signs is limited
    // as well as nested brackets.
    EXPECT_EQ(parse(QString(300, QLatin1Char('-')) + QStringLiteral("(1)")), nullptr);

    // White space counts towards the limit, so a long text is still one number.
    auto spacious = parse(QStringLiteral("1") + QString(64 * 1024 - 1, QLatin1Char(' ')));
    // One digit and 65535 spaces make 65536 characters, which is accepted; the text below has
    // 65537 and is refused.
    ASSERT_NE(spacious, nullptr);
    EXPECT_EQ(spacious->evaluate(0), 1.0);
    EXPECT_EQ(parse(QString(64 * 1024 + 1, QLatin1Char('1'))), nullptr);
}

TEST_F(FormulaTest, CopiesShareElementsButNotConstants)
{
    LocaleScope scope(kDot);
    auto tree = parse(QStringLiteral("Measure(a) + 2"));
    ASSERT_NE(tree, nullptr);
    TreeEquations copy(*tree);
    EXPECT_EQ(copy.evaluate(0), tree->evaluate(0));
    EXPECT_EQ(copy.root()->left()->element(), a);
    // Changing the copy's constant must leave the original alone: the original stays at 10 + 2 =
    // 12 while the copy becomes 10 + 5 = 15. Both still point to the same chart.
    copy.root()->right()->setValue(5.0);
    EXPECT_EQ(tree->evaluate(0), 12.0);
    EXPECT_EQ(copy.evaluate(0), 15.0);
}

TEST_F(FormulaTest, AnUnknownNameIsKeptAsTypedAndFoundWhereItExists)
{
    LocaleScope scope(kDot);
    auto tree = parse(QStringLiteral("Measure( Ghost ) + Level(a)"));
    ASSERT_NE(tree, nullptr);
    // An unknown name is no parse error. The node has no element and keeps the trimmed name in its
    // typed case, so the text can be written and parsed again.
    EXPECT_EQ(tree->root()->left()->element(), nullptr);
    EXPECT_EQ(tree->toString(), QStringLiteral("Measure(Ghost) + Level(a)"));
    EXPECT_EQ(parse(tree->toString())->toString(), tree->toString());
    TreeEquations copy(*tree);
    EXPECT_EQ(copy.toString(), tree->toString());

    // Moved to a set that has both names, the copy finds both.
    TestDocument other;
    FrameMeasurementChart* ghost = other.set()->newMeasurementChart(QStringLiteral("GHOST"));
    ghost->getMeasureBySizes()->values = QListEx<double>{3.0};
    FrameMeasurementChart* otherA = other.set()->newMeasurementChart(QStringLiteral("a"));
    // setAdapter looks the names up again in the given set and returns true when both are found.
    // The match ignores case, so "Ghost" finds "GHOST", and from then on the chart's own spelling
    // is written.
    EXPECT_TRUE(copy.setAdapter(other.set()));
    EXPECT_EQ(copy.root()->left()->element(), ghost);
    EXPECT_EQ(copy.root()->right()->element(), otherA);
    EXPECT_EQ(copy.toString(), QStringLiteral("Measure(GHOST) + Level(a)"));
    // A set without it leaves the reference as it was.
    EXPECT_FALSE(tree->setAdapter(doc.set()));
    EXPECT_EQ(tree->toString(), QStringLiteral("Measure(Ghost) + Level(a)"));
}

TEST_F(FormulaTest, ReferencesAndMentions)
{
    LocaleScope scope(kDot);
    auto tree = parse(QStringLiteral("Measure(a) + Level(b) * Measure(a) - Level(a)"));
    ASSERT_NE(tree, nullptr);
    QListEx<BaseFrame*> all;
    tree->addReferencesInList(all);
    // Charts are listed once each, in the order they are first named, although 'a' occurs three
    // times.
    EXPECT_EQ(all, (QListEx<BaseFrame*>{a, b}));
    QListEx<Evaluation> evaluations;
    tree->addEvaluationsInList(evaluations);
    // An evaluation is a chart together with its kind, so Measure(a) and Level(a) are separate
    // entries while the second Measure(a) adds nothing.
    EXPECT_EQ(evaluations, (QListEx<Evaluation>{Evaluation(a, EvaluationMeasure), Evaluation(b, EvaluationLevel),
                                                Evaluation(a, EvaluationLevel)}));
    // The "out" lists name what to leave out: 'a' is already in measuresOut, so Measure(a) is not
    // added to measures, while both levels are collected because levelsOut is empty.
    QListEx<BaseFrame*> measures, measuresOut{a}, levels, levelsOut;
    tree->addReferencesInLists(measures, measuresOut, levels, levelsOut);
    EXPECT_TRUE(measures.isEmpty());
    EXPECT_EQ(levels, (QListEx<BaseFrame*>{b, a}));
    EXPECT_TRUE(tree->mentions(b));
    EXPECT_FALSE(tree->mentions(spaced));
}

// Abbreviated names end or start with what one locale or the other takes
// for a group separator: each beside a measurement named without it, typed,
// shown, stored and shown again, a formula names the measurement typed.
TEST_F(FormulaTest, NamesKeepGroupSeparatorsAtTheirEdges)
{
    // The names differ from one another, and from the fixture's 'b', by little more than a point
    // or comma, so a separator lost while reading would find another chart. The distinct measures
    // let values reveal that as well.
    const struct
    {
        const char* name;
        double measure;
    } charts[] = {{"Brustw.", 50.0}, {"Brustw", 70.0}, {".b", 11.0}, {"b.", 13.0}, {",b", 17.0},
                  {"b,", 19.0},      {"a.b", 23.0},    {"a,b", 29.0}, {"ab", 31.0}, {"..b,,", 37.0}};
    for (const auto& c : charts)
        doc.set()->newMeasurementChart(QString::fromUtf8(c.name))->getMeasureBySizes()->values =
            QListEx<double>{c.measure};
    const struct
    {
        const char* typed; // between the brackets
        // White space does not affect the match, so "\t. b " still means ".b", but the points and
        // commas do count.
        const char* name;  // of the measurement meant
    } cases[] = {{"Brustw.", "Brustw."}, {"Brustw", "Brustw"}, {" Brustw. ", "Brustw."}, {".b", ".b"},
                 {" .b", ".b"},          {"b.", "b."},         {",b", ",b"},             {"b,", "b,"},
                 {"b", "b"},             {"a.b", "a.b"},       {"a,b", "a,b"},           {"ab", "ab"},
                 {"..b,,", "..b,,"},     {"\t. b ", ".b"}};
    // Expects exactly one reference. Otherwise it returns the number found in brackets, which
    // equals none of the names and shows up in the failure.
    const auto named = [](TreeEquations* tree) {
        QListEx<BaseFrame*> found;
        tree->addReferencesInList(found);
        return (found.size() == 1 ? found.first()->name() : QStringLiteral("(%1 found)").arg(found.size()))
            .toStdString();
    };
    for (const QLocale& locale : {kComma, QLocale::c()}) {
        LocaleScope scope(locale);
        for (const auto& c : cases) {
            const QString typed = QStringLiteral("Measure(%1) + 1").arg(QString::fromUtf8(c.typed));
            const std::string name = c.name;
            SCOPED_TRACE((locale.name() + QStringLiteral(": ") + typed).toStdString());
            auto tree = parse(typed);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(named(tree.get()), name);
            const QString shown = tree->toString();
            EXPECT_EQ(shown.toStdString(), "Measure(" + name + ") + 1");
            auto again = parse(shown);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(named(again.get()), name);

            // Declared outside the block so that the tree outlives the StoredFormulaText, which is
            // in force for both the writing and the reading of the stored text. The checks after
            // the block run without it.
            std::unique_ptr<TreeEquations> read;
            {
                const StoredFormulaText stored;
                read = parse(tree->toString());
            }
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(named(read.get()), name);
            auto shownAgain = parse(read->toString());
            ASSERT_NE(shownAgain, nullptr);
            EXPECT_EQ(named(shownAgain.get()), name);
        }
    }

    // Numbers beside such names still read with their group separators.
    const struct
    {
        bool comma; // the German locale, else the C locale
        const char* text;
        double value;
    } numbers[] = {
        {true, "Measure(Brustw.) + 1.234,5", 50.0 + 1234.5}, {true, "Measure(.b) * 1.000", 11000.0},
        {true, "1.000 * Measure(b,)", 19000.0},              {false, "Measure(b,) + 1,234.5", 1253.5},
        {false, "Measure(,b) * 1,000", 17000.0},             {false, "1,000 * Measure(b.)", 13000.0},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.text);
        LocaleScope scope(n.comma ? kComma : QLocale::c());
        auto tree = parse(QString::fromUtf8(n.text));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->evaluate(0), n.value);
    }
}

// A constant beyond a double, or one that no double holds in another unit
// than the one it is typed in, is refused where it is typed; one near the
// range is shown in every unit and reads back to its value.
TEST_F(FormulaTest, ConstantsBeyondTheRangeAreRefusedAndThoseNearItComeBack)
{
    const LengthUnit& cm = LengthUnit::centimeter;
    const LengthUnit& mm = LengthUnit::millimeter;
    const LengthUnit& inch = LengthUnit::inch;
    const struct
    {
        // A std::string, because some texts are assembled with hundreds of zeros.
        std::string text;
        const LengthUnit& unit; // typed in
        bool accepted;
    } cases[] = {
        {"Measure(a) + 1e999", cm, false},
        {"Measure(a) + -1e999", cm, false},
        {"Measure(a) * -1e999", inch, false},        // a factor
        {"Measure(a) * 1e99999999999", cm, false},   // its exponent beyond an int
        {"Measure(a) + 1" + std::string(400, '0'), mm, false},
        {"Measure(a) - 1e308", cm, false},           // 1e309 mm
        {"Measure(a) + 1.8e307", cm, false},         // 1.8e308 mm
        {"Measure(a) + 1e308", inch, false},         // 2.54e308 cm
        {"Measure(a) + 1.7e308", inch, false},
        {"Measure(a) + 1.8e308", mm, false},
        {"Measure(a) - 1e307", cm, true},
        {"Measure(a) + 1.7e307", cm, true},          // 1.7e308 mm
        {"Measure(a) - 1.7976931348623158e307", cm, true}, // the largest double in mm
        {"Measure(a) - 1.797693134862316e307", cm, false}, // the next one
        {"Measure(a) + 1.7e308", mm, true},
        {"Measure(a) + 7e307", inch, false},         // 1.778e309 mm
        {"Measure(a) + 7e306", inch, true},          // 1.778e308 mm
        {"Measure(a) * 1.7e308", inch, true},        // a factor is the same in every unit
        {"1" + std::string(308, '0') + " * Measure(a)", mm, true},
    };
    // A length has to stay finite in centimeters, millimeters and inches, whichever it is typed
    // in. So 7e307 inches is refused for its value in millimeters, though it fits as inches and as
    // centimeters, while 1.7e308 is accepted as a factor.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " typed in " + c.unit.symbol);
        std::unique_ptr<TreeEquations> tree;
        {
            // This scope covers just the parsing, so that the same tree can be shown in other
            // units below.
            LocaleScope scope(kDot, c.unit);
            // A constant out of range has to be refused with null; an exception would fail the
            // case.
            EXPECT_NO_THROW(tree = parse(QString::fromStdString(c.text)));
        }
        if (!c.accepted) {
            EXPECT_EQ(tree, nullptr);
            continue;
        }
        ASSERT_NE(tree, nullptr);
        // The constant is the right operand except in the last row, where it stands before the
        // '*'.
        const ElementEquation* constant =
            tree->root()->right()->contents() == ContentNumber ? tree->root()->right() : tree->root()->left();
        for (const LengthUnit* unit : {&cm, &mm, &inch}) {
            SCOPED_TRACE(std::string("shown in ") + unit->symbol);
            LocaleScope scope(kDot, *unit);
            const QString shown = tree->toString();
            EXPECT_FALSE(shown.contains(QStringLiteral("inf")) || shown.contains(QStringLiteral("nan")));
            auto again = parse(shown);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->toString().toStdString(), shown.toStdString());
            const ElementEquation* read =
                again->root()->right()->contents() == ContentNumber ? again->root()->right() : again->root()->left();
            // Both values are in the held unit and can be compared directly. Converting for
            // display and back may round, so a small relative error is allowed: 1.7e308 mm is held
            // as 1.7e307 and shown in inches as about 6.69e306.
            EXPECT_NEAR(read->value(), constant->value(), 1e-14 * std::fabs(constant->value()));
        }
    }

    // Nor does a program's constant beyond the range become text.
    LocaleScope scope(kDot);
    auto sum = parse(QStringLiteral("Measure(a) + 1"));
    ASSERT_NE(sum, nullptr);
    for (double beyond : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        // setValue does not go through the parser's range check, so toString has to refuse
        // infinities and NaN itself.
        sum->root()->right()->setValue(beyond);
        EXPECT_THROW(sum->toString(), AssertionError);
    }
}
