/*
 * Checks the JSON form of frame sets in both directions. The writing and round-trip tests fill a
 * TestDocument or a bare manager, write it with toJson, read the text into another manager and
 * compare texts, links between elements and formula values. The reading tests feed hand-written
 * text through ReadResult, which places one set in the manager beforehand, so that damage to sets
 * already held would show. Formula constants get tests of their own across locales and units,
 * where values must agree exactly. In many tests a DisplayRecorder must stay empty, since reading
 * and writing are to raise no message.
 */
#include "support/FramesJson.h"
#include "support/FramesWorld.h"

#include "Frames/ElementEquation.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/TreeEquations.h"

#include "Json/xjsonarray.h"
#include "Json/xjsondocument.h"
#include "Json/xjsonvalue.h"

#include "TestSupport.h"

#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::DisplayRecorder;
using FramesTest::TestDocument;
using FramesTest::fixture;
using FramesTest::objectOf;
using FramesTest::textOf;

namespace {

// A value that is no object, or is missing, gives an empty list. The table below relies on this
// for centres, which have no "measure".
QStringList keysOf(const XJsonValue& value)
{
    return value.toObject().keys();
}

// Null becomes "(none)", so that a table can expect the absence of a formula as plain text.
std::string formulaText(TreeEquations* f)
{
    return f ? f->toString().toStdString() : std::string("(none)");
}

// `doc` left with the sets read from `text` in place of its own.
void readInto(TestDocument& doc, const QByteArray& text)
{
    // The set leaves the manager before it is deleted, or the manager would keep a pointer to
    // freed memory. Afterwards the sets read have to be reached through the manager's frameSets().
    doc.manager()->removeFrameSet(doc.set());
    delete doc.set();
    doc.manager()->fromJson(objectOf(text), true);
}

// The sets of a manager read from `text` beside one set held before.
struct ReadResult
{
    explicit ReadResult(const QByteArray& text)
    {
        // Held before the reading starts, this set takes index 0. The sets read are expected
        // behind it, whatever the text contains.
        earlier = new FrameSet(QStringLiteral("Earlier"), &manager);
        manager.addFrameSet(earlier, -1);
        manager.fromJson(objectOf(text), false);
    }
    // The names in the manager's order, with "Earlier" in front.
    QStringList names() const
    {
        QStringList out;
        for (FrameSet* set : manager.frameSets())
            out << set->name();
        return out;
    }
    // Counts from the first set read, skipping the one held before: read(0) is index 1 of the
    // manager. With too few sets it returns null, which a test can assert on.
    FrameSet* read(int i) const { return manager.frameSets().value(i + 1); }

    GestFrames manager;
    FrameSet* earlier = nullptr;
};

} // namespace

