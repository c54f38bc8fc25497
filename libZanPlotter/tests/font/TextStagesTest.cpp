/*
 * Builds small plot graphs by hand, runs the text stages on them and compares the resulting texts
 * and paths with positions worked out from line height and character advance. Free texts are
 * broken into lines around their anchor, path texts into single characters along a line parallel
 * to their path, and remaining texts are turned into stroke paths. The stages change the graph in
 * place, so the tests read their results back from the graph they passed in. The other tests cover
 * the mid-line geometry, measuring with a system font and stopping between objects.
 */
#include "FontFolder.h"
#include "LogCapture.h"

#include "Font/PlotFont.h"
#include "PlotLogger.h"
#include "Font/PlotTextStages.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using MidLinePath = PlotTextStages::MidLinePath;

namespace {

constexpr double kEps = 1e-9;

// Builds a path of one move to the first point and one line through the rest. The list must not be
// empty, because first() is called on it. With a single point the line segment is still added but
// holds no points, which the tests use to get a path without any step.
PathInfo makePath(const QString& id, const QList<QPointF>& points)
{
    PathInfo path;
    path.id = id;
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    move.points << points.first();
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    line.points = points.mid(1);
    path.segments << move << line;
    return path;
}

TextInfo makeText(const QString& text, double x = 0, double y = 0, double size = 10)
{
    TextInfo t;
    t.text = text;
    t.x = x;
    t.y = y;
    t.fontSize = size;
    return t;
}

// Wraps the texts and paths in one object on one canvas, the shape onlyObject() and textsOf()
// expect when they read results back.
PlotGraphInfo graphOf(const QList<TextInfo>& texts, const QList<PathInfo>& paths = {})
{
    ObjectInfo object;
    object.texts = texts;
    object.paths = paths;
    CanvasInfo canvas;
    canvas.objects << object;
    PlotGraphInfo graph;
    graph.canvases << canvas;
    return graph;
}

// Returns a reference into the graph, not a copy. It is valid only as long as the graph lives and
// its lists are not replaced, so a test that assigns a new graph has to fetch the object again.
const ObjectInfo& onlyObject(const PlotGraphInfo& graph)
{
    return graph.canvases.first().objects.first();
}

QStringList textsOf(const PlotGraphInfo& graph)
{
    QStringList out;
    for (const TextInfo& t : onlyObject(graph).texts)
        out << t.text;
    return out;
}

// The do/while wrapper makes the two checks one statement, so the macro can stand as an unbraced
// loop body. The first argument is evaluated twice and should have no side effects.
#define EXPECT_POINT(actual, ex, ey)                                                                  \
    do {                                                                                              \
        EXPECT_NEAR((actual).x(), (ex), kEps);                                                        \
        EXPECT_NEAR((actual).y(), (ey), kEps);                                                        \
    } while (0)

// Stages measuring with the stroke font, as a plotter's preprocessing does.
class StrokeStages : public ::testing::Test
{
protected:
    void SetUp() override { PlotLogger::init(); }

    // Declaration order matters here: members are constructed from top to bottom, and m_stages
    // takes m_font and m_systemFont, so both must come before it. All of them exist before SetUp()
    // runs.
    ZanTest::FontFolder m_folder;
    PlotFont m_font{QStringLiteral("PLOTFNT.TBL")};
    QFont m_systemFont;
    // With true the stages measure with the stroke font; the system font test below passes false
    // in this place. The last number is the scale in pixels per centimetre.
    PlotTextStages m_stages{m_font, m_systemFont, true, 38.7};
    // Line height and advance at size 10, the default size of makeText(). Expected positions are
    // written as multiples of these two, so a text made with another size cannot be checked
    // against them.
    const double h = PlotFont::height(10);
    const double cw = PlotFont::charWidth(QLatin1Char('A'), 10);
};

} // namespace

TEST_F(StrokeStages, MeasuresComeFromTheStrokeFont)
{
    // The family name has no influence on the stroke font's measures, so an arbitrary name and an
    // empty one both work. Width adds up per character: "AB" is two advances of 0.20579265. The
    // advance depends on the character, as the ideograph in the third check is wider, at 0.353241.
    EXPECT_NEAR(m_stages.textLineHeight(QStringLiteral("Anything"), 10), 0.3969, kEps);
    EXPECT_NEAR(m_stages.textLineWidth(QStringLiteral("AB"), QString(), 10), 2 * 0.20579265, kEps);
    EXPECT_NEAR(m_stages.charWidth(QChar(0x4E2D), QString(), 10), 0.353241, kEps);
}

