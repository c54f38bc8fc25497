/*
 * Checks which text, width and style the status labels take as items are shown and cleared. Some
 * items share one numbered label, so the tests show them in differing order and clear them one at
 * a time to see which comes through.
 */
#include "TestSupport.h"

#include "InfoStatus.h"

#include "ZanLocale.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(InfoStatusTest, TheHigherItemOwnsASharedLabel)
{
    InfoStatus info;
    info.showItem(InfoBox::ItemLength, QStringLiteral("12"));
    info.showItem(InfoBox::ItemAngle, QStringLiteral("30"));
    EXPECT_EQ(info.label(3)->text(), QStringLiteral("Length:12"));
    EXPECT_EQ(info.label(3)->width(), 85);
    // The angle was remembered behind the length and comes back once that is cleared.
    info.clearItem(InfoBox::ItemLength);
    EXPECT_EQ(info.label(3)->text(), QStringLiteral("Angle:30"));

    info.showItem(InfoBox::ItemDistance, QStringLiteral("4"));
    // Here the later call wins, while the length above won as the earlier one: rank decides, not
    // the order of calls.
    info.showItem(InfoBox::ItemSize, QStringLiteral("M"));
    EXPECT_EQ(info.label(0)->text(), QStringLiteral("Size:M"));
    info.clearItem(InfoBox::ItemSize);
    EXPECT_EQ(info.label(0)->text(), QStringLiteral("Dist:4"));
    info.clearItem(InfoBox::ItemDistance);
    EXPECT_TRUE(info.label(0)->text().isEmpty());

    info.showItem(InfoBox::ItemUnit, QStringLiteral("cm"));
    EXPECT_EQ(info.label(9)->width(), 60);
    info.showItem(InfoBox::ItemText, 7);
    EXPECT_EQ(info.label(2)->text(), QStringLiteral("7"));
    EXPECT_EQ(info.label(2)->width(), 1);
    info.showItem(InfoBox::ItemMessage, QStringLiteral("stop"));
    EXPECT_EQ(info.label(10)->text(), QStringLiteral("<font color='red'>stop</font>"));
    EXPECT_EQ(info.label(10)->width(), 70);
}

TEST(InfoStatusTest, DecimalsFollowThePrecision)
{
    const int saved = ZanLocale::userPrecision();
    InfoStatus info;
    // The decimals expected are the precision plus two: 0 gives 3.14, 2 gives 3.1416 and 3 gives
    // 3.14159.
    const struct { int precision; const char* text; } cases[] = {{0, "X:3.14"}, {2, "X:3.1416"}, {3, "X:3.14159"}};
    for (const auto& c : cases) {
        ZanLocale::setUserPrecision(c.precision);
        info.setMousePos(GeoPoint2D(3.14159265, 1.0));
        EXPECT_EQ(info.label(4)->text(), ZanTest::localDecimals(c.text)) << c.precision;
    }
    // The precision is shared by the whole program, so it is put back for later tests.
    ZanLocale::setUserPrecision(saved);
}

TEST(InfoStatusTest, LockProgressAndFlagsOutsideTheTable)
{
    InfoStatus info;
    info.showItem(InfoBox::ItemLock, 0);
    EXPECT_EQ(info.label(6)->width(), 12);
    EXPECT_TRUE(info.label(6)->styleSheet().isEmpty());
    info.showItem(InfoBox::ItemLock, 1);
    EXPECT_TRUE(info.label(6)->styleSheet().contains(QStringLiteral("lock_filled.png")));
    info.clearItems(InfoBox::ItemLock);
    EXPECT_EQ(info.label(6)->width(), 1);

    info.showItem(InfoBox::ItemDistance, QStringLiteral("4"));
    info.showItem(InfoBox::ItemProgress, 40);
    EXPECT_FALSE(info.progressBar()->isHidden());
    EXPECT_EQ(info.progressBar()->value(), 40);
    // Label 0 ends up squeezed to width 1 but keeps its text, as the last check of this test
    // shows.
    info.clearItems(InfoBox::ItemProgress);
    EXPECT_TRUE(info.progressBar()->isHidden());
    EXPECT_EQ(info.label(0)->width(), 1);

    // Values that stand for no item must be ignored by the text, integer and floating-point forms
    // of showItem and by both clear calls.
    for (unsigned flag : {0u, 0x200000u, 0x80000000u}) {
        info.showItem(InfoBox::ItemFlag(flag), QStringLiteral("x"));
        info.showItem(InfoBox::ItemFlag(flag), 3);
        info.showItem(InfoBox::ItemFlag(flag), 2.5, true);
        info.clearItem(InfoBox::ItemFlag(flag));
        info.clearItems(InfoBox::ItemFlags(InfoBox::ItemFlag(flag)));
    }
    EXPECT_EQ(info.label(0)->text(), QStringLiteral("Dist:4"));
}