// Compares whole key lists, so a key that is renamed, added or lost fails the test. The keys are
// the file format, and their spelling, "formulars" included, has to stay as it is for files to be
// read again.
TEST(FramesJsonWriting, EveryObjectHasItsKeysToTheLetter)
{
    TestDocument doc(1, 1);
    DisplayRecorder shown;
    FramesTest::fillExampleSet(doc.set());
    const XJsonObject manager = doc.manager()->toJson();
    EXPECT_EQ(manager.keys(), QStringList{"frames"});
    const XJsonObject set = manager.value("frames").toArray().at(0).toObject();

    // The key list of the first entry in an array, and that of its "measure" object. Links and
    // frames alone carry "levels" beside "measures", and centres have no "measure" at all, hence
    // the empty list.
    struct Case
    {
        const char* list;
        QStringList keys;
        QStringList measureKeys;
    } cases[] = {
        {"centers", {"characteristic", "name"}, {}},
        {"segments", {"displace", "influence_area_percent", "measure", "name"}, {"index_medium", "measures"}},
        {"specs", {"measure", "name"}, {"index_medium", "measures"}},
        {"measurementCharts", {"measure", "name"}, {"index_medium", "measures"}},
        {"links", {"measure", "name", "type"}, {"index_medium", "levels", "measures"}},
        {"frames",
         {"center_name", "level_zero", "link_name", "measure", "measure_type", "name", "percentage_measure_rating",
          "perimeter_measurement", "ratio"},
         {"index_medium", "levels", "measures"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const XJsonObject first = set.value(c.list).toArray().at(0).toObject();
        EXPECT_EQ(first.keys(), c.keys);
        EXPECT_EQ(keysOf(first.value("measure")), c.measureKeys);
    }
    EXPECT_EQ(set.keys(), (QStringList{"centers", "formulars", "frames", "links", "measurementCharts", "segments",
                                       "set_name", "specs"}));
    // Hip is not linked: no "link_name" at all.
    EXPECT_FALSE(set.value("frames").toArray().at(1).toObject().contains("link_name"));

    // Entries in the order segments, FrameSpecs, charts, centres, links, frames;
    // chart and centre carry none, Waist has none.
    const XJsonArray formulas = set.value("formulars").toArray();
    ASSERT_EQ(formulas.size(), 4);
    // A segment writes its formula under "formular_measure" and a spec under "formular_spec". A
    // link and a frame can have a level formula too, and both of these do.
    const QStringList expected[] = {{"formular_measure", "name"},
                                    {"formular_spec", "name"},
                                    {"formular_level", "formular_measure", "name"},
                                    {"formular_level", "formular_measure", "name"}};
    const char* names[] = {"Side", "Ease", "Girth", "Hip"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(keysOf(formulas.at(i)), expected[i]) << i;
        EXPECT_EQ(formulas.at(i).toObject().value("name").toString(), QString(names[i]));
    }
    // Hip is the second frame of the example set, hence index 1 here although its entry is the
    // fourth.
    EXPECT_EQ(formulas.at(3).toObject().value("formular_measure").toString(),
              doc.set()->frames().at(1)->measurementFormula()->toString());

    const XJsonObject frame = set.value("frames").toArray().at(0).toObject();
    EXPECT_EQ(frame.value("name").toString(), QString("Waist"));
    EXPECT_EQ(frame.value("center_name").toString(), QString("Back"));
    EXPECT_EQ(frame.value("link_name").toString(), QString("Girth"));
    // The default passed is the opposite of the value expected, so a missing key fails here
    // instead of passing by chance. The same holds for the two checks that follow.
    EXPECT_FALSE(frame.value("level_zero").toBool(true));
    EXPECT_TRUE(set.value("frames").toArray().at(1).toObject().value("level_zero").toBool(false));
    EXPECT_EQ(frame.value("measure").toObject().value("index_medium").toInt(-1), 1);
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
}

// Nothing to write still gives arrays, not absent keys. That keeps a set without elements
// readable, and its name comes back.
TEST(FramesJsonWriting, EmptyManagerAndEmptySetWriteEmptyArrays)
{
    GestFrames manager;
    // The literal passes through objectOf and textOf, so both sides are rendered by the same
    // writer and its loose notation plays no part in the comparison.
    EXPECT_EQ(textOf(manager.toJson()), textOf(objectOf("{frames:[],}")));
    FrameSet* set = new FrameSet(QStringLiteral("Bare"), &manager);
    manager.addFrameSet(set, -1);
    const XJsonObject object = set->toJson();
    for (const char* key : {"centers", "formulars", "frames", "links", "measurementCharts", "segments", "specs"}) {
        EXPECT_TRUE(object.value(key).isArray()) << key;
        EXPECT_TRUE(object.value(key).toArray().isEmpty()) << key;
    }

    GestFrames again;
    again.fromJson(manager.toJson(), false);
    ASSERT_EQ(again.frameSets().size(), 1);
    EXPECT_EQ(again.frameSets().at(0)->name(), QString("Bare"));
    GestFrames none;
    none.fromJson(objectOf("{frames:[],}"), false);
    EXPECT_TRUE(none.frameSets().isEmpty());
}

// Equal text alone would not prove that the elements were joined up again, so the links between
// centre, frames, link and formulas are followed as well.
TEST(FramesJsonRoundTrip, ExampleSetReadsBackToTheSameText)
{
    TestDocument doc(1, 1);
    DisplayRecorder shown;
    FramesTest::fillExampleSet(doc.set());
    const QByteArray text = textOf(doc.manager()->toJson());

    TestDocument other(1, 1);
    readInto(other, text);
    ASSERT_EQ(other.manager()->frameSets().size(), 1);
    // Any member lost or altered by the reading would show up here, provided that it is written at
    // all.
    EXPECT_EQ(textOf(other.manager()->toJson()), text);

    // Re-linked by name, in the array's order.
    FrameSet* set = other.manager()->frameSets().at(0);
    ASSERT_EQ(set->frames().size(), 2);
    FrameFrame* waist = set->frames().at(0);
    FrameFrame* hip = set->frames().at(1);
    EXPECT_EQ(waist->center(), set->centers().at(0));
    EXPECT_EQ(set->centers().at(0)->frames(), (QList<FrameFrame*>{waist, hip}));
    // Hip is the second frame of the centre, so its place as level zero must come from the mark in
    // the file and not from the order of reading.
    EXPECT_EQ(set->centers().at(0)->levelZero(), hip);
    EXPECT_EQ(waist->link(), set->links().at(0));
    EXPECT_EQ(set->links().at(0)->frames(), QList<FrameFrame*>{waist});
    EXPECT_EQ(set->links().at(0)->type(), int(FrameLink::DistributionFixed));
    EXPECT_DOUBLE_EQ(waist->ratio(), 2.5);
    EXPECT_EQ(waist->getLevelBySizes()->values, (QListEx<double>{-1.0, 0.0, 1.0}));
    // Formulas point at the elements of the set read, not of the source.
    QListEx<BaseFrame*> named;
    // The list receives the elements the formula names. Expecting the chart of the set just read
    // shows that the formula was bound to the new elements.
    hip->measurementFormula()->addReferencesInList(named);
    EXPECT_EQ(named, QListEx<BaseFrame*>{set->measurementCharts().at(0)});
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
}

// Constants that two decimals cannot hold, typed in the user's locale and
// unit, come back from the set's JSON bit for bit whatever locale and unit
// read it: size by size, each formula read gives what the formula built
// gives. The text stored is the C locale's, in centimetres; the user still
// sees their own.
TEST(FramesJsonRoundTrip, FormulaConstantsKeepEveryDigit)
{
    // A constant added to or subtracted from a measure is a length and is converted between units.
    // A factor or divisor is a plain number and stays as typed. The flag tells the two apart, as
    // the checks on text further down depend on it.
    const struct {
        const char* text; // in the C locale's numbers
        bool length; // the constant is a length, stored in centimetres
    } cases[] = {
        {"Measure(Chest) * 0.125", false},
        {"Measure(Chest) / 3 * 1.005", false},
        {"Measure(Chest) + 0.0000001", true},
        {"123456.789 - Measure(Chest)", true},
        {"Measure(Chest) * 1234.5", false},
        {"Measure(Chest) * 0.3333333333333333", false}, // a typed third
    };
    // Different decimal signs and units. Each entry serves once as writer for every entry as
    // reader, which makes sixteen pairs.
    const struct {
        const char* locale;
        const LengthUnit& unit;
    } users[] = {
        {"de_DE", LengthUnit::millimeter},
        {"en_US", LengthUnit::inch},
        {"fr_FR", LengthUnit::centimeter},
        {"C", LengthUnit::centimeter},
    };
    const QListEx<double> chest{90.0, 94.0, 98.0};
    for (const auto& writer : users) {
        TestDocument doc(1, 1);
        QByteArray text;
        // Values of the formulas as built, by row and then by size. They are the yardstick for
        // every reader below.
        std::vector<std::array<double, 3>> built;
        {
            // The writer's locale, unit and recorder live in this block alone, so that the reading
            // below runs under the reader's settings.
            SCOPED_TRACE(std::string("written under ") + writer.locale);
            const ZanTest::DefaultLocale locale(writer.locale);
            const FramesTest::UserUnit unit(writer.unit);
            DisplayRecorder shown;
            *doc.set()->newMeasurementChart(QStringLiteral("Chest"))->getMeasureBySizes() = FramesTest::sizes(chest, 1);
            for (const auto& c : cases) {
                // c refers to an element of the array, so the subtraction gives its index and the
                // segments are named S0 to S5. The readers rely on the same order.
                FrameSegment* segment = doc.set()->newSegment(QStringLiteral("S%1").arg(&c - cases));
                // The text is typed as the user would: under de_DE the factor 0.125 goes in as
                // 0,125.
                segment->setFormulaMeasurement(FramesTest::formula(ZanTest::localDecimals(c.text), doc.set()));
                ASSERT_NE(segment->measurementFormula(), nullptr) << c.text;
                built.push_back({});
                for (short size = 0; size < 3; ++size)
                    built.back()[size] = segment->measurementFormula()->evaluate(size);
            }
            text = textOf(doc.manager()->toJson());
            EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
        }
        const XJsonObject set = objectOf(text).value(QStringLiteral("frames")).toArray().at(0).toObject();
        const XJsonArray entries = set.value(QStringLiteral("formulars")).toArray();
        ASSERT_EQ(entries.size(), int(std::size(cases)));
        for (int i = 0; i < entries.size(); ++i) {
            const QString stored = entries.at(i).toObject().value(QStringLiteral("formular_measure")).toString();
            // A length typed in millimetres or inches is stored converted to centimetres, so its
            // text differs from the one typed. The comparison is left to plain factors and to
            // lengths typed in centimetres.
            if (!cases[i].length || writer.unit == LengthUnit::centimeter) {
                EXPECT_EQ(stored.toStdString(), cases[i].text) << "written under " << writer.locale;
            }
        }

        for (const auto& reader : users) {
            SCOPED_TRACE(std::string(writer.locale) + " read under " + reader.locale);
            TestDocument other(1, 1);
            const ZanTest::DefaultLocale locale(reader.locale);
            const FramesTest::UserUnit unit(reader.unit);
            DisplayRecorder shown;
            readInto(other, text);
            ASSERT_EQ(other.manager()->frameSets().size(), 1);
            const QListEx<FrameSegment*>& read = other.manager()->frameSets().at(0)->segments();
            // Asserted before the loop, because the rows are then paired with the segments by
            // index.
            ASSERT_EQ(read.size(), int(std::size(cases)));
            for (int i = 0; i < read.size(); ++i) {
                TreeEquations* f = read.at(i)->measurementFormula();
                ASSERT_NE(f, nullptr) << cases[i].text;
                // Plain equality on purpose: a comparison with some tolerance would let a lost
                // last digit through.
                for (short size = 0; size < 3; ++size)
                    EXPECT_EQ(f->evaluate(size), built[i][size]) << formulaText(f) << " size " << size;
                // A length is shown in the reader's own unit and may read differently from the
                // text typed. A plain factor must look the same apart from the decimal sign.
                if (!cases[i].length) {
                    EXPECT_EQ(f->toString().toStdString(), ZanTest::localDecimals(cases[i].text).toStdString());
                }
            }
            EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
        }
    }
}

namespace {

// The constants of a formula, left to right.
void collectConstants(const ElementEquation* node, std::vector<double>& out)
{
    // Left child, then the node, then the right child, which yields the constants in the order
    // they were typed. A null child ends the descent. The list is added to and never cleared, so a
    // caller can gather the constants of many formulas in one go.
    if (!node)
        return;
    collectConstants(node->left(), out);
    if (node->contents() == ContentNumber)
        out.push_back(node->value());
    collectConstants(node->right(), out);
}

// How many of `read` differ from `wanted` in any bit, with the first such.
std::string bitDifferences(const std::vector<double>& wanted, const std::vector<double>& read)
{
    // Lists of different length are reported at once; the loop below indexes both by the same i
    // and would run past the shorter one.
    if (read.size() != wanted.size())
        return "read " + std::to_string(read.size()) + " constants of " + std::to_string(wanted.size());
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Compares the bytes and not the values, which tells 0.0 from -0.0 where == would not.
        if (std::memcmp(&wanted[i], &read[i], sizeof(double)) == 0)
            continue;
        // Only the first difference is spelled out, to keep the report short with thousands of
        // constants. Seventeen significant digits are enough to tell any two doubles apart.
        if (differing++ == 0)
            first = QString::number(wanted[i], 'g', 17).toStdString() + " read as "
                + QString::number(read[i], 'g', 17).toStdString();
    }
    // Empty when the lists agree, which is what the callers compare with.
    return differing ? std::to_string(differing) + " differ, first " + first : std::string();
}

} // namespace

// Constants as a program writes them, in their shortest form over twelve
// decades, typed in the user's locale: each reads as exactly that double,
// the text shown reads back to it, and the set's JSON keeps it bit for bit.
TEST(FramesJsonRoundTrip, RandomConstantsReadShowAndStoreBitForBit)
{
    const int kConstants = 20000;
    const int kPerFormula = 100;
    // The fixed seed gives the same constants on every run, so a failure can be repeated.
    QRandomGenerator rng(20261227);
    std::vector<double> constants;
    std::vector<QByteArray> shortest;
    for (int i = 0; i < kConstants; ++i) {
        // A factor from 1 up to 10 times a power of ten. bounded(12) yields 0 to 11, and less 6
        // that makes exponents from -6 to 5, so the constants run from a millionth to about a
        // million.
        const double d = (1.0 + 9.0 * rng.generateDouble()) * std::pow(10.0, int(rng.bounded(12)) - 6);
        char text[32];
        // to_chars without a precision writes the shortest text that reads back to the same
        // double. It picks exponent form where that is shorter, as 1e-05 is against 0.00001, so
        // such forms are typed as well. It adds no terminating null, which is why the length is
        // taken from r.ptr.
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, d);
        constants.push_back(d);
        shortest.emplace_back(text, int(r.ptr - text));
    }
    for (const char* localeName : {"C", "de_DE"}) {
        SCOPED_TRACE(localeName);
        const ZanTest::DefaultLocale locale(localeName);
        // Lengths are stored in centimetres. With this as the user's unit no conversion can alter
        // the constants in the sums, and they can be compared with the numbers typed.
        const FramesTest::UserUnit unit(LengthUnit::centimeter);
        DisplayRecorder shown;
        TestDocument doc;
        *doc.set()->newMeasurementChart(QStringLiteral("Chest"))->getMeasureBySizes() = FramesTest::sizes({90.0}, 0);
        std::vector<double> parsed, reparsed;
        // Two hundred formulas of a hundred constants each, taken in order. The formula beginning
        // at constant 0 is a sum, the one beginning at 100 a product, and so on in turn.
        for (int first = 0; first < kConstants; first += kPerFormula) {
            // Sums make the constants lengths, products plain factors.
            const QString op = (first / kPerFormula) % 2 ? QStringLiteral(" * ") : QStringLiteral(" + ");
            QString text = QStringLiteral("Measure(Chest)");
            for (int i = first; i < first + kPerFormula; ++i)
                text += op + ZanTest::localDecimals(shortest[i].constData());
            TreeEquations* tree = FramesTest::formula(text, doc.set());
            ASSERT_NE(tree, nullptr);
            // The constants are gathered across the formulas in the order typed, so entry i of the
            // result belongs to constants[i].
            collectConstants(tree->root(), parsed);
            // Parses the text the user would see, which shows that displaying a formula loses
            // nothing. This second tree is freed with the loop pass, while the first is handed to
            // a segment below.
            std::unique_ptr<TreeEquations> again(FramesTest::formula(tree->toString(), doc.set()));
            ASSERT_NE(again, nullptr);
            collectConstants(again->root(), reparsed);
            // first differs from formula to formula, giving the names S0, S100, S200 and so on.
            // newSegment would refuse a name twice and return null.
            doc.set()->newSegment(QStringLiteral("S%1").arg(first))->setFormulaMeasurement(tree);
        }
        EXPECT_EQ(bitDifferences(constants, parsed), "") << "typed";
        EXPECT_EQ(bitDifferences(constants, reparsed), "") << "shown and typed again";

        TestDocument other;
        readInto(other, textOf(doc.manager()->toJson()));
        ASSERT_EQ(other.manager()->frameSets().size(), 1);
        std::vector<double> stored;
        // Relies on the segments being read in the order they were written; otherwise the
        // constants would be paired wrongly.
        for (FrameSegment* segment : other.manager()->frameSets().at(0)->segments()) {
            ASSERT_NE(segment->measurementFormula(), nullptr);
            collectConstants(segment->measurementFormula()->root(), stored);
        }
        EXPECT_EQ(bitDifferences(constants, stored), "") << "stored and read";
        EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
    }
}

