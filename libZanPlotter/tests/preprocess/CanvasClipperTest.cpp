/*
 * Checks PlotCanvasClipper from its conversions up to whole canvases. Path segments are turned
 * into polylines, cut against a rectangle and written back as moves and lines, while clipPaths
 * applies this to the paths and images of a canvas's objects. Its rectangle is the canvas less its
 * margins, widened by 0.001 so that contents exactly on the edge survive. Texts are never cut.
 */
#include "Preprocess/PlotCanvasClipper.h"

#include "PreprocessTestHelpers.h"

using namespace PreprocessTest;

namespace {

const QPointF a(0, 0), b(1, 0), c(1, 1), d(5, 5), e(6, 5);

struct ConversionCase
{
    const char* name;
    QList<PathSegmentInfo> segments;
    QList<Polyline> polylines;
};

TEST(CanvasClipper, SegmentsToPolylines)
{
    // A move opens a new polyline and a close appends the start of the current subpath: M(d),
    // L(e), Z gives d, e, d even when an earlier subpath began at a. A lone move is kept as a
    // polyline of one point.
    const QList<ConversionCase> cases = {
        {"moves start new polylines", {M(a), L({b, c}), M(d), L({e})}, {{a, b, c}, {d, e}}},
        {"close returns to the subpath's start, later subpaths stay", {M(a), L({b, c}), Z(), M(d), L({e})},
         {{a, b, c, a}, {d, e}}},
        {"close goes to the start of its own subpath", {M(a), L({b}), M(d), L({e}), Z()}, {{a, b}, {d, e, d}}},
        {"two closed outlines", {M(a), L({b, c}), Z(), M(d), L({e, c}), Z()}, {{a, b, c, a}, {d, e, c, d}}},
        {"line without a move", {L({a, b})}, {{a, b}}},
        {"empty list", {}, {}},
        {"a move after a lone move", {M(a), M(b), L({c})}, {{a}, {b, c}}},
    };
    const PlotCanvasClipper clipper;
    for (const ConversionCase& k : cases)
        EXPECT_TRUE(samePolylines(clipper.segmentsToPolylines(k.segments), k.polylines)) << k.name;
}

TEST(CanvasClipper, PolylinesToSegmentsDropsSinglePoints)
{
    // A single point and an empty polyline draw nothing and give no segments, so a lone move does
    // not survive the way to polylines and back. The three-point polyline becomes one move and one
    // line segment holding the other two points.
    const QList<PathSegmentInfo> segs = PlotCanvasClipper().polylinesToSegments({{a}, {b, c, d}, {}});
    EXPECT_EQ(describe(segs), "M 1,0; L 1,1 5,5; ");
}

struct ClipCase
{
    const char* name;
    Polyline input;
    QList<Polyline> pieces;
};

TEST(CanvasClipper, ClipPolyline)
{
    PlotCanvasClipper::ClipRect r;
    r.minX = 0;
    r.minY = 0;
    r.maxX = 10;
    r.maxY = 10;
    // A line that leaves and returns is split in two, with no stroke along the border between the
    // cuts at (10, 5) and (10, 8). The diagonal from (-5, 5) to (5, -5) touches the rectangle just
    // at (0, 0) and yields a piece of zero length, so callers must cope with such pieces. A single
    // point yields nothing, even inside.
    const QList<ClipCase> cases = {
        {"crossing both sides", {{-5, 5}, {5, 5}, {15, 5}}, {{{0, 5}, {5, 5}, {10, 5}}}},
        {"leaving and coming back", {{5, 5}, {15, 5}, {15, 8}, {5, 8}}, {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}}}},
        {"entirely outside", {{-5, -5}, {-1, 20}, {20, 20}}, {}},
        {"single point", {{5, 5}}, {}},
        {"on the border", {{0, 0}, {10, 0}, {10, 10}}, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"diagonal through a corner region", {{-5, 5}, {5, -5}}, {{{0, 0}, {0, 0}}}},
        {"corner to corner beyond both", {{-10, -10}, {20, 20}}, {{{0, 0}, {10, 10}}}},
        {"from below and above", {{2, -10}, {2, 20}}, {{{2, 0}, {2, 10}}}},
    };
    const PlotCanvasClipper clipper;
    for (const ClipCase& k : cases)
        EXPECT_TRUE(samePolylines(clipper.clipPolyline(k.input, r), k.pieces, 1e-12)) << k.name;
}

