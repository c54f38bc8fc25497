/*
 * Checks how a CanvasInfo trims, offsets and scales itself and its contents. Two helpers build
 * small canvases in memory, so no XML is read; the tests then call trim(), offsetCanvasContents()
 * or scaleCanvasContents() and compare sizes, points and bounds with numbers worked out by hand or
 * from font metrics. The operations differ in what they touch: trimming sets the canvas size,
 * offsetting moves the contents alone, and scaling changes contents, size and bitmaps but neither
 * margins nor font sizes.
 */
#include "PlotJobInfo.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Needs at least one point: the first becomes the Move segment and the rest share one Line
// segment, so {1,1},{5,6} puts (5,6) at segments.at(1).points.at(0). computeBounds() has to come
// after both segments are in place.
PathInfo path(const QList<QPointF>& points)
{
    PathInfo p;
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    move.points << points.first();
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    line.points = points.mid(1);
    p.segments << move << line;
    p.computeBounds();
    return p;
}

// The four margins differ so that an expected size shows which of them went in. An object is added
// only when there are paths or texts, so a test that uses objects[0] must pass one of them.
CanvasInfo canvas(double sizeX, double sizeY, const QList<PathInfo>& paths = {}, const QList<TextInfo>& texts = {})
{
    CanvasInfo c;
    c.size = GeoPoint2D(sizeX, sizeY);
    c.marginLeft = 1;
    c.marginRight = 2;
    c.marginTop = 3;
    c.marginBottom = 4;
    ObjectInfo o;
    o.paths = paths;
    o.texts = texts;
    if (!paths.isEmpty() || !texts.isEmpty())
        c.objects << o;
    return c;
}

// Takes the height from the font metrics at run time, since the font found for a family can differ
// between machines.
double halfTextHeight(const TextInfo& t)
{
    QFont font(t.fontFamily);
    font.setPointSizeF(t.fontSize);
    return QFontMetricsF(font).height() / 38.7 * 0.5;
}

} // namespace

// Trimming takes the largest x plus the right margin and the largest y plus the top margin: 50 + 2
// and 60 + 3 give 52 by 63. The same extent leaves a 20 by 30 canvas as it is. Contents at
// negative places end at 3 by 7, the margins alone, as on an empty canvas.
TEST(JobModel, TrimShrinksToContentsAndMargins)
{
    struct Case
    {
        const char* label;
        CanvasInfo canvas;
        GeoPoint2D size;
    };
    CanvasInfo tooBig = canvas(500, 400, {path({{1, 1}, {10, 10}})});
    tooBig.hasTooBigPieces = true;
    const QList<Case> cases = {
        {"contents with margins", canvas(500, 400, {path({{1, 1}, {50, 20}, {30, 60}})}), GeoPoint2D(52, 63)},
        {"too big pieces stay", tooBig, GeoPoint2D(500, 400)},
        {"no objects: the margins", canvas(500, 400), GeoPoint2D(3, 7)},
        {"never enlarged", canvas(20, 30, {path({{1, 1}, {50, 60}})}), GeoPoint2D(20, 30)},
        // The first point sets the maxima even when negative.
        {"negative points", canvas(500, 400, {path({{-10, -20}, {-5, -8}})}), GeoPoint2D(3, 7)},
    };
    for (Case c : cases) {
        c.canvas.trim();
        EXPECT_EQ(c.canvas.size, c.size) << c.label;
    }
}

TEST(JobModel, TrimCountsTextsByHalfTheirHeightAndTheirWidth)
{
    TextInfo left;
    left.fontSize = 20;
    left.x = 100;
    left.y = 10;
    left.width = 8;
    TextInfo centred = left;
    centred.horzAlign = TextInfo::AlignCenter;
    TextInfo other = left;
    other.horzAlign = 7;
    const double half = halfTextHeight(left);
    struct Case
    {
        TextInfo text;
        double width; // what the text adds beyond its anchor
    };
    // A left-aligned text reaches its whole width of 8 beyond x, a centred one half of it, 4, and
    // the alignment that is neither adds nothing.
    for (const Case& c : {Case{left, 8}, Case{centred, 4}, Case{other, 0}}) {
        CanvasInfo cv = canvas(1000, 1000, {path({{0, 0}, {1, 1}})}, {c.text});
        cv.trim();
        EXPECT_NEAR(cv.size.x(), 100 + half + c.width + cv.marginRight, 1e-9);
        EXPECT_NEAR(cv.size.y(), 10 + half + cv.marginTop, 1e-9);
    }
    // Every text first grows the canvas, so that a canvas whose contents
    // reach beyond its size trims to more than it was.
    CanvasInfo grown = canvas(50, 20, {path({{0, 0}, {200, 200}})}, {left, left, left});
    // Contents at 200 ask for more than there is, so the size stays at the grown one: each text
    // has added half a text height to both 50 and 20.
    grown.trim();
    EXPECT_NEAR(grown.size.x(), 50 + 3 * half, 1e-9);
    EXPECT_NEAR(grown.size.y(), 20 + 3 * half, 1e-9);
}