TEST_F(StrokeStages, CrLfSplitsIntoLinesCentredOnTheAnchor)
{
    // Two lines of height h are centred on y = 20, so their centres lie at 20 + h/2 and 20 - h/2,
    // the first line on top because y grows upwards. Both lines are equally wide, so x stays at
    // the anchor. The carriage return must not end up in a line's text or width.
    PlotGraphInfo graph = graphOf({makeText(QStringLiteral("AB\r\nCD"), 10, 20)});
    m_stages.breakMultiLineTexts(graph);
    const QList<TextInfo>& texts = onlyObject(graph).texts;
    ASSERT_EQ(textsOf(graph), (QStringList{QStringLiteral("AB"), QStringLiteral("CD")}));
    EXPECT_NEAR(texts[0].x, 10, kEps);
    EXPECT_NEAR(texts[0].y, 20 + h / 2, kEps);
    EXPECT_NEAR(texts[1].y, 20 - h / 2, kEps);
    EXPECT_NEAR(texts[0].width, 2 * cw, kEps);

    // A trailing line feed leaves an empty last line; the block is two lines high.
    graph = graphOf({makeText(QStringLiteral("AB\n"), 10, 20)});
    m_stages.breakMultiLineTexts(graph);
    const QList<TextInfo>& two = onlyObject(graph).texts;
    ASSERT_EQ(textsOf(graph), (QStringList{QStringLiteral("AB"), QString()}));
    EXPECT_NEAR(two[0].y, 20 + h / 2, kEps);
    EXPECT_NEAR(two[0].x, 10, kEps);
    // The block is as wide as its widest line, W = 2 * cw, and its left edge lies at 10 - cw. The
    // empty line has no width, so its centre coincides with that edge.
    EXPECT_NEAR(two[1].x, 10 - cw, kEps) << "left edges flush at -W/2";
    EXPECT_NEAR(two[1].width, 0, kEps);
}

TEST_F(StrokeStages, AlignmentAndAngleOfLines)
{
    struct Case
    {
        int horzAlign;
        double angle;
        bool rotated;
    };
    // The value 7 is none of the named alignments and is expected to behave like left alignment.
    // The last case repeats the third with rotated set, which mirrors the layout.
    const Case cases[] = {
        {TextInfo::AlignRight, 90, false}, {TextInfo::AlignRight, 0, false}, {TextInfo::AlignLeft, 30, false},
        {TextInfo::AlignCenter, -90, false}, {7, 180, false}, {TextInfo::AlignLeft, 30, true},
    };
    const QStringList lines{QStringLiteral("A"), QStringLiteral("BBB"), QStringLiteral("CC")};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horzAlign << " " << c.angle << " " << c.rotated);
        TextInfo text = makeText(lines.join(QLatin1Char('\n')), 3, 4);
        text.horzAlign = c.horzAlign;
        text.angle = c.angle;
        text.rotated = c.rotated;
        text.tool = QStringLiteral("pen2");
        PlotGraphInfo graph = graphOf({text});
        m_stages.breakMultiLineTexts(graph);
        const QList<TextInfo>& out = onlyObject(graph).texts;
        ASSERT_EQ(textsOf(graph), lines);
        // A rotated text counts its angle the other way round, so the text direction uses the
        // negated angle. The across vector is the direction turned by 90 degrees and points
        // towards the earlier lines of a text that is not rotated.
        const double a = (c.rotated ? -c.angle : c.angle) * M_PI / 180;
        const QPointF along(std::cos(a), std::sin(a));
        const QPointF across(-std::sin(a), std::cos(a));
        const double widest = 3 * cw;
        for (int i = 0; i < 3; ++i) {
            // The offset from the anchor (3, 4) is split into a part along the text and a part
            // across it. That way one set of expectations holds for every angle in the table.
            const QPointF d(out[i].x - 3, out[i].y - 4);
            const double w = lines[i].size() * cw;
            const double alongOffset = d.x() * along.x() + d.y() * along.y();
            const double acrossOffset = d.x() * across.x() + d.y() * across.y();
            // For three lines this gives h, 0 and -h. The 1.5 is half the number of lines, and the
            // 0.5 leads from a line's upper edge to its centre.
            const double expectedAcross = (1.5 - i - 0.5) * h;
            EXPECT_NEAR(acrossOffset, c.rotated ? -expectedAcross : expectedAcross, kEps);
            // Positions are line centres, so half a line's own width leads to its edge. With right
            // alignment the widths cw, 3 * cw and 2 * cw put the centres at cw, 0 and cw/2 along
            // the text, and the right edges all meet at 1.5 * cw.
            if (c.horzAlign == TextInfo::AlignRight)
                EXPECT_NEAR(alongOffset + w / 2, widest / 2, kEps) << "right edges flush";
            else if (c.horzAlign == TextInfo::AlignCenter)
                EXPECT_NEAR(alongOffset, 0, kEps);
            else
                EXPECT_NEAR(alongOffset - w / 2, -widest / 2, kEps) << "left edges flush";
            // The angle is passed on with its original sign even for rotated texts. The mirroring
            // shows in the positions alone, and a later stage still needs the flag to interpret
            // the angle.
            EXPECT_EQ(out[i].angle, c.angle);
            EXPECT_EQ(out[i].rotated, c.rotated);
            EXPECT_EQ(out[i].tool, QStringLiteral("pen2"));
            EXPECT_EQ(out[i].horzAlign, c.horzAlign);
        }
    }
}