TEST(CanvasClipper, CheckClipCaseCountsTheBorderInside)
{
    PlotCanvasClipper::ClipRect r;
    r.maxX = 10;
    r.maxY = 10;
    const PlotCanvasClipper clipper;
    EXPECT_EQ(clipper.checkClipCase(polylinePath({{0, 0}, {10, 10}}), r), 1);
    // The comparison has no tolerance: 0.0000001 beyond the edge is no longer wholly inside. Any
    // slack has to be in the rectangle passed in.
    EXPECT_EQ(clipper.checkClipCase(polylinePath({{0, 0}, {10.0000001, 10}}), r), 0);
    EXPECT_EQ(clipper.checkClipCase(PathInfo(), r), 1);
    // Polylines, when present, are what is tested.
    PathInfo p = polylinePath({{50, 50}, {60, 60}});
    // The segments still run from 50 to 60, outside the rectangle, so the result 1 can come only
    // from these polylines.
    p.polylines = {{{1, 1}, {2, 2}}};
    EXPECT_EQ(clipper.checkClipCase(p, r), 1);
}

CanvasInfo marginCanvas()
{
    // With margins of 1 the area is 1 to 99 by 1 to 49; widened, it is 0.999 to 99.001 by 0.999 to
    // 49.001. These are the cut positions expected below.
    CanvasInfo c = canvasOf(100, 50);
    c.marginLeft = c.marginRight = c.marginTop = c.marginBottom = 1.0;
    return c;
}

TEST(CanvasClipper, ClipPathsClipsToTheAreaLessMarginsWidened)
{
    CanvasInfo c = marginCanvas();
    c.objects = {objectOf({polylinePath({{-10, 25}, {200, 25}}), polylinePath({{50, -10}, {50, 80}})})};
    PlotCanvasClipper().clipPaths(c);
    const QList<PathInfo>& paths = c.objects.first().paths;
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(describe(paths.at(0).segments), "M 0.999,25; L 99.001,25; ");
    EXPECT_EQ(describe(paths.at(1).segments), "M 50,0.999; L 50,49.001; ");
    // The clipped result is held in the segments; polylines left from before the cut would
    // contradict them.
    EXPECT_TRUE(paths.at(0).polylines.isEmpty());
}

TEST(CanvasClipper, PathInsideKeepsItsSegmentsAndCrossingPathLosesCloses)
{
    CanvasInfo c = marginCanvas();
    const PathInfo inside = pathOf({M({10, 10}), L({{20, 10}, {20, 20}}), Z()});
    const PathInfo crossing = pathOf({M({90, 10}), L({{110, 10}, {110, 20}}), Z()});
    c.objects = {objectOf({inside, crossing})};
    PlotCanvasClipper().clipPaths(c);
    const QList<PathInfo>& paths = c.objects.first().paths;
    EXPECT_EQ(describe(paths.at(0).segments), describe(inside.segments));
    // The closing edge from (110, 20) to (90, 10) is cut at x = 99.001, where y = 10 + 10 * 9.001
    // / 20 = 14.5005, and is written as a plain line. A close kept here would run back to the
    // start of the second piece, (99.001, 14.5005), instead of (90, 10).
    EXPECT_EQ(describe(paths.at(1).segments), "M 90,10; L 99.001,10; M 99.001,14.5005; L 90,10; ");
    for (const PathSegmentInfo& s : paths.at(1).segments)
        EXPECT_NE(s.type, PathSegmentInfo::Close);
}