// Constants typed near and beyond the range in each unit: the file holds no
// "inf" or "nan", and every formula written reads back with its value.
TEST(FramesJsonRoundTrip, NoFormulaWrittenHoldsANonFiniteNumber)
{
    // The largest double is about 1.8e308. A length of 1e308 fits in centimetres, but typed in
    // inches it would be 2.54e308 centimetres and overflow, while 1e999 is out of range before any
    // conversion. The division has a plain number, which no unit changes.
    const char* const texts[] = {"Measure(Chest) + 1e308",   "Measure(Chest) - 1e308", "Measure(Chest) + 1.7e308",
                                 "Measure(Chest) - 1e999",   "Measure(Chest) + 1e307", "Measure(Chest) - 7e306",
                                 "Measure(Chest) / 1.7e308"};
    DisplayRecorder shown;
    TestDocument doc;
    *doc.set()->newMeasurementChart(QStringLiteral("Chest"))->getMeasureBySizes() = FramesTest::sizes({90.0}, 0);
    std::vector<double> built;
    for (const LengthUnit* unit : {&LengthUnit::centimeter, &LengthUnit::millimeter, &LengthUnit::inch}) {
        const FramesTest::UserUnit typedIn(*unit);
        for (const char* text : texts) {
            // Null means the text was refused, which is acceptable here and leaves nothing to
            // store. The test is concerned with the formulas that were accepted.
            TreeEquations* tree = TreeEquations::parse(QString::fromUtf8(text), doc.set(), true);
            if (!tree)
                continue;
            // The name takes the number of values gathered so far, so S0, S1 and so on run in step
            // with the indexes of built, across the three units.
            doc.set()->newSegment(QStringLiteral("S%1").arg(built.size()))->setFormulaMeasurement(tree);
            built.push_back(tree->evaluate(0));
        }
    }
    // Had every text been refused, the checks below would pass without testing anything.
    ASSERT_FALSE(built.empty());
    const QString written = QString::fromUtf8(textOf(doc.manager()->toJson()));
    // The word boundaries keep a longer word that merely contains "inf" from matching.
    EXPECT_FALSE(written.contains(QRegularExpression(QStringLiteral("\\b(inf|nan)\\b"),
                                                     QRegularExpression::CaseInsensitiveOption)))
        << written.toStdString();

    TestDocument other;
    readInto(other, written.toUtf8());
    ASSERT_EQ(other.manager()->frameSets().size(), 1);
    const QListEx<FrameSegment*>& read = other.manager()->frameSets().at(0)->segments();
    // A formula that was written but could not be read again would still leave its segment, so the
    // count guards the pairing and the null check in the loop guards the formula.
    ASSERT_EQ(read.size(), int(built.size()));
    for (int i = 0; i < read.size(); ++i) {
        TreeEquations* f = read.at(i)->measurementFormula();
        ASSERT_NE(f, nullptr) << read.at(i)->name().toStdString();
        EXPECT_EQ(f->evaluate(0), built[i]) << formulaText(f);
    }
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
}

