/*
 * Destroys a view, its rulers, its scene and their window in different orders and uses whatever is
 * left, so that a stale pointer or a second deletion can show up. A round runs SetUp, build, the
 * destruction under test, calls on the survivors, and TearDown. View and rulers are children of
 * frame and are held here by raw pointers, which must not be used once their object is gone.
 */
#include "ViewFixture.h"

#include "DocHorzRuler.h"
#include "DocVertRuler.h"

#include <QEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QScrollBar>

#include <functional>

using namespace ZanSystem;

namespace {

// A document window: a view with its two rulers, made in either order, and
// a scene the view holds alone, shares with the test, or only shows.
class ViewLifetimeTest : public ZanTest::ViewTest
{
protected:
    // ViewOnly keeps the scene the view got on construction, WithTest hands over a scene that kept
    // also holds, and NotOwned gives one that the test deletes itself.
    enum class Share { ViewOnly, WithTest, NotOwned };

    // Creation order matters because a Qt parent deletes its children in the order they were
    // added: with rulersFirst, closing the window destroys the rulers before the view, otherwise
    // after it.
    void build(bool rulersFirst, Share share)
    {
        frame.reset(new QWidget);
        frame->resize(460, 330);
        auto makeRulers = [this] {
            horz = new DocHorzRuler(frame.get(), nullptr);
            horz->setGeometry(40, 300, 420, 30);
            vert = new DocVertRuler(frame.get(), nullptr);
            vert->setGeometry(0, 0, 40, 300);
        };
        if (rulersFirst)
            makeRulers();
        shown = new DocumentView(frame.get());
        shown->setGeometry(40, 0, 420, 300);
        if (!rulersFirst)
            makeRulers();
        shown->addRuler(horz);
        shown->addRuler(vert);
        if (share == Share::WithTest) {
            kept = DocumentScene::create(nullptr);
            shown->setScene(kept);
        } else if (share == Share::NotOwned) {
            unowned = new ZanTest::TestScene(QRectF(0, 0, 200, 200), nullptr);
            // The empty deleter leaves ownership with the test, so the scene can be deleted while
            // the view still holds a pointer to it.
            shown->setScene(DocumentScenePtr(unowned, [](DocumentScene*) {}));
        }
        frame->show();
        shown->setZoomLevel(1.0);
        // Scrolled, so that leaving the scene moves the scroll bars.
        shown->centerOn(GeoPoint2D(100, 100));
        // Puts the feedback on display and starts its timer, so the destruction meets both in use.
        shown->showInstantInfo(GeoPoint2D(100, 100), "point", true);
        shown->showCenterPoint(GeoPoint2D(100, 100));
    }
    void TearDown() override
    {
        // The view goes with its frame before the test gives up its share of the scene. Emptying
        // kept also matters for the next row, since the View case tests it to see whether a scene
        // is shared. shown, horz and vert are not cleared; build sets them anew.
        frame.reset();
        kept.reset();
        ViewTest::TearDown();
    }