TEST_F(StrokeStages, VerticalAlignmentPlaysNoPartForFreeTexts)
{
    QList<QPointF> first;
    // The centres from the first value serve as the reference for the others. The value 5 stands
    // for an alignment outside the usual range.
    for (int v : {0, 1, 2, 5}) {
        TextInfo text = makeText(QStringLiteral("AB\nC"), 1, 1);
        text.vertAlign = v;
        PlotGraphInfo graph = graphOf({text});
        m_stages.breakMultiLineTexts(graph);
        QList<QPointF> centres;
        for (const TextInfo& t : onlyObject(graph).texts)
            centres << QPointF(t.x, t.y);
        if (first.isEmpty())
            first = centres;
        EXPECT_EQ(centres, first) << v;
    }
}

TEST_F(StrokeStages, FreeTextBreakingKeepsPathTextsAndDropsEmptyOnes)
{
    // A text with a path id is left whole, line feed included, because breakPathTexts() does its
    // own splitting. The broken lines take the place of their source text, so X and Y come before
    // the path text and Z stays last. A text that is empty as a whole disappears, unlike an empty
    // line inside a text.
    TextInfo onPath = makeText(QStringLiteral("P\nQ"));
    onPath.path = QStringLiteral("p1");
    PlotGraphInfo graph = graphOf({makeText(QStringLiteral("X\nY")), onPath, makeText(QString()),
                                   makeText(QStringLiteral("Z"))});
    m_stages.breakMultiLineTexts(graph);
    EXPECT_EQ(textsOf(graph), (QStringList{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("P\nQ"),
                                           QStringLiteral("Z")}));
}

TEST(MidLinePath, ParallelLinesAndMitredCorners)
{
    // Straight: the line lies on the normal's side, one offset away.
    MidLinePath line = PlotTextStages::createMidLinePath(makePath(QString(), {{0, 0}, {10, 0}}), 1);
    ASSERT_EQ(line.size(), 2);
    EXPECT_POINT(line[0].point, 0, 1);
    EXPECT_POINT(line[0].inNormal, 0, 1);
    EXPECT_POINT(line[0].inDirection, 1, 0);
    EXPECT_POINT(line[1].point, 10, 1);
    EXPECT_POINT(line[1].normal, 0, 1);
    EXPECT_NEAR(line[1].distance, 10, kEps);
    EXPECT_NEAR(line[1].segmentLength, 10, kEps);

    // A right-angle turn: the mitre point sits one offset from both steps.
    line = PlotTextStages::createMidLinePath(makePath(QString(), {{0, 0}, {10, 0}, {10, 10}}), 1);
    ASSERT_EQ(line.size(), 3);
    EXPECT_POINT(line[1].point, 9, 1);
    EXPECT_POINT(line[1].inDirection, 1, 0);
    EXPECT_POINT(line[2].point, 9, 10);
    EXPECT_NEAR(line[2].distance, 9 + 9, kEps);

    // A turn sharper than the cosine floor: the corner stays ten offsets away.
    line = PlotTextStages::createMidLinePath(makePath(QString(), {{0, 0}, {10, 0}, {0, 1}}), 0.5);
    ASSERT_EQ(line.size(), 3);
    EXPECT_NEAR(std::hypot(line[1].point.x() - 10, line[1].point.y()), 10 * 0.5, kEps);
}