TEST(JobModel, OffsetMovesContentsOnly)
{
    TextInfo t;
    t.x = 1;
    t.y = 2;
    CanvasInfo c = canvas(100, 100, {path({{1, 1}, {5, 6}})}, {t});
    ImageInfo image;
    image.outline = path({{0, 0}, {2, 0}, {2, 1}});
    c.objects[0].images << image;
    // Both count as no offset: a shift this small leaves the coordinates exactly as they were.
    for (const GeoPoint2D& none : {GeoPoint2D(0, 0), GeoPoint2D(0.00001, 0.00002)}) {
        CanvasInfo same = c;
        same.offsetCanvasContents(none);
        EXPECT_EQ(same.objects.at(0).paths.at(0).segments.at(1).points.at(0), QPointF(5, 6));
        EXPECT_EQ(same.objects.at(0).texts.at(0).x, 1.0);
    }
    c.offsetCanvasContents(GeoPoint2D(10, 20));
    const ObjectInfo& o = c.objects.at(0);
    EXPECT_EQ(o.paths.at(0).segments.at(0).points.at(0), QPointF(11, 21));
    EXPECT_EQ(o.paths.at(0).segments.at(1).points.at(0), QPointF(15, 26));
    EXPECT_EQ(o.images.at(0).outline.segments.at(1).points.at(1), QPointF(12, 21));
    EXPECT_EQ(o.texts.at(0).x, 11.0);
    EXPECT_EQ(o.texts.at(0).y, 22.0);
    // Bounds and the canvas itself stay.
    EXPECT_EQ(o.paths.at(0).bounds.topRight(), GeoPoint2D(5, 6));
    EXPECT_EQ(c.size, GeoPoint2D(100, 100));
    EXPECT_EQ(c.offset, GeoPoint2D(0, 0));
}

TEST(JobModel, ScaleScalesContentsSizeAndBitmaps)
{
    TextInfo t;
    t.x = 1;
    t.y = 2;
    t.fontSize = 12;
    CanvasInfo c = canvas(10, 20, {path({{1, 1}, {5, 6}})}, {t});
    ImageInfo image;
    image.image = QImage(4, 2, QImage::Format_RGB32);
    image.image.fill(Qt::white);
    image.outline = path({{0, 0}, {2, 0}, {2, 1}});
    c.objects[0].images << image;

    CanvasInfo same = c;
    same.scaleCanvasContents(QPointF(1, 1));
    EXPECT_EQ(same.size, c.size);
    EXPECT_EQ(same.objects.at(0).images.at(0).image.size(), QSize(4, 2));

    // Different factors make a swap of x and y show: the bitmap of 4 by 2 pixels has to become 8
    // by 6.
    c.scaleCanvasContents(QPointF(2, 3));
    const ObjectInfo& o = c.objects.at(0);
    EXPECT_EQ(c.size, GeoPoint2D(20, 60));
    EXPECT_EQ(c.marginLeft, 1.0);
    EXPECT_EQ(o.paths.at(0).segments.at(1).points.at(0), QPointF(10, 18));
    // Path bounds follow their points, or the clipper would judge the path
    // by where it was before scaling.
    EXPECT_EQ(o.paths.at(0).bounds.bottomLeft(), GeoPoint2D(2, 3));
    EXPECT_EQ(o.paths.at(0).bounds.topRight(), GeoPoint2D(10, 18));
    EXPECT_EQ(o.images.at(0).outline.bounds.topRight(), GeoPoint2D(4, 3));
    EXPECT_EQ(o.images.at(0).image.size(), QSize(8, 6));
    EXPECT_EQ(o.texts.at(0).x, 2.0);
    EXPECT_EQ(o.texts.at(0).y, 6.0);
    EXPECT_EQ(o.texts.at(0).fontSize, 12.0);

    CanvasInfo empty = canvas(10, 20);
    empty.scaleCanvasContents(QPointF(2, 0.5));
    EXPECT_EQ(empty.size, GeoPoint2D(20, 10));
}
