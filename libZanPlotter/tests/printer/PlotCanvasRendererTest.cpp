/*
 * Renders small canvases into a white image and judges the result by its dark pixels, either by
 * their bounding box or at single points. The image has 200 pixels a side; with the usual scale of
 * 10 and page height of 20 it shows exactly one page of 20 x 20. Geometry thus turns into pixels
 * by a factor of ten, with y turned over for device type 1 only. The cases cover paths, images and
 * texts, and what the renderer leaves out.
 */
#include "Device/PlotCanvasRenderer.h"

#include "support/PrinterSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

constexpr int kSide = 200; // pixels

PathSegmentInfo segment(int type, const QList<QPointF>& points = {})
{
    PathSegmentInfo s;
    s.type = type;
    s.points = points;
    return s;
}

// Black by default, so that the line counts as ink on the white image.
PathInfo path(const QList<PathSegmentInfo>& segments, const QString& tool = QStringLiteral("pen1"))
{
    PathInfo p;
    p.tool = tool;
    p.color = Qt::black;
    p.segments = segments;
    return p;
}

CanvasInfo canvasOf(const ObjectInfo& object)
{
    CanvasInfo canvas;
    canvas.objects.append(object);
    return canvas;
}

// The start pen is set on the painter before rendering, so a test can show whether the painter's
// earlier state leaks into the drawing.
QImage render(const CanvasInfo& canvas, double scale, double pageHeight, int deviceType,
              const QPen& startPen = QPen(Qt::black))
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(startPen);
    PlotCanvasRenderer::Settings settings;
    settings.scale = scale;
    settings.pageHeight = pageHeight;
    settings.deviceType = deviceType;
    PlotCanvasRenderer(canvas, settings).render(&painter);
    // Painting ends before the image is returned, since a QImage should not be handed on while a
    // painter is still active on it.
    painter.end();
    return image;
}

// The defaults leave y as it is: with device type 0, canvas (2, 3) becomes pixel (20, 30).
QImage renderPath(const PathInfo& p, double scale = 10.0, double pageHeight = 20.0, int deviceType = 0)
{
    ObjectInfo object;
    object.paths.append(p);
    return render(canvasOf(object), scale, pageHeight, deviceType);
}

bool inked(const QImage& image, int x, int y)
{
    // Darker than middle grey counts as ink, so a colour such as red counts as well, with a grey
    // value below 128.
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

// Covers both a default renderer, which was given no canvas, and a canvas without objects. The
// image must stay white in either case.
TEST(PlotCanvasRenderer, EmptyRendererAndCanvasDrawNothing)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlotCanvasRenderer().render(&painter);
    PlotCanvasRenderer(CanvasInfo(), PlotCanvasRenderer::Settings()).render(&painter);
    painter.end();
    EXPECT_TRUE(ZanTest::inkBounds(image).isNull());
}

TEST(PlotCanvasRenderer, MapsPointsByScaleAndTurnsYOverOnlyForPlotters)
{
    struct Case
    {
        int deviceType;
        QPoint device;
    };
    // Canvas (2, 3) on a page 20 cm high at 10 units per cm.
    for (const Case& c : {Case{1, QPoint(20, 170)}, Case{0, QPoint(20, 30)}, Case{2, QPoint(20, 30)}}) {
        const QImage image = renderPath(path({segment(PathSegmentInfo::Move, {QPointF(2, 3)}),
                                              segment(PathSegmentInfo::Line, {QPointF(4, 3)})}),
                                        10.0, 20.0, c.deviceType);
        // For device type 1, y becomes (20 - 3) * 10 = 170; for the others it is 3 * 10 = 30. The
        // line covers x 20 to 40 with both ends drawn, hence 21 pixels.
        EXPECT_EQ(ZanTest::inkBounds(image), QRect(c.device, QSize(21, 1))) << "device type " << c.deviceType;
    }
}

