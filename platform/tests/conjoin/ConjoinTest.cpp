/*
 * Checks the size counting of a nest and the plan's handling of pieces, contours, lock states and
 * change callbacks.
 */
#include "CDbGroupObject.h"
#include "GabaritObject.h"
#include "GradationData.h"
#include "t_Plan.h"

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(GradationData, NestCountsSizesFromOne)
{
    const GradationData none;
    EXPECT_FALSE(none.isGradationNestDefined());
    // Without a nest there is still one size, the medium itself.
    EXPECT_EQ(none.gradationNum(), 1);

    // Two smaller sizes, the medium and three larger ones make 6; the medium follows the two small
    // ones as number 3.
    const GradationData nest(2, 3);
    EXPECT_TRUE(nest.isGradationNestDefined());
    EXPECT_EQ(nest.gradationNum(), 6);
    EXPECT_EQ(nest.getSmallGradationNum(), 2);
    EXPECT_EQ(nest.getLargeGradationNum(), 3);
    EXPECT_EQ(nest.getMediumSizeNum(), 3);
}

TEST(Plan, PiecesOwnTheirContoursAndAnswerLockStates)
{
    t_Plan plan;
    CDbGroupObject* piece = plan.addGroup();
    GabaritObject* gabarit = piece->addGabarit();
    EXPECT_EQ(gabarit->piece(), piece);
    EXPECT_EQ(gabarit->controlSkeleton(), nullptr);
    ASSERT_EQ(plan.groups().size(), 1);

    // The plan's address serves as the key of the lock state, which spares the test a real frame.
    const BaseFrame* element = reinterpret_cast<const BaseFrame*>(&plan);
    EXPECT_EQ(plan.lockStateOfElement(element), t_Plan::NoLockedPieces);
    plan.setLockStateOfElement(element, t_Plan::LockedClones);
    EXPECT_EQ(plan.lockStateOfElement(element), t_Plan::LockedClones);

    int changes = 0;
    piece->setChangeCallback([&changes] { ++changes; });
    piece->setControlIndex(-1);
    piece->notifyChanged();
    // The count of one covers both calls above, so setting the index and notifying must not add up
    // to two.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(piece->controlIndex(), -1);
}
