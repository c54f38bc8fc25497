/*
 * Checks the ways a graph is fitted to paper: cutting canvases into tiles, merging small canvases
 * along the paper and shrinking what is too large. A partition estimates its output first, then
 * makes tiles row by row, clips the contents to each, moves them to the tile's origin and, if
 * asked, puts triangular part marks on the cut edges. A paper length of 0 or less means a roll,
 * which is not cut along its length. Refusals leave the graph as it was.
 */
#include "Preprocess/PlotCanvasClipper.h"
#include "Preprocess/PlotGraphPreprocessor.h"
#include "Preprocess/PlotPartMarks.h"

#include "LogCapture.h"
#include "PreprocessTestHelpers.h"

#include <QLineF>
#include <QRandomGenerator>

#include <cmath>

using namespace PreprocessTest;

namespace {

// Lines every 5 cm both ways, the far edges included, so that every tile
// has contents reaching its own edges.
CanvasInfo hatched(double length, double width)
{
    ObjectInfo o;
    // The loops stop short of the far edges, which are then added once. At length 250 the last
    // line from the loop is at 245 and the edge follows at 250; at 100.0005 the loop reaches 100
    // and the edge lies just beyond it.
    for (double x = 0; x < length; x += 5)
        o.paths.append(polylinePath({{x, 0}, {x, width}}));
    o.paths.append(polylinePath({{length, 0}, {length, width}}));
    for (double y = 0; y < width; y += 5)
        o.paths.append(polylinePath({{0, y}, {length, y}}));
    o.paths.append(polylinePath({{0, width}, {length, width}}));
    return canvasOf(length, width, {o});
}

PlotGraphPreprocessor partitioner(bool marks = false)
{
    PlotGraphPreprocessor::Settings s;
    // Fit mode 2 makes preprocess take the partition path.
    s.fitMode = 2;
    s.horzPartMarks = marks;
    s.vertPartMarks = marks;
    return PlotGraphPreprocessor(s);
}

struct Tile
{
    double x, y, w, h; // offset and size
};

void expectTiles(const PlotGraphInfo& g, const QList<Tile>& tiles, const char* name)
{
    // ASSERT_EQ leaves this helper but not its caller, so the remaining cases still run.
    ASSERT_EQ(g.canvases.size(), tiles.size()) << name;
    for (int i = 0; i < tiles.size(); ++i) {
        const CanvasInfo& c = g.canvases.at(i);
        EXPECT_NEAR(c.offset.x(), tiles.at(i).x, 1e-9) << name << " tile " << i;
        EXPECT_NEAR(c.offset.y(), tiles.at(i).y, 1e-9) << name << " tile " << i;
        EXPECT_NEAR(c.size.x(), tiles.at(i).w, 1e-9) << name << " tile " << i;
        EXPECT_NEAR(c.size.y(), tiles.at(i).h, 1e-9) << name << " tile " << i;
        // A tile carries no margins: its size is all drawing area.
        EXPECT_EQ(c.marginLeft + c.marginRight + c.marginTop + c.marginBottom, 0.0);
    }
}

TEST(GraphFitting, PartitionGrids)
{
    struct Case
    {
        const char* name;
        double length, width, px, py;
        QList<Tile> tiles;
    };
    // Tiles run along the length first, then up the width. 250 x 120 on 100 x 50 gives columns of
    // 100, 100 and 50 and rows of 50, 50 and 20. An excess of up to 0.001 in length or 0.1 in
    // width makes no further tile: 100.0005 stays one column, while 100.002 makes a second one
    // 0.002 long. The excess goes to the last tile, which may therefore be slightly larger than
    // the paper.
    const QList<Case> cases = {
        {"sheet 3 x 3", 250, 120, 100, 50,
         {{0, 0, 100, 50}, {100, 0, 100, 50}, {200, 0, 50, 50},
          {0, 50, 100, 50}, {100, 50, 100, 50}, {200, 50, 50, 50},
          {0, 100, 100, 20}, {100, 100, 100, 20}, {200, 100, 50, 20}}},
        {"within the tolerances", 100.0005, 50.05, 100, 50, {{0, 0, 100.0005, 50.05}}},
        {"just beyond in length", 100.002, 50, 100, 50, {{0, 0, 100, 50}, {100, 0, 0.002, 50}}},
        // What the tolerances let a canvas keep, its last row or column keeps.
        {"last row within the width tolerance", 300, 100.05, -1, 50, {{0, 0, 300, 50}, {0, 50, 300, 50.05}}},
        {"last column within the length tolerance", 200.0008, 50, 100, 50,
         {{0, 0, 100, 50}, {100, 0, 100.0008, 50}}},
        {"roll", 300, 120, -1, 50, {{0, 0, 300, 50}, {0, 50, 300, 50}, {0, 100, 300, 20}}},
        {"roll of length 0", 300, 60, 0, 50, {{0, 0, 300, 50}, {0, 50, 300, 10}}},
    };
    for (const Case& k : cases) {
        PlotGraphInfo g = graphOf({hatched(k.length, k.width)});
        partitioner().partitionToFit(g, GeoPoint2D(k.px, k.py));
        expectTiles(g, k.tiles, k.name);
    }
}

TEST(GraphFitting, LastRowKeepsTheStripBeyondThePaper)
{
    // 0.05 wider than two widths of the roll: not a third row, and not lost.
    const ObjectInfo o = objectOf({polylinePath({{10, 0}, {10, 100.05}}), polylinePath({{0, 100.05}, {300, 100.05}})});
    PlotGraphInfo g = graphOf({canvasOf(300, 100.05, {o})});
    partitioner().partitionToFit(g, GeoPoint2D(-1, 50));
    ASSERT_EQ(g.canvases.size(), 2);
    ASSERT_EQ(g.canvases.at(1).objects.size(), 1);
    const QList<PathInfo>& top = g.canvases.at(1).objects.first().paths;
    ASSERT_EQ(top.size(), 2);
    // The upper tile starts at y = 50 and its clip area reaches 0.001 below that, hence -0.001
    // after the move to the tile's origin. The other end, 100.05 - 50 = 50.05, is beyond the
    // roll's width and must not be cut at 50.
    EXPECT_EQ(describe(top.at(0).segments), "M 10,-0.001; L 10,50.05; ");
    EXPECT_EQ(describe(top.at(1).segments), "M 0,50.05; L 300,50.05; ");
}

TEST(GraphFitting, TileContentsMoveToTheTileOrigin)
{
    PlotGraphInfo g = graphOf({canvasOf(250, 120, {objectOf({polylinePath({{150, 60}, {160, 70}})})})});
    partitioner().partitionToFit(g, GeoPoint2D(100, 50));
    ASSERT_EQ(g.canvases.size(), 9);
    for (int i = 0; i < 9; ++i) {
        const CanvasInfo& c = g.canvases.at(i);
        // Tile 4 is the middle one of the 3 x 3 grid, with its origin at (100, 50), so (150, 60)
        // becomes (50, 10).
        if (i == 4) {
            ASSERT_EQ(c.objects.size(), 1);
            EXPECT_EQ(describe(c.objects.first().paths.first().segments), "M 50,10; L 60,20; ");
            EXPECT_TRUE(c.objects.first().paths.first().polylines.isEmpty());
        } else {
            // An empty tile is still a sheet of the result.
            EXPECT_TRUE(c.objects.isEmpty()) << i;
            EXPECT_EQ(c.size.x(), 0.0) << i;
            EXPECT_EQ(c.size.y(), 0.0) << i;
        }
    }
}

TEST(GraphFitting, TilesKeepTextsOfEveryObjectTheyTouch)
{
    ObjectInfo o = objectOf({polylinePath({{90, 10}, {110, 10}})});
    TextInfo t;
    t.text = QStringLiteral("XY");
    t.x = 95;
    t.y = 12;
    o.texts = {t};
    PlotGraphInfo g = graphOf({canvasOf(200, 40, {o})});
    partitioner().partitionToFit(g, GeoPoint2D(100, 50));
    ASSERT_EQ(g.canvases.size(), 2);
    ASSERT_EQ(g.canvases.at(0).objects.size(), 1);
    ASSERT_EQ(g.canvases.at(1).objects.size(), 1);
    // The text is not divided at the cut. Both tiles get a whole copy, moved like the lines: 95
    // stays 95 in the first and becomes 95 - 100 = -5 in the second, left of its edge.
    EXPECT_EQ(g.canvases.at(0).objects.first().texts.first().x, 95);
    EXPECT_EQ(g.canvases.at(1).objects.first().texts.first().x, -5);
}

TEST(GraphFitting, PaperTooSmallToPartitionIsLoggedOnce)
{
    // One side too small is enough for a refusal. The length 0.5 is positive and so is not read as
    // a roll.
    for (const GeoPoint2D& paper : {GeoPoint2D(0.5, 40), GeoPoint2D(100, 0.9)}) {
        ZanTest::LogCapture log;
        PlotGraphInfo g = graphOf({hatched(250, 120)});
        partitioner().partitionToFit(g, paper);
        EXPECT_EQ(g.canvases.size(), 1);
        EXPECT_EQ(g.canvases.first().size.x(), 250);
        EXPECT_EQ(log.lines(ZanSystem::LogError),
                  QStringList{QStringLiteral("input size too small for partition to fit")});
    }
}

TEST(GraphFitting, AbsurdTileCountsAreRefused)
{
    ZanTest::LogCapture log;
    PlotGraphInfo g = graphOf({hatched(10, 10)});
    // The size alone asks for 10^12 tiles, more than a 32-bit count can hold, although the lines
    // cover just 10 x 10. The refusal must come from the canvas size, before any tile exists.
    g.canvases.first().size = GeoPoint2D(1e6, 1e6);
    partitioner().partitionToFit(g, GeoPoint2D(1, 1));
    EXPECT_EQ(g.canvases.size(), 1);
    EXPECT_EQ(log.lines(ZanSystem::LogError).size(), 1);
}

// What a partition would make, part marks and cut lines included, is
// counted before any tile is made; past the bound the job is refused and
// the graph stays.
TEST(GraphFitting, PartitionsPastTheBoundAreRefusedUnmade)
{
    struct Case
    {
        const char* what;
        QList<CanvasInfo> canvases;
        GeoPoint2D paper;
        bool marks;
        bool refused;
    };
    // One object on a canvas of the largest length the engine takes.
    const CanvasInfo huge = canvasOf(1e6, 9000, {objectOf({polylinePath({{0, 0}, {1e6, 9000}})})});
    // 1000 objects cut into 529 tiles, ten times: five million copies in the job, no marks.
    QList<ObjectInfo> many;
    // These objects lie within x < 100 and y <= 2, touching only three of the 23 x 23 tiles. The
    // count goes by objects times tiles, not by where the contents fall, and adds up all canvases:
    // one gives 529,000 copies, ten give 5,290,000.
    for (int i = 0; i < 1000; ++i)
        many.append(objectOf({polylinePath({{i * 0.1, 1}, {i * 0.1, 2}})}));
    const CanvasInfo crowded = canvasOf(1000, 1000, many);
    QList<CanvasInfo> tenCrowded;
    for (int i = 0; i < 10; ++i)
        tenCrowded << crowded;
    // 15,000 points whose lines each cross 99 cuts between the 1000 tiles.
    QList<QPointF> zigzag;
    // The points alternate between the two ends, so each of the 14,999 lines runs the full length.
    // On sheets of 100 they cross 99 cuts each, about 1.5 million crossings; on sheets of 1000
    // only 9 each, about 135,000.
    for (int i = 0; i < 15000; ++i)
        zigzag << QPointF(i % 2 ? 10000.0 : 0.0, i * 1000.0 / 15000);
    const CanvasInfo crossed = canvasOf(10000, 1000, {objectOf({polylinePath(zigzag)})});
    // The first case: a width of 9000 on a roll of 178 makes 51 rows and 50 cuts. Both sides of a
    // cut are marked every 10 cm over 1,000,000 cm, so there would be 50 * 2 * 100,000 = 10
    // million marks. Without marks the same canvas is just 51 tiles.
    const Case cases[] = {
        {"marks every 10 cm along a huge roll", {huge}, GeoPoint2D(-1, 178), true, true},
        {"marks every 10 cm on sheets", {huge}, GeoPoint2D(1000, 900), true, true},
        {"the same canvas without marks", {huge}, GeoPoint2D(-1, 178), false, false},
        {"five million copies of objects", tenCrowded, GeoPoint2D(43.5, 43.5), false, true},
        {"lines cut into millions of pieces", {crossed}, GeoPoint2D(100, 100), false, true},
        {"the same lines on sheets ten times as long", {crossed}, GeoPoint2D(1000, 100), false, false},
        {"a real marker cut into sheets with marks", {hatched(2000, 300)}, GeoPoint2D(100, 90), true, false},
    };
    for (const Case& c : cases) {
        PlotGraphInfo g;
        g.canvases = c.canvases;
        // The object is kept in a variable because errorString is read after the call.
        PlotGraphPreprocessor p = partitioner(c.marks);
        p.partitionToFit(g, c.paper);
        if (c.refused) {
            EXPECT_EQ(p.errorString(), QStringLiteral("The job is too large to partition: preparing the job "
                                                      "would make more than 5000000 points, texts and objects, "
                                                      "part marks included."))
                << c.what;
            // Canvas and object counts must equal the input's, so a refusal may not leave a
            // half-partitioned graph.
            ASSERT_EQ(g.canvases.size(), c.canvases.size()) << c.what;
            EXPECT_EQ(g.canvases.first().objects.size(), c.canvases.first().objects.size()) << c.what;
        } else {
            EXPECT_EQ(p.errorString(), QString()) << c.what;
            EXPECT_GT(g.canvases.size(), c.canvases.size()) << c.what;
        }
    }

    // preprocess hands the refusal on and stops there.
    PlotGraphPreprocessor::Settings s;
    s.fitMode = 2;
    // The marks along the horizontal cuts are enough on their own to pass the bound.
    s.horzPartMarks = true;
    PlotGraphPreprocessor p(s);
    PlotGraphInfo g;
    g.canvases = {huge};
    EXPECT_EQ(p.preprocess(g, GeoPoint2D(-1, 178)).canvases.size(), 1);
    EXPECT_FALSE(p.errorString().isEmpty());
}

// The stop is asked as the tiles are made, not only between stages.
TEST(GraphFitting, PartitionLooksAtTheStopAsItGoes)
{
    for (const int askedBeforeStop : {0, 1, 50}) {
        int asked = 0;
        PlotGraphPreprocessor::Settings s;
        s.fitMode = 2;
        // Answers no askedBeforeStop times and then yes. With 0 the very first question stops the
        // work.
        s.stopRequested = [&asked, askedBeforeStop] { return asked++ >= askedBeforeStop; };
        PlotGraphPreprocessor p(s);
        PlotGraphInfo g = graphOf({hatched(1000, 1000)});
        p.partitionToFit(g, GeoPoint2D(10, 10)); // 10,000 tiles
        // 1000 x 1000 on 10 x 10 would be 10,000 tiles. Fewer than 100 canvases after 50 refusals
        // to stop means the question comes at short intervals while tiles are made.
        EXPECT_LT(g.canvases.size(), 100) << askedBeforeStop;
        // After the first yes it is not asked again. A stop is no failure, so the error text stays
        // empty.
        EXPECT_EQ(asked, askedBeforeStop + 1) << askedBeforeStop;
        EXPECT_EQ(p.errorString(), QString());
    }
}

std::vector<double> markApexes(const CanvasInfo& c, bool alongX)
{
    std::vector<double> out;
    for (const ObjectInfo& o : c.objects) {
        // The apex is the point of the opening move. This holds only for canvases whose objects
        // are all part marks; an object without paths or segments would break the first() calls.
        const QPointF apex = o.paths.first().segments.first().points.first();
        out.push_back(alongX ? apex.x() : apex.y());
    }
    return out;
}

TEST(GraphFitting, PartMarkPositions)
{
    struct Case
    {
        double length;
        std::vector<double> along;
    };
    // Marks stand 10 apart and are centred on the edge. There are as many as whole tens in the
    // length, but at least one: 35 gives 3 marks spanning 20, and half of the remaining 15 puts
    // the first at 7.5. 8 gives one in the middle, at 4, and length 0 still gives one, at 0.
    const QList<Case> cases = {{35, {7.5, 17.5, 27.5}}, {8, {4}}, {10, {5}}, {0, {0}}, {20, {5, 15}}};
    for (const Case& k : cases) {
        CanvasInfo bottom = canvasOf(k.length, 50);
        addHorzPartMarks(bottom, true);
        EXPECT_EQ(markApexes(bottom, true), k.along) << k.length;
        CanvasInfo left = canvasOf(50, k.length);
        addVertPartMarks(left, true);
        EXPECT_EQ(markApexes(left, false), k.along) << k.length;
    }
    CanvasInfo shifted = canvasOf(35, 20);
    // The functions add the canvas's offset: 7.5 becomes 107.5, and the far edge is at 50 + 20 =
    // 70. Marks on a finished tile are relative to its own origin instead, so the order of setting
    // the offset and adding marks matters in a partition.
    shifted.offset = GeoPoint2D(100, 50);
    addHorzPartMarks(shifted, false);
    EXPECT_EQ(markApexes(shifted, true), (std::vector<double>{107.5, 117.5, 127.5}));
    EXPECT_EQ(shifted.objects.first().paths.first().segments.first().points.first().y(), 70);
}

TEST(GraphFitting, PartMarksPointIntoTheCanvas)
{
    const ObjectInfo up = createHorzPartMark(QPointF(10, 0), 2.0, true);
    EXPECT_TRUE(up.name.isEmpty());
    EXPECT_FALSE(up.bounds.isValid());
    ASSERT_EQ(up.paths.size(), 1);
    const PathInfo& p = up.paths.first();
    EXPECT_EQ(p.tool, QStringLiteral("pen0"));
    EXPECT_EQ(p.color, QColor(0, 0, 0, 255));
    EXPECT_TRUE(p.id.isEmpty());
    // The tip sits on the edge and the base lies inside the canvas. With sides of 2 the base is 1
    // to either side of the tip and 2 * sin 60° = 1.732 away. The outline is closed by repeating
    // the first point, not by a close segment. The flag turns the triangle: true points the base
    // towards growing coordinates, false the other way.
    EXPECT_EQ(describe(p.segments), "M 10,0; L 11,1.732 9,1.732 10,0; ");
    EXPECT_EQ(describe(createHorzPartMark(QPointF(10, 5), 2.0, false).paths.first().segments),
              "M 10,5; L 11,3.268 9,3.268 10,5; ");
    EXPECT_EQ(describe(createVertPartMark(QPointF(0, 10), 2.0, true).paths.first().segments),
              "M 0,10; L 1.732,11 1.732,9 0,10; ");
    EXPECT_EQ(describe(createVertPartMark(QPointF(5, 10), 2.0, false).paths.first().segments),
              "M 5,10; L 3.268,11 3.268,9 5,10; ");
}

TEST(GraphFitting, InnerTileGetsMarksOnEveryCut)
{
    PlotGraphInfo g = graphOf({hatched(250, 120)});
    partitioner(true).partitionToFit(g, GeoPoint2D(100, 50));
    ASSERT_EQ(g.canvases.size(), 9);
    const CanvasInfo& inner = g.canvases.at(4);
    // The hatch object, then 5 left, 5 right, 10 bottom and 10 top marks.
    ASSERT_EQ(inner.objects.size(), 31);
    QList<PathInfo> marks;
    for (int i = 1; i < inner.objects.size(); ++i)
        marks.append(inner.objects.at(i).paths.first());
    // Indexes 0, 5, 10 and 20 are the first marks of the left, right, bottom and top groups.
    EXPECT_EQ(describe(marks.at(0).segments), "M 0,5; L 1.732,6 1.732,4 0,5; ");
    EXPECT_EQ(describe(marks.at(5).segments), "M 100,5; L 98.268,6 98.268,4 100,5; ");
    EXPECT_EQ(describe(marks.at(10).segments), "M 5,0; L 6,1.732 4,1.732 5,0; ");
    EXPECT_EQ(describe(marks.at(20).segments), "M 5,50; L 6,48.268 4,48.268 5,50; ");
    // The corner tile has marks only on its two inner edges.
    EXPECT_EQ(g.canvases.at(0).objects.size(), 1 + 5 + 10);
    // The last tile is 50 x 20: its left edge takes 2 marks and its bottom edge 5. Its outer edges
    // are no cuts and get none.
    EXPECT_EQ(g.canvases.at(8).objects.size(), 1 + 2 + 5);
}

TEST(GraphFitting, RollTilesHaveNoSideMarks)
{
    PlotGraphInfo g = graphOf({hatched(300, 120)});
    partitioner(true).partitionToFit(g, GeoPoint2D(-1, 50));
    ASSERT_EQ(g.canvases.size(), 3);
    // An edge of 300 takes 30 marks. The first row is cut on one side and the middle row on two;
    // with a single column there are no vertical cuts to mark.
    EXPECT_EQ(g.canvases.at(0).objects.size(), 1 + 30);
    EXPECT_EQ(g.canvases.at(1).objects.size(), 1 + 60);
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    // The projection onto the line is limited to 0..1 so that points past an end measure to that
    // end. A segment of zero length, which clipping can produce, is treated as its first point
    // instead of dividing by zero.
    const double t = len2 > 0 ? std::max(0.0, std::min(1.0, QPointF::dotProduct(p - a, ab) / len2)) : 0.0;
    return QLineF(p, a + ab * t).length();
}

// Every point of every original edge lies on a drawn segment of some tile.
TEST(GraphFitting, PartitionLosesNoSegment)
{
    // The fixed seed repeats the same sequence, so a failing round can be run again.
    QRandomGenerator rng(20261219);
    for (int round = 0; round < 25; ++round) {
        const double length = 20 + rng.bounded(400.0);
        const double width = 10 + rng.bounded(250.0);
        const bool roll = rng.bounded(4) == 0;
        // About one round in four uses a roll. The other papers are at least 5 long and all are at
        // least 3 wide, which keeps them clear of the refusal for tiny paper.
        const GeoPoint2D paper(roll ? -1.0 : 5 + rng.bounded(120.0), 3 + rng.bounded(80.0));
        ObjectInfo o;
        for (int i = 0; i < 8; ++i) {
            Polyline line;
            const int n = 2 + rng.bounded(6);
            for (int k = 0; k < n; ++k)
                line.append(QPointF(rng.bounded(length), rng.bounded(width)));
            o.paths.append(polylinePath(line));
        }
        PlotGraphInfo g = graphOf({canvasOf(length, width, {o})});
        partitioner().partitionToFit(g, paper);

        // The expected grid repeats the partition's tolerances, 0.001 in length and 0.1 in width.
        // If those change, these two lines must change with them. Empty tiles count too.
        const int nx = roll ? 1 : std::max(1, int(std::ceil((length - 0.001) / paper.x())));
        const int ny = std::max(1, int(std::ceil((width - 0.1) / paper.y())));
        ASSERT_EQ(g.canvases.size(), nx * ny) << round;

        QList<QLineF> drawn;
        for (const CanvasInfo& tile : qAsConst(g.canvases)) {
            // Adding the tile's offset undoes the move to its origin, so drawn pieces and original
            // edges share one coordinate system.
            const QPointF shift(tile.offset.x(), tile.offset.y());
            for (const ObjectInfo& to : tile.objects)
                for (const PathInfo& p : to.paths)
                    for (const Polyline& line : PlotCanvasClipper().segmentsToPolylines(p.segments))
                        for (int k = 1; k < line.size(); ++k)
                            drawn.append(QLineF(line.at(k - 1) + shift, line.at(k) + shift));
        }
        for (const PathInfo& p : qAsConst(o.paths)) {
            // Relies on polylinePath building one move followed by one line segment with all
            // remaining points.
            const Polyline& pts = p.segments.at(1).points;
            QPointF prev = p.segments.first().points.first();
            for (const QPointF& next : pts) {
                // Eleven samples per edge, both ends included. Each may match a piece from any
                // tile, because neighbouring tiles share the edge at a cut.
                for (int s = 0; s <= 10; ++s) {
                    const QPointF sample = prev + (next - prev) * (s / 10.0);
                    double best = 1e9;
                    for (const QLineF& l : qAsConst(drawn))
                        best = std::min(best, distanceToSegment(sample, l.p1(), l.p2()));
                    ASSERT_LT(best, 1e-6) << "round " << round << " sample (" << sample.x() << ", " << sample.y()
                                          << ")";
                }
                prev = next;
            }
        }
    }
}

TEST(GraphFitting, MergeSmallCanvasesLaysThemAlongThePaper)
{
    PlotGraphInfo g = graphOf({canvasOf(30, 20, {objectOf({polylinePath({{0, 0}, {30, 20}})})}),
                               canvasOf(40, 20, {objectOf({polylinePath({{0, 0}, {40, 10}})})}),
                               canvasOf(10, 10),
                               canvasOf(50, 30, {objectOf({polylinePath({{0, 0}, {50, 30}})})})});
    PlotGraphPreprocessor::Settings s;
    PlotGraphPreprocessor pre(s);
    // The lengths 30 and 40 share a sheet of 100; another 50 would make 120, so the last canvas
    // opens a second sheet. The empty canvas takes no room and disappears. True reports that the
    // number of canvases fell, here from 4 to 2.
    EXPECT_TRUE(pre.mergeSmallCanvases(g, GeoPoint2D(100, 50)));
    ASSERT_EQ(g.canvases.size(), 2);
    const CanvasInfo& first = g.canvases.at(0);
    ASSERT_EQ(first.objects.size(), 2);
    // The second canvas moves along by the 30 of the first, and the joint height is the larger of
    // the two, not their sum.
    EXPECT_EQ(describe(first.objects.at(1).paths.first().segments), "M 30,0; L 70,10; ");
    EXPECT_NEAR(first.size.x(), 70, 1e-9);
    EXPECT_NEAR(first.size.y(), 20, 1e-9);
    EXPECT_EQ(describe(g.canvases.at(1).objects.first().paths.first().segments), "M 0,0; L 50,30; ");
    EXPECT_NEAR(g.canvases.at(1).size.x(), 50, 1e-9);
}

TEST(GraphFitting, MergeKeepsTheGraphWhenTheCountStays)
{
    const PlotGraphInfo in = graphOf({canvasOf(150, 20, {objectOf({polylinePath({{0, 0}, {150, 20}})})}),
                                      canvasOf(40, 20, {objectOf({polylinePath({{5, 5}, {40, 20}})})})});
    // The copy is compared with known sizes afterwards: 150 is longer than the paper and can share
    // it with nothing, so the count stays 2 and the graph must be returned untouched, not rebuilt
    // from its contents.
    PlotGraphInfo g = in;
    PlotGraphPreprocessor pre((PlotGraphPreprocessor::Settings()));
    EXPECT_FALSE(pre.mergeSmallCanvases(g, GeoPoint2D(100, 50)));
    ASSERT_EQ(g.canvases.size(), 2);
    EXPECT_EQ(g.canvases.at(0).size.x(), 150);
    EXPECT_EQ(g.canvases.at(1).size.x(), 40);
    // Nothing merges on a roll of unlimited length.
    PlotGraphInfo onRoll = graphOf({in.canvases.at(1), in.canvases.at(1), in.canvases.at(1)});
    EXPECT_FALSE(pre.mergeSmallCanvases(onRoll, GeoPoint2D(-1, 50)));
    EXPECT_EQ(onRoll.canvases.size(), 3);
}

TEST(GraphFitting, ShrinkToFitKeepsProportions)
{
    ObjectInfo o = objectOf({polylinePath({{0, 0}, {200, 40}})});
    TextInfo t;
    t.text = QStringLiteral("A");
    t.x = 100;
    t.y = 20;
    t.fontSize = 20;
    o.texts = {t};
    o.images = {imageOf(0, 0, 20, 10, 40, 20)};
    CanvasInfo first = canvasOf(200, 40, {o});
    first.marginLeft = 2;
    PlotGraphInfo g = graphOf({first, canvasOf(80, 100, {objectOf({polylinePath({{0, 0}, {80, 100}})})})});
    PlotGraphPreprocessor pre((PlotGraphPreprocessor::Settings()));
    // Both canvases need the factor 0.5: the first from 100 / 200, the second from 50 / 100. The
    // first would fit by width, but both its sides are scaled to keep the proportions. Margins,
    // text positions, font size, image pixels and image outline follow the same factor.
    pre.shrinkToFit(g, GeoPoint2D(100, 50));
    const CanvasInfo& c = g.canvases.first();
    EXPECT_DOUBLE_EQ(c.size.x(), 100);
    EXPECT_DOUBLE_EQ(c.size.y(), 20);
    EXPECT_DOUBLE_EQ(c.marginLeft, 1);
    EXPECT_EQ(describe(c.objects.first().paths.first().segments), "M 0,0; L 100,20; ");
    EXPECT_DOUBLE_EQ(c.objects.first().texts.first().x, 50);
    EXPECT_DOUBLE_EQ(c.objects.first().texts.first().y, 10);
    EXPECT_DOUBLE_EQ(c.objects.first().texts.first().fontSize, 10);
    EXPECT_EQ(c.objects.first().images.first().image.width(), 20);
    EXPECT_DOUBLE_EQ(c.objects.first().images.first().outline.bounds.maxX(), 10);
    EXPECT_DOUBLE_EQ(g.canvases.at(1).size.y(), 50);

    // A graph that fits never grows.
    PlotGraphInfo small = graphOf({canvasOf(20, 10)});
    // The paper would allow a factor of 5 here, but the factor is never taken above 1.
    pre.shrinkToFit(small, GeoPoint2D(100, 50));
    EXPECT_EQ(small.canvases.first().size.x(), 20);
}

} // namespace