TEST(MidLinePath, PointsStopAtTheFirstClose)
{
    // The close segment's own point (9, 9) is not collected, and neither is the line after it, so
    // the two points from before the close remain.
    PathInfo path = makePath(QString(), {{0, 0}, {5, 0}});
    PathSegmentInfo close;
    close.type = PathSegmentInfo::Close;
    close.points << QPointF(9, 9);
    PathSegmentInfo more;
    more.type = PathSegmentInfo::Line;
    more.points << QPointF(5, 5);
    path.segments << close << more;
    EXPECT_EQ(PlotTextStages::createMidLinePath(path, 0).size(), 2);

    // A move inside the path does not start a new line.
    PathInfo moved = makePath(QString(), {{0, 0}, {5, 0}});
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    move.points << QPointF(5, 5);
    moved.segments << move;
    EXPECT_EQ(PlotTextStages::createMidLinePath(moved, 0).size(), 3);

    // Without at least two points there is no step and hence no direction. The result is an empty
    // line, which sampleMidLinePath() must then accept.
    PathInfo single;
    single.segments << close;
    EXPECT_TRUE(PlotTextStages::createMidLinePath(single, 1).isEmpty());
    EXPECT_TRUE(PlotTextStages::createMidLinePath(makePath(QString(), {{1, 1}}), 1).isEmpty());
}

TEST(MidLinePath, SampledPositionsAndDirectionAngles)
{
    struct Case
    {
        QPointF to;
        double angle;
    };
    // Each path is 10 long, so c.to * s / 10 is the point at length s. A step along -x must give
    // 180 and not -180.
    const Case cases[] = {{{10, 0}, 0}, {{0, 10}, 90}, {{0, -10}, -90}, {{-10, 0}, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const MidLinePath line = PlotTextStages::createMidLinePath(makePath(QString(), {{0, 0}, c.to}), 0);
        // The lengths -2 and 12 lie outside the line. They continue straight on from the first and
        // the last step instead of being clamped to the ends.
        for (double s : {-2.0, 0.0, 4.0, 10.0, 12.0}) {
            QPointF at;
            // A start value no direction can have, so a call that leaves the angle unwritten is
            // noticed.
            double angle = 1234;
            PlotTextStages::sampleMidLinePath(line, s, &at, &angle);
            EXPECT_NEAR(angle, c.angle, 1e-6) << s;
            EXPECT_POINT(at, c.to.x() * s / 10, c.to.y() * s / 10);
        }
    }
    // Within an L-shaped line the step that holds the length decides.
    const MidLinePath l = PlotTextStages::createMidLinePath(makePath(QString(), {{0, 0}, {10, 0}, {10, 10}}), 0);
    // The first step covers lengths 0 to 10. Length 15 therefore lies 5 into the second step, at
    // (10, 5) with an angle of 90 degrees, while length 5 is still on the first.
    QPointF at;
    double angle = 0;
    PlotTextStages::sampleMidLinePath(l, 15, &at, &angle);
    EXPECT_POINT(at, 10, 5);
    EXPECT_NEAR(angle, 90, 1e-6);
    PlotTextStages::sampleMidLinePath(l, 5, &at, &angle);
    EXPECT_POINT(at, 5, 0);
    EXPECT_NEAR(angle, 0, 1e-6);

    // Too short a line writes nothing.
    at = QPointF(7, 7);
    angle = 7;
    PlotTextStages::sampleMidLinePath(MidLinePath(), 1, &at, &angle);
    EXPECT_EQ(at, QPointF(7, 7));
    EXPECT_EQ(angle, 7);
}

TEST_F(StrokeStages, MultiLineTextLaidAlongAPath)
{
    struct Case
    {
        int vertAlign;
        bool rotated;
        double offsets[2]; // in line heights, per line
    };
    // Offsets are line centres measured from the path. Above it, the last line stands half a
    // height away and earlier lines are stacked on top; below it, the first line is the nearest.
    // For a rotated text every offset changes sign.
    const Case cases[] = {
        {TextInfo::AlignAbove, false, {1.5, 0.5}},
        {TextInfo::AlignMiddle, false, {0.5, -0.5}},
        {TextInfo::AlignBelow, false, {-0.5, -1.5}},
        {TextInfo::AlignAbove, true, {-1.5, -0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertAlign << " " << c.rotated);
        TextInfo text = makeText(QStringLiteral("AB\r\nCD"));
        text.path = QStringLiteral("p1");
        text.vertAlign = c.vertAlign;
        text.rotated = c.rotated;
        text.angle = 45; // the path decides the angle
        text.color = Qt::red;
        PlotGraphInfo graph = graphOf({text}, {makePath(QStringLiteral("p1"), {{0, 0}, {20, 0}})});
        m_stages.breakPathTexts(graph);
        const QList<TextInfo>& out = onlyObject(graph).texts;
        ASSERT_EQ(textsOf(graph), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                               QStringLiteral("D")}));
        // Path texts come out as single characters. i % 2 is the character's place in its line and
        // i / 2 the line: D, with i = 3, is centred at x = 1.5 * cw and uses the second offset.
        // Each line starts again at the path's beginning.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[i].x, (i % 2 + 0.5) * cw, kEps) << i;
            EXPECT_NEAR(out[i].y, c.offsets[i / 2] * h, kEps) << i;
            EXPECT_NEAR(out[i].angle, 0, 1e-9);
            EXPECT_EQ(out[i].path, QStringLiteral("p1"));
            EXPECT_EQ(out[i].color, QColor(Qt::red));
        }
    }
}

