/*
 * Edits links, frames, segments, charts and specs and checks how each kind takes new values. A
 * change to a link is shared among its frames, either as measures by distribution type or as one
 * level difference. An element with a control passes the request on and depends on the control's
 * answer, while one without a control stores the values directly. The recording controls keep the
 * requests they get and return a preset answer, so the tests can count who was asked and with
 * what.
 */
#include "support/FramesWorld.h"
#include "support/RecordingControls.h"

#include "Frames/CDbFrameModifyMeasure.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/TreeEquations.h"

#include "ZanErrors.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::sizes;
using FramesTest::DisplayRecorder;
using FramesTest::RecordingFrameControl;
using FramesTest::TestDocument;

namespace {

// Compared word for word with the displayed error, so it has to match the library's message
// exactly.
const QString kLevelRefused = QStringLiteral("Cannot apply levels: a frame would move past a neighboring frame.");

// A link of two frames measuring 10 and 30, each in its own centre.
struct TwoFrameLink
{
    // Separate centres let a test change the characteristic of one frame's centre without touching
    // the other's share. The frames measure 40 together, which is the old link measure used below.
    explicit TwoFrameLink(TestDocument& doc)
    {
        FrameSet* set = doc.set();
        first = set->newFrame(QStringLiteral("F"), set->newCenter(QStringLiteral("A")));
        second = set->newFrame(QStringLiteral("G"), set->newCenter(QStringLiteral("B")));
        *first->getMeasureBySizes() = sizes({10.0}, 0);
        *second->getMeasureBySizes() = sizes({30.0}, 0);
        link = set->newLink(QStringLiteral("L"));
        link->linkFrame(first);
        link->linkFrame(second);
    }
    // These point into the document's set, so use them only while the TestDocument passed in is
    // alive.
    FrameFrame* first;
    FrameFrame* second;
    FrameLink* link;
};

} // namespace