TEST(CanvasClipper, ObjectOutsideLosesPathsAndKeepsTexts)
{
    CanvasInfo c = marginCanvas();
    ObjectInfo o = objectOf({polylinePath({{200, 10}, {210, 10}})});
    // The object's own bounds lie beyond the canvas, so its paths and images go as a whole, while
    // the text stays although its x is outside too.
    o.bounds = GeoRectangle(200, 210, 10, 20);
    TextInfo t;
    t.text = QStringLiteral("A");
    t.x = 205;
    o.texts = {t};
    o.images = {imageOf(200, 10, 210, 20)};
    c.objects = {o};
    PlotCanvasClipper().clipPaths(c);
    EXPECT_TRUE(c.objects.first().paths.isEmpty());
    EXPECT_TRUE(c.objects.first().images.isEmpty());
    EXPECT_EQ(c.objects.first().texts.size(), 1);
}

TEST(CanvasClipper, PathWhoseBoundsLieOutsideIsEmptied)
{
    CanvasInfo c = marginCanvas();
    c.objects = {objectOf({polylinePath({{200, 10}, {210, 10}})})};
    PlotCanvasClipper().clipPaths(c);
    // The path keeps its place in the list but has no contents, so code that walks a clipped
    // canvas must accept paths without segments.
    ASSERT_EQ(c.objects.first().paths.size(), 1);
    EXPECT_TRUE(c.objects.first().paths.first().segments.isEmpty());
    EXPECT_TRUE(c.objects.first().paths.first().polylines.isEmpty());
}

TEST(CanvasClipper, ImageIsCroppedWithItsOutline)
{
    CanvasInfo c = canvasOf(10, 10);
    ObjectInfo o;
    o.images = {imageOf(0, 0, 20, 10, 100, 40)};
    c.objects = {o};
    PlotCanvasClipper().clipPaths(c);
    ASSERT_EQ(c.objects.first().images.size(), 1);
    const ImageInfo& img = c.objects.first().images.first();
    // trunc(100 * 10.001 / 20) = 50 columns, all rows.
    EXPECT_EQ(img.image.width(), 50);
    EXPECT_EQ(img.image.height(), 40);
    // The outline stays open along the cut: no line is added from (10.001, 0) to (10.001, 10).
    EXPECT_EQ(describe(img.outline.segments), "M 0,0; L 10.001,0; M 10.001,10; L 0,10 0,0; ");
    EXPECT_TRUE(img.outline.polylines.isEmpty());
}

TEST(CanvasClipper, ImageOutsideIsRemovedAndInsideKept)
{
    CanvasInfo c = canvasOf(10, 10);
    ObjectInfo o;
    o.images = {imageOf(20, 0, 30, 10, 10, 10), imageOf(1, 1, 9, 9, 10, 10)};
    c.objects = {o};
    PlotCanvasClipper().clipPaths(c);
    ASSERT_EQ(c.objects.first().images.size(), 1);
    EXPECT_EQ(c.objects.first().images.first().outline.segments.size(), 2);
    EXPECT_EQ(c.objects.first().images.first().image.width(), 10);
}

TEST(CanvasClipper, ImageWithFlatOutlineDoesNotDivideByZero)
{
    CanvasInfo c = canvasOf(10, 10);
    ObjectInfo o;
    // Both y values are 5, so a crop ratio taken over the height would divide by zero. The length
    // is cropped to 50 columns as usual and all 10 rows stay.
    ImageInfo img = imageOf(0, 5, 20, 5, 100, 10);
    o.images = {img};
    c.objects = {o};
    PlotCanvasClipper().clipPaths(c);
    ASSERT_EQ(c.objects.first().images.size(), 1);
    EXPECT_EQ(c.objects.first().images.first().image.width(), 50);
    EXPECT_EQ(c.objects.first().images.first().image.height(), 10);
}

} // namespace