namespace {

// The manager of `doc` written and read into a document of its own.
std::unique_ptr<TestDocument> writtenAndRead(const TestDocument& doc)
{
    // The source document stays as it is, and the copy is built from its text alone. Elements of
    // the copy may be used only while the returned pointer is kept.
    auto other = std::make_unique<TestDocument>();
    readInto(*other, textOf(doc.manager()->toJson()));
    return other;
}

// Makes a chart with a value for one size, which is what evaluate(0) then reads.
FrameMeasurementChart* chart(FrameSet* set, const QString& name, double measure)
{
    FrameMeasurementChart* c = set->newMeasurementChart(name);
    c->getMeasureBySizes()->values = QListEx<double>{measure};
    return c;
}

} // namespace

// A name is found by a formula even when typed in other case or with spaces inside, and the
// formula still finds the chart after a round trip. The cases are names where folding the case
// changes the length of the text or a character has several forms.
TEST(FramesJsonRoundTrip, NamesInAnyScriptAreFoundByFormulasAndKept)
{
    struct Case
    {
        const char* name;
        const char* typed;
    } cases[] = {
        {"İzmir", "İzmir"},      // lower-cases to one character more
        {"Iğdır", "Iğdır"},      // dotless i
        {"Straße", "STRAßE"},    // sharp s
        {"Μέσης", "ΜΈΣΗΣ"},      // final sigma against capital sigma
        {"腰围", "腰围"},
        {"𠀋腰", " 𠀋 腰 "},     // beyond the first plane, spaces inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRecorder shown;
        TestDocument doc;
        const QString name = QString::fromUtf8(c.name);
        FrameMeasurementChart* named = chart(doc.set(), name, 10.0);
        // K is named after the tested name in the formula. If folding that name shifted the
        // positions in the text behind it, K would no longer be found.
        FrameMeasurementChart* after = chart(doc.set(), QStringLiteral("K"), 1.0);
        FrameSegment* target = doc.set()->newSegment(QStringLiteral("Target"));
        target->setFormulaMeasurement(FramesTest::formula(
            QStringLiteral("Measure(%1) * 2 + Measure(K)").arg(QString::fromUtf8(c.typed)), doc.set()));
        ASSERT_NE(target->measurementFormula(), nullptr);
        QListEx<BaseFrame*> found;
        target->measurementFormula()->addReferencesInList(found);
        EXPECT_EQ(found, (QListEx<BaseFrame*>{named, after}));
        // The formula shows the chart's own spelling and not the one typed: "STRAßE" comes out as
        // "Straße".
        EXPECT_TRUE(target->measurementFormula()->toString().startsWith(QStringLiteral("Measure(%1) * ").arg(name)));

        auto read = writtenAndRead(doc);
        FrameSet* set = read->manager()->frameSets().value(0);
        ASSERT_NE(set, nullptr);
        TreeEquations* formula = set->findFrameSegmentAccordingName(QStringLiteral("Target"))
                                     ->measurementFormula();
        ASSERT_NE(formula, nullptr);
        found.clear();
        formula->addReferencesInList(found);
        // The expected charts are looked up in the set that was read, since the pointers of the
        // source document would prove nothing about it.
        EXPECT_EQ(found, (QListEx<BaseFrame*>{set->findFrameMeasurementChartAccordingName(name),
                                              set->findFrameMeasurementChartAccordingName(QStringLiteral("K"))}));
        // The charts hold 10 and 1, so the formula gives 10 * 2 + 1 = 21.
        EXPECT_EQ(formula->evaluate(0), 21.0);
        EXPECT_EQ(formula->toString(), target->measurementFormula()->toString());
        EXPECT_TRUE(shown.errors.isEmpty());
    }
}