// The link grows from 40 to 50. Proportional multiplies by 50/40, so 10 becomes 12.5 and 30
// becomes 37.5. Equal adds 5 to each. A centre of characteristic 3 counts twice, so the 10 splits
// into 10/3 and 20/3. Fixed follows the ratios: 1 to 4 gives 2 and 8, and with both ratios zero
// nothing is shared out.
TEST(MeasureDistribution, SharesALinksChangeByItsType)
{
    struct Case
    {
        const char* what;
        int type;
        int secondCharacteristic;
        double firstRatio, secondRatio;
        double first, second;
    } cases[] = {
        {"proportional", FrameLink::DistributionProportional, 1, 1, 1, 12.5, 37.5},
        {"equal", FrameLink::DistributionEqual, 1, 1, 1, 15.0, 35.0},
        {"equal, double share", FrameLink::DistributionEqual, 3, 1, 1, 10.0 + 10.0 / 3, 30.0 + 20.0 / 3},
        {"fixed", FrameLink::DistributionFixed, 1, 1, 4, 12.0, 38.0},
        {"fixed without ratios", FrameLink::DistributionFixed, 1, 0, 0, 10.0, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc;
        TwoFrameLink l(doc);
        l.link->setType(c.type);
        l.second->center()->setCharacteristic(c.secondCharacteristic);
        l.first->setRatio(c.firstRatio);
        l.second->setRatio(c.secondRatio);
        // The new link measure comes first, then the old one; swapping them would turn the growth
        // into a reduction.
        CDbFrameModifyMeasure share(*l.link, sizes({50.0}, 0), sizes({40.0}, 0), ModifyMedium);
        // Works on copies, since calculateNewMeasure writes its result into the list it is given.
        ValuesAccordingSizes a = *l.first->getMeasureBySizes(), b = *l.second->getMeasureBySizes();
        share.calculateNewMeasure(*l.first, &a);
        share.calculateNewMeasure(*l.second, &b);
        EXPECT_DOUBLE_EQ(a.values.at(0), c.first);
        EXPECT_DOUBLE_EQ(b.values.at(0), c.second);
    }
}

// Factors are taken size by size: 50/40 turns 10 into 12.5, and 22/44 turns 11 into 5.5. The first
// size has an old link measure of 0, and its result is 0 instead of a division by zero.
TEST(MeasureDistribution, EverySizeAndTheRefusals)
{
    TestDocument doc;
    TwoFrameLink l(doc);
    *l.first->getMeasureBySizes() = sizes({9.0, 10.0, 11.0}, 1);
    CDbFrameModifyMeasure share(*l.link, sizes({18.0, 50.0, 22.0}, 1), sizes({0.0, 40.0, 44.0}, 1), ModifyAllSizes);
    ValuesAccordingSizes a = *l.first->getMeasureBySizes();
    share.calculateNewMeasure(*l.first, &a);
    // No factor from an old measure of zero.
    EXPECT_EQ(a.values, (QListEx<double>{0.0, 12.5, 5.5}));
    EXPECT_THROW(share.calculateNewMeasure(*l.first, nullptr), AssertionError);
    // An unsupported mode or link type is refused as soon as the object is built, before any frame
    // is calculated.
    EXPECT_THROW(CDbFrameModifyMeasure(*l.link, a, a, ModifyShiftedAll), FatalError);
    l.link->setType(3);
    EXPECT_THROW(CDbFrameModifyMeasure(*l.link, a, a, ModifyMedium), FatalError);
}

// Building the distribution throws for such a type, but an edit through the link has to answer
// false and leave the controls unasked.
TEST(FrameLinks, ABadTypeRefusesTheEditInsteadOfThrowing)
{
    TestDocument doc;
    TwoFrameLink l(doc);
    auto* c1 = new RecordingFrameControl(l.first, doc.skeleton());
    new RecordingFrameControl(l.second, doc.skeleton());
    // Called once both frames have their controls, so that the link can count as defined in the
    // document.
    l.link->relinkingFrames();
    *l.link->getMeasureBySizes() = sizes({40.0}, 0);
    l.link->setType(7);
    const double measure = 50.0;
    EXPECT_FALSE(l.link->applyValues(&measure, nullptr, nullptr));
    EXPECT_TRUE(c1->requests.isEmpty());
}

// What is passed on is the difference between the target and the link's own levels, size by size,
// and not the target itself.
TEST(FrameLinks, LevelChangesMoveEveryFrameByTheSameDifference)
{
    TestDocument doc(1, 1);
    TwoFrameLink l(doc);
    auto* c1 = new RecordingFrameControl(l.first, doc.skeleton());
    auto* c2 = new RecordingFrameControl(l.second, doc.skeleton());
    l.link->relinkingFrames();
    // An undefined link answers true without asking any control, as the end of this test shows, so
    // the counts below need this to hold first.
    ASSERT_TRUE(l.link->isDefinedInDocument());
    *l.first->getLevelBySizes() = sizes({3, 4, 5}, 1);
    *l.second->getLevelBySizes() = sizes({5, 6, 7}, 1);
    *l.link->getLevelBySizes() = sizes({4, 5, 6}, 1);
    // Against the link's 4, 5, 6 this is a difference of 1, 1, 2. The first frame goes from 3, 4,
    // 5 to 4, 5, 7 and the second from 5, 6, 7 to 6, 7, 9.
    ValuesAccordingSizes target = sizes({5, 6, 8}, 1);
    EXPECT_TRUE(l.link->leaveLevels(target, doc.gradationData(), ModifyAllSizes));
    ASSERT_EQ(c1->requests.size(), 1);
    EXPECT_EQ(c1->requests.at(0).which, ControlBase::LevelChange);
    EXPECT_EQ(c1->requests.at(0).levels.values, (QListEx<double>{4, 5, 7}));
    ASSERT_EQ(c2->requests.size(), 1);
    EXPECT_EQ(c2->requests.at(0).levels.values, (QListEx<double>{6, 7, 9}));

    // A control that cannot follow stops the frames after it.
    c1->answer = ConvergenceImpossible;
    EXPECT_FALSE(l.link->leaveLevels(target, doc.gradationData(), ModifyAllSizes));
    // Still the one request from the first call, because frames are asked in link order and the
    // first one refused.
    EXPECT_EQ(c2->requests.size(), 1);

    // Without the agree-link flags the link is undefined and passes nothing on.
    l.link->transformerLinkUndefined();
    EXPECT_TRUE(l.link->leaveLevels(target, doc.gradationData(), ModifyAllSizes));
    // One request from the first call and one from the refused call; the undefined link added
    // none.
    EXPECT_EQ(c1->requests.size(), 2);
}

// A link's measure is the sum of its frames, 10 + 30 = 40, and its level their mean, (2 + 6) / 2 =
// 4. Without frames the sum is 0 and still valid, but there is no mean, so the level evaluation
// answers false.
TEST(FrameLinks, EvaluatedFromTheirFrames)
{
    TestDocument doc;
    TwoFrameLink l(doc);
    *l.first->getLevelBySizes() = sizes({2.0}, 0);
    *l.second->getLevelBySizes() = sizes({6.0}, 0);
    double v = -1.0;
    EXPECT_TRUE(l.link->evaluateMeasurementObject(-1, v));
    EXPECT_EQ(v, 40.0);
    EXPECT_TRUE(l.link->evaluateLevelObject(-1, v));
    EXPECT_EQ(v, 4.0);
    FrameLink* lonely = doc.set()->newLink(QStringLiteral("Lonely"));
    EXPECT_TRUE(lonely->evaluateMeasurementObject(-1, v));
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(lonely->evaluateLevelObject(-1, v));
}

// The first frame made in a centre becomes its level zero, which is why Z is one before any edit.
TEST(FrameKinds, FramesWithoutControlStoreWhatTheyAreGiven)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    FrameCenter* center = set->newCenter(QStringLiteral("C"));
    FrameFrame* zero = set->newFrame(QStringLiteral("Z"), center);
    FrameFrame* frame = set->newFrame(QStringLiteral("F"), center);
    EXPECT_TRUE(zero->isLevelZero());

    frame->setPerimeterMeasurement(true);
    *frame->getMeasureBySizes() = sizes({36, 38, 40, 42}, 2);
    *frame->getLevelBySizes() = sizes({1, 1, 1, 1}, 2);
    // The medium size is at index 2 and holds 40, so 41 shifts every size by 1 and keeps the
    // grading.
    const double measure = 41.0;
    EXPECT_TRUE(frame->applyValues(&measure, nullptr, nullptr));
    EXPECT_EQ(frame->getMeasureBySizes()->values, (QListEx<double>{37, 39, 41, 43}));

    // A level of (almost) zero makes the frame its centre's level zero first.
    const double level = 0.000001;
    EXPECT_TRUE(frame->applyValues(nullptr, &level, nullptr));
    EXPECT_TRUE(frame->isLevelZero());
    EXPECT_FALSE(zero->isLevelZero());
    // With nothing to apply the answer is false. The cast picks the overload for a single value,
    // as a bare null would also fit the one for a list.
    EXPECT_FALSE(frame->applyValues(static_cast<const double*>(nullptr), nullptr, nullptr));
}

