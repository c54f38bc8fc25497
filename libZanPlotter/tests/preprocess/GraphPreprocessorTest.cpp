/*
 * Exercises the stages that turn a plot graph into what a plotter can draw, both one at a time and
 * as the whole chain run by preprocess. Small graphs are assembled with the test helpers, sent
 * through a stage or the chain, and judged by canvas size, by the objects left over and by a text
 * form of the path segments. Settings begin with fitting and merging off, so that a test can
 * switch on what it studies. The inkjet tests first install a stand-alone plotter lookup, which
 * has to exist before preprocess runs. The closing tests cover cancelling and the limit on how
 * much one job may create, which is reported through errorString.
 */
#include "Preprocess/PlotGraphPreprocessor.h"

#include "LogCapture.h"
#include "Device/PlotterLookup.h"
#include "PreprocessTestHelpers.h"

#include <cmath>
#include <limits>

#include <QFontMetricsF>

using namespace PreprocessTest;

namespace {

// Sets the fit mode and canvas merging explicitly, since tests that count canvases or compare
// sizes would be upset by either. The other fields keep their defaults, so a test names each
// further stage it wants.
PlotGraphPreprocessor::Settings noStages()
{
    PlotGraphPreprocessor::Settings s;
    s.fitMode = 0;
    s.mergeSmallCanvases = false;
    return s;
}

PlotGraphInfo onePath(const QList<PathSegmentInfo>& segments)
{
    return graphOf({canvasOf(100, 100, {objectOf({pathOf(segments)})})});
}

// Needs at least one canvas, object and path, because first() on an empty list is not allowed.
// Later paths and objects are not looked at, so tests that care about them check them separately.
std::string firstPath(const PlotGraphInfo& g)
{
    return describe(g.canvases.first().objects.first().paths.first().segments);
}

TEST(GraphPreprocessor, MergeSegmentKeepsLastMoveAndJoinsLines)
{
    struct Case
    {
        QList<PathSegmentInfo> in;
        std::string out;
    };
    // A move directly after a move replaces it, as nothing was drawn from the earlier point, and
    // neighbouring line segments are joined into one. A close is never joined and also ends a run
    // of lines: in the third case 2,2 and 3,3 stay in separate segments. A path may begin with a
    // line, and a path of moves alone keeps its last one.
    const QList<Case> cases = {
        {{M({1, 1}), M({2, 2}), L({{3, 3}}), L({{4, 4}, {5, 5}}), Z()}, "M 2,2; L 3,3 4,4 5,5; Z; "},
        {{L({{1, 1}}), M({2, 2}), M({3, 3}), L({{4, 4}})}, "L 1,1; M 3,3; L 4,4; "},
        {{M({1, 1}), L({{2, 2}}), Z(), Z(), L({{3, 3}}), L({{4, 4}})}, "M 1,1; L 2,2; Z; Z; L 3,3 4,4; "},
        {{M({1, 1}), M({2, 2}), M({3, 3})}, "M 3,3; "},
    };
    for (const Case& k : cases) {
        PlotGraphInfo g = onePath(k.in);
        mergeSegment(g);
        EXPECT_EQ(firstPath(g), k.out);
    }
}

TEST(GraphPreprocessor, CompleteBackToStart)
{
    struct Case
    {
        QList<PathSegmentInfo> in;
        std::string out;
    };
    // A close turns into a line to the latest move point. Where no such point is known, because
    // the move carries no points or there is no move at all, the close stays as it is. A path
    // without a close is not closed on its behalf.
    const QList<Case> cases = {
        {{M({0, 0}), L({{1, 0}, {1, 1}}), Z()}, "M 0,0; L 1,0 1,1; L 0,0; "},
        // Every close returns to the start of its own subpath: a close left
        // as it is would draw nothing, and a cutter would leave the piece open.
        {{M({0, 0}), L({{1, 0}}), Z(), M({5, 5}), L({{6, 5}}), Z()}, "M 0,0; L 1,0; L 0,0; M 5,5; L 6,5; L 5,5; "},
        // After a close the subpath still starts where it did.
        {{M({0, 0}), L({{1, 0}}), Z(), L({{2, 2}}), Z(), Z()}, "M 0,0; L 1,0; L 0,0; L 2,2; L 0,0; L 0,0; "},
        {{seg(PathSegmentInfo::Move), L({{1, 0}}), Z()}, "M; L 1,0; Z; "},
        {{Z()}, "Z; "},
        {{L({{1, 0}}), Z()}, "L 1,0; Z; "},
        {{M({0, 0}), L({{1, 0}})}, "M 0,0; L 1,0; "},
    };
    PlotGraphPreprocessor pre(noStages());
    for (const Case& k : cases) {
        PlotGraphInfo g = onePath(k.in);
        // Calling the stage directly keeps segment merging out of the result, which is why the
        // added closing line appears as its own segment behind the lines before it.
        pre.completeBackToStart(g);
        EXPECT_EQ(firstPath(g), k.out);
    }
}

TEST(GraphPreprocessor, EmptyGraphStaysEmpty)
{
    // Fitting, clipping and text conversion each have to cope with having no first canvas to look
    // at.
    PlotGraphPreprocessor::Settings s;
    s.fitMode = 2;
    s.clipPaths = true;
    s.convertTextsToPaths = true;
    PlotGraphPreprocessor pre(s);
    EXPECT_TRUE(pre.preprocess(PlotGraphInfo(), GeoPoint2D(100, 50)).canvases.isEmpty());
}

TEST(GraphPreprocessor, WithoutStagesOnlyMergesSegmentsAndTrims)
{
    // The first move, at x = -5, draws nothing and is dropped when segments are merged. The path
    // that remains starts at 0, so its coordinates come out unshifted.
    CanvasInfo c = canvasOf(300, 200, {objectOf({pathOf({M({-5, 10}), M({0, 10}), L({{50, 10}}), L({{50, 20}})})})});
    TextInfo t;
    t.text = QStringLiteral("AB\nCD");
    t.x = 10;
    t.y = 10;
    c.objects.first().texts = {t};
    ObjectInfo imageObject;
    imageObject.images = {imageOf(0, 0, 400, 5, 4, 4)};
    c.objects.append(imageObject);
    const PlotGraphInfo in = graphOf({c, canvasOf(20, 20, {objectOf({polylinePath({{0, 0}, {5, 5}})})})});

    PlotGraphPreprocessor pre(noStages());
    // The paper is far smaller than either canvas, so a fitting stage running by mistake would
    // show up in the sizes or in the number of canvases.
    const PlotGraphInfo out = pre.preprocess(in, GeoPoint2D(10, 10));
    ASSERT_EQ(out.canvases.size(), 2);
    EXPECT_EQ(firstPath(out), "M 0,10; L 50,10 50,20; ");
    // The text still holds its line break and counts as one, which shows that breaking texts does
    // not happen unless it is asked for.
    EXPECT_EQ(out.canvases.first().objects.first().texts.size(), 1);
    EXPECT_EQ(out.canvases.first().objects.at(1).images.size(), 1);
    // Trimmed, never shrunk to the paper: the image reaches beyond the size.
    EXPECT_GE(out.canvases.first().size.x(), 300);
    // The content ends at 5, so the 20 long canvas is trimmed down to it.
    EXPECT_NEAR(out.canvases.at(1).size.x(), 5, 1e-9);
    // The graph handed in is untouched.
    EXPECT_EQ(firstPath(in), "M -5,10; M 0,10; L 50,10; L 50,20; ");
}

TEST(GraphPreprocessor, FitModesPickTheirStage)
{
    const PlotGraphInfo in = graphOf({canvasOf(200, 40, {objectOf({polylinePath({{0, 0}, {200, 40}})})})});
    struct Case
    {
        int fitMode;
        int canvases;
        double length;
    };
    // The drawing is 200 long on paper 100 long, while its width of 40 fits within 50. Mode 1
    // halves it onto one canvas, mode 2 cuts it into two sheets of which the first is 100 long,
    // and modes 0 and 3 leave the length at 200.
    const QList<Case> cases = {{0, 1, 200}, {1, 1, 100}, {2, 2, 100}, {3, 1, 200}};
    for (const Case& k : cases) {
        PlotGraphPreprocessor::Settings s = noStages();
        s.fitMode = k.fitMode;
        const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(in, GeoPoint2D(100, 50));
        ASSERT_EQ(out.canvases.size(), k.canvases) << k.fitMode;
        EXPECT_NEAR(out.canvases.first().size.x(), k.length, 0.01) << k.fitMode;
    }
}

TEST(GraphPreprocessor, PlotterSettingsClipAndCloseBeforeFitting)
{
    PlotGraphPreprocessor::Settings s;
    s.completeBackToStart = true;
    s.clipPaths = true;
    s.fitMode = 0;
    CanvasInfo c = canvasOf(50, 50, {objectOf({pathOf({M({10, 10}), L({{80, 10}, {80, 20}}), Z()})})});
    const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(graphOf({c}), GeoPoint2D(100, 100));
    // The clip edge lies 0.001 beyond the canvas. The closing line from 80,20 to 10,10 crosses it
    // at y = 10 + 10 * 40.001 / 70 = 15.7144, where the path re-enters with a new move. Closing
    // must come before clipping: after the split the latest move is that re-entry point, and a
    // close would return there instead of to 10,10.
    EXPECT_EQ(firstPath(out), "M 10,10; L 50.001,10; M 50.001,15.7144; L 10,10; ");

    // Inside the canvas, where the clipper leaves the path whole, both
    // triangles close too.
    const CanvasInfo inside = canvasOf(50, 50, {objectOf({pathOf({M({1, 1}), L({{5, 1}, {5, 5}}), Z(), M({10, 1}),
                                                                  L({{15, 1}, {15, 5}}), Z()})})});
    // The closing lines stay separate from the lines before them, so segments are merged before
    // subpaths are closed and not again afterwards.
    EXPECT_EQ(firstPath(PlotGraphPreprocessor(s).preprocess(graphOf({inside}), GeoPoint2D(100, 100))),
              "M 1,1; L 5,1 5,5; L 1,1; M 10,1; L 15,1 15,5; L 10,1; ");
}

TEST(GraphPreprocessor, ConvertTextsToPathsRunsTheBreakingStagesToo)
{
    // Breaking into lines is not requested here; the conversion brings it along. Without it the
    // two-line text could not yield one path per line.
    PlotGraphPreprocessor::Settings s = noStages();
    s.convertTextsToPaths = true;
    CanvasInfo c = canvasOf(100, 100, {objectOf({polylinePath({{0, 0}, {1, 1}})})});
    TextInfo t;
    t.text = QStringLiteral("AB\nCD");
    t.x = 50;
    t.y = 50;
    t.tool = QStringLiteral("pen1");
    c.objects.first().texts = {t};
    const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(graphOf({c}), GeoPoint2D(200, 200));
    const ObjectInfo& o = out.canvases.first().objects.first();
    EXPECT_TRUE(o.texts.isEmpty());
    // One path per line of the broken text, after the object's own path.
    ASSERT_EQ(o.paths.size(), 3);
    // The text's tool passes to the paths made from it, so lettering is still drawn with the pen
    // chosen for the text.
    EXPECT_EQ(o.paths.at(1).tool, QStringLiteral("pen1"));
}

TEST(GraphPreprocessor, Rotate90TurnsAboutTheCanvasCorner)
{
    CanvasInfo c = canvasOf(40, 20, {objectOf({polylinePath({{3, 4}, {40, 20}})})});
    TextInfo t;
    t.text = QStringLiteral("A");
    t.x = 3;
    t.y = 4;
    c.objects.first().texts = {t};
    c.objects.first().images = {imageOf(0, 0, 10, 5, 8, 2)};
    rotate90(c);
    const ObjectInfo& o = c.objects.first();
    // A point x,y goes to 20 - y,x, where 20 is the old canvas width: 3,4 becomes 16,3 and 40,20
    // becomes 0,40. Coordinates inside the old canvas therefore stay non-negative inside the new
    // one.
    EXPECT_EQ(describe(o.paths.first().segments), "M 16,3; L 0,40; ");
    EXPECT_DOUBLE_EQ(o.texts.first().x, 16);
    EXPECT_DOUBLE_EQ(o.texts.first().y, 3);
    // The anchor moves like a path point, but that alone would leave the letters upright, so their
    // turn is recorded in the flag and the angle.
    EXPECT_TRUE(o.texts.first().rotated);
    EXPECT_DOUBLE_EQ(o.texts.first().angle, -90);
    // The pixels are turned as well as the placement: an 8 by 2 bitmap becomes 2 by 8.
    EXPECT_EQ(o.images.first().image.width(), 2);
    EXPECT_EQ(o.images.first().image.height(), 8);
    EXPECT_NEAR(c.size.x(), 20, 1e-12);
    EXPECT_NEAR(c.size.y(), 40, 1e-12);
}

// A plotter manager with one configuration, for the inkjet calibration.
class OneConfigLookup : public PlotterLookup
{
public:
    // Installs itself as the shared lookup instance, so constructing it is enough for the
    // preprocessor to find it. The object has to stay alive through the preprocess call that
    // consults it.
    explicit OneConfigLookup(const QString& preference) { m_config.name = QStringLiteral("Jet"); m_config.preference = preference; setInstance(this); }
    PlotterConfig getPlotterConfig(const QString& name, bool& found) override
    {
        found = name == m_config.name;
        return found ? m_config : PlotterConfig();
    }
    PlotterModel getPlotterModel(const QString&, const QString&, bool& found) override
    {
        // No model is ever found, so the outcome of the inkjet tests rests on the configuration
        // alone.
        found = false;
        return PlotterModel();
    }

private:
    PlotterConfig m_config;
};

// The plotter name has to match the one OneConfigLookup answers to; with another name the inkjet
// handling does not take place.
PlotGraphPreprocessor::Settings inkjet()
{
    PlotGraphPreprocessor::Settings s = noStages();
    s.isInkjetModel = true;
    s.plotterName = QStringLiteral("Jet");
    return s;
}

// The diagonal touches both far corners, so trimming to the content keeps the full size. A changed
// size in the inkjet tests then comes from calibration or turning.
CanvasInfo filled(double length, double width)
{
    return canvasOf(length, width, {objectOf({polylinePath({{0, 0}, {length, width}})})});
}

TEST(GraphPreprocessor, InkjetCanvasesTurnAcrossTheRollWhenTheyFit)
{
    // Intended and actual lengths are equal, which gives a scale of 1 and leaves turning as the
    // only effect.
    OneConfigLookup lookup(QStringLiteral("<preference XIntendValue='500' XActualValue='500' "
                                          "YIntendValue='500' YActualValue='500'/>"));
    struct Case
    {
        double length, width;
        bool turned;
    };
    // On a roll 45 wide a length of 41.9 still turns and 42 does not, so the limit lies about 3
    // short of the roll width. The 20 by 30 canvas is already shorter than it is wide; turning it
    // would use more of the roll, so it stays.
    const QList<Case> cases = {{40, 20, true}, {42, 20, false}, {20, 30, false}, {41.9, 41.8, true}};
    PlotGraphPreprocessor pre(inkjet());
    for (const Case& k : cases) {
        const PlotGraphInfo out = pre.preprocess(graphOf({filled(k.length, k.width)}), GeoPoint2D(-1, 45));
        const GeoPoint2D size = out.canvases.first().size;
        EXPECT_NEAR(size.x(), k.turned ? k.width : k.length, 1e-9) << k.length;
        EXPECT_NEAR(size.y(), k.turned ? k.length : k.width, 1e-9) << k.length;
    }
}

TEST(GraphPreprocessor, InkjetCalibrationScalesBeforeTurning)
{
    // a = 1000 / 800 = 1.25, b = 1000 / 1000 = 1: fx = 0.8, fy = 1.25.
    OneConfigLookup lookup(QStringLiteral("<preference XIntendValue='1000' XActualValue='800' "
                                          "YIntendValue='1000' YActualValue='1000'/>"));
    PlotGraphPreprocessor pre(inkjet());
    const PlotGraphInfo out = pre.preprocess(graphOf({filled(40, 20)}), GeoPoint2D(-1, 45));
    // Scaling gives 40 * 0.8 = 32 by 20 * 1.25 = 25, and turning then makes it 25 by 32. In the
    // opposite order 20 by 40 would become 16 by 50, so these sizes pin the order down.
    EXPECT_NEAR(out.canvases.first().size.x(), 25, 1e-9);
    EXPECT_NEAR(out.canvases.first().size.y(), 32, 1e-9);
    EXPECT_EQ(firstPath(out), "M 25,0; L 0,32; ");
}

TEST(GraphPreprocessor, MissingOrZeroCalibrationMeansNone)
{
    // Covers absent values, a zero divisor, zeros together with a NaN, and numbers that are finite
    // by themselves but not as a quotient: 1e200 / 1e-200 exceeds the range of a double. Equal
    // negative lengths divide to a harmless looking 1, yet are paired here with an unusable X
    // value.
    const QStringList preferences = {
        QStringLiteral("<preference/>"),
        QStringLiteral("<preference XIntendValue='1000' XActualValue='0' YIntendValue='1000' YActualValue='1000'/>"),
        QStringLiteral("<preference XIntendValue='0' XActualValue='0' YIntendValue='nan' YActualValue='1000'/>"),
        QStringLiteral("<preference XIntendValue='1e200' XActualValue='1e-200' YIntendValue='-5' YActualValue='-5'/>"),
    };
    for (const QString& preference : preferences) {
        OneConfigLookup lookup(preference);
        // Created anew in each round, so a warning from one preference cannot satisfy the check
        // for the next.
        ZanTest::LogCapture log;
        PlotGraphPreprocessor pre(inkjet());
        const PlotGraphInfo out = pre.preprocess(graphOf({filled(40, 20)}), GeoPoint2D(-1, 45));
        const GeoPoint2D size = out.canvases.first().size;
        EXPECT_TRUE(std::isfinite(size.x()) && std::isfinite(size.y())) << preference.toStdString();
        // The 40 by 20 drawing comes out as 20 by 40: bad calibration drops the scaling but does
        // not prevent the turn.
        EXPECT_NEAR(size.x(), 20, 1e-9) << preference.toStdString();
        EXPECT_NEAR(size.y(), 40, 1e-9) << preference.toStdString();
        EXPECT_FALSE(log.lines(ZanSystem::LogWarning).isEmpty()) << preference.toStdString();
    }
}

TEST(GraphPreprocessor, UnknownInkjetPlotterIsLeftAlone)
{
    // Braces are needed here: with parentheses around QString() the line would declare a function
    // instead of creating the lookup.
    OneConfigLookup lookup{QString()};
    PlotGraphPreprocessor::Settings s = inkjet();
    s.plotterName = QStringLiteral("Other");
    const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(graphOf({filled(40, 20)}), GeoPoint2D(-1, 45));
    // A 40 by 20 drawing would turn on this roll if the plotter were known, so an unchanged length
    // shows that turning is skipped along with calibration.
    EXPECT_NEAR(out.canvases.first().size.x(), 40, 1e-9);
}

TEST(GraphPreprocessor, NotANumberNeverReachesTheResult)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Besides NaN and infinity the path holds 1e300, which is finite but overflows as soon as it
    // is squared or multiplied by a similar value. Checking the input for finite numbers is
    // therefore not enough to keep the results finite.
    CanvasInfo c = canvasOf(150, 40, {objectOf({polylinePath({{0, 0}, {nan, 5}, {1e300, -1e300}, {inf, 3}, {20, 30}})})});
    TextInfo t;
    t.text = QStringLiteral("A");
    t.x = nan;
    c.objects.first().texts = {t};
    // Here the canvas size itself is unusable while the path in it is sound, the reverse of the
    // first canvas.
    CanvasInfo broken = canvasOf(nan, inf, {objectOf({polylinePath({{1, 1}, {2, 2}})})});
    const PlotGraphInfo in = graphOf({c, broken});

