/*
 * Tests the geometry under the HPGL import: the linked list and its elements, areas and boxes,
 * vectors, and the shapes with their cutting, joining, dashing and drawing. Shapes are mostly
 * built by shapeOf(), changed by the method under test, and compared as text through snapshot()
 * and allPaths(). Ownership passes by hand: a shape released into a list, or put there by a cut or
 * a dash, has to be removed with DeleteAll or takeAll().
 */
#include "Hpgl/2dVector.h"
#include "Hpgl/Area.h"
#include "Hpgl/HpglConstants.h"
#include "HpglTestUtil.h"
#include "Hpgl/OL_Box.h"
#include "Hpgl/OL_List.h"
#include "Font/PlotChar.h"
#include "Hpgl/PlotShape.h"
#include "Hpgl/PlotShapeChar.h"
#include "Hpgl/PlotShapeList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

using namespace ZanSystem;
using namespace HpglTest;

namespace {

// The gap comes before the dash length. On a straight line these values give dashes of 120 units
// with 40 between them.
const structDash kImportDash{Hpgl::kDashGap, Hpgl::kDashLength, Hpgl::kDashCornerAngle, Hpgl::kDashScale,
                             Hpgl::kDashScale};

// Builds one polyline and works out its area after the last point, since tests read the area or
// cut the shape straight away. The caller owns the result and must release it when a list takes
// over.
std::unique_ptr<PlotShape> shapeOf(std::initializer_list<QPointF> pts)
{
    auto s = std::make_unique<PlotShape>();
    for (const QPointF& p : pts)
        s->AddPointAtLastPl(float(p.x()), float(p.y()));
    s->CalArea();
    return s;
}

std::vector<Shape> takeAll(OL_List& list)
{
    std::vector<Shape> out;
    while (OL_Object* o = list.GetHead()) {
        // The element leaves the list before it is deleted, which also moves the head on and ends
        // the loop. The cast holds because Dash fills these lists with PlotShape objects.
        list.GoOut(o);
        out.push_back(snapshot(*static_cast<PlotShape*>(o)));
        delete o;
    }
    return out;
}

std::string allPaths(const Shape& s)
{
    std::string r;
    for (const auto& pl : s.polylines)
        r += path(pl) + " ";
    return r;
}

TEST(ObjectList, AddTailOrderAndRefusals)
{
    // The lists are declared before the elements and so outlive them, which lets an element leave
    // its list while that list still exists.
    OL_List list, other;
    OL_Object a, b, c;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_TRUE(list.AddTail(&a));
    EXPECT_TRUE(list.AddTail(&b));
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &b);
    EXPECT_EQ(list.GetNext(&a), &b);
    EXPECT_EQ(list.GetNext(&b), nullptr);
    EXPECT_EQ(list.GetPres(&a), nullptr);
    EXPECT_EQ(a.GetStoredIn(), &list);

    // An element knows the list it is stored in, so a second list refuses it and also will not
    // step from it, remove it or find it.
    EXPECT_FALSE(other.AddTail(&a));
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(other.GetNext(&a), nullptr);
    EXPECT_EQ(other.GoOut(&a), nullptr);
    EXPECT_EQ(other.FindObject(&a), nullptr);
    EXPECT_EQ(list.FindObject(&a), &a);

    // The new element comes first and the one it goes in front of second, giving a, c, b.
    EXPECT_TRUE(list.InsertFront(&c, &b));
    EXPECT_EQ(list.GetNext(&a), &c);
    EXPECT_FALSE(list.InsertFront(&c, &a));

    // Out and back in restores order and count.
    EXPECT_EQ(list.GoOut(&c), &a);
    EXPECT_EQ(list.Count(), 2);
    // GoIn takes no position: c goes back between a and b, where it was before GoOut.
    EXPECT_TRUE(list.GoIn(&c));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetNext(&a), &c);
    EXPECT_EQ(list.GetNext(&c), &b);
    // The head has no element before it, so GoOut cannot return a predecessor here, yet the result
    // must differ from the null that means a refusal.
    EXPECT_NE(list.GoOut(&a), nullptr);
    EXPECT_EQ(list.GetHead(), &c);
    EXPECT_EQ(list.Count(), 2);
}

TEST(ObjectList, DeletedElementLeavesItsList)
{
    OL_List list;
    OL_Object a;
    auto* b = new OL_Object;
    list.AddTail(&a);
    list.AddTail(b);
    // Deleting an element unlinks it, so the count drops and the tail moves back to a.
    delete b;
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetTail(), &a);
    EXPECT_EQ(list.GetNext(&a), nullptr);
}

