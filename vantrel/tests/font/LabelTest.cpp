#include "Font/HybFont.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Font/PlotFontLib.h"
#include "Hpgl/PlotShapeList.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

CArea labelArea(const QString& hpgl)
{
    HpglStreamExplainer explainer;
    explainer.LoadHpglText(hpgl);
    PlotShapeList shapes;
    EXPECT_TRUE(explainer.Transform(shapes));
    CArea area;
    bool first = true;
    for (PlotShape* s = shapes.Head(); s; s = shapes.Next(s)) {
        if (s->GetTolPtNum() == 0)
            continue;
        if (first)
            area = s->GetArea();
        else
            area.Merge(s->GetArea());
        first = false;
    }
    shapes.DeleteAll();
    return area;
}

} // namespace

TEST(HpglLabels, FollowCellSizeAndDirection)
{
    // The generated font.fnt beside the test program.
    CHybFont font;
    ASSERT_TRUE(font.LoadFont(QCoreApplication::applicationDirPath() + QStringLiteral("/font.fnt")));
    ASSERT_TRUE(PlotFontLib::instance().Create(font));

    // Three cells of 1 cm (400 units) along x from (1000, 1000).
    const CArea along = labelArea(QStringLiteral("PU1000,1000;SI1,1;LBABC\x03"));
    EXPECT_GE(along.left, 1000);
    EXPECT_LE(along.right, 1000 + 3 * 400);
    EXPECT_GT(along.right, 1000 + 2 * 400);
    EXPECT_GE(along.top, 1000);
    EXPECT_LE(along.bottom, 1000 + 2 * 400);

    // Turned a quarter to the left: the text runs up along y.
    const CArea up = labelArea(QStringLiteral("PU1000,1000;SI1,1;DI0,1;LBABC\x03"));
    EXPECT_LE(up.right, 1000);
    EXPECT_GT(up.bottom - up.top, 2 * 400);
    EXPECT_LT(up.right - up.left, 2 * 400 + 1);

    // A direction of 0,0 keeps the previous one; the pen does not advance.
    const CArea kept = labelArea(QStringLiteral("PU1000,1000;SI1,1;DI0,0;LBABC\x03"));
    EXPECT_EQ(kept.left, along.left);
    EXPECT_EQ(kept.right, along.right);

    // A printable terminator set by DT ends the label and is not drawn.
    const CArea star = labelArea(QStringLiteral("DT*;PU1000,1000;SI1,1;LBABC*"));
    EXPECT_EQ(star.left, along.left);
    EXPECT_EQ(star.right, along.right);
}