TEST_F(StrokeStages, PathTextAroundACornerAndPastTheEnds)
{
    // Along x, then up: characters past the corner turn with the path.
    TextInfo text = makeText(QString(12, QLatin1Char('A')));
    text.path = QStringLiteral("L");
    text.vertAlign = TextInfo::AlignMiddle;
    // Each leg holds five characters, and a character is placed by its centre at (i + 0.5) * cw.
    // Character 4 at 4.5 * cw is the last one on the first leg; character 5 at 5.5 * cw stands 0.5
    // * cw up the second. Character 11 at 11.5 * cw is 1.5 * cw past the end of the path, which is
    // 10 * cw long.
    const double side = 5 * cw;
    PlotGraphInfo graph = graphOf({text}, {makePath(QStringLiteral("L"), {{0, 0}, {side, 0}, {side, side}})});
    m_stages.breakPathTexts(graph);
    const QList<TextInfo>& out = onlyObject(graph).texts;
    ASSERT_EQ(out.size(), 12);
    EXPECT_NEAR(out[4].angle, 0, 1e-6);
    EXPECT_NEAR(out[5].angle, 90, 1e-6);
    EXPECT_NEAR(out[5].x, side, kEps);
    EXPECT_NEAR(out[5].y, 0.5 * cw, kEps);
    // Beyond the end, straight on in the last step's direction.
    EXPECT_NEAR(out[11].x, side, kEps);
    EXPECT_NEAR(out[11].y, 6.5 * cw, kEps);
    EXPECT_NEAR(out[11].angle, 90, 1e-6);

    // Right-aligned and longer than the path: the first characters stand
    // before its start, on the line of the first step.
    TextInfo right = makeText(QStringLiteral("AAAA"));
    right.path = QStringLiteral("s");
    right.horzAlign = TextInfo::AlignRight;
    right.vertAlign = TextInfo::AlignMiddle;
    // The path is one advance long and the text four, so the text starts at cw - 4 * cw = -3 * cw.
    // Its first character is centred at -2.5 * cw and its last at 0.5 * cw.
    graph = graphOf({right}, {makePath(QStringLiteral("s"), {{0, 0}, {cw, 0}})});
    m_stages.breakPathTexts(graph);
    const QList<TextInfo>& r = onlyObject(graph).texts;
    ASSERT_EQ(r.size(), 4);
    EXPECT_NEAR(r[0].x, -2.5 * cw, kEps);
    EXPECT_NEAR(r[3].x, 0.5 * cw, kEps);
    EXPECT_NEAR(r[0].y, 0, kEps);

    // Centred: the line's middle at the path's middle.
    right.horzAlign = TextInfo::AlignCenter;
    graph = graphOf({right}, {makePath(QStringLiteral("s"), {{0, 0}, {10, 0}})});
    m_stages.breakPathTexts(graph);
    EXPECT_NEAR(onlyObject(graph).texts[0].x, 5 - 2 * cw + 0.5 * cw, kEps);
}

TEST_F(StrokeStages, PathTextsThatCannotBePlacedDisappear)
{
    auto onPath = [](const QString& text, const QString& id) {
        TextInfo t = makeText(text);
        t.path = id;
        t.vertAlign = TextInfo::AlignMiddle;
        return t;
    };
    // The close goes between the move and the empty line, so this path yields a single point. The
    // text C refers to it and is dropped for want of a direction.
    PathInfo closedEarly = makePath(QStringLiteral("c"), {{0, 0}});
    PathSegmentInfo close;
    close.type = PathSegmentInfo::Close;
    closedEarly.segments.insert(1, close);
    // Two paths share the id p, one running down and one to the right. The angle of the placed
    // text, -90 or 0, tells which of them was followed.
    const QList<PathInfo> paths{makePath(QStringLiteral("p"), {{0, 0}, {0, -10}}),
                                makePath(QStringLiteral("p"), {{0, 0}, {10, 0}}), closedEarly};
    // B names a path that does not exist and the third text is empty, so both vanish. The free
    // text is not this stage's business and keeps its line feed.
    PlotGraphInfo graph = graphOf({onPath(QStringLiteral("A"), QStringLiteral("p")),
                                   onPath(QStringLiteral("B"), QStringLiteral("none")),
                                   onPath(QString(), QStringLiteral("p")), makeText(QStringLiteral("free\ntext")),
                                   onPath(QStringLiteral("C"), QStringLiteral("c"))},
                                  paths);
    m_stages.breakPathTexts(graph);
    const QList<TextInfo>& out = onlyObject(graph).texts;
    ASSERT_EQ(textsOf(graph), (QStringList{QStringLiteral("A"), QStringLiteral("free\ntext")}));
    EXPECT_NEAR(out[0].angle, -90, 1e-6) << "the first path of that id is followed";

    graph = graphOf({onPath(QStringLiteral("A"), QStringLiteral("p"))});
    m_stages.breakPathTexts(graph);
    EXPECT_TRUE(onlyObject(graph).texts.isEmpty()) << "an object without paths keeps no path text";
}