    // Both modes calculate with canvas and paper sizes, and the paper length passed below is NaN
    // as well.
    for (int fitMode : {1, 2}) {
        PlotGraphPreprocessor::Settings s;
        s.fitMode = fitMode;
        s.clipPaths = true;
        s.completeBackToStart = true;
        s.horzPartMarks = s.vertPartMarks = true;
        ZanTest::LogCapture log;
        const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(in, GeoPoint2D(nan, 50));
        // What replaces or drops a bad value is left open; whatever remains must be finite, and a
        // warning must have been logged.
        for (const CanvasInfo& canvas : out.canvases) {
            EXPECT_TRUE(std::isfinite(canvas.size.x()) && std::isfinite(canvas.size.y()));
            for (const ObjectInfo& o : canvas.objects) {
                for (const PathInfo& p : o.paths)
                    for (const PathSegmentInfo& sg : p.segments)
                        for (const QPointF& pt : sg.points)
                            EXPECT_TRUE(std::isfinite(pt.x()) && std::isfinite(pt.y())) << fitMode;
                for (const TextInfo& text : o.texts)
                    EXPECT_TRUE(std::isfinite(text.x) && std::isfinite(text.y));
            }
        }
        EXPECT_FALSE(log.lines(ZanSystem::LogWarning).isEmpty());
    }
}

