/*
 * Checks how images are turned into dashed paths: the outline is walked by length, a dash of at
 * most 1.0 starts every 1.3, and the dashes replace the image in its object. The tests build a
 * graph with one object and one image, run the conversion in place and read the first path left in
 * that object. There a dash is a Move segment followed by a Line segment, so dash i sits at
 * indices 2i and 2i + 1. The last test runs the whole preprocessing, where a setting decides
 * whether the conversion happens.
 */
#include "Preprocess/PlotGraphPreprocessor.h"

#include "PreprocessTestHelpers.h"

using namespace PreprocessTest;

namespace {

// The graph holds one canvas with one object, so the tests can reach their result through first()
// alone.
PlotGraphInfo graphWithImage(const ImageInfo& img)
{
    ObjectInfo o;
    o.images = {img};
    PlotGraphInfo g;
    g.canvases = {canvasOf(100, 100, {o})};
    return g;
}

// Gives an empty PathInfo when the conversion yields no path, so a caller that checks the segment
// count first fails there instead of reading past a list.
PathInfo dashesOf(const ImageInfo& img)
{
    PlotGraphInfo g = graphWithImage(img);
    PlotGraphPreprocessor((PlotGraphPreprocessor::Settings())).convertImagesToPaths(g);
    const ObjectInfo& o = g.canvases.first().objects.first();
    EXPECT_TRUE(o.images.isEmpty());
    return o.paths.isEmpty() ? PathInfo() : o.paths.first();
}

// An open outline along x of the given length.
ImageInfo straightOutline(double length)
{
    // The picture itself stays null: the dashes depend on the outline alone.
    ImageInfo img;
    img.outline = pathOf({M({0, 0}), L({{length, 0}})}, QStringLiteral("image7"));
    return img;
}

TEST(ImagesToPaths, DashCounts)
{
    struct Case
    {
        const char* name;
        ImageInfo image;
        int dashes;
        double lastEnd; // x of the last dash's end on a straight outline, or -1
    };
    // Dashes start at 0, 1.3, 2.6 and so on up to 13.0. A length of 14 leaves room for a full dash
    // from 13.0, while 13.5 cuts the last one to 0.5, so both give 11.
    const QList<Case> cases = {
        {"closed 4 x 3 rectangle, perimeter 14", imageOf(0, 0, 4, 3, 8, 6), 11, -1},
        {"perimeter 13.5", straightOutline(13.5), 11, 13.5},
        {"shorter than a dash", straightOutline(0.4), 1, 0.4},
    };
    for (const Case& k : cases) {
        const PathInfo p = dashesOf(k.image);
        // Asserted before the loop, which reads segments in pairs and would run past the end on an
        // odd count.
        ASSERT_EQ(p.segments.size(), 2 * k.dashes) << k.name;
        for (int i = 0; i < p.segments.size(); i += 2) {
            EXPECT_EQ(p.segments.at(i).type, PathSegmentInfo::Move) << k.name;
            EXPECT_EQ(p.segments.at(i + 1).type, PathSegmentInfo::Line) << k.name;
        }
        if (k.lastEnd >= 0) {
            EXPECT_NEAR(p.segments.last().points.last().x(), k.lastEnd, 1e-9) << k.name;
        }
    }
}

TEST(ImagesToPaths, DashesStartEvery1_3AndKeepTheOutlinesLook)
{
    ImageInfo img = imageOf(0, 0, 4, 3);
    img.outline.tool = QStringLiteral("knife");
    img.outline.color = QColor(10, 20, 30);
    const PathInfo p = dashesOf(img);
    EXPECT_EQ(p.id, QStringLiteral("image1"));
    EXPECT_EQ(p.tool, QStringLiteral("knife"));
    EXPECT_EQ(p.color, QColor(10, 20, 30));
    // The dashes exist as segments only; bounds are not carried over, although the outline had
    // them computed.
    EXPECT_FALSE(p.bounds.isValid());
    EXPECT_TRUE(p.polylines.isEmpty());
    // Starts at 0, 1.3, 2.6: the first three along the bottom side.
    EXPECT_TRUE(near(p.segments.at(0).points.first(), {0, 0}));
    EXPECT_TRUE(near(p.segments.at(2).points.first(), {1.3, 0}));
    EXPECT_TRUE(near(p.segments.at(4).points.first(), {2.6, 0}));
    // The last starts at 13.0 and ends at the outline's end.
    EXPECT_TRUE(near(p.segments.at(20).points.first(), {0, 1.0}, 1e-9));
    // Three sides use up 4 + 3 + 4 = 11, so 13.0 lies 2 down the left side from y 3, at y 1. A
    // dash of 1.0 from there just reaches the first corner.
    EXPECT_TRUE(near(p.segments.at(21).points.last(), {0, 0}));
}

TEST(ImagesToPaths, DashesFollowCornersTheyTurn)
{
    ImageInfo corner;
    corner.outline = pathOf({M({0, 0}), L({{3.1, 0}, {3.1, 3}})});
    // The third dash starts at 2.6, 0.5 before the right-angled corner: its
    // chord is about 0.707, so it goes through the corner.
    const PathInfo q = dashesOf(corner);
    ASSERT_GE(q.segments.size(), 6);
    EXPECT_TRUE(near(q.segments.at(4).points.first(), {2.6, 0}));
    ASSERT_EQ(q.segments.at(5).points.size(), 2);
    EXPECT_TRUE(near(q.segments.at(5).points.at(0), {3.1, 0}));
    EXPECT_TRUE(near(q.segments.at(5).points.at(1), {3.1, 0.5}));
    // The dashes before it run straight along the side.
    EXPECT_EQ(q.segments.at(1).points.size(), 1);
    EXPECT_EQ(q.segments.at(3).points.size(), 1);

    ImageInfo tight;
    tight.outline = pathOf({M({0, 0}), L({{2.605, 0}, {2.605, 3}})});
    // 0.005 before the corner: the chord is above 0.99 and cuts it.
    const PathInfo r = dashesOf(tight);
    // This dash runs 0.005 along x and 0.995 up, a chord of about 0.995. A single point means the
    // corner was left out.
    EXPECT_EQ(r.segments.at(5).points.size(), 1);
}

TEST(ImagesToPaths, DegenerateOutlineGivesNoPathAndLosesTheImage)
{
    ImageInfo img;
    // A lone Move has no length to put a dash on.
    img.outline = pathOf({M({3, 3})});
    PlotGraphInfo g = graphWithImage(img);
    PlotGraphPreprocessor((PlotGraphPreprocessor::Settings())).convertImagesToPaths(g);
    EXPECT_TRUE(g.canvases.first().objects.first().images.isEmpty());
    EXPECT_TRUE(g.canvases.first().objects.first().paths.isEmpty());
}

TEST(ImagesToPaths, ImagesStayWhenTheStageIsOff)
{
    PlotGraphPreprocessor::Settings s;
    s.fitMode = 0;
    const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(graphWithImage(imageOf(0, 0, 4, 3, 8, 6)),
                                                                    GeoPoint2D(100, 100));
    EXPECT_EQ(out.canvases.first().objects.first().images.size(), 1);
    // The same settings with only this flag turned on, so the difference in outcome comes from the
    // flag, which is off by default.
    s.convertImagesToPaths = true;
    const PlotGraphInfo cut = PlotGraphPreprocessor(s).preprocess(graphWithImage(imageOf(0, 0, 4, 3, 8, 6)),
                                                                    GeoPoint2D(100, 100));
    EXPECT_TRUE(cut.canvases.first().objects.first().images.isEmpty());
    EXPECT_EQ(cut.canvases.first().objects.first().paths.size(), 1);
}

} // namespace