TEST_F(StrokeStages, TextsBecomeStrokePaths)
{
    // The table is put in place before the first glyph is asked for. m_font already exists at this
    // point, as it is built with the fixture.
    m_folder.add(QStringLiteral("glyphs.tbl"), QStringLiteral("PLOTFNT.TBL"));
    PathInfo existing = makePath(QStringLiteral("outline"), {{0, 0}, {1, 1}});
    TextInfo a = makeText(QStringLiteral("A"), 5, 6);
    a.tool = QStringLiteral("pen1");
    a.color = Qt::blue;
    a.angle = 33; // a single character stays centred on its anchor whatever the angle
    TextInfo blank = makeText(QStringLiteral("  "));
    TextInfo empty = makeText(QString());
    PlotGraphInfo graph = graphOf({a, blank, empty}, {existing});
    m_stages.convertTextsToPaths(graph);
    const ObjectInfo& object = onlyObject(graph);
    EXPECT_TRUE(object.texts.isEmpty());
    ASSERT_EQ(object.paths.size(), 2) << "the blank and the empty text give no path";
    EXPECT_EQ(object.paths[0].id, QStringLiteral("outline"));
    const PathInfo& path = object.paths[1];
    EXPECT_TRUE(path.id.isEmpty());
    EXPECT_EQ(path.tool, QStringLiteral("pen1"));
    EXPECT_EQ(path.color, QColor(Qt::blue));
    EXPECT_TRUE(path.polylines.isEmpty());
    // The letter has two strokes, and each becomes a move followed by a line, which gives four
    // segments in a single path. Stroke s is found at 2 * s and 2 * s + 1.
    ASSERT_EQ(path.segments.size(), 4);
    const QList<QList<QPointF>> glyph = m_font.charToPolylines(QLatin1Char('A'), 10);
    const QTransform r = QTransform().rotate(33);
    for (int s = 0; s < 2; ++s) {
        const PathSegmentInfo& move = path.segments[2 * s];
        const PathSegmentInfo& line = path.segments[2 * s + 1];
        EXPECT_EQ(move.type, PathSegmentInfo::Move);
        EXPECT_EQ(line.type, PathSegmentInfo::Line);
        ASSERT_EQ(move.points.size(), 1);
        ASSERT_EQ(line.points.size(), glyph[s].size() - 1);
        // The glyph's points are relative to its centre, so they are turned first and shifted to
        // the anchor (5, 6) afterwards. The move takes the stroke's first point and the line the
        // others, hence the size of one less.
        EXPECT_POINT(move.points[0], r.map(glyph[s][0]).x() + 5, r.map(glyph[s][0]).y() + 6);
        for (int i = 1; i < glyph[s].size(); ++i)
            EXPECT_POINT(line.points[i - 1], r.map(glyph[s][i]).x() + 5, r.map(glyph[s][i]).y() + 6);
    }
}

TEST_F(StrokeStages, GlyphsFollowEachOtherAlongTheTextAngle)
{
    m_folder.add(QStringLiteral("glyphs.tbl"), QStringLiteral("PLOTFNT.TBL"));
    TextInfo text = makeText(QStringLiteral("CZ"), 1, 2);
    text.angle = 90;
    PlotGraphInfo graph = graphOf({text});
    m_stages.convertTextsToPaths(graph);
    const QList<PathInfo>& paths = onlyObject(graph).paths;
    ASSERT_EQ(paths.size(), 1);
    const QList<PathSegmentInfo>& seg = paths[0].segments;
    // C: a one-point stroke (a move alone), then a move and a line; Z is
    // missing from the table and drawn as its box.
    ASSERT_EQ(seg.size(), 5);
    const QList<int> types{seg[0].type, seg[1].type, seg[2].type, seg[3].type, seg[4].type};
    EXPECT_EQ(types, (QList<int>{0, 0, 1, 0, 1}));
    // Turned by 90 degrees: (x, y) becomes (-y, x); C's centre lies half an
    // advance before the anchor along the text, Z's half an advance after.
    const double u = h / 100;
    EXPECT_POINT(seg[0].points[0], 1 - (10 - 50) * u, 2 + (10 - 50) * u - cw / 2);
    // The box measures 0.6 of the advance by 0.6 of the line height, and these are its half sides.
    // It starts at (-bw, -bh), which the turn maps to (bh, -bw), and its line has four points
    // because the last returns to the start.
    const double bw = 0.6 * cw / 2;
    const double bh = 0.6 * h / 2;
    EXPECT_POINT(seg[3].points[0], 1 + bh, 2 + cw / 2 - bw);
    ASSERT_EQ(seg[4].points.size(), 4);
    EXPECT_POINT(seg[4].points.last(), 1 + bh, 2 + cw / 2 - bw);
}

