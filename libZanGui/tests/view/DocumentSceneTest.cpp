/*
 * Checks DocumentScene's factory, its preferences, the grid it draws and what the plain interface
 * does by default. Grid geometry is compared as numbers: gridOf() paints a fresh scene's
 * background through a device whose engine records lines, while one test grabs a real view and
 * counts pixels. Preferences and the user unit are shared between tests, so the colour test
 * empties QSettings and reloads at its end, and the fixture puts the unit back.
 */
#include "ViewFixture.h"

#include "ZanErrors.h"
#include "ZanLocale.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace ZanSystem;
using ZanTest::TestScene;

namespace {

// Keeps the lines drawn on it.
class LineEngine : public QPaintEngine
{
public:
    // Claiming every feature stops QPainter from emulating missing ones, which could turn the
    // lines into paths that drawLines() never sees.
    LineEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Pen and transform changes are dropped, so the recorded coordinates are those passed to the
    // painter.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawn << lines[i];
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawn << QLineF(lines[i]);
    }
    Type type() const override { return User; }

    QList<QLineF> drawn;
};

class LineDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this value by the same scale to get the fractional ratio, so it amounts to
        // 1.0; falling through to 0 would mean a ratio of 0.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
    // paintEngine() is const but must hand out an engine that can be drawn on, hence mutable.
    mutable LineEngine engine;
};

QList<QLineF> gridOf(const QRectF& exposed)
{
    TestScene scene(QRectF(0, 0, 200, 200));
    LineDevice device;
    QPainter painter(&device);
    scene.drawBackground(&painter, exposed);
    painter.end();
    return device.engine.drawn;
}

class DocumentSceneTest : public ZanTest::ViewTest
{
protected:
    void TearDown() override
    {
        // Set through a static call, the unit would otherwise outlast the millimetre part of the
        // grid test.
        ZanLocale::setUserUnit(LengthUnit::centimeter);
        ViewTest::TearDown();
    }
};

TEST_F(DocumentSceneTest, FactoryMustBeRegistered)
{
    // An empty factory takes away whatever was registered before, so the next create() has to
    // throw.
    DocumentScene::registerImplementation(DocumentScene::Factory());
    try {
        DocumentScene::create(nullptr);
        FAIL() << "no factory";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "No DocumentScene implementation has been registered yet");
    }
    QList<QRectF> asked;
    int second = 0;
    DocumentScene::registerImplementation([&asked](const QRectF& rect, QObject* parent) {
        asked << rect;
        return DocumentScenePtr(new TestScene(rect, parent));
    });
    DocumentScenePtr scene = DocumentScene::create(nullptr);
    EXPECT_EQ(asked, QList<QRectF>({QRectF(0, 0, 200, 200)}));
    EXPECT_EQ(scene->sceneRect(), QRectF(0, 0, 200, 200));
    // A new registration replaces the old one: the next create() raises second to 1 while asked
    // keeps its single entry.
    DocumentScene::registerImplementation([&second](const QRectF& rect, QObject* parent) {
        ++second;
        return DocumentScenePtr(new TestScene(rect, parent));
    });
    DocumentScene::create(QRectF(1, 2, 3, 4), nullptr);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(second, 1);
}

TEST_F(DocumentSceneTest, SelectionColourAndContourWidth)
{
    DocumentScene::reloadPreferences();
    EXPECT_EQ(DocumentScene::selectionColor(), QColor("#BB33BA"));
    EXPECT_EQ(DocumentScene::contourWidth(), 1);

    // The setter lifts 0 and -5 to 1 before keeping and storing them; 3 passes unchanged.
    const struct {
        int set, stored;
    } widths[] = {{0, 1}, {-5, 1}, {3, 3}};
    for (const auto& row : widths) {
        DocumentScene::setContourWidth(row.set);
        EXPECT_EQ(DocumentScene::contourWidth(), row.stored);
        EXPECT_EQ(QSettings().value("view/contour_width").toInt(), row.stored);
    }
    QColor halfRed(255, 0, 0, 128);
    DocumentScene::setSelectionColor(halfRed);
    EXPECT_EQ(QSettings().value("view/selection_color").toString(), QStringLiteral("#ff0000"));
    DocumentScene::setSelectionColor(QColor());
    EXPECT_EQ(QSettings().value("view/selection_color").toString(), QString());
    // A stored invalid colour wins over the default #BB33BA when it is read back.
    DocumentScene::reloadPreferences();
    EXPECT_FALSE(DocumentScene::selectionColor().isValid());

    // Unreadable values do not bring the defaults back: "abc" converts to the integer 0, not to
    // the default width 1.
    QSettings().setValue("view/selection_color", "no such colour");
    QSettings().setValue("view/contour_width", "abc");
    DocumentScene::reloadPreferences();
    EXPECT_FALSE(DocumentScene::selectionColor().isValid());
    EXPECT_EQ(DocumentScene::contourWidth(), 0);
    QSettings().setValue("view/contour_width", -2);
    DocumentScene::reloadPreferences();
    EXPECT_EQ(DocumentScene::contourWidth(), -2) << "reading never clamps";
    // The preferences are static, so the store is emptied first and then read again to give later
    // tests the defaults.
    QSettings().clear();
    DocumentScene::reloadPreferences();
}