// A measure within a small tolerance of zero counts as zero, here 0.000005, and one zero in a list
// refuses the whole list. A refusal leaves the stored values alone.
TEST(FrameKinds, SegmentsRefuseAZeroMeasure)
{
    TestDocument doc;
    FrameSegment* seam = doc.set()->newSegment(QStringLiteral("Seam"));
    *seam->getMeasureBySizes() = sizes({20.0, 21.0}, 0);
    const double zero = 0.000005;
    EXPECT_FALSE(seam->applyValues(&zero, nullptr, nullptr));
    const QListEx<double> withZero{20.0, 0.0};
    EXPECT_FALSE(seam->applyValues(&withZero, nullptr, nullptr));
    EXPECT_EQ(seam->getMeasureBySizes()->values, (QListEx<double>{20.0, 21.0}));
    const double measure = 25.0;
    EXPECT_TRUE(seam->applyValues(&measure, nullptr, nullptr));
    // Only the medium at index 0 changes; the other size keeps 21, unlike the frame above, where
    // all sizes shifted.
    EXPECT_EQ(seam->getMeasureBySizes()->values, (QListEx<double>{25.0, 21.0}));
}

// The edit fails and also costs the segment its formula: the set records the removal under the
// element's name, and the user is shown a message.
TEST(FrameKinds, SegmentControlThatCannotFollowDropsTheFormula)
{
    TestDocument doc(1, 1);
    // Has to exist before the edit, so that the error displayed during it is caught.
    DisplayRecorder shown;
    FrameSegment* seam = doc.set()->newSegment(QStringLiteral("Seam"));
    auto* control = new FramesTest::RecordingSegmentControl(seam, doc.skeleton());
    *seam->getMeasureBySizes() = sizes({20.0, 21.0, 22.0}, 1);
    seam->setFormulaMeasurement(FramesTest::formula(QStringLiteral("30"), doc.set()));
    control->answer = ConvergenceNoRoom;
    const double measure = 25.0;
    EXPECT_FALSE(seam->applyValues(&measure, nullptr, nullptr));
    EXPECT_EQ(seam->measurementFormula(), nullptr);
    ASSERT_EQ(doc.set()->removedFormulas().size(), 1);
    EXPECT_EQ(doc.set()->removedFormulas().at(0).get<0>(), QStringLiteral("Seam"));
    EXPECT_EQ(shown.errors,
              QStringList{QStringLiteral("Cannot apply formula for element 'Seam'. The formula has been deleted.")});
}

