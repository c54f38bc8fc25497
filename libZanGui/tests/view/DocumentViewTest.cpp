/*
 * Drives a DocumentView through its zoom, fit, preference and scene-changing calls and checks the
 * resulting scale, the signals and the values written to QSettings. makeView() leaves the view and
 * its scene in the fixture; signal spies are attached only after it, so setting up is not counted.
 * Scales are in pixels per centimetre, level 1 being the size that pixelsPerCm() works out, and
 * GeoRectangle takes its limits in the order x from, x to, y from, y to.
 */
#include "ViewFixture.h"

#include "DocRuler.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>

using namespace ZanSystem;
using ZanTest::ViewTest;

namespace {

// Pixels of one centimetre at zoom level 1 on the test screen.
double pixelsPerCm()
{
    QDesktopWidget* desktop = QApplication::desktop();
    const double screen = QGuiApplication::primaryScreen()->geometry().height();
    // Desktop height over logical dpi is its size in inches, which the constant turns into
    // centimetres. For a single screen 1080 pixels high at 96 dpi: 1080 / (2.5397 * 11.25) = 37.8.
    // Rounding the constant to 2.54 would give 37.795, outside the 1e-9 that the level 1 test
    // allows.
    return screen / (2.5396825396825 * desktop->height() / desktop->logicalDpiY());
}

class DocumentViewTest : public ViewTest
{
};

TEST_F(DocumentViewTest, ShowsYUpwardsAtTheRealSizeOfLevelOne)
{
    makeView();
    // Viewport y grows downwards, so the higher scene point must get the smaller pixel value.
    EXPECT_LT(view->mapFromScene(0, 10).y(), view->mapFromScene(0, 0).y());
    view->setZoomLevel(1.0);
    EXPECT_NEAR(view->zoomLevel(), 1.0, 1e-9);
    EXPECT_NEAR(view->getScale().second, pixelsPerCm(), 1e-9);
    EXPECT_NEAR(view->getScale().first, view->getScale().second, 1e-9);
}

TEST_F(DocumentViewTest, ZoomLimits)
{
    makeView();
    // A step multiplies the level by 1.25 or 0.8 and is cut off at 20 and 0.005. The factor column
    // is what the view really applied: from 19 a full step would reach 23.75, so it is 20 / 19. At
    // the limit itself the signals still come, with factor 1.
    const struct {
        const char* what;
        double start;
        bool zoomIn;
        double level;
        double factor;
    } rows[] = {
        {"19 in", 19.0, true, 20.0, 20.0 / 19.0},
        {"20 in", 20.0, true, 20.0, 1.0},
        {"0.006 out", 0.006, false, 0.005, 0.005 / 0.006},
        {"1 in", 1.0, true, 1.25, 1.25},
        {"1 out", 1.0, false, 0.8, 0.8},
        {"20 out", 20.0, false, 16.0, 0.8},
        {"0.005 in", 0.005, true, 0.00625, 1.25},
    };
    for (const auto& row : rows) {
        view->setZoomLevel(row.start);
        ASSERT_NEAR(view->zoomLevel(), row.start, 1e-9) << row.what;
        QSignalSpy zooms(view.get(), &DocumentView::zoomChanged);
        QSignalSpy scales(view.get(), &DocumentView::scaleSignals);
        if (row.zoomIn)
            view->zoomIn();
        else
            view->zoomOut();
        EXPECT_NEAR(view->zoomLevel(), row.level, 1e-9) << row.what;
        ASSERT_EQ(zooms.count(), 1) << row.what;
        EXPECT_NEAR(zooms.at(0).at(0).toDouble(), row.level, 1e-9) << row.what;
        ASSERT_EQ(scales.count(), 1) << row.what;
        EXPECT_NEAR(scales.at(0).at(0).toDouble(), row.factor, 1e-9) << row.what;
        EXPECT_NEAR(scales.at(0).at(1).toDouble(), row.factor, 1e-9) << row.what;
    }
}

TEST_F(DocumentViewTest, MirroredScalingIsUnlimitedUntilTheNextStep)
{
    makeView();
    view->setZoomLevel(1.0);
    QSignalSpy scales(view.get(), &DocumentView::scaleSignals);
    QSignalSpy zooms(view.get(), &DocumentView::zoomChanged);
    // scaleSlot() applies a factor without limit and without sending scaleSignals, so two views
    // that mirror each other do not pass it back and forth. zoomChanged still tells of the new
    // level.
    view->scaleSlot(100, 100);
    EXPECT_NEAR(view->zoomLevel(), 100.0, 1e-6);
    EXPECT_EQ(scales.count(), 0);
    EXPECT_EQ(zooms.count(), 1);
    // From 100 a step in would give 125; the limit brings the level down to 20 instead.
    view->zoomIn();
    EXPECT_NEAR(view->zoomLevel(), 20.0, 1e-9);
}

TEST_F(DocumentViewTest, ScalingAboutAPointKeepsItInPlace)
{
    // Scroll bars, frame and layout direction change where the viewport sits and how it scrolls,
    // so the point has to stay put under each mix.
    const struct {
        const char* what;
        Qt::ScrollBarPolicy bars;
        QFrame::Shape frame;
        Qt::LayoutDirection direction;
    } rows[] = {
        {"scroll bars and frame", Qt::ScrollBarAlwaysOn, QFrame::StyledPanel, Qt::LeftToRight},
        {"frame only", Qt::ScrollBarAlwaysOff, QFrame::StyledPanel, Qt::LeftToRight},
        {"neither", Qt::ScrollBarAlwaysOff, QFrame::NoFrame, Qt::LeftToRight},
        {"right to left", Qt::ScrollBarAlwaysOn, QFrame::StyledPanel, Qt::RightToLeft},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        makeView();
        view->setHorizontalScrollBarPolicy(row.bars);
        view->setVerticalScrollBarPolicy(row.bars);
        view->setFrameShape(row.frame);
        view->setLayoutDirection(row.direction);
        QCoreApplication::processEvents();
        view->setZoomLevel(1.0);
        view->centerOn(GeoPoint2D(100, 100));
        const QPoint p(150, 120);
        const QPointF start = view->mapToScene(p);
        for (int step = 0; step < 20; ++step) {
            // Ten steps in, then ten out: the level peaks at about 9.3 and returns to 1, because
            // 1.25 * 0.8 = 1.
            const double f = step < 10 ? 1.25 : 0.8;
            // Taken anew at each step, so the one pixel allowed for rounding applies per step;
            // start measures the drift of the whole round.
            const QPointF s = view->mapToScene(p);
            view->scale(f, f, p);
            const QPoint at = view->mapFromScene(s);
            EXPECT_LE(std::abs(at.x() - p.x()), 1) << step;
            EXPECT_LE(std::abs(at.y() - p.y()), 1) << step;
        }
        // Back at the first level, the first point is where it was.
        const QPoint back = view->mapFromScene(start);
        EXPECT_LE(std::abs(back.x() - p.x()), 1);
        EXPECT_LE(std::abs(back.y() - p.y()), 1);
        EXPECT_NEAR(view->zoomLevel(), 1.0, 1e-9);
    }
}

TEST_F(DocumentViewTest, FittingRectangles)
{
    makeView(QSize(500, 300));
    QSignalSpy zooms(view.get(), &DocumentView::zoomChanged);
    // A rectangle of zero width and a default one both leave the zoom alone; fitting a zero width
    // would mean dividing by zero.
    view->zoomContent(GeoRectangle(0, 0, 0, 5));
    view->zoomContent(GeoRectangle());
    EXPECT_EQ(zooms.count(), 0) << "nothing to fit";

    const QSize port = view->viewport()->size();
    view->zoomContent(GeoRectangle(50, 60, 50, 55));
    EXPECT_EQ(zooms.count(), 2);
    // The tighter side decides: a viewport of 500 by 300 would give min(50, 60) = 50 pixels per
    // centimetre.
    const double fit = qMin(port.width() / 10.0, port.height() / 5.0);
    EXPECT_NEAR(view->getScale().first, fit, 1e-6);

    // Zoom to all adds 2 % of the larger side on each side.
    scene->content = GeoRectangle(50, 60, 50, 55);
    view->zoomGlobal();
    // 2 % of 10 is 0.2, added at both ends of both directions: 10.4 by 5.4.
    const double withMargin = qMin(port.width() / 10.4, port.height() / 5.4);
    EXPECT_NEAR(view->getScale().first, withMargin, 1e-6);
    const QPointF centre = view->mapToScene(view->viewport()->rect().center());
    EXPECT_NEAR(centre.x(), 55.0, 2 / withMargin);
    EXPECT_NEAR(centre.y(), 52.5, 2 / withMargin);

    scene->content = GeoRectangle();
    // Moved off level 1 first, so that the return to it can be seen.
    view->setZoomLevel(3.0);
    view->zoomGlobal();
    EXPECT_NEAR(view->zoomLevel(), 1.0, 1e-9) << "no content: level 1";
}

TEST_F(DocumentViewTest, SelectionZoomGrowsWithEnsuredRectangles)
{
    makeView(QSize(500, 300));
    const QSize port = view->viewport()->size();
    scene->selection = GeoRectangle(0, 2, 0, 1);
    view->zoomSelection();
    // The margin here is 2 % of 2, or 0.04, at each end: 2.08 by 1.08.
    EXPECT_NEAR(view->getScale().first, qMin(port.width() / 2.08, port.height() / 1.08), 1e-6);
    // Each call widens the area shown so far instead of replacing it: this one takes x up to 12,
    // the next takes y down to -9.
    view->ensureSelectedPiecesVisible(GeoRectangle(10, 12, 0, 1));
    view->ensureSelectedPiecesVisible(GeoRectangle(0, 1, -9, -8));
    // Covers x 0..12 and y -9..1: margin 0.24.
    EXPECT_NEAR(view->getScale().first, qMin(port.width() / 12.48, port.height() / 10.48), 1e-6);
}

TEST_F(DocumentViewTest, PiecesBroughtIntoSightInThreeSteps)
{
    // At 96 dpi this view shows at most about 10.6 by 7.9 cm at level 1, so the first two contents
    // below fit without zooming.
    makeView(QSize(400, 300));
    view->setZoomLevel(1.0);
    const double level = view->zoomLevel();
    const QPointF centre = view->mapToScene(view->viewport()->rect().center());
    // Fits already: nothing moves.
    scene->content = GeoRectangle(centre.x() - 1, centre.x() + 1, centre.y() - 1, centre.y() + 1);
    view->ensurePiecesVisible();
    EXPECT_EQ(view->mapToScene(view->viewport()->rect().center()), centre);
    // Fits after centring: same zoom.
    scene->content = GeoRectangle(150, 152, 150, 151);
    view->ensurePiecesVisible();
    EXPECT_NEAR(view->zoomLevel(), level, 1e-9);
    const QPointF moved = view->mapToScene(view->viewport()->rect().center());
    EXPECT_NEAR(moved.x(), 151, 0.1);
    EXPECT_NEAR(moved.y(), 150.5, 0.1);
    // Too large: zoom to all.
    scene->content = GeoRectangle(0, 1000, 0, 500);
    view->ensurePiecesVisible();
    EXPECT_LT(view->zoomLevel(), level);
}

TEST_F(DocumentViewTest, PreferencesDefaultsClampsAndSettings)
{
    EXPECT_EQ(DocumentView::snapZoneSize(), 3);
    EXPECT_EQ(DocumentView::roundAngleStep(), 15.0);
    EXPECT_FALSE(DocumentView::snapToGrid());
    EXPECT_FALSE(DocumentView::viewGrid());
    EXPECT_EQ(DocumentView::gridSize(), 1.0);
    EXPECT_FALSE(DocumentView::antialiasing());
    EXPECT_TRUE(DocumentView::showAttribute());

    // Each row compares the getter and the stored key with the value left after clamping: a snap
    // size of 0 becomes 1, an angle step of 0.5 becomes 1.0. The spelling of the keys is part of
    // the stored format, so changing it would lose saved settings.
    const struct {
        std::function<void()> set;
        const char* key;
        QVariant written;
        std::function<QVariant()> get;
    } rows[] = {
        {[] { DocumentView::setSnapZoneSize(0); }, "view/snape_size", 1, [] { return DocumentView::snapZoneSize(); }},
        {[] { DocumentView::setSnapZoneSize(7); }, "view/snape_size", 7, [] { return DocumentView::snapZoneSize(); }},
        {[] { DocumentView::setRoundAngleStep(0.5); }, "view/round_angle", 1.0,
         [] { return DocumentView::roundAngleStep(); }},
        {[] { DocumentView::setGridSize(0.25); }, "view/grid_size", 0.25, [] { return DocumentView::gridSize(); }},
        {[] { DocumentView::setSnapToGrid(true); }, "view/grid_snap", true, [] { return DocumentView::snapToGrid(); }},
        {[] { DocumentView::setViewGrid(true); }, "view/view_grid", true, [] { return DocumentView::viewGrid(); }},
        {[] { DocumentView::setAntialiasing(true); }, "view/antialiasing", true,
         [] { return DocumentView::antialiasing(); }},
        {[] { DocumentView::setShowAttribute(false); }, "view/show_attribute", false,
         [] { return DocumentView::showAttribute(); }},
    };
    for (const auto& row : rows) {
        row.set();
        EXPECT_EQ(row.get(), row.written) << row.key;
        // Compared as text because a settings file may give a number or a bool back as a string.
        EXPECT_EQ(QSettings().value(row.key).toString(), row.written.toString()) << row.key;
    }
    // Loading applies no clamp.
    QSettings().setValue("view/snape_size", -4);
    DocumentView::reloadPreferences();
    EXPECT_EQ(DocumentView::snapZoneSize(), -4);
}

TEST_F(DocumentViewTest, FeedbackItemsFollowTheScene)
{
    // Stored before makeView(), because the view's items take their colour from it.
    QSettings().setValue("view/snape_color", "red");
    makeView();
    QGraphicsRectItem* marker = view->snapMarker();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->scene(), scene);
    EXPECT_FALSE(marker->isVisible());
    EXPECT_TRUE(marker->flags() & QGraphicsItem::ItemIgnoresTransformations);
    EXPECT_EQ(marker->zValue(), 255.0);
    // The default snap size of 3 on each side of the centre; as the item ignores transformations,
    // these are pixels at any zoom.
    EXPECT_EQ(marker->rect(), QRectF(-3, -3, 6, 6));
    EXPECT_EQ(marker->pen().color(), QColor("red"));
    EXPECT_EQ(view->infoText()->font().pixelSize(), 12);
    EXPECT_EQ(view->centerMarker()->brush().color(), QColor("red"));

