/*
 * Checks the step arithmetic behind the ruler ticks, then real rulers attached to a view: tick
 * positions, the red mouse mark, the scrolled cache and the cursor. RulerTest::build() lines the
 * rulers up with the view's edges and sets level 1; the drawing tests then grab a widget and look
 * for pixels of a known colour.
 */
#include "ViewFixture.h"

#include "DocHorzRuler.h"
#include "DocRulerCorner.h"
#include "DocVertRuler.h"

#include "KeyboardMonitor.h"
#include "ZanCursor.h"

#include <QImage>
#include <QMouseEvent>

#include <cmath>

using namespace ZanSystem;

namespace {

TEST(RulerStepTest, StepsFirstTicksAndDecimals)
{
    // From 0.001 up, the step is the smallest 1, 2 or 5 times a power of ten that is not below m:
    // 2.5 gives 5, 6 gives 10, 37 gives 50. Steps starting with 5 are split in five, the others in
    // two.
    const struct {
        double m, step;
        int subdivision;
    } steps[] = {{0.37, 0.5, 5}, {1, 1, 2}, {2, 2, 2}, {2.5, 5, 5}, {6, 10, 2}, {10, 10, 2}, {20, 20, 2},
                 {0.0005, 0.002, 2}, {0.001, 0.001, 2}, {1.3, 2, 2}, {37, 50, 5}};
    for (const auto& row : steps) {
        const RulerStep s = calculStep(0.0, row.m, false);
        EXPECT_NEAR(s.step, row.step, 1e-12) << row.m;
        EXPECT_EQ(s.subdivision, row.subdivision) << row.m;
    }
    // With m at 0.37 the step is 0.5. When after is false, first is the multiple at or below a, so
    // -3.7 gives -4; when true, it is the next one strictly above, so 4.0 gives 4.5.
    const struct {
        double a;
        bool after;
        double first;
    } firsts[] = {{3.7, false, 3.5}, {3.7, true, 4.0}, {-3.7, false, -4.0}, {-3.7, true, -3.5},
                  {4.0, false, 4.0}, {4.0, true, 4.5}};
    for (const auto& row : firsts)
        EXPECT_NEAR(calculStep(row.a, 0.37, row.after).first, row.first, 1e-12) << row.a << " " << row.after;
    // The digits needed to write the step, capped at three: 0.0001 still gives 3.
    const struct {
        double step;
        int decimals;
    } decimals[] = {{0.5, 1}, {10, 0}, {0.002, 3}, {0.001, 3}, {0.0001, 3}, {1, 0}, {0.05, 2}};
    for (const auto& row : decimals)
        EXPECT_EQ(stepDecimals(row.step), row.decimals) << row.step;
    // Split in two, the middle tick of the nine is longer; split in five, the even ones are.
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(RulerMetrics::minorTickLength(k, 2), k == 5 ? 7 : 3) << k;
        EXPECT_EQ(RulerMetrics::minorTickLength(k, 5), k % 2 == 0 ? 5 : 3) << k;
    }
}

// A view with a horizontal ruler below it and a vertical one to its left.
class RulerTest : public ZanTest::ViewTest
{
protected:
    void build()
    {
        frame.reset(new QWidget);
        frame->resize(460, 330);
        view.reset(new DocumentView(frame.get()));
        scene = ZanTest::lastScene();
        view->setGeometry(40, 0, 420, 300);
        horz = new DocHorzRuler(frame.get(), view.get());
        horz->setGeometry(40, 300, 420, 30);
        vert = new DocVertRuler(frame.get(), view.get());
        vert->setGeometry(0, 0, 40, 300);
        view->addRuler(horz);
        view->addRuler(vert);
        frame->show();
        view->setZoomLevel(1.0);
    }
    void TearDown() override
    {
        // The view is also a child of frame. Deleting it first takes it out of the frame's
        // children; the other way round it would be deleted twice.
        view.reset();
        frame.reset();
        ViewTest::TearDown();
    }
    static bool isText(const QImage& image, int x, int y, const QWidget* w)
    {
        return QColor(image.pixel(x, y)) == w->palette().color(QPalette::Text);
    }

    std::unique_ptr<QWidget> frame;
    DocHorzRuler* horz = nullptr;
    DocVertRuler* vert = nullptr;
};