TEST(ObjectList, AppendCopyFromAndReplace)
{
    OL_List a, b, empty;
    OL_Object x, y, z, w;
    a.AddTail(&x);
    b.AddTail(&y);
    b.AddTail(&z);
    a.Append(&empty);
    EXPECT_EQ(a.Count(), 1);

    a.CopyFrom(&b);  // a is not empty: nothing happens
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(b.Count(), 2);

    OL_List c;
    // Despite its name this moves the elements: b ends up empty and y reports c as its list.
    c.CopyFrom(&b);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(y.GetStoredIn(), &c);

    a.Append(&c);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(a.GetTail(), &z);
    EXPECT_EQ(z.GetStoredIn(), &a);

    // The new element comes first: w takes the place of y, and y is free to be stored elsewhere.
    EXPECT_TRUE(a.Replace(&w, &y));
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.GetNext(&x), &w);
    EXPECT_EQ(y.GetStoredIn(), nullptr);
    EXPECT_FALSE(a.Replace(&x, &w));  // x is in a list
}

TEST(AreaAndBox, AreaAndBox)
{
    const CArea outer(0, 0, 100, 100), inner(10, 10, 20, 20);
    // The test is not symmetric, so the order of the two areas matters to a caller.
    EXPECT_TRUE(outer.IsIntersect(inner));
    EXPECT_FALSE(inner.IsIntersect(outer));
    CArea m = inner;
    m.Merge(CArea(-5, 15, 12, 40));
    EXPECT_EQ(m.left, -5);
    EXPECT_EQ(m.bottom, 40);
    CArea s(1, 2, 3, 4);
    // The shift comes before the scale and the result is cut to an integer: left is (1 + 1) * 2 =
    // 4, top is (2 + 1) * 0.5 = 1.5, kept as 1.
    s.MoveAndScale(1, 1, 2, 0.5);
    EXPECT_EQ(s.left, 4);
    EXPECT_EQ(s.top, 1);
    EXPECT_EQ(s.right, 8);
    EXPECT_EQ(s.bottom, 2);

    QPoint p1(-10, 50), p2(50, 50), hit;
    EXPECT_EQ(outer.IntersectWithLine(p1, p2, hit), 1);
    EXPECT_EQ(hit, QPoint(0, 50));
    QPoint v1(30, -10), v2(30, 50);
    EXPECT_EQ(outer.IntersectWithLine(v1, v2, hit), 1);
    EXPECT_EQ(hit, QPoint(30, 0));
    QPoint far1(200, 0), far2(200, 10);
    EXPECT_EQ(outer.IntersectWithLine(far1, far2, hit), 0);

    // A box of no width and no height is invalid, but a flat one is valid, so horizontal and
    // vertical lines still have a box.
    EXPECT_FALSE(OL_Box(0, 0, 0, 0).IsValid());
    EXPECT_TRUE(OL_Box(0, 0, 1, 0).IsValid());
    // Corners may come in any order; the constructor sorts them.
    const OL_Box box(10, 10, 0, 0);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_TRUE(box.IsIntersectWith(QPointF(-5, 5), QPointF(15, 5)));
    EXPECT_FALSE(box.IsIntersectWith(QPointF(-5, -5), QPointF(15, -1)));
    EXPECT_TRUE(box.IsIntersectWith(QPointF(5, -5), QPointF(5, 20)));
    EXPECT_FALSE(box.IsIntersectWith(QPointF(11, 0), QPointF(30, 20)));
    EXPECT_TRUE(OL_Box(2, 2, 3, 3).IsInBox(box));
    OL_Box grow;
    // A fresh box takes the extent of the first box merged into it.
    grow.Merge(box);
    EXPECT_EQ(grow.right, 10);
    EXPECT_TRUE(grow.MergePoint(20, -3));
    EXPECT_EQ(grow.right, 20);
    EXPECT_EQ(grow.top, -3);
}