TEST(GraphPreprocessor, UnusableResolutionMeasuresAtTheDefault)
{
    TextInfo t;
    t.text = QStringLiteral("AB\nC");
    t.x = 5;
    t.y = 5;
    ObjectInfo o;
    o.texts = {t};
    const PlotGraphInfo in = graphOf({canvasOf(30, 30, {o})});
    PlotGraphPreprocessor::Settings s = noStages();
    s.breakMultiLineTexts = true;
    // Measured before the loop changes the resolution, so it holds the height at the default
    // setting.
    const double defaultHeight = PlotGraphPreprocessor(s).textLineHeight(QStringLiteral("Courier"), 20);
    // Text sizes are pixels divided by this value, so zero would give infinity, -3 a negative
    // height and NaN would spread into every position calculated from it.
    for (double pixelsPerCm : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        s.pixelsPerCm = pixelsPerCm;
        PlotGraphPreprocessor pre(s);
        EXPECT_DOUBLE_EQ(pre.textLineHeight(QStringLiteral("Courier"), 20), defaultHeight) << pixelsPerCm;
        const PlotGraphInfo out = pre.preprocess(in, GeoPoint2D(100, 50));
        const QList<TextInfo>& lines = out.canvases.first().objects.first().texts;
        ASSERT_EQ(lines.size(), 2);
        for (const TextInfo& line : lines)
            EXPECT_TRUE(std::isfinite(line.x) && std::isfinite(line.y) && std::isfinite(line.width)) << pixelsPerCm;
    }
}

} // namespace