TEST(SystemFontStages, MeasuresComeFromTheSystemFontPerPixelsPerCm)
{
    PlotFont strokeFont(QStringLiteral("PLOTFNT.TBL"));
    QFont systemFont;
    const double pixelsPerCm = 600 / 2.5396825396825;
    PlotTextStages stages(strokeFont, systemFont, false, pixelsPerCm);
    // A font of its own is needed for comparison, because measuring sets family and size on the
    // caller's systemFont, as the checks after the measurements show. The scale comes to 236.25
    // pixels per centimetre.
    QFont reference;
    reference.setFamily(QStringLiteral("Courier"));
    reference.setPointSizeF(14);
    const QFontMetricsF metrics(reference);
    EXPECT_NEAR(stages.textLineHeight(QStringLiteral("Courier"), 14), metrics.height() / pixelsPerCm, kEps);
    EXPECT_NEAR(stages.textLineWidth(QStringLiteral("Wim"), QStringLiteral("Courier"), 14),
                metrics.horizontalAdvance(QStringLiteral("Wim")) / pixelsPerCm, kEps);
    EXPECT_NEAR(stages.charWidth(QLatin1Char('W'), QStringLiteral("Courier"), 14),
                metrics.horizontalAdvance(QLatin1Char('W')) / pixelsPerCm, kEps);
    EXPECT_EQ(systemFont.family(), reference.family());
    EXPECT_EQ(systemFont.pointSizeF(), 14.0);

    // Lines of a printer's text are one system line height apart.
    PlotGraphInfo graph = graphOf({makeText(QStringLiteral("a\nb"), 0, 0, 14)});
    // makeText() sets no family, and here the family decides the line height, so it has to be
    // filled in before breaking.
    graph.canvases[0].objects[0].texts[0].fontFamily = QStringLiteral("Courier");
    stages.breakMultiLineTexts(graph);
    const QList<TextInfo>& out = onlyObject(graph).texts;
    ASSERT_EQ(out.size(), 2);
    EXPECT_NEAR(out[0].y - out[1].y, metrics.height() / pixelsPerCm, kEps);
}