// A formula may name an element that does not exist yet. It is kept with the name as typed,
// survives writing and reading, and is bound by a later reading once the element is there.
TEST(FramesJsonRoundTrip, AFormulaNamingAnUnknownElementKeepsTheNameAndResolvesOnceItExists)
{
    TestDocument doc;
    chart(doc.set(), QStringLiteral("K"), 1.0);
    FrameSegment* target = doc.set()->newSegment(QStringLiteral("Target"));
    target->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(Later) + Measure(K)"), doc.set()));
    ASSERT_NE(target->measurementFormula(), nullptr);

    // Written and read twice without the element: the name stays.
    auto once = writtenAndRead(doc);
    // The second pass starts from what the first one read, so an unresolved name has to survive
    // being written again and not just being read.
    auto twice = writtenAndRead(*once);
    FrameSet* set = twice->manager()->frameSets().value(0);
    ASSERT_NE(set, nullptr);
    TreeEquations* kept = set->findFrameSegmentAccordingName(QStringLiteral("Target"))->measurementFormula();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->toString(), QStringLiteral("Measure(Later) + Measure(K)"));

    // Once an element of that name exists, the next reading finds it.
    FrameMeasurementChart* later = chart(set, QStringLiteral("later"), 4.0);
    // Adding the chart is followed by a full round trip, since it is the reading that looks names
    // up.
    auto resolved = writtenAndRead(*twice);
    set = resolved->manager()->frameSets().value(0);
    TreeEquations* formula = set->findFrameSegmentAccordingName(QStringLiteral("Target"))->measurementFormula();
    ASSERT_NE(formula, nullptr);
    QListEx<BaseFrame*> found;
    formula->addReferencesInList(found);
    EXPECT_EQ(found.size(), 2);
    EXPECT_EQ(found.value(0), set->findFrameMeasurementChartAccordingName(later->name()));
    // later holds 4 and K holds 1. The text below now takes the element's spelling, "later", in
    // place of the name typed.
    EXPECT_EQ(formula->evaluate(0), 5.0);
    EXPECT_EQ(formula->toString(), QStringLiteral("Measure(later) + Measure(K)"));
}