TEST(PlotCanvasRenderer, CloseReturnsToItsSubpathsStartAndLaterSubpathsAreDrawn)
{
    const QImage image = renderPath(path({segment(PathSegmentInfo::Move, {QPointF(0, 0)}),
                                          segment(PathSegmentInfo::Line, {QPointF(1, 0), QPointF(1, 1)}),
                                          segment(PathSegmentInfo::Close),
                                          segment(PathSegmentInfo::Move, {QPointF(5, 5)}),
                                          segment(PathSegmentInfo::Line, {QPointF(6, 6)}),
                                          segment(PathSegmentInfo::Close)}));
    EXPECT_TRUE(inked(image, 5, 0));   // first side
    EXPECT_TRUE(inked(image, 10, 5));  // second side
    EXPECT_TRUE(inked(image, 5, 5));   // the close back to (0, 0)
    EXPECT_TRUE(inked(image, 55, 55)); // the second subpath
    EXPECT_FALSE(inked(image, 2, 7));  // never filled
    // The first subpath has its corners at pixels (0, 0), (10, 0) and (10, 10), and the second
    // runs from (50, 50) to (60, 60). With pixel 60 included the box is 61 wide and high.
    EXPECT_EQ(ZanTest::inkBounds(image), QRect(0, 0, 61, 61));
}

TEST(PlotCanvasRenderer, CloseAfterAMoveOrAtTheStartAddsNoLine)
{
    // After a move, the close only moves back: the line then starts there.
    const QImage afterMove = renderPath(path({segment(PathSegmentInfo::Move, {QPointF(2, 2), QPointF(8, 8)}),
                                              segment(PathSegmentInfo::Close)}));
    EXPECT_TRUE(ZanTest::inkBounds(afterMove).isNull());

    const QImage leading = renderPath(path({segment(PathSegmentInfo::Close),
                                            segment(PathSegmentInfo::Move, {QPointF(2, 2)}),
                                            segment(PathSegmentInfo::Line, {QPointF(4, 2)})}));
    // Only the line from x 20 to 40 is there; the leading Close adds no stroke from the origin.
    EXPECT_EQ(ZanTest::inkBounds(leading), QRect(20, 20, 21, 1));
}

TEST(PlotCanvasRenderer, OnlyTheExactToolNoneIsSkipped)
{
    const QList<PathSegmentInfo> line = {segment(PathSegmentInfo::Move, {QPointF(2, 2)}),
                                         segment(PathSegmentInfo::Line, {QPointF(4, 2)})};
    struct Case
    {
        const char* tool;
        bool drawn;
    };
    // The comparison is case-sensitive, and a path with an empty tool name is still drawn.
    for (const Case& c : {Case{"none", false}, Case{"None", true}, Case{"NONE", true}, Case{"", true}}) {
        const QImage image = renderPath(path(line, QString::fromLatin1(c.tool)));
        EXPECT_EQ(!ZanTest::inkBounds(image).isNull(), c.drawn) << "tool '" << c.tool << "'";
    }
}

TEST(PlotCanvasRenderer, PathsAreOnePixelWideWhateverPenThePainterHad)
{
    ObjectInfo object;
    object.paths.append(path({segment(PathSegmentInfo::Move, {QPointF(1, 10)}),
                              segment(PathSegmentInfo::Line, {QPointF(15, 10)})}));
    object.paths.last().color = Qt::red;
    // A pen 25 wide and blue would show at once if the renderer kept it: the line would be thicker
    // than one pixel and have the wrong colour.
    const QImage image = render(canvasOf(object), 10.0, 20.0, 0, QPen(Qt::blue, 25));
    EXPECT_EQ(ZanTest::inkBounds(image).height(), 1);
    // y 10 lands on row 100, and x 50 lies inside the line's span from 10 to 150.
    EXPECT_EQ(image.pixelColor(50, 100), QColor(Qt::red));
}