TEST(C2dVectorTest, AnglesAndProducts)
{
    EXPECT_DOUBLE_EQ(C2dVector(-1, 0).Angle(), M_PI);
    // Angles run counter-clockwise from 0 up to a full turn and are never negative here, so
    // straight down is 270 degrees and not -90. The zero vector gives 0.
    EXPECT_DOUBLE_EQ(C2dVector(0, -2).Angle(), 3 * M_PI / 2);
    EXPECT_DOUBLE_EQ(C2dVector(1, -1).Angle(), 7 * M_PI / 4);
    EXPECT_DOUBLE_EQ(C2dVector(-1, 1).Angle(), 3 * M_PI / 4);
    EXPECT_DOUBLE_EQ(C2dVector(0, 0).Angle(), 0);
    // ClampAngle gives the size of the turn from the x axis: 225 degrees becomes 135.
    EXPECT_DOUBLE_EQ(C2dVector(-1, -1).ClampAngle(), 3 * M_PI / 4);
    // The operators treat vectors as complex numbers: (1 + 2i)(3 + 4i) = -5 + 10i. Division
    // multiplies by the conjugate, (1 + 2i)(3 - 4i) = 11 + 2i, and does not divide by the squared
    // length 25.
    EXPECT_EQ(C2dVector(1, 2) * C2dVector(3, 4), C2dVector(-5, 10));
    EXPECT_EQ(C2dVector(1, 2) / C2dVector(3, 4), C2dVector(11, 2));
    EXPECT_DOUBLE_EQ(C2dVector(3, 4).Mod(), 5);
}

TEST(ShapeBuilding, PolylinesShareOnePointArray)
{
    PlotShape s;
    // True starts a new polyline. The first one gets 2 points, the second its starting point plus
    // 1000 more, which makes 1003 in all.
    s.AddPoint(0, 0, true);
    s.AddPoint(1, 1, false);
    s.AddPoint(5, 5, true);
    for (int i = 0; i < 1000; ++i)
        s.AddPointAtLastPl(float(i), 2);
    EXPECT_EQ(s.GetPlNum(), 2);
    EXPECT_EQ(s.GetTolPtNum(), 1003);
    long n = 0;
    const PlotPoint* p = s.GetPl(1, n);
    EXPECT_EQ(n, 1001);
    EXPECT_EQ(p[0].x, 5);
    // An index out of range gives null and also sets the count to 0, so a loop over n points does
    // nothing.
    EXPECT_EQ(s.GetPl(-1, n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s.GetPl(2, n), nullptr);
    s.FreeUsedSpace();
    EXPECT_EQ(s.End(), QPointF(999, 2));
    EXPECT_EQ(s.Point(5000), QPointF(0, 0));

    PlotShapeChar c;
    c.SetShapeName(QStringLiteral("A"));
    c.Append(&s);
    // The copy is held through the base type and still has the name set on the PlotShapeChar. The
    // caller owns it.
    std::unique_ptr<PlotShape> copy(c.NewCopy());
    EXPECT_EQ(copy->GetShapeName(), QStringLiteral("A"));
    EXPECT_EQ(copy->GetTolPtNum(), 1003);
    EXPECT_EQ(s.GetShapeName(), QString());
}

TEST(ShapeBuilding, GlyphStrokesBecomePolylines)
{
    PlotChar glyph;
    glyph.AddPoint(0, 0, true);
    glyph.AddPointAtLastPl(10, 20);
    glyph.AddPoint(5, 5, true);
    glyph.AddPointAtLastPl(8, -3);
    glyph.AddPointAtLastPl(9, 1);
    PlotShape s;
    s.Append(PlotChar());
    EXPECT_EQ(s.GetPlNum(), 0);
    s.Append(glyph);
    const Shape got = snapshot(s);
    EXPECT_EQ(allPaths(got), "(0,0)-(10,20) (5,5)-(8,-3)-(9,1) ");
    // Append keeps the area up to date by itself; no CalArea call is needed before reading it.
    EXPECT_EQ(s.GetArea().top, -3);
    EXPECT_EQ(s.GetArea().right, 10);
}

TEST(ShapeGeometry, AreaRotateMirrorReverse)
{
    auto s = shapeOf({QPointF(-1.5, 2.7), QPointF(3.9, -0.2)});
    const CArea a = s->GetArea();
    // Areas are whole numbers cut toward zero, so -1.5 becomes -1 and 3.9 becomes 3. The area can
    // therefore be slightly smaller than the shape.
    EXPECT_EQ(a.left, -1);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.right, 3);
    EXPECT_EQ(a.bottom, 2);

    auto r = shapeOf({QPointF(1, 2), QPointF(30, 40)});
    const CArea box(0, 0, 100, 50);
    // The first argument counts quarter turns within the box: two turn (1,2) into (100 - 1, 50 -
    // 2), and four change nothing.
    r->Rotate(2, &box);
    EXPECT_EQ(r->Start(), QPointF(99, 48));
    r->Rotate(2, &box);
    EXPECT_EQ(r->Start(), QPointF(1, 2));
    r->Rotate(4, &box);
    EXPECT_EQ(r->End(), QPointF(30, 40));
    // One turn maps (x,y) to (50 - y, x) and three map it to (y, 100 - x). The same box is used
    // for both, although the turned shape would lie in one of 50 by 100, so (1,2) comes back as
    // (1,52).
    r->Rotate(1, &box);
    EXPECT_EQ(r->Start(), QPointF(48, 1));
    r->Rotate(3, &box);
    EXPECT_EQ(r->Start(), QPointF(1, 52));
    // Mirroring flips y within the box height: 50 - 52 = -2.
    r->Mirror(&box);
    EXPECT_EQ(r->Start(), QPointF(1, -2));
    r->Reverse();
    EXPECT_EQ(r->End(), QPointF(1, -2));
}