TEST_F(RulerTest, MajorTicksFallOnMultiplesOfTheStep)
{
    build();
    const QImage image = horz->grab().toImage();
    const double perCm = view->getScale().first;
    // Major ticks are at least 40 pixels apart. At 37.8 pixels per centimetre that is 1.06 cm, so
    // the step becomes 2 and the ticks lie 75.6 pixels apart.
    const RulerStep expected = calculStep(0, 40 / perCm, false);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (isText(image, x, 12, horz))
            columns << x;
    ASSERT_GE(columns.size(), 3);
    for (int i = 1; i < columns.size(); ++i)
        EXPECT_NEAR(columns[i] - columns[i - 1], expected.step * perCm, 1.01);
    for (int x : columns) {
        // The ruler's column can be used as the view's because build() gives both the same left
        // edge and width.
        const double value = view->mapToScene(QPoint(x, 0)).x();
        // std::remainder() gives the signed distance to the nearest multiple: with step 2, 1.99
        // gives -0.01, where std::fmod() would give 1.99.
        const double rest = std::remainder(value, expected.step);
        EXPECT_NEAR(rest, 0.0, 1.5 / perCm) << x;
    }

    const QImage side = vert->grab().toImage();
    QList<int> rows;
    // A numbered tick is a line of 15 pixels; numbers stand above it.
    const int R = side.width() - 1;
    for (int y = 0; y < side.height(); ++y) {
        bool line = true;
        // Minor ticks are at most 7 pixels long and do not fill these columns. All seven must be
        // set, so that a digit does not pass for a line.
        for (int x = R - 14; x <= R - 8; ++x)
            line = line && isText(side, x, y, vert);
        if (line)
            rows << y;
    }
    ASSERT_GE(rows.size(), 3);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i] - rows[i - 1], expected.step * perCm, 1.01);
}

TEST_F(RulerTest, RedMarkFollowsTheMouseAndLeavesWithIt)
{
    build();
    auto redColumns = [this] {
        const QImage image = horz->grab().toImage();
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, 5)) == QColor(Qt::red))
                ++n;
        return n;
    };
    QMouseEvent move(QEvent::MouseMove, QPointF(100.4, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(horz, &move);
    EXPECT_EQ(horz->markPosition(), 100);
    EXPECT_EQ(redColumns(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(horz, &leave);
    EXPECT_EQ(horz->markPosition(), -1);
    EXPECT_EQ(redColumns(), 0);
}

TEST_F(RulerTest, SmallScrollsOnlyMoveTheCache)
{
    build();
    const QImage before = horz->cache().toImage();
    // The offset starts at 500 and falls by the amount scrolled: 100 gives 400, then -300 gives
    // 700. After that -600 would lead to 1300 and, from 500 again, 600 to -100; both leave the
    // cache, so it starts over at 500.
    horz->scroll(100);
    EXPECT_EQ(horz->cacheOffset(), 400);
    EXPECT_EQ(horz->cache().toImage(), before) << "no redraw";
    horz->scroll(-300);
    EXPECT_EQ(horz->cacheOffset(), 700);
    horz->scroll(-600);
    EXPECT_EQ(horz->cacheOffset(), 500) << "out of the cache: redrawn";
    horz->scroll(600);
    EXPECT_EQ(horz->cacheOffset(), 500);
    horz->scroll(0);
    EXPECT_EQ(horz->cacheOffset(), 500);

    // The view's own scrolling keeps the ruler in step.
    vert->scroll(0, 50);
    EXPECT_EQ(vert->cacheOffset(), 450);
}

TEST_F(RulerTest, VerticalRulerKeepsItsCacheWhenOnlyShrinking)
{
    build();
    const QImage before = vert->cache().toImage();
    // The cache made for 300 pixels still covers this height. The new width below forces a redraw
    // with 500 pixels to spare at either end: 200 + 1000 = 1200.
    vert->resize(40, 200);
    EXPECT_EQ(vert->cache().toImage(), before);
    vert->resize(50, 200);
    EXPECT_EQ(vert->cache().height(), 1200);
    EXPECT_EQ(vert->cache().width(), 50);
}

TEST_F(RulerTest, OptionCursorOnlyInTheMarkerProgram)
{
    for (short app : {0, 2}) {
        ZanCoreApplication::setCurrentApp(app);
        build();
        KeyboardMonitor::instance()->setKeyState(Qt::Key_Alt, true);
        EXPECT_EQ(horz->cursor().shape(), app == 2 ? ZanCursor::option().shape() : Qt::ArrowCursor) << app;
        // The monitor is one shared object, so the key has to be released for the next round and
        // for later tests.
        KeyboardMonitor::instance()->setKeyState(Qt::Key_Alt, false);
        EXPECT_EQ(horz->cursor().shape(), Qt::ArrowCursor);
        // build() runs once per app, so the old widgets go first; SetUp() then restores what the
        // framework's own TearDown() expects.
        TearDown();
        SetUp();
    }
}

TEST_F(RulerTest, CornerDrawsItsTopAndRightEdges)
{
    DocRulerCorner corner;
    corner.resize(20, 20);
    const QImage image = corner.grab().toImage();
    const QColor text = corner.palette().color(QPalette::Text);
    // In a 20 pixel square the right edge is column 19; the point at (5, 10) lies inside and keeps
    // the base colour.
    EXPECT_EQ(QColor(image.pixel(5, 0)), text);
    EXPECT_EQ(QColor(image.pixel(19, 10)), text);
    EXPECT_EQ(QColor(image.pixel(5, 10)), corner.palette().color(QPalette::Base));
}

} // namespace
