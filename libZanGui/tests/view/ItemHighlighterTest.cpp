/*
 * Numbers points on a view through ItemHighlighter and checks where the labels land in viewport
 * pixels, how they react to zooming and when they go away. numberPoints() adds labels and connects
 * the view's zoomChanged to the highlighter, so that labels after their points can keep their
 * pixel distance; stopHighlight() or the scene itself removes them.
 */
#include "ViewFixture.h"

#include "ItemHighlighter.h"

#include <QGraphicsSimpleTextItem>

using namespace ZanSystem;

namespace {

class ItemHighlighterTest : public ZanTest::ViewTest
{
protected:
    // The label's rectangle in viewport pixels.
    QRect onScreen(QGraphicsItem* label) const
    {
        // deviceTransform() takes account of items that ignore the view's scaling, which
        // sceneBoundingRect() does not.
        return label->deviceTransform(view->viewportTransform()).mapRect(label->boundingRect()).toRect();
    }
    QPoint at(double x, double y) const { return view->mapFromScene(QPointF(x, y)); }
    // Connections from the view's zoom to the highlighter; takes them away.
    int connections(ItemHighlighter& highlighter) const
    {
        // Once asked, labels no longer follow the zoom until numberPoints() connects again, so
        // this comes after the checks that need the link.
        int n = 0;
        while (QObject::disconnect(view.get(), SIGNAL(zoomChanged(double)), &highlighter,
                                   SLOT(onViewZoomChanged())))
            ++n;
        return n;
    }
};

TEST_F(ItemHighlighterTest, LabelsAfterTheirPointsFollowTheZoom)
{
    makeView();
    view->setZoomLevel(1.0);
    ItemHighlighter highlighter;
    const QListEx<GeoPoint2D> points = {GeoPoint2D(100, 100), GeoPoint2D(101, 100.5), GeoPoint2D(99, 101)};
    highlighter.numberPoints(view.get(), points, false);
    ASSERT_EQ(highlighter.labels().size(), 3);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            auto* label = static_cast<QGraphicsSimpleTextItem*>(highlighter.labels().at(i));
            EXPECT_EQ(label->text(), QString::number(i + 1));
            EXPECT_EQ(label->scene(), scene);
            EXPECT_EQ(label->font().pixelSize(), 10);
            const QPoint p = at(points[i].x(), points[i].y());
            const QRect r = onScreen(label);
            // The label starts 5 pixels right of its point and stands on the point's row.
            // QRect::bottom() is the last row inside the rectangle, hence the + 1 below.
            EXPECT_NEAR(r.left() - p.x(), 5, 1) << round << " " << i;
            EXPECT_NEAR(r.bottom() + 1, p.y(), 1) << round << " " << i;
        }
        // The next round repeats the check at level 1.25, where the same pixel gap needs another
        // scene position.
        view->zoomIn();
    }
    highlighter.numberPoints(view.get(), points, false);
    EXPECT_EQ(connections(highlighter), 1) << "one connection per view";
}

TEST_F(ItemHighlighterTest, LabelsBeforeKeepTheirScenePositions)
{
    makeView();
    view->setZoomLevel(1.0);
    ItemHighlighter highlighter;
    highlighter.numberPoints(view.get(), QListEx<std::pair<GeoPoint2D, int>>{{GeoPoint2D(100, 100), 7}}, true);
    QGraphicsItem* label = highlighter.labels().first();
    const QRect r = onScreen(label);
    EXPECT_NEAR(r.right() + 1, at(100, 100).x(), 1);
    const QPointF pos = label->pos();
    view->zoomIn();
    // Labels before their points are not moved by a zoom, so the positions are compared exactly.
    EXPECT_EQ(label->pos(), pos);
}

TEST_F(ItemHighlighterTest, StoppingRemovesEverySetAndDisconnects)
{
    makeView();
    ItemHighlighter highlighter;
    highlighter.numberPoints(view.get(), QListEx<GeoPoint2D>(), false);
    EXPECT_EQ(connections(highlighter), 1) << "an empty list still connects";
    highlighter.numberPoints(view.get(), QListEx<GeoPoint2D>{GeoPoint2D(1, 1)}, false);
    highlighter.numberPoints(view.get(), QListEx<GeoPoint2D>{GeoPoint2D(2, 2)}, true);
    // Both calls add to the labels; a new set does not replace the earlier one.
    EXPECT_EQ(highlighter.labels().size(), 2);
    const int items = scene->items().size();
    highlighter.stopHighlight();
    EXPECT_EQ(scene->items().size(), items - 2);
    // stopHighlight() alone need not cut the link, so a zoom has to come before the count.
    view->zoomIn();
    EXPECT_EQ(connections(highlighter), 0) << "the first zoom without labels disconnects";
    highlighter.numberPoints(nullptr, QListEx<GeoPoint2D>{GeoPoint2D(1, 1)}, false);
    EXPECT_TRUE(highlighter.labels().isEmpty());
}

TEST_F(ItemHighlighterTest, LabelsTheSceneDeletedAreForgotten)
{
    makeView();
    auto highlighter = std::make_unique<ItemHighlighter>();
    highlighter->numberPoints(view.get(), QListEx<GeoPoint2D>{GeoPoint2D(1, 1), GeoPoint2D(2, 2)}, false);
    // clear() deletes the label items. If the highlighter kept its pointers, the zoom and the
    // destructor below would use freed memory.
    scene->clear();
    EXPECT_TRUE(highlighter->labels().isEmpty());
    view->zoomIn();
    highlighter.reset(); // deletes nothing twice
}

} // namespace