// A level sent to a chart refuses the whole edit, including the valid measure beside it, so 80
// stays. The flag tells the caller that the level was the reason. The same measure sent alone is
// stored.
TEST(FrameKinds, ChartEntriesTakeNoLevels)
{
    TestDocument doc;
    DisplayRecorder shown;
    FrameMeasurementChart* chart = doc.set()->newMeasurementChart(QStringLiteral("Chart"));
    *chart->getMeasureBySizes() = sizes({80.0}, 0);
    bool refused = false;
    const double level = 1.0, measure = 82.0;
    EXPECT_FALSE(chart->applyValues(&measure, &level, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(shown.errors, QStringList{kLevelRefused});
    EXPECT_EQ(chart->getMeasures(-1), 80.0);
    EXPECT_TRUE(chart->applyValues(&measure, nullptr, nullptr));
    EXPECT_EQ(chart->getMeasures(-1), 82.0);
}

// The return value says whether the result differs from what is stored, in every mode; the list is
// rewritten only with ReevaluateApply. So 3, 4 is reported as changed in test mode and yet stays.
TEST(FrameKinds, SpecsFollowTheSizeRangeAndStoreOnlyWhenApplying)
{
    struct Case
    {
        const char* what;
        short small;
        const char* formula;
        QListEx<double> before;
        eFrameReevaluate mode;
        bool changed;
        QListEx<double> after;
    } cases[] = {
        {"no formula, no nest", -1, nullptr, {3.0, 4.0}, ReevaluateApply, true, {0.0}},
        {"no formula, kept in test mode", -1, nullptr, {3.0, 4.0}, ReevaluateTest, true, {3.0, 4.0}},
        {"no formula, kept in store mode", 1, nullptr, {3.0}, ReevaluateStore, true, {3.0}},
        {"same values", 1, "7", {7.0, 7.0, 7.0}, ReevaluateApply, false, {7.0, 7.0, 7.0}},
        {"other count", 1, "7", {7.0, 7.0}, ReevaluateApply, true, {7.0, 7.0, 7.0}},
        {"a change at one size", 1, "7", {7.0, 7.1, 7.0}, ReevaluateApply, true, {7.0, 7.0, 7.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same number of sizes goes on both sides of the medium, so 1 gives 1 + 1 + 1 = 3
        // values. With -1 there is no nest, and a single value remains.
        TestDocument doc(c.small, c.small);
        FrameSpec* spec = doc.set()->newSpec(QStringLiteral("S"));
        *spec->getMeasureBySizes() = sizes(c.before, 0);
        if (c.formula)
            spec->setFormulaSpec(FramesTest::formula(QString::fromUtf8(c.formula), doc.set()));
        EXPECT_EQ(spec->reevaluate(c.mode), c.changed);
        EXPECT_EQ(spec->getMeasureBySizes()->values, c.after);
    }
}