// A member missing from the text takes what converting an absent value gives, which is 0, 0.0 or
// false, whatever a newly built element would start with. The text leaves out most members and
// puts unusable values into others.
TEST(FramesJsonReading, MissingMembersTakeTheConversionsDefaultsNotTheConstructors)
{
    ReadResult r("{frames:[{set_name:\"S\",centers:[{name:\"C\",},],"
                 "frames:[{name:\"F\",center_name:\"C\",measure:{index_medium:2.5,measures:[1,\"x\",3,],},},],"
                 "links:[{name:\"L\",type:7,},{name:\"M\",type:1.5,},],"
                 "segments:[{name:\"S1\",measure:{index_medium:2,measures:[1,2,3,],},},],"
                 "specs:[{name:\"P\",measure:{index_medium:5,measures:[1,2,],},},],"
                 "measurementCharts:[{name:\"K\",measure:{index_medium:-1,measures:[4,],},},{name:\"K2\",},],},],}");
    FrameSet* set = r.read(0);
    ASSERT_NE(set, nullptr);
    FrameFrame* frame = set->frames().at(0);
    EXPECT_EQ(set->centers().at(0)->characteristic(), 0);
    EXPECT_DOUBLE_EQ(frame->ratio(), 0.0);
    EXPECT_DOUBLE_EQ(frame->percentageMeasureRating(), 0.0);
    EXPECT_EQ(frame->measureType(), 0);
    EXPECT_FALSE(frame->perimeterMeasurement());
    // No "link_name" means no link. It is not an error, unlike a name that matches no link.
    EXPECT_EQ(frame->link(), nullptr);
    EXPECT_EQ(set->segments().at(0)->displace(), 0);
    EXPECT_DOUBLE_EQ(set->segments().at(0)->influenceAreaPercent(), 0.0);

    // An index_medium counts only if it is a whole number inside its list. The values 2.5, 5 with
    // two measures, and -1 all become 0, whereas 2 with three measures stays. A text among the
    // measures turns into 0.0 and keeps its place, so the sizes behind it do not shift.
    struct Case
    {
        const char* what;
        ValuesAccordingSizes* values;
        QListEx<double> expected;
        short medium;
    } cases[] = {
        {"2.5 reads as 0, a text as 0.0", frame->getMeasureBySizes(), {1.0, 0.0, 3.0}, 0},
        {"levels absent stay empty", frame->getLevelBySizes(), {}, 0},
        {"index within the list", set->segments().at(0)->getMeasureBySizes(), {1.0, 2.0, 3.0}, 2},
        {"index past the list reads as 0", set->specs().at(0)->getMeasureBySizes(), {1.0, 2.0}, 0},
        {"negative index reads as 0", set->measurementCharts().at(0)->getMeasureBySizes(), {4.0}, 0},
        {"no measure object", set->measurementCharts().at(1)->getMeasureBySizes(), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.values->values, c.expected);
        EXPECT_EQ(c.values->indexMedium, c.medium);
    }
    // A distribution the model does not know, or a fraction, reads as 0.
    EXPECT_EQ(set->links().at(0)->type(), 0);
    EXPECT_EQ(set->links().at(1)->type(), 0);
}