TEST(ShapeGeometry, ConnectWithinTheTolerance)
{
    auto a = shapeOf({QPointF(0, 0), QPointF(100, 0)});
    auto b = shapeOf({QPointF(102, 1), QPointF(200, 0)});
    // Where the ends meet, the point of the shape being joined is dropped, so (102,1) is missing
    // from the result and (100,0) stays.
    ASSERT_TRUE(a->Connect(*b));
    EXPECT_EQ(allPaths(snapshot(*a)), "(0,0)-(100,0)-(200,0) ");

    auto c = shapeOf({QPointF(0, 0), QPointF(100, 0)});
    auto d = shapeOf({QPointF(300, 0), QPointF(101, 2)});  // reversed
    ASSERT_TRUE(c->Connect(*d));
    EXPECT_EQ(allPaths(snapshot(*c)), "(0,0)-(100,0)-(300,0) ");

    auto e = shapeOf({QPointF(0, 0), QPointF(100, 0)});
    auto f = shapeOf({QPointF(-50, 0), QPointF(-1, 1)});  // ends at e's start
    ASSERT_TRUE(e->Connect(*f));
    EXPECT_EQ(allPaths(snapshot(*e)), "(-50,0)-(0,0)-(100,0) ");

    auto g = shapeOf({QPointF(0, 0), QPointF(100, 0)});
    auto h = shapeOf({QPointF(104, 0), QPointF(200, 0)});
    // A gap of 4 units is too wide, while the gap of (2,1) above was joined. IsClose also accepts
    // the small offset of (2,-3) between first and last point.
    EXPECT_FALSE(g->Connect(*h));
    EXPECT_TRUE(shapeOf({QPointF(0, 0), QPointF(50, 50), QPointF(2, -3)})->IsClose());
}

TEST(ShapeGeometry, CutByLines)
{
    auto s = shapeOf({QPointF(0, 0), QPointF(0, 100)});
    PlotShapeList low, high;
    // The part with smaller y goes to the first list, the rest to the second, and the point on the
    // cut ends up in both.
    s->CutByHLine(50, &low, &high);
    ASSERT_EQ(low.Count(), 1);
    ASSERT_EQ(high.Count(), 1);
    EXPECT_EQ(allPaths(snapshot(*low.Head())), "(0,0)-(0,50) ");
    EXPECT_EQ(allPaths(snapshot(*high.Head())), "(0,50)-(0,100) ");
    low.DeleteAll();
    high.DeleteAll();

    auto zig = shapeOf({QPointF(0, 0), QPointF(100, 100), QPointF(200, 0)});
    // A null list discards that side. The line crosses the peak twice, so the lower side is two
    // separate shapes. The cut shape itself stays whole and is used again below.
    zig->CutByHLine(50, &low, nullptr);
    ASSERT_EQ(low.Count(), 2);
    EXPECT_EQ(allPaths(snapshot(*low.Head())), "(0,0)-(50,50) ");
    low.DeleteAll();

    zig->CutByVLine(150, &low, &high);
    EXPECT_EQ(allPaths(snapshot(*low.Head())), "(0,0)-(100,100)-(150,50) ");
    EXPECT_EQ(allPaths(snapshot(*high.Head())), "(150,50)-(200,0) ");
    low.DeleteAll();
    high.DeleteAll();

    // A shape wholly on one side goes there as a copy.
    zig->CutByHLine(500, &low, &high);
    EXPECT_EQ(low.Count(), 1);
    EXPECT_EQ(high.Count(), 0);
    low.DeleteAll();
}