    // Everything through which the view reaches its rulers and its scene.
    void useView()
    {
        shown->horizontalScrollBar()->setValue(shown->horizontalScrollBar()->value() + 50);
        shown->zoomIn();
        shown->scale(0.8, 0.8, QPoint(100, 100));
        shown->zoomGlobal();
        shown->refreshAll();
        shown->updateRules(true);
        QWidget* port = shown->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 60), QPointF(port->mapToGlobal(QPoint(50, 60))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(shown, &enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(shown, &leave);
        shown->showInstantInfo(GeoPoint2D(1, 2), "point", true);
        shown->showCenterPoint(GeoPoint2D(1, 2));
        shown->hideInstantInfo();
        shown->pick(QPoint(10, 10));
        // Delivers what the calls above posted, such as mouse moves for the rulers, while the
        // objects are still in the state under test.
        QCoreApplication::processEvents();
    }
    // Everything through which a ruler reaches its view.
    void useRulers()
    {
        for (DocRuler* ruler : {static_cast<DocRuler*>(horz), static_cast<DocRuler*>(vert)}) {
            ruler->update(true);
            ruler->scroll(600, 600);
            QEvent palette(QEvent::PaletteChange);
            QCoreApplication::sendEvent(ruler, &palette);
            ruler->resize(ruler->width() + 10, ruler->height() + 10);
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> frame;
    DocumentView* shown = nullptr;
    DocHorzRuler* horz = nullptr;
    DocVertRuler* vert = nullptr;
    DocumentScenePtr kept;
    ZanTest::TestScene* unowned = nullptr;
};

TEST_F(ViewLifetimeTest, AnyOrderOfDestruction)
{
    enum class First { Window, Rulers, View, Scene };
    const struct {
        const char* what;
        First first;
        bool rulersFirst;
        Share share;
    } rows[] = {
        {"window closes, rulers made first", First::Window, true, Share::ViewOnly},
        {"window closes, view made first", First::Window, false, Share::ViewOnly},
        {"window closes, scene shared", First::Window, true, Share::WithTest},
        {"rulers before the view", First::Rulers, false, Share::ViewOnly},
        {"view before the rulers", First::View, true, Share::ViewOnly},
        {"view before the rulers, scene shared", First::View, false, Share::WithTest},
        {"scene before both", First::Scene, false, Share::NotOwned},
        {"scene before both, rulers made first", First::Scene, true, Share::NotOwned},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        build(row.rulersFirst, row.share);
        switch (row.first) {
        // Nothing goes early here: frame.reset after the switch deletes view and rulers in child
        // order.
        case First::Window:
            break;
        case First::Rulers:
            // A child widget deleted by hand leaves its parent's list, so the frame does not
            // delete it again. The view must likewise have dropped both rulers from its own list.
            delete horz;
            delete vert;
            EXPECT_TRUE(shown->rulers().isEmpty());
            useView();
            break;
        case First::View:
            delete shown;
            useRulers();
            // The three items expected are the snap marker, the centre marker and the info text.
            if (kept) {
                // The view's items stay with the scene and tell the gone view nothing.
                EXPECT_EQ(kept->items().size(), 3);
                kept->clear();
                kept.reset();
            }
            break;
        case First::Scene:
            // The shared pointer given to setScene did not keep the scene alive, so the view has
            // to notice its end and report no scene and no items. The later setScene must make the
            // items again in the new scene.
            delete unowned;
            EXPECT_EQ(shown->scene(), nullptr);
            EXPECT_EQ(shown->snapMarker(), nullptr);
            EXPECT_EQ(shown->centerMarker(), nullptr);
            EXPECT_EQ(shown->infoText(), nullptr);
            useView();
            useRulers();
            shown->setScene(DocumentScene::create(nullptr));
            ASSERT_TRUE(shown->snapMarker());
            EXPECT_EQ(shown->snapMarker()->scene(), shown->scene());
            useView();
            break;
        }
        frame.reset();
        TearDown();
    }
}

TEST_F(ViewLifetimeTest, FeedbackAfterTheSceneWasCleared)
{
    // Each call is made on a view whose three items were deleted by clearing the scene, so none
    // may touch the old ones. The destruction row does nothing itself: TearDown deletes the view.
    const struct {
        const char* what;
        std::function<void(DocumentView*)> call;
    } rows[] = {
        {"showInstantInfo", [](DocumentView* v) { v->showInstantInfo(GeoPoint2D(3, 4), "point", true); }},
        {"showInstantInfo without text", [](DocumentView* v) { v->showInstantInfo(GeoPoint2D(3, 4), "", false); }},
        {"hideInstantInfo", [](DocumentView* v) { v->hideInstantInfo(); }},
        {"timer run-out", [](DocumentView* v) { QMetaObject::invokeMethod(v, "onTimeout"); }},
        {"showCenterPoint", [](DocumentView* v) { v->showCenterPoint(GeoPoint2D(3, 4)); }},
        {"hideCenterPoint", [](DocumentView* v) { v->hideCenterPoint(); }},
        {"setScene", [](DocumentView* v) { v->setScene(DocumentScene::create(nullptr)); }},
        {"setScene empty", [](DocumentView* v) { v->setScene(DocumentScenePtr()); }},
        {"destruction", [](DocumentView*) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        build(false, Share::ViewOnly);
        shown->scene()->clear();
        EXPECT_EQ(shown->snapMarker(), nullptr);
        EXPECT_EQ(shown->centerMarker(), nullptr);
        EXPECT_EQ(shown->infoText(), nullptr);
        row.call(shown);
        TearDown();
    }

    // A new scene brings new items, which work as before.
    SetUp();
    // No TearDown is called for this round, since the framework's own follows the test body.
    build(false, Share::ViewOnly);
    shown->scene()->clear();
    DocumentScenePtr next = DocumentScene::create(nullptr);
    shown->setScene(next);
    ASSERT_TRUE(shown->snapMarker() && shown->centerMarker() && shown->infoText());
    EXPECT_EQ(next->items().size(), 3);
    shown->showInstantInfo(GeoPoint2D(3, 4), "point", true);
    EXPECT_TRUE(shown->snapMarker()->isVisible());
    EXPECT_TRUE(shown->infoText()->isVisible());
}

} // namespace
