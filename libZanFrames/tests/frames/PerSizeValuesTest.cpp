/*
 * Changes lists that hold one value per size and checks both the values and the index of the
 * medium size, which must keep naming the same size. A table drives the growing, shrinking and
 * fitting of a list; the other tests cover comparison with a tolerance and access to one size
 * through a chart.
 */
#include "support/FramesWorld.h"

#include "Frames/BaseFrame.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/ValuesAccordingSizes.h"

#include "ZanErrors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZanSystem;
using FramesTest::sizes;

struct ResizeCase
{
    const char* what;
    QListEx<double> values;
    short medium;
    std::function<void(ValuesAccordingSizes&)> change;
    QListEx<double> expected;
    short expectedMedium;
};

TEST(PerSizeValues, GrowShrinkAndFitKeepTheGrading)
{
    // New sizes continue the last step at that end: 10, 12 goes down to 8 and 6, and 12, 15 goes
    // up to 18 and 21. If the medium is itself the end, its value is repeated. Fitting to 2 small
    // and 1 large sizes gives 2 + 1 + 1 values with the medium at index 2.
    const ResizeCase cases[] = {
        {"small sizes continue the line", {10, 12, 15}, 1, [](ValuesAccordingSizes& v) { v.addSmallSizes(2); },
         {6, 8, 10, 12, 15}, 3},
        {"small sizes repeat the medium", {12, 15}, 0, [](ValuesAccordingSizes& v) { v.addSmallSizes(2); },
         {12, 12, 12, 15}, 2},
        {"large sizes continue the line", {10, 12, 15}, 1, [](ValuesAccordingSizes& v) { v.addLargeSizes(2); },
         {10, 12, 15, 18, 21}, 1},
        {"large sizes repeat the medium", {10, 12}, 1, [](ValuesAccordingSizes& v) { v.addLargeSizes(2); },
         {10, 12, 12, 12}, 1},
        {"removing small sizes", {8, 10, 12, 14}, 2, [](ValuesAccordingSizes& v) { v.removeSmallSizes(1); },
         {10, 12, 14}, 1},
        {"removing large sizes", {8, 10, 12, 14}, 2, [](ValuesAccordingSizes& v) { v.removeLargeSizes(1); },
         {8, 10, 12}, 2},
        {"fitting an empty list", {}, 0, [](ValuesAccordingSizes& v) { adjustValuesAccordingSizeToNest(&v, 2, 1); },
         {0, 0, 0, 0}, 2},
        {"fitting to a narrower nest", {8, 10, 12, 14, 16}, 2,
         [](ValuesAccordingSizes& v) { adjustValuesAccordingSizeToNest(&v, 1, 1); }, {10, 12, 14}, 1},
        {"fitting to a wider nest", {10, 12}, 0,
         [](ValuesAccordingSizes& v) { adjustValuesAccordingSizeToNest(&v, 1, 2); }, {10, 10, 12, 14}, 1},
        {"a medium outside the list is never indexed", {10, 12}, 7,
         [](ValuesAccordingSizes& v) { adjustValuesAccordingSizeToNest(&v, 0, 0); }, {12}, 0},
        {"applying another medium", {8, 10, 13}, 1,
         [](ValuesAccordingSizes& v) {
             // Only the medium of the other list counts: 11 against 10 shifts all three values by
             // 1, and the 5 is ignored.
             ValuesAccordingSizes other = sizes({5, 11}, 1);
             v.applyMedium(&other);
         },
         {9, 11, 14}, 1},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ValuesAccordingSizes v = sizes(c.values, c.medium);
        c.change(v);
        EXPECT_EQ(v.values, c.expected);
        EXPECT_EQ(v.indexMedium, c.expectedMedium);
    }
    EXPECT_THROW(adjustValuesAccordingSizeToNest(nullptr, 1, 1), AssertionError);
}

TEST(PerSizeValues, EqualValuesComparesAThirdOfEachDifference)
{
    struct Case
    {
        QListEx<double> a, b;
        bool equal;
    } cases[] = {
        {{10.0}, {10.00002}, true}, {{10.0}, {10.0001}, false}, {{}, {}, true},
        {{1, 2}, {1}, false},       {{1, 2}, {1, 2.00002}, true},
    };
    for (Case& c : cases) {
        ValuesAccordingSizes a = sizes(c.a, 0), b = sizes(c.b, 0);
        EXPECT_EQ(a.equalValues(&b), c.equal);
    }
}

// Index -1 reads the medium size, and an index past the end reads 0.
TEST(PerSizeValues, ReadsAndWritesOfOneSize)
{
    FramesTest::TestDocument doc;
    FrameMeasurementChart* chart = doc.set()->newMeasurementChart(QStringLiteral("c"));
    EXPECT_EQ(chart->getMeasures(-1), 0.0);
    EXPECT_EQ(chart->getLevel(0), 0.0);
    *chart->getMeasureBySizes() = sizes({4, 5, 6}, 1);
    EXPECT_EQ(chart->getMeasures(-1), 5.0);
    EXPECT_EQ(chart->getMeasures(2), 6.0);
    EXPECT_EQ(chart->getMeasures(3), 0.0);
    chart->setMeasures(0, 1.0);
    // Unlike a read, a write at -1 does not reach the medium: it is ignored, as is one past the
    // end.
    chart->setMeasures(-1, 9.0);
    chart->setMeasures(3, 9.0);
    EXPECT_EQ(chart->getMeasureBySizes()->values, (QListEx<double>{1, 5, 6}));
}