TEST(ShapeGeometry, IntersectionsAndLoops)
{
    auto square = shapeOf({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100), QPointF(0, 0)});
    std::vector<float> ys;
    // Collects the y values where the outline crosses x = 50. A position outside the shape returns
    // -1 and not 0.
    EXPECT_EQ(square->CalIntersect(50, ys), 2);
    EXPECT_EQ(ys, (std::vector<float>{0, 100}));
    EXPECT_EQ(square->CalIntersect(500, ys), -1);
    float y = 0;
    EXPECT_EQ(square->CalInterset_Lowest(50, y), 0);
    EXPECT_EQ(y, 0);

    auto inside = shapeOf({QPointF(40, 40), QPointF(60, 40), QPointF(60, 60), QPointF(40, 60), QPointF(40, 40)});
    auto away = shapeOf({QPointF(40, 400), QPointF(60, 400), QPointF(60, 600), QPointF(40, 400)});
    EXPECT_TRUE(inside->IsInLoop(square.get()));
    EXPECT_FALSE(away->IsInLoop(square.get()));

    EXPECT_TRUE(square->IsIntersectWithBox(OL_Box(90, 40, 120, 60)));
    // The outline is what counts: a box wholly inside the square touches no edge and does not
    // intersect it.
    EXPECT_FALSE(square->IsIntersectWithBox(OL_Box(40, 40, 60, 60)));
    EXPECT_FALSE(square->IsIntersectWithBox(OL_Box(400, 40, 600, 60)));
}

TEST(ShapeDash, StraightLineDashesInOneShape)
{
    auto s = shapeOf({QPointF(0, 0), QPointF(1000, 0)});
    s->SetLineType(3);
    s->SetPenIndex(2);
    OL_List out;
    ASSERT_TRUE(s->Dash(out, kImportDash));
    const auto shapes = takeAll(out);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(allPaths(shapes[0]), "(0,0)-(120,0) (160,0)-(280,0) (320,0)-(440,0) (480,0)-(600,0) "
                                   "(640,0)-(760,0) (800,0)-(920,0) (960,0)-(1000,0) ");
    // Dash hands the line type and pen on to its pieces; turning the type into 1 is left to
    // DashLineTypes.
    EXPECT_EQ(shapes[0].lineType, 3);
    EXPECT_EQ(shapes[0].pen, 2);
}

// A sharp corner splits the result into two shapes, a milder one ends the dash there, and a slight
// one lets the dash run through.
struct CornerCase
{
    const char* name;
    double turnDegrees;
    int shapes;
    const char* firstDash;
    const char* secondDash;  // the first dash after the corner
};

class DashCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(DashCorner, DashesAtACornerInsideADash)
{
    // 100 units = 2.5 mm: the first dash of 3 mm reaches 0.5 mm past the corner.
    const CornerCase& c = GetParam();
    const double a = c.turnDegrees * M_PI / 180;
    auto s = shapeOf({QPointF(0, 0), QPointF(100, 0), QPointF(100 + 1000 * std::cos(a), 1000 * std::sin(a))});
    OL_List out;
    ASSERT_TRUE(s->Dash(out, kImportDash));
    const auto shapes = takeAll(out);
    ASSERT_EQ(int(shapes.size()), c.shapes) << c.name;
    EXPECT_EQ(path(shapes[0].polylines.at(0)), c.firstDash) << c.name;
    // When the corner breaks the shape, the next dash is the first polyline of the second shape;
    // otherwise it is the second polyline of the same one.
    const auto& second = c.shapes == 2 ? shapes[1].polylines.at(0) : shapes[0].polylines.at(1);
    EXPECT_EQ(path(second), c.secondDash) << c.name;
}

// At ten degrees the 20 units left of the dash go past the corner to (120,3), and the gap leads to
// 60 units along the new side, (159,10). At thirty degrees the dash stops at the corner and the
// gap starts there: 40 units along is (135,20).
INSTANTIATE_TEST_SUITE_P(
    Angles, DashCorner,
    ::testing::Values(CornerCase{"right angle breaks the shape", 90, 2, "(0,0)-(100,0)", "(100,40)-(100,160)"},
                      CornerCase{"thirty degrees ends the dash", 30, 1, "(0,0)-(100,0)", "(135,20)-(239,80)"},
                      CornerCase{"ten degrees runs on", 10, 1, "(0,0)-(100,0)-(120,3)", "(159,10)-(277,31)"}),
    HpglTest::CaseName());