// Path texts are laid out once per text rather than once per line; the
// places must stay those of the mid-line path each line would get.
TEST_F(StrokeStages, ManyLinePathTextsKeepTheMidLinePlaces)
{
    QList<QPointF> wave;
    for (int i = 0; i <= 400; ++i)
        wave << QPointF(i * 0.05, 5 * std::sin(i / 40.0));
    // The same with a sharp notch and a point given twice: a few steps that
    // do not run along their path steps in a long path.
    QList<QPointF> notched = wave;
    // The notch goes in before the repeated point because the second insertion lies in front of it
    // and moves it up by one index. It drops from the wave at x = 10, where y is about -4.8, down
    // to -20.
    notched.insert(200, QPointF(10, -20));
    notched.insert(100, notched.at(100));
    const struct
    {
        const char* label;
        QList<QPointF> points;
    } paths[] = {
        // Smooth: near lines need no walk along the path, far ones fold.
        {"wave", wave},
        {"notched wave", notched},
        // A corner sharp enough to cut its mitre short.
        {"sharp corner", {{0, 0}, {10, 0}, {0, 0.5}, {10, 1}}},
        {"repeated point", {{0, 0}, {3, 0}, {3, 0}, {3, 4}, {8, 4}}},
        {"one step", {{2, 1}, {-4, 6}}},
    };
    // With 62 lines placed above the path, the first lies 61.5 line heights or about 24.4 away
    // from it, far more than the wave's amplitude of 5. This is what makes the distant lines fold.
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("L%1 x").arg(i);
    // The empty line still takes up a row in the offsets: above the path it stands at 1.5 line
    // heights and "last" at 0.5.
    lines << QString() << QStringLiteral("last");
    for (const auto& p : paths) {
        for (int vertAlign : {TextInfo::AlignAbove, TextInfo::AlignMiddle, TextInfo::AlignBelow}) {
            for (int horzAlign : {TextInfo::AlignLeft, TextInfo::AlignCenter, TextInfo::AlignRight}) {
                for (bool rotated : {false, true}) {
                    SCOPED_TRACE(testing::Message() << p.label << " " << vertAlign << " " << horzAlign << " "
                                                    << rotated);
                    TextInfo text = makeText(lines.join(QLatin1Char('\n')));
                    text.path = QStringLiteral("p");
                    text.vertAlign = vertAlign;
                    text.horzAlign = horzAlign;
                    text.rotated = rotated;
                    const PathInfo path = makePath(QStringLiteral("p"), p.points);
                    PlotGraphInfo graph = graphOf({text}, {path});
                    m_stages.breakPathTexts(graph);

                    QList<TextInfo> expected;
                    const int n = lines.size();
                    const double lh = m_stages.textLineHeight(text.fontFamily, text.fontSize);
                    for (int i = 0; i < n; ++i) {
                        // The same rule as in the two-line test for any n. For n = 62 and middle
                        // alignment, the offsets run from 30.5 down to -30.5 line heights.
                        double offset = vertAlign == TextInfo::AlignBelow ? -(i + 0.5) * lh
                                      : vertAlign == TextInfo::AlignMiddle ? (n / 2.0 - i - 0.5) * lh
                                                                           : (n - i - 0.5) * lh;
                        if (rotated)
                            offset = -offset;
                        // The reference builds a new mid-line path for every line and lays out
                        // that line alone, the slow way whose positions the stage must reproduce.
                        // If the mitre or sampling rules change, both sides have to change
                        // together.
                        expected << m_stages.breakPathTextLine(lines[i], text,
                                                               PlotTextStages::createMidLinePath(path, offset));
                    }
                    const QList<TextInfo>& out = onlyObject(graph).texts;
                    ASSERT_EQ(out.size(), expected.size());
                    for (int i = 0; i < out.size(); ++i) {
                        ASSERT_EQ(out[i].text, expected[i].text) << i;
                        ASSERT_NEAR(out[i].x, expected[i].x, 1e-7) << i;
                        ASSERT_NEAR(out[i].y, expected[i].y, 1e-7) << i;
                        ASSERT_NEAR(out[i].angle, expected[i].angle, 1e-7) << i;
                    }
                }
            }
        }
    }
}

// A cancelled job stops the text stages between objects: what was done
// stays done, the objects after the request are not touched.
TEST(TextStagesStop, StagesStopBetweenObjects)
{
    ZanTest::FontFolder folder;
    PlotFont font(QStringLiteral("PLOTFNT.TBL"));
    QFont systemFont;
    PlotGraphInfo graph = graphOf({makeText(QStringLiteral("A\nB"))});
    // The object is repeated to three per canvas, and the canvas is then copied, so there are six
    // equal objects in two canvases.
    graph.canvases[0].objects << graph.canvases[0].objects[0] << graph.canvases[0].objects[0];
    CanvasInfo second = graph.canvases[0];
    graph.canvases << second;
    int asked = 0;
    int stopAt = 2;
    // The counter and the limit are captured by reference, so the same stages can be used again
    // with new values. The function is asked once before each object: with a limit of 2 the first
    // object is done and the second answer stops the stage, which does not ask again.
    PlotTextStages stages(font, systemFont, true, 38.7, [&asked, &stopAt] { return ++asked >= stopAt; });

    // The stages work in place, so each run gets a copy and the second starts from unbroken texts.
    PlotGraphInfo work = graph;
    stages.breakMultiLineTexts(work);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(work.canvases[0].objects[0].texts.size(), 2);
    EXPECT_EQ(work.canvases[0].objects[1].texts.size(), 1);
    EXPECT_EQ(work.canvases[1].objects[0].texts.size(), 1);

    // Across a canvas: the first object of the second canvas is the fourth.
    asked = 0;
    stopAt = 5;
    work = graph;
    stages.convertTextsToPaths(work);
    EXPECT_EQ(asked, 5);
    for (int c = 0; c < 2; ++c) {
        for (int o = 0; o < 3; ++o) {
            // Four objects are finished before the fifth question stops the stage: the three of
            // the first canvas and the first of the second. Each holds one text, which becomes one
            // path even though it still contains a line feed.
            const bool done = c * 3 + o < 4;
            EXPECT_EQ(work.canvases[c].objects[o].texts.isEmpty(), done) << c << " " << o;
            EXPECT_EQ(work.canvases[c].objects[o].paths.size(), done ? 1 : 0) << c << " " << o;
        }
    }
}