namespace {

TEST(GraphPreprocessor, TextMeasuresFollowTheStrokeFontFlag)
{
    // When texts are to become paths they are measured with the stroke font that will draw them,
    // whatever family is named. Measuring with the system font would place lines by sizes the
    // drawn letters do not have.
    PlotGraphPreprocessor::Settings s = noStages();
    s.convertTextsToPaths = true;
    PlotGraphPreprocessor stroke(s);
    EXPECT_DOUBLE_EQ(stroke.textLineHeight(QStringLiteral("Arial"), 20), PlotFont::height(20));
    EXPECT_DOUBLE_EQ(stroke.textLineWidth(QStringLiteral("AB"), QStringLiteral("Arial"), 20),
                     PlotFont::textWidth(QStringLiteral("AB"), 20));
    s.convertTextsToPaths = false;
    s.pixelsPerCm = 10;
    PlotGraphPreprocessor system(s);
    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(20);
    // Qt reports the height in pixels; at 10 pixels per cm, dividing by 10 gives the expected
    // centimetres.
    EXPECT_NEAR(system.textLineHeight(QStringLiteral("Courier"), 20), QFontMetricsF(font).height() / 10, 1e-9);
}

} // namespace

// A cancelled job stops preprocessing between objects; the stages after
// the request run on nothing.
TEST(GraphPreprocessor, CancelStopsBetweenObjects)
{
    PlotGraphPreprocessor::Settings s = noStages();
    s.convertTextsToPaths = true;
    s.clipPaths = true;
    TextInfo t;
    t.text = QStringLiteral("AB\nCD");
    t.x = 50;
    t.y = 50;
    ObjectInfo o = objectOf({polylinePath({{0, 0}, {1, 1}})});
    o.texts = {t};
    const PlotGraphInfo in = graphOf({canvasOf(100, 100, {o, o, o})});
    int asked = 0;
    // The first question is answered with no and every later one with yes, so exactly one object
    // gets through. The counter is captured by reference and has to outlive the calls to
    // preprocess that use this callback.
    s.stopRequested = [&asked] { return ++asked >= 2; };
    const PlotGraphInfo out = PlotGraphPreprocessor(s).preprocess(in, GeoPoint2D(200, 200));
    ASSERT_EQ(out.canvases.size(), 1);
    const QList<ObjectInfo>& objects = out.canvases.first().objects;
    ASSERT_EQ(objects.size(), 3);
    EXPECT_EQ(objects.at(0).texts.size(), 2); // broken into its lines, then stopped
    EXPECT_EQ(objects.at(1).texts.size(), 1);
    EXPECT_EQ(objects.at(2).texts.size(), 1);
    for (const ObjectInfo& object : objects)
        EXPECT_EQ(object.paths.size(), 1); // no text became a path
    EXPECT_EQ(out.canvases.first().size, GeoPoint2D(100, 100)); // nor was it trimmed

    // The same graph without a stop loses all its texts, which proves that the leftovers above
    // were due to the request and not to the settings.
    s.stopRequested = [] { return false; };
    const PlotGraphInfo whole = PlotGraphPreprocessor(s).preprocess(in, GeoPoint2D(200, 200));
    for (const ObjectInfo& object : whole.canvases.first().objects)
        EXPECT_TRUE(object.texts.isEmpty());
}