    // The empty deleter keeps this second owner from deleting a scene that is already owned.
    view->setScene(DocumentScenePtr(view->scene(), [](DocumentScene*) {}));
    EXPECT_EQ(view->snapMarker(), marker) << "the same scene keeps its items";

    // Removing the key before changing the scene shows that the colour is read again: the default
    // deepskyblue comes up.
    QSettings().remove("view/snape_color");
    DocumentScenePtr other = DocumentScene::create(nullptr);
    view->setScene(other);
    EXPECT_EQ(view->snapMarker()->scene(), other.get());
    EXPECT_EQ(view->snapMarker()->pen().color(), QColor("deepskyblue"));
    EXPECT_FALSE(view->snapMarker()->isVisible());
    EXPECT_EQ(view->centerMarker()->scene(), other.get());

    QSignalSpy states(view.get(), &DocumentView::stateChanged);
    other->emitSelectionChanged();
    EXPECT_EQ(states.count(), 1);
}

TEST_F(DocumentViewTest, DecorationFlag)
{
    makeView();
    QSignalSpy spy(view.get(), &DocumentView::decorationStateChanged);
    // The flag starts out on, so only the first switch to false is a change; setting the same
    // value again stays silent.
    view->setDecorationEnabled(true);
    EXPECT_EQ(spy.count(), 0);
    view->setDecorationEnabled(false);
    view->setDecorationEnabled(false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

TEST_F(DocumentViewTest, GradingStatusReport)
{
    makeView();
    scene->reportGrading = true;
    scene->gradingFirst = 4;
    scene->gradingSecond = 7;
    scene->gradingFlag = true;
    // App 1 gets the two numbers and then the flag, in this order; app 0 gets only the flag.
    for (short app : {0, 1}) {
        ZanCoreApplication::setCurrentApp(app);
        box.calls.clear();
        view->refreshAll();
        const QStringList expected = app == 1 ? QStringList({"item 8000 4", "item 4000 7", "item 40000 1"})
                                              : QStringList({"item 40000 1"});
        EXPECT_EQ(box.calls, expected) << app;
    }
}

TEST_F(DocumentViewTest, MovieButtonPlaysTheActiveToolsMovie)
{
    window->initWidgets({});
    auto tool = addTool("t");
    makeView();
    QPushButton* movie = window->movieButton();
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->objectName(), QStringLiteral("movie"));
    movie->click();
    EXPECT_TRUE(log.contains("t playMovie "));
}

TEST_F(DocumentViewTest, UpdateRulesNeedsAViewAndASceneRectangle)
{
    struct CountingRuler : DocRuler {
        void update(bool invalidate) override { calls << invalidate; }
        void setView(QGraphicsView* v) override { view = v; }
        void scroll(int dx, int dy) override { scrolls << QPoint(dx, dy); }
        QList<bool> calls;
        QList<QPoint> scrolls;
        QGraphicsView* view = nullptr;
    };
    makeView();
    CountingRuler ruler;
    view->addRuler(&ruler);
    EXPECT_EQ(ruler.view, view.get());
    // addRuler() has handed the view over at once; a zoom step then causes a single update, with
    // invalidate true.
    view->zoomIn();
    EXPECT_EQ(ruler.calls, QList<bool>({true}));
    ruler.calls.clear();
    // Width 0 leaves nothing of the scene in view. Events are processed so that the resize has
    // taken effect before the check.
    view->resize(0, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ruler.calls.isEmpty()) << "an empty view leaves the rulers alone";
}

} // namespace