TEST(PlotCanvasRenderer, ImagesStretchIntoTheirOutlinesBoxAndNullOnesShowADashedBox)
{
    ImageInfo image;
    image.image = QImage(4, 4, QImage::Format_RGB32);
    image.image.fill(Qt::black);
    // Outline from y 3 to 5 and x 2 to 6: on a plotter's page 20 high its
    // top lands at 15 cm.
    image.outline = path({segment(PathSegmentInfo::Move, {QPointF(2, 3)}),
                          segment(PathSegmentInfo::Line, {QPointF(6, 3), QPointF(6, 5), QPointF(2, 5)}),
                          segment(PathSegmentInfo::Close)});
    ObjectInfo object;
    object.images.append(image);
    // The square picture of 4 x 4 fills 40 x 20 pixels, so its proportions are not kept. With y
    // turned over, the top edge comes from y 5: (20 - 5) * 10 = 150.
    EXPECT_EQ(ZanTest::inkBounds(render(canvasOf(object), 10.0, 20.0, 1)), QRect(20, 150, 40, 20));
    EXPECT_EQ(ZanTest::inkBounds(render(canvasOf(object), 10.0, 20.0, 0)), QRect(20, 30, 40, 20));

    object.images.first().image = QImage();
    const QImage dashed = render(canvasOf(object), 10.0, 20.0, 0);
    const QRect box = ZanTest::inkBounds(dashed);
    EXPECT_EQ(box.topLeft(), QPoint(20, 30));
    // A drawn outline includes its far edge, so it is about one pixel wider than the filled
    // picture. The tolerance allows for a dash that stops short of the corner.
    EXPECT_NEAR(box.width(), 41, 1);
    EXPECT_FALSE(inked(dashed, 40, 40)); // only the outline
    int gaps = 0;
    // Counts the white pixels along the top edge, 41 pixels from x 20 to 60. A solid line would
    // give none.
    for (int x = 20; x <= 60; ++x)
        gaps += inked(dashed, x, 30) ? 0 : 1;
    EXPECT_GT(gaps, 5); // dashed, not solid
}

TEST(PlotCanvasRenderer, TextsAreCentredOnTheirAnchorAndTurnedAnticlockwise)
{
    TextInfo text;
    // Heavy letters at one end and dots at the other make the text lopsided, so its direction can
    // be told from the ink alone.
    text.text = QStringLiteral("WWWW........");
    text.fontFamily = QStringLiteral("DejaVu Sans");
    text.fontSize = 10.0;
    text.color = Qt::black;
    text.x = 10.0;
    text.y = 10.0;
    text.horzAlign = TextInfo::AlignRight; // not used: centred anyway
    ObjectInfo object;
    object.texts.append(text);

    const QRect flat = ZanTest::inkBounds(render(canvasOf(object), 10.0, 20.0, 0));
    ASSERT_FALSE(flat.isNull());
    EXPECT_GT(flat.width(), flat.height());
    // The anchor (10, 10) is pixel (100, 100). The tolerances leave room for the glyphs' ink,
    // which need not be centred in the text's own box.
    EXPECT_NEAR(flat.center().x(), 100, 6);
    EXPECT_NEAR(flat.center().y(), 100, 8);

    object.texts.first().angle = 90.0;
    const QImage upright = render(canvasOf(object), 10.0, 20.0, 0);
    const QRect turned = ZanTest::inkBounds(upright);
    // A turn the other way would give the same upright shape, so the box alone cannot tell the
    // direction; the ink count below does.
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_NEAR(turned.center().y(), 100, 6);
    // Reads upwards: the heavy start of the text lies at the bottom.
    int top = 0;
    int bottom = 0;
    for (int y = turned.top(); y <= turned.bottom(); ++y) {
        for (int x = turned.left(); x <= turned.right(); ++x) {
            if (inked(upright, x, y))
                (y < turned.center().y() ? top : bottom) += 1;
        }
    }
    EXPECT_GT(bottom, 2 * top);
}
