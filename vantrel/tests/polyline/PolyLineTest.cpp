/*
 * Builds small shapes from flat x, y lists, runs one operation on them and compares the points
 * that come back, again as flat lists. Shapes are made on the heap and handed to a smart pointer
 * or to a list. A list's own AddTail joins touching neighbours, so tests that need separate shapes
 * call the base class's AddTail. Where a list is written as a plot job, its extent is calculated
 * first.
 */
#include "Hpgl/BinaryPolyLineList.h"
#include "Hpgl/PolyLine.h"

#include <gtest/gtest.h>

#include <limits>

#include <vector>

using namespace ZanSystem;

namespace {

// The caller takes over the new object. Four values give two points; an odd last value is dropped
// by the division.
CPolyLine* line(std::vector<long> xy, ushort pen = 1)
{
    auto* p = new CPolyLine;
    // The vector ends with this call's caller, so the tests rely on Create keeping no pointer into
    // it.
    p->Create(xy.data(), ushort(xy.size() / 2), pen);
    return p;
}

// A flat list lets one comparison cover the count, the order and both coordinates of the points.
std::vector<long> points(const CPolyLine& p)
{
    std::vector<long> out;
    for (int i = 0; i < p.PtNum(); ++i) {
        out.push_back(long(p.At(i).x));
        out.push_back(long(p.At(i).y));
    }
    return out;
}

std::vector<std::vector<long>> points(const CBinaryPolyLineList& list)
{
    // An empty list gives an empty outer vector, which the tables below write as {}.
    std::vector<std::vector<long>> out;
    for (CPolyLine* p = list.Head(); p; p = list.Next(p))
        out.push_back(points(*p));
    return out;
}

} // namespace