TEST(ShapeDash, DegenerateInputAndPatterns)
{
    OL_List out;
    auto one = shapeOf({QPointF(5, 5)});
    // A single point is no failure: there is nothing to dash, so the call succeeds and adds
    // nothing.
    EXPECT_TRUE(one->Dash(out, kImportDash));
    EXPECT_EQ(out.Count(), 0);

    auto line = shapeOf({QPointF(0, 0), QPointF(1000, 0)});
    // A dash length of zero or a negative gap is refused before anything reaches the output list.
    EXPECT_FALSE(line->Dash(out, structDash{1, 0, 15, 0.025f, 0.025f}));
    EXPECT_FALSE(line->Dash(out, structDash{-5, 3, 15, 0.025f, 0.025f}));
    EXPECT_EQ(out.Count(), 0);

    // Zero-length segments and a zero scale end without dividing by zero.
    auto dup = shapeOf({QPointF(0, 0), QPointF(0, 0), QPointF(100, 0)});
    EXPECT_TRUE(dup->Dash(out, kImportDash));
    EXPECT_TRUE(line->Dash(out, structDash{1, 3, 15, 0, 0}));
    for (const Shape& s : takeAll(out))
        for (const auto& pl : s.polylines)
            for (const QPointF& p : pl)
                EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(ShapeDash, OverlongDashingIsRefusedWithTheListUnchanged)
{
    PlotShapeList list;
    auto* far = new PlotShape();
    far->AddPointAtLastPl(-Hpgl::kMaxCoordinate, 0);
    far->AddPointAtLastPl(Hpgl::kMaxCoordinate, 0);
    far->AddPointAtLastPl(-Hpgl::kMaxCoordinate, 1);
    far->AddPointAtLastPl(Hpgl::kMaxCoordinate, 1);
    far->SetLineType(2);
    list.AddTail(far);
    // The three long runs would need too many dashes. The list must then still hold the same
    // object, not a copy or a half-dashed replacement.
    EXPECT_FALSE(list.DashLineTypes(kImportDash));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Head(), far);
    list.DeleteAll();
}

TEST(ShapeListOps, MoveAreaCopyAndCloseCurves)
{
    PlotShapeList list;
    // The first four shapes are sides of a square whose corners miss by up to 2 units, and the
    // third one has to be reversed to fit. The fifth is far away and stays open.
    list.AddTail(shapeOf({QPointF(0, 0), QPointF(100, 0)}).release());
    list.AddTail(shapeOf({QPointF(100, 0), QPointF(100, 100)}).release());
    list.AddTail(shapeOf({QPointF(0, 100), QPointF(100, 101)}).release());
    list.AddTail(shapeOf({QPointF(0, 100), QPointF(0, 2)}).release());
    list.AddTail(shapeOf({QPointF(500, 500), QPointF(600, 500)}).release());
    list.CalArea(true);
    EXPECT_EQ(list.GetArea().right, 600);
    list.Move(10, 0);
    // Move shifts the stored area too, so no new CalArea is needed.
    EXPECT_EQ(list.GetArea().right, 610);
    EXPECT_EQ(list.Head()->Start(), QPointF(10, 0));

    PlotShapeList copy;
    // Assignment copies the shapes as well, so both lists must be emptied at the end.
    copy = list;
    EXPECT_EQ(copy.Count(), 5);
    EXPECT_NE(copy.Head(), list.Head());

    PlotShapeList closed;
    list.GetCloseCurve(closed);
    ASSERT_EQ(closed.Count(), 1);
    // Four sides have eight points, and the three joins drop one each. The closed curve has been
    // taken out of the list, where the open line alone remains.
    EXPECT_EQ(closed.Head()->GetTolPtNum(), 5);
    EXPECT_TRUE(closed.Head()->IsClose());
    EXPECT_EQ(list.Count(), 1);

    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&img);
        structRender r;
        r.painter = &painter;
        r.scale = 0.1;
        r.baseY = 600;
        closed.Render(r);
    }
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            drawn += img.pixel(x, y) != QColor(Qt::white).rgb();
    // At scale 0.1 the sides are about 10 pixels long, so roughly 40 pixels are expected; the
    // lower bound leaves room for differences in how lines are drawn.
    EXPECT_GT(drawn, 20);

    list.DeleteAll();
    copy.DeleteAll();
    closed.DeleteAll();
}

} // namespace