// A stage that would make more than one job may counts it before it makes
// anything: it is refused with what is too large, and the graph stays as
// it was.
TEST(GraphPreprocessor, StagesPastTheBoundAreRefusedUnmade)
{
    const QString tail = QStringLiteral(": preparing the job would make more than 5000000 points, texts and objects.");
    TextInfo lines;
    lines.text = QString(5000000, QLatin1Char('\n')); // one more line than that
    TextInfo along;
    along.text = QString(5000001, QLatin1Char('E'));
    // The text finds its path by this name, which the path in the same object carries too.
    along.path = QStringLiteral("seam");
    TextInfo letters;
    // A million letters are well below the limit by number; they exceed it because each letter
    // turns into several points.
    letters.text = QString(1000000, QLatin1Char('E'));
    ObjectInfo seam = objectOf({pathOf({M({0, 0}), L({{100, 0}})}, QStringLiteral("seam"))});
    seam.texts = {along};
    ObjectInfo texts;
    texts.texts = {lines};
    ObjectInfo longText;
    longText.texts = {letters};
    ObjectInfo images;
    // The first image spans 2,000,000 cm each way, an outline of 8,000,000 cm or 80 km. Size
    // rather than number makes the stage refuse, and the ordinary second image must then stay
    // unconverted too.
    images.images = {imageOf(-1e6, -1e6, 1e6, 1e6), imageOf(0, 0, 20, 10)};
    struct Case
    {
        const char* what;
        // Each stage is called by itself through this pointer, so no earlier stage can refuse the
        // job or alter the graph first.
        void (PlotGraphPreprocessor::*stage)(PlotGraphInfo&);
        ObjectInfo object;
        QString error;
    };
    const Case cases[] = {
        {"five million lines", &PlotGraphPreprocessor::breakMultiLineTexts, texts,
         QStringLiteral("The job's texts are too large to break into lines") + tail},
        {"five million letters along a path", &PlotGraphPreprocessor::breakPathTexts, seam,
         QStringLiteral("The job's texts along paths are too long to lay out") + tail},
        {"a million letters", &PlotGraphPreprocessor::convertTextsToPaths, longText,
         QStringLiteral("The job's texts are too large to turn into paths") + tail},
        {"an outline of 80 km", &PlotGraphPreprocessor::convertImagesToPaths, images,
         QStringLiteral("The job's images are too large to turn into outlines") + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ObjectInfo& object = c.object;
        PlotGraphInfo g = graphOf({canvasOf(100, 100, {object})});
        PlotGraphPreprocessor::Settings s = noStages();
        // Set for all cases because it selects the stroke font for measuring, which keeps system
        // fonts out of the result.
        s.convertTextsToPaths = true;
        // A new preprocessor for each case ensures that the error read below belongs to the stage
        // just run.
        PlotGraphPreprocessor p(s);
        (p.*c.stage)(g);
        EXPECT_EQ(p.errorString(), c.error);
        const ObjectInfo& after = g.canvases.first().objects.first();
        ASSERT_EQ(after.texts.size(), object.texts.size());
        // Lengths are compared as well as counts, since a stage that had begun could have
        // shortened a text while leaving the number of texts alone.
        for (int i = 0; i < object.texts.size(); ++i)
            EXPECT_EQ(after.texts.at(i).text.size(), object.texts.at(i).text.size());
        EXPECT_EQ(after.paths.size(), object.paths.size());
        EXPECT_EQ(after.images.size(), object.images.size());
    }
}

// The bound is one job's, not one stage's: 49,500 pieces cut into 100
// sheets would pass alone, but 60,000 small canvases merged before them
// carry the job past it.
TEST(GraphPreprocessor, OneBoundServesAllStagesOfAJob)
{
    // The pieces stand 0.1 apart and are offset by 0.05, so none lies on a sheet edge, which falls
    // at multiples of 49.5.
    QList<ObjectInfo> pieces;
    for (int i = 0; i < 49500; ++i)
        pieces.append(objectOf({polylinePath({{i * 0.1 + 0.05, 1}, {i * 0.1 + 0.05, 2}})}));
    // A length of 4950 on sheets of 49.5 makes 100 sheets. With 49,500 pieces that is 4,950,000,
    // which leaves 50,000 before the limit, fewer than the 60,000 small canvases appended below.
    PlotGraphInfo g = graphOf({canvasOf(4950, 100, pieces)});
    const CanvasInfo small = canvasOf(1, 1, {objectOf({polylinePath({{0, 0}, {1, 1}})})});
    for (int i = 0; i < 60000; ++i)
        g.canvases.append(small);
    PlotGraphPreprocessor::Settings s = noStages();
    s.fitMode = PlotJobInfo::FitPartition;
    s.mergeSmallCanvases = true;
    PlotGraphPreprocessor p(s);
    p.preprocess(g, GeoPoint2D(49.5, 180));
    // The error names the stage that crossed the limit, here partitioning, even though merging had
    // used up part of the allowance.
    EXPECT_EQ(p.errorString(), QStringLiteral("The job is too large to partition: preparing the job would make "
                                              "more than 5000000 points, texts and objects, part marks included."));
}