TEST(CPolyLine, JoinsAtEitherEnd)
{
    // The last field is what the first line holds afterwards, whether or not the join took place.
    struct Case { std::vector<long> a, b; ushort penB; bool joined; std::vector<long> result; };
    // A join needs the end of a to meet either end of b and the pens to match. In the second row b
    // ends at (100, 0), so it is taken in reverse. The shared point is kept once: two and two
    // points give three. Another pen prevents the join, and so does a meeting at the start of a,
    // as in the last row.
    const Case cases[] = {
        {{0, 0, 100, 0}, {100, 0, 200, 0}, 1, true, {0, 0, 100, 0, 200, 0}},
        {{0, 0, 100, 0}, {200, 0, 100, 0}, 1, true, {0, 0, 100, 0, 200, 0}},
        {{0, 0, 100, 0}, {100, 0, 200, 0}, 2, false, {0, 0, 100, 0}},
        {{0, 0, 100, 0}, {0, 0, 0, 50}, 1, false, {0, 0, 100, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPolyLine> a(line(c.a));
        std::unique_ptr<CPolyLine> b(line(c.b, c.penB));
        EXPECT_EQ(a->Append(*b), c.joined);
        // After a refused join the first line must still have its old points.
        EXPECT_EQ(points(*a), c.result);
    }
}

TEST(CPolyLine, AreaNeverEndsBelowZero)
{
    // The largest x is -10 and the largest y is -5, yet right and bottom come out as 0: those two
    // edges do not fall below zero, while left and top follow the points.
    std::unique_ptr<CPolyLine> p(line({-50, -20, -10, -5}));
    const CArea* a = p->CalArea();
    EXPECT_EQ(a->left, -50);
    EXPECT_EQ(a->top, -20);
    EXPECT_EQ(a->right, 0);
    EXPECT_EQ(a->bottom, 0);
}

TEST(CPolyLine, TextOutputs)
{
    QDomDocument doc;
    QDomElement parent = doc.createElement(QStringLiteral("object"));
    std::unique_ptr<CPolyLine> p(line({0, 0, 400, 800}));
    // The factors scale plot units: 400 * 0.0025 is 1 and 800 * 0.0025 is 2. The path is added to
    // the parent as well as returned.
    EXPECT_FALSE(p->toSVG(doc, parent, QColor(0, 0, 255), 0.0025, 0.0025).isNull());
    const QDomElement path = parent.firstChildElement(QStringLiteral("path"));
    EXPECT_EQ(path.text(), QStringLiteral("M 0 0 L 1 2"));
    EXPECT_EQ(path.attribute(QStringLiteral("color")), QStringLiteral("#0000ff"));

    // Numbers are written with six significant digits: 493827 * 0.0025 is 1234.5675 and becomes
    // 1234.57, and 30864.195 becomes 30864.2. A colour that was never set is written as black.
    std::unique_ptr<CPolyLine> big(line({0, 0, 493827, 0, 12345678, 1}));
    QDomElement parent2 = doc.createElement(QStringLiteral("object"));
    big->toSVG(doc, parent2, QColor(), 0.0025, 0.0025);
    EXPECT_EQ(parent2.firstChildElement().text(), QStringLiteral("M 0 0 L 1234.57 0 L 30864.2 0.0025"));
    EXPECT_EQ(parent2.firstChildElement().attribute(QStringLiteral("color")), QStringLiteral("#000000"));

    // One point makes no path: the result is null and the parent gains no child.
    std::unique_ptr<CPolyLine> single(line({3, 4}));
    QDomElement parent3 = doc.createElement(QStringLiteral("object"));
    EXPECT_TRUE(single->toSVG(doc, parent3, QColor(), 1, 1).isNull());
    EXPECT_FALSE(parent3.hasChildNodes());

    QString hpgl;
    std::unique_ptr<CPolyLine> three(line({1, 2, 3, 4, 5, 6}));
    three->OToHPGLCode(hpgl, true);
    EXPECT_EQ(hpgl, QStringLiteral("PU1,2;PD3,4,5,6;"));
    // The string still holds the output for three points, so this also shows that the text is
    // replaced, not extended. A single point becomes a move and a pen-down without coordinates.
    single->OToHPGLCode(hpgl, true);
    EXPECT_EQ(hpgl, QStringLiteral("PU3,4;PD;"));
}

TEST(CPolyLine, CutsByLines)
{
    // The first list takes the side with the smaller coordinates, the second the side with the
    // larger ones.
    struct Case { std::vector<long> pts; long at; bool vertical; std::vector<std::vector<long>> first, second; };
    // A crossing adds a point to both sides: the diagonal cut at x = 50 ends and starts again at
    // (50, 50). A vertex already on the cut, such as (50, 10), is shared in the same way. A line
    // that starts on the cut and runs to larger x goes wholly to the second list. The closed
    // square crosses x = 50 twice, so the first side gets two pieces, in path order.
    const Case cases[] = {
        {{0, 0, 100, 100}, 50, true, {{0, 0, 50, 50}}, {{50, 50, 100, 100}}},
        {{0, 0, 50, 10, 100, 0}, 50, true, {{0, 0, 50, 10}}, {{50, 10, 100, 0}}},
        {{0, 0, 100, 0}, 150, true, {{0, 0, 100, 0}}, {}},
        {{0, 0, 100, 0}, 0, true, {}, {{0, 0, 100, 0}}},
        {{0, 0, 100, 100, 0, 100}, 50, false, {{0, 0, 50, 50}}, {{50, 50, 100, 100, 0, 100}}},
        {{0, 0, 100, 0, 100, 100, 0, 100, 0, 0}, 50, true,
         {{0, 0, 50, 0}, {50, 100, 0, 100, 0, 0}}, {{50, 0, 100, 0, 100, 100, 50, 100}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPolyLine> p(line(c.pts));
        CBinaryPolyLineList first;
        CBinaryPolyLineList second;
        if (c.vertical)
            p->CutByVLine(c.at, &first, &second, true);
        else
            p->CutByHLine(c.at, &first, &second, true);
        EXPECT_EQ(points(first), c.first);
        EXPECT_EQ(points(second), c.second);
    }
}

TEST(CPolyLine, CutsByArea)
{
    CArea area(0, 0, 200, 100);
    std::unique_ptr<CPolyLine> p(line({-100, 50, 100, 50}));
    CBinaryPolyLineList out;
    // The line runs from x = -100 to 100 and the area starts at x = 0, so the left half is dropped
    // and one piece remains.
    EXPECT_EQ(p->CutByArea(area, out), 1);
    EXPECT_EQ(points(out), (std::vector<std::vector<long>>{{0, 50, 100, 50}}));
    std::unique_ptr<CPolyLine> outside(line({300, 0, 400, 50}));
    EXPECT_EQ(outside->CutByArea(area, out), 1); // untouched: the count of what `out` holds
    EXPECT_EQ(out.Count(), 1);
}

TEST(CBinaryPolyLineList, JoinsConsecutiveShapesOnly)
{
    struct Case { std::vector<std::vector<long>> in; std::vector<std::vector<long>> out; };
    // A new shape is compared with the tail alone. In the last row the third shape touches the end
    // of the first, but another lies between them, so all three stay apart.
    const Case cases[] = {
        {{{0, 0, 100, 0}, {100, 0, 100, 100}}, {{0, 0, 100, 0, 100, 100}}},
        {{{0, 0, 100, 0}, {200, 0, 300, 0}}, {{0, 0, 100, 0}, {200, 0, 300, 0}}},
        {{{0, 0, 100, 0}, {200, 0, 100, 0}}, {{0, 0, 100, 0, 200, 0}}},
        {{{0, 0, 100, 0}, {200, 0, 300, 0}, {100, 0, 150, 0}}, {{0, 0, 100, 0}, {200, 0, 300, 0}, {100, 0, 150, 0}}},
    };
    for (const Case& c : cases) {
        CBinaryPolyLineList list;
        for (const auto& pts : c.in)
            list.AddTail(line(pts));
        EXPECT_EQ(points(list), c.out);
    }
}

TEST(CBinaryPolyLineList, JoiningStopsAtThePointLimit)
{
    std::vector<long> longLine;
    // Fills a line to the limit, with x running from 0 to kMaxPoints - 1.
    for (long i = 0; i < CPolyLine::kMaxPoints; ++i) {
        longLine.push_back(i);
        longLine.push_back(0);
    }
    CBinaryPolyLineList list;
    list.AddTail(line(longLine));
    // This line starts where the long one ends. Joined, they would have kMaxPoints + 1 points, one
    // too many, so it stays a shape of its own.
    list.AddTail(line({CPolyLine::kMaxPoints - 1, 0, CPolyLine::kMaxPoints + 10, 0}));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Head()->PtNum(), CPolyLine::kMaxPoints);
}

TEST(CBinaryPolyLineList, WritesThePlotJob)
{
    CBinaryPolyLineList list;
    list.AddTail(line({0, 0, 100, 0}));
    list.AddTail(line({100, 0, 100, 100}));
    // The two lines before it join into one path; this single point writes none, which leaves one
    // path in the job.
    list.AddTail(line({5, 5}));
    // The canvas has the size of the extent: 100 units * 0.0025 is 0.25 in both directions.
    list.CalArea();
    const QDomDocument doc = list.toSVG(QStringLiteral("job.plt"), 0.0025, 0.0025);
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("plotJob"));
    const QDomElement header = root.firstChildElement();
    EXPECT_EQ(header.tagName(), QStringLiteral("jobHeader"));
    EXPECT_EQ(header.attribute(QStringLiteral("name")), QStringLiteral("job.plt"));
    EXPECT_EQ(header.attribute(QStringLiteral("fitMode")), QStringLiteral("partition"));
    EXPECT_TRUE(header.hasAttribute(QStringLiteral("clientJobRID")));
    const QDomElement canvas = header.nextSiblingElement(QStringLiteral("jobBody")).firstChildElement();
    EXPECT_DOUBLE_EQ(canvas.attribute(QStringLiteral("sizeX")).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(canvas.attribute(QStringLiteral("sizeY")).toDouble(), 0.25);
    const QDomNodeList paths = canvas.firstChildElement(QStringLiteral("object")).elementsByTagName(QStringLiteral("path"));
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths.at(0).toElement().text(), QStringLiteral("M 0 0 L 0.25 0 L 0.25 0.25"));

    // With nothing to draw, no object element is left under the canvas.
    CBinaryPolyLineList lonely;
    lonely.AddTail(line({5, 5}));
    lonely.CalArea();
    const QDomDocument empty = lonely.toSVG(QStringLiteral("x"), 1, 1);
    EXPECT_FALSE(empty.documentElement().firstChildElement(QStringLiteral("jobBody")).firstChildElement().hasChildNodes());
}

TEST(CBinaryPolyLineList, ThePlotJobStaysWithinItsBounds)
{
    CBinaryPolyLineList list;
    // The qualified call goes around the list's own AddTail and its joining.
    list.OL_List::AddTail(line({0, 0, 10, 0}));
    list.OL_List::AddTail(line({0, 5, 10, 5}));
    list.OL_List::AddTail(line({5, 5})); // writes no path
    list.OL_List::AddTail(line({0, 9, 10, 9}));
    list.CalArea();
    const QString whole = QStringLiteral("M 0 0 L 10 0") + QStringLiteral("M 0 5 L 10 5") + QStringLiteral("M 0 9 L 10 9");
    struct Case { qint64 paths; qint64 chars; bool written; };
    // The three path texts have 12 characters each, 36 together. Exactly 3 paths and 36 characters
    // still fit, and the one-point line does not count as a path. One path or one character less
    // refuses the whole job.
    const Case cases[] = {
        {3, whole.size(), true},
        {2, 1000, false},
        {3, whole.size() - 1, false},
        {3, 5, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        QDomDocument job;
        // The old content shows that a refusal leaves a null document, neither the former one nor
        // a part of the new one.
        job.setContent(QStringLiteral("<old/>"));
        EXPECT_EQ(list.toSVG(QStringLiteral("j"), 1, 1, c.paths, c.chars, job), c.written) << c.paths << " " << c.chars;
        QString texts;
        const QDomNodeList paths = job.elementsByTagName(QStringLiteral("path"));
        for (int i = 0; i < paths.size(); ++i)
            texts += paths.at(i).toElement().text();
        EXPECT_EQ(texts, c.written ? whole : QString());
        EXPECT_EQ(job.isNull(), !c.written);
    }
}

TEST(CBinaryPolyLineList, NearestAndOptimisedOrder)
{
    CBinaryPolyLineList list;
    list.OL_List::AddTail(line({5000, 0, 6000, 0}));
    list.OL_List::AddTail(line({1000, 0, 2000, 0}));
    list.OL_List::AddTail(line({2100, 0, 3000, 0}));
    QPoint origin(0, 0);
    // The starts lie 5000, 1000 and 2100 from the origin. The search leaves the list whole, as the
    // sort after it still returns three shapes.
    EXPECT_EQ(points(*list.FindAClosedPolyLine(origin, 1200)), (std::vector<long>{1000, 0, 2000, 0}));
    // From the end of the head, the nearest start each time.
    list.Optimize();
    // From (6000, 0) the start at 2100 is 3900 away and the one at 1000 is 5000 away, so the
    // list's former order is reversed behind the head.
    EXPECT_EQ(points(list), (std::vector<std::vector<long>>{{5000, 0, 6000, 0}, {2100, 0, 3000, 0}, {1000, 0, 2000, 0}}));

    // Distances across a marker (metres of plot units) do not wrap.
    EXPECT_FLOAT_EQ(CPolyLine::PointDistance(QPoint(0, 0), QPoint(120000, 50000)), 130000.0f);
    // From x = 10 the other starts are 199990 and 59990 away. The squares of both exceed a signed
    // 32-bit integer, so a wrapped value could change the order.
    CBinaryPolyLineList wide;
    wide.OL_List::AddTail(line({0, 0, 10, 0}));
    wide.OL_List::AddTail(line({200000, 0, 200010, 0}));
    wide.OL_List::AddTail(line({60000, 0, 60010, 0}));
    wide.Optimize();
    EXPECT_EQ(points(wide), (std::vector<std::vector<long>>{{0, 0, 10, 0}, {60000, 0, 60010, 0}, {200000, 0, 200010, 0}}));
}

TEST(CBinaryPolyLineList, ReadsHpglText)
{
    CBinaryPolyLineList list;
    EXPECT_FALSE(list.CreateFromHPGL(QStringLiteral("PU")));
    // Successive PD commands extend one line, here to four points. PU0,0 with an empty PD has a
    // single point and is left out.
    ASSERT_TRUE(list.CreateFromHPGL(QStringLiteral("IN;PU10,20;PD30,40,50,60;PD70,80;PU0,0;PD;PU5,5;PD5,9;")));
    EXPECT_EQ(points(list), (std::vector<std::vector<long>>{{10, 20, 30, 40, 50, 60, 70, 80}, {5, 5, 5, 9}}));
    QString text;
    // The two PD commands of the first line come back as one.
    list.OToHPGLCode(text);
    EXPECT_EQ(text, QStringLiteral("PU10,20;PD30,40,50,60,70,80;PU5,5;PD5,9;"));
}

TEST(CBinaryPolyLineList, VerticalSortSkipsEmptyBandsToFarLines)
{
    // Coordinates as an unclamped HPGL file may give them: a walk of every
    // band down to them would take hours.
    struct Case { long farY; };
    // The second value lies 3 below the top of long, so adding a band height of 5 to it would
    // overflow. The first needs a 64-bit long.
    for (const Case& c : {Case{1000000000000000L}, Case{std::numeric_limits<long>::max() - 3}}) {
        CBinaryPolyLineList list;
        list.OL_List::AddTail(line({0, c.farY, 10, c.farY}));
        list.OL_List::AddTail(line({0, 20, 10, 20}));
        list.OL_List::AddTail(line({0, 1, 10, 2}));
        list.OL_List::AddTail(line({0, 123457, 10, 123456}));
        list.VerticalSort(5);
        EXPECT_EQ(points(list), (std::vector<std::vector<long>>{{0, 1, 10, 2},
                                                                 {0, 20, 10, 20},
                                                                 {0, 123457, 10, 123456},
                                                                 {0, c.farY, 10, c.farY}}));
    }
}

TEST(CBinaryPolyLineList, SortsStopOnUnfittingLines)
{
    CBinaryPolyLineList list;
    // This line starts at x = -10, outside an area that begins at 0, and the next one spans 10 in
    // y, more than a band of 5. Both sorts must come to an end and lose neither.
    list.OL_List::AddTail(line({-10, 5, 10, 5}));
    list.OL_List::AddTail(line({0, 0, 10, 10}));
    list.AreaSort(100, 100);
    EXPECT_EQ(list.Count(), 2);
    list.VerticalSort(5);
    EXPECT_EQ(list.Count(), 2);
}