TEST_F(DocumentSceneTest, GridOfTheExposedRectangle)
{
    EXPECT_TRUE(gridOf(QRectF(0.3, 0.2, 3.0, 2.0)).isEmpty()) << "grid off";
    DocumentView::setViewGrid(true);
    // The exposed area runs from x 0.3 to 3.3 and y 0.2 to 2.2. Expected are seven vertical lines,
    // then six horizontal ones; the drawing order matters because the comparison below goes by
    // index.
    QList<QLineF> expected;
    for (int x = -2; x <= 4; ++x)
        expected << QLineF(x, -3, x, 3);
    for (int y = -2; y <= 3; ++y)
        expected << QLineF(-3, y, 4, y);
    const QList<QLineF> lines = gridOf(QRectF(0.3, 0.2, 3.0, 2.0));
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].x1(), expected[i].x1(), 1e-9) << i;
        EXPECT_NEAR(lines[i].y1(), expected[i].y1(), 1e-9) << i;
        EXPECT_NEAR(lines[i].x2(), expected[i].x2(), 1e-9) << i;
        EXPECT_NEAR(lines[i].y2(), expected[i].y2(), 1e-9) << i;
    }

    // In millimetres the lines still fall every centimetre.
    ZanLocale::setUserUnit(LengthUnit::millimeter);
    const QList<QLineF> mm = gridOf(QRectF(0.3, 0.2, 3.0, 2.0));
    ASSERT_FALSE(mm.isEmpty());
    for (const QLineF& line : mm) {
        // Vertical lines differ in x1 and horizontal ones in y1, so testing both start coordinates
        // covers either kind.
        EXPECT_NEAR(line.x1(), std::round(line.x1()), 1e-9);
        EXPECT_NEAR(line.y1(), std::round(line.y1()), 1e-9);
    }
    EXPECT_EQ(mm.first(), QLineF(-2, -3, -2, 3));
}

// No "view/background_color" (the default): the view is white and its grid
// must be drawn in a colour that shows on it.
TEST_F(DocumentSceneTest, GridShowsOnTheDefaultBackground)
{
    DocumentView::setViewGrid(true);
    DocumentView* shown = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    const QImage image = shown->viewport()->grab().toImage();
    int white = 0;
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Greys from 220 to 250 count as neither, so soft line edges do not add to either
            // total.
            const int grey = qGray(image.pixel(x, y));
            white += grey > 250 ? 1 : 0;
            marked += grey < 220 ? 1 : 0;
        }
    }
    EXPECT_GT(white, image.width()) << "the default background is white and shows between the lines";
    EXPECT_GT(marked, image.width()) << "the grid lines cross the view";
}

TEST_F(DocumentSceneTest, DefaultsOfTheInterface)
{
    TestScene scene(QRectF(0, 0, 10, 10));
    QSignalSpy states(&scene, &DocumentScene::stateChanged);
    scene.emitSelectionChanged();
    ASSERT_EQ(states.count(), 1);
    EXPECT_EQ(states.at(0).at(0).value<DocumentStateChange>(), DocumentSelectionChanged);
    EXPECT_TRUE(scene.purgeSelection(false, false));
    // The qualified name calls DocumentScene's own pick() even if TestScene overrides it.
    EXPECT_FALSE(scene.DocumentScene::pick(QPolygonF(), 1.0));
    EXPECT_TRUE(scene.visiblePieces().isEmpty());
}

} // namespace