// The file holds one index_medium for measures and levels together, and the reading gives it to
// both lists.
TEST(FramesJsonReading, BothListsTakeTheOneMediumIndex)
{
    ReadResult r("{frames:[{centers:[{name:\"C\",},],frames:[{name:\"F\",center_name:\"C\","
                 "measure:{index_medium:2,measures:[1,2,3,],levels:[4,5,6,],},},],},],}");
    FrameFrame* frame = r.read(0)->frames().at(0);
    EXPECT_EQ(frame->getMeasureBySizes()->indexMedium, 2);
    EXPECT_EQ(frame->getLevelBySizes()->indexMedium, 2);
    EXPECT_EQ(frame->getLevelBySizes()->values, (QListEx<double>{4.0, 5.0, 6.0}));
    // The text has no "set_name", and the set is kept with an empty name.
    EXPECT_EQ(r.read(0)->name(), QString());
}

// A frame must name an existing centre, and its link, if it names one, must exist as a link. A
// breach drops the whole set, including frames that were fine, such as F in the last two rows, but
// leaves the sets before and after it alone.
TEST(FramesJsonReading, AFaultySetCostsOnlyItself)
{
    const char* good = "{set_name:\"A\",centers:[{name:\"C\",},],links:[{name:\"L\",},],"
                       "frames:[{name:\"F\",center_name:\"C\",link_name:\"L\",},],}";
    struct Case
    {
        const char* what;
        const char* bad;
    } cases[] = {
        {"frame naming a missing centre", "{set_name:\"B\",frames:[{name:\"F\",center_name:\"X\",},],}"},
        {"frame without centre name", "{set_name:\"B\",centers:[{name:\"C\",},],frames:[{name:\"F\",},],}"},
        {"centre name naming a link", "{set_name:\"B\",links:[{name:\"C\",},],frames:[{name:\"F\",center_name:\"C\",},],}"},
        {"link name naming a centre",
         "{set_name:\"B\",centers:[{name:\"C\",},{name:\"D\",},],"
         "frames:[{name:\"F\",center_name:\"C\",},{name:\"G\",center_name:\"C\",link_name:\"D\",},],}"},
        {"link name naming nothing",
         "{set_name:\"B\",centers:[{name:\"C\",},],links:[{name:\"L\",},],"
         "frames:[{name:\"F\",center_name:\"C\",link_name:\"L\",},{name:\"G\",center_name:\"C\",link_name:\"Q\",},],}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayRecorder shown;
        // The faulty set stands between two good ones, so the result shows both that what was read
        // earlier stays and that the reading goes on afterwards.
        const QByteArray text = QByteArray("{frames:[") + good + "," + c.bad + ",{set_name:\"C\",},],}";
        ReadResult r(text);
        EXPECT_EQ(r.names(), (QStringList{"Earlier", "A", "C"}));
        // The set in front of the faulty one is not just present but fully joined up.
        EXPECT_EQ(r.read(0)->frames().at(0)->link(), r.read(0)->links().at(0));
        EXPECT_TRUE(shown.errors.isEmpty());
    }
}

TEST(FramesJsonReading, NotAnArrayOrNotAnObjectReadsAsNothing)
{
    // An object where the array of sets belongs reads as no sets at all, and the set held before
    // stays.
    ReadResult none("{frames:{},}");
    EXPECT_EQ(none.names(), QStringList{"Earlier"});
    ReadResult odd("{frames:[3,{set_name:7,centers:\"x\",frames:[\"y\",],},],}");
    // An entry that is no object is an empty set; a frame that is no object
    // has no centre and fails its set.
    EXPECT_EQ(odd.names(), (QStringList{"Earlier", ""}));
}

// A frame marked level_zero takes the place even when it comes second, as in "false,true". With no
// mark the first frame read keeps it, so a centre with frames has a level zero in each of these
// rows.
TEST(FramesJsonReading, LevelZeroIsTheMarkedFrameElseTheFirstRead)
{
    struct Case
    {
        const char* flags;
        int levelZero;
    } cases[] = {{"false,true", 1}, {"false,false", 0}, {"true,false", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const QStringList flags = QString(c.flags).split(',');
        const QByteArray text = QString("{frames:[{centers:[{name:\"C\",},],frames:["
                                        "{name:\"F\",center_name:\"C\",level_zero:%1,},"
                                        "{name:\"G\",center_name:\"C\",level_zero:%2,},],},],}")
                                    .arg(flags.at(0), flags.at(1))
                                    .toUtf8();
        ReadResult r(text);
        FrameSet* set = r.read(0);
        EXPECT_EQ(set->centers().at(0)->levelZero(), set->frames().at(c.levelZero));
    }
}

// An entry finds its element by name. Its two texts stand on their own: "3 +" does not parse and
// is dropped, yet the level "4" of the same entry is kept. An entry for an unknown name, or for a
// kind that has no formula, is passed over without harm to the next one.
TEST(FramesJsonReading, FormulaEntriesGoToTheirElements)
{
    DisplayRecorder shown;
    // Shared by all rows. The chart K has to be there for the formulas that measure it, and the
    // frame Only has a name that no other element bears.
    const char* lists = "centers:[{name:\"C\",},],links:[{name:\"L\",},],"
                        "frames:[{name:\"F\",center_name:\"C\",},{name:\"Only\",center_name:\"C\",},],"
                        "measurementCharts:[{name:\"K\",},],";
    // The text of the entries, the element to look at afterwards, and the two formulas expected on
    // it. An empty text in the file counts as no formula.
    struct Case
    {
        const char* what;
        const char* entries;
        const char* element;
        const char* measure;
        const char* level;
    } cases[] = {
        {"own name of a frame that no other kind bears", "{name:\"Only\",formular_measure:\"Measure(K) * 2\",}",
         "C:Only", "Measure(K) * 2", "(none)"},
        {"empty level, set measure", "{name:\"L\",formular_level:\"\",formular_measure:\"3\",}", "L", "3", "(none)"},
        {"measure for a centre changes nothing", "{name:\"C\",formular_measure:\"3\",}", "C", "(none)", "(none)"},
        {"a text that does not parse", "{name:\"F\",formular_measure:\"3 +\",formular_level:\"4\",}", "C:F", "(none)",
         "4"},
        {"an unknown name is skipped", "{name:\"Q\",formular_measure:\"3\",},{name:\"F\",formular_level:\"1\",}",
         "C:F", "(none)", "1"},
        {"a bare name could not be written back", "{name:\"F\",formular_measure:\"K / 4\",formular_level:\"2\",}",
         "C:F", "(none)", "2"},
        {"a name that is no string", "{name:5,formular_measure:\"3\",}", "C:F", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray text = QByteArray("{frames:[{") + lists + "formulars:[" + c.entries + ",],},],}";
        ReadResult r(text);
        // Frames are asked for by their qualified name, such as "C:F", while the entries in the
        // text carry the bare one.
        BaseFrame* element = r.read(0)->foundElementAccordingName(c.element, true);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(formulaText(element->measurementFormula()), std::string(c.measure));
        EXPECT_EQ(formulaText(element->formulaLevel()), std::string(c.level));
    }
    // One recorder spans all the rows: texts that are dropped on reading are dropped without a
    // message.
    EXPECT_TRUE(shown.errors.isEmpty());
}

// Regression: the set's lookup gave both frames' formulas to the first
// frame of the name, and a segment's formula to the link of its name.
TEST(FramesJsonReading, SameNamedElementsKeepTheirOwnFormulas)
{
    // Two rows per file, one for each of the elements that share a name. Checking both shows that
    // neither took the formula of the other.
    struct Case
    {
        const char* file;
        const char* list;
        int index;
        const char* measure;
        const char* level;
    } cases[] = {
        {"json/formulas_same_named_frames.json", "frames", 0, "Measure(Chest) * 2", "1"},
        {"json/formulas_same_named_frames.json", "frames", 1, "Measure(Chest) * 3", "2"},
        {"json/formulas_segment_and_link_same_name.json", "segments", 0, "Measure(Chest) / 4", "(none)"},
        {"json/formulas_segment_and_link_same_name.json", "links", 0, "Measure(Chest) / 2", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.list);
        DisplayRecorder shown;
        const QByteArray text = fixture(c.file);
        ReadResult r(text);
        FrameSet* set = r.read(0);
        ASSERT_NE(set, nullptr);
        BaseFrame* element = nullptr;
        // The element is taken by list and position. A lookup by name would return the same one
        // for both rows and hide the mix-up tested here.
        if (QByteArray(c.list) == "frames")
            element = set->frames().value(c.index);
        else if (QByteArray(c.list) == "segments")
            element = set->segments().value(c.index);
        else
            element = set->links().value(c.index);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(formulaText(element->measurementFormula()), std::string(c.measure));
        EXPECT_EQ(formulaText(element->formulaLevel()), std::string(c.level));
        // The written form is the one read.
        EXPECT_EQ(textOf(set->toJson()), textOf(objectOf(text).value("frames").toArray().at(0).toObject()));
        EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('\n').toStdString();
    }
}

// Runs each file of the folder through the reader. What comes out is left open, but nothing may be
// thrown and the set held before must stay in first place.
TEST(FramesJsonReading, MalformedDocumentsFailCleanly)
{
    const QDir dir(ZanTest::dataFile("json/malformed"));
    const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
    // Without this a missing or empty folder would let the test pass with no file read.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        DisplayRecorder shown;
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        XJsonParseError error;
        // A parse error is no failure here. Whatever object the document yields is given to the
        // manager, so both broken JSON and valid JSON of the wrong shape are covered.
        const XJsonDocument doc = XJsonDocument::fromJson(file.readAll(), &error);
        GestFrames manager;
        FrameSet* earlier = new FrameSet(QStringLiteral("Earlier"), &manager);
        manager.addFrameSet(earlier, -1);
        EXPECT_NO_THROW(manager.fromJson(doc.object(), false));
        ASSERT_FALSE(manager.frameSets().isEmpty());
        EXPECT_EQ(manager.frameSets().at(0), earlier);
        // Whatever was kept writes and reads again.
        GestFrames again;
        EXPECT_NO_THROW(again.fromJson(manager.toJson(), false));
        // What was salvaged has to be stable: written, read and written again it gives the same
        // text.
        EXPECT_EQ(textOf(again.toJson()), textOf(manager.toJson()));
    }
}
