/*
 * Checks how the view shares input between the active tool, its scene, the info box and the
 * rulers, and how it shows snap feedback. Most tests build a view through the fixture, feed it
 * synthetic events with sendEvent, and compare the tool log, the collected errors or the widget
 * state. Since sendEvent returns after delivery, results can be read at once, except for moves
 * that the view posts onward to a ruler.
 */
#include "ViewFixture.h"
#include "support/UpperTranslator.h"

#include "DocRuler.h"
#include "InfoTextBoxItem.h"
#include "ZanLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using namespace ZanSystem;
using ZanTest::RecordingTool;
using ZanTest::ViewTest;

namespace {

// Counts the mouse and wheel events the base view hands to the scene.
class SceneEvents : public QObject
{
public:
    // Returning false lets the scene handle the event as well, so watching does not alter the
    // dispatch.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress: kinds << "press"; break;
        case QEvent::GraphicsSceneMouseMove: kinds << "move"; break;
        case QEvent::GraphicsSceneMouseRelease: kinds << "release"; break;
        case QEvent::GraphicsSceneMouseDoubleClick: kinds << "double"; break;
        case QEvent::GraphicsSceneWheel: kinds << "wheel"; break;
        default: break;
        }
        return false;
    }
    QStringList kinds;
};

class ViewInputTest : public ViewTest
{
protected:
    // Sends one event to the viewport and returns the scene events it caused. The filter is in
    // place just for that call, so events from showing the view are not counted. A kind other than
    // the four mouse names is sent as a wheel step.
    QStringList send(const char* kind)
    {
        SceneEvents events;
        scene->installEventFilter(&events);
        QWidget* port = view->viewport();
        const QPoint at(50, 60);
        const QString k = QString::fromLatin1(kind);
        if (k == "press") {
            QMouseEvent e(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &e);
        } else if (k == "move") {
            QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &e);
        } else if (k == "release") {
            QMouseEvent e(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &e);
        } else if (k == "double") {
            QMouseEvent e(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &e);
        } else {
            QWheelEvent e(QPointF(at), QPointF(port->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(port, &e);
        }
        scene->removeEventFilter(&events);
        return events.kinds;
    }
};

TEST_F(ViewInputTest, DispatchTable)
{
    // Accepting takes the event, so the scene must not see it; Ignoring is called but lets it
    // through. Throwing fails inside the handler, CursorThrowing in the cursor update that
    // follows. With NoTool, just press and wheel reach the scene.
    enum ToolKind { NoTool, Accepting, Ignoring, Throwing, CursorThrowing };
    const struct {
        ToolKind tool;
        const char* event;
        bool baseRuns;
        const char* toolCall; // "" for no call
        const char* failure;  // the error shown, the tool deactivated; "" for none
    } rows[] = {
        {NoTool, "press", true, "", ""},
        {NoTool, "move", false, "", ""},
        {NoTool, "release", false, "", ""},
        {NoTool, "double", false, "", ""},
        {NoTool, "wheel", true, "", ""},
        {Accepting, "press", false, "press", ""},
        {Accepting, "move", false, "move", ""},
        {Accepting, "release", false, "release", ""},
        {Accepting, "double", false, "double", ""},
        {Accepting, "wheel", false, "wheel", ""},
        {Ignoring, "press", true, "press", ""},
        {Ignoring, "move", true, "move", ""},
        {Ignoring, "release", true, "release", ""},
        {Ignoring, "double", true, "double", ""},
        {Ignoring, "wheel", true, "wheel", ""},
        {Throwing, "press", false, "press", "tool failed"},
        {Throwing, "release", false, "release", "tool failed"},
        {Throwing, "wheel", true, "wheel", "tool failed"},
        // The cursor update after the handler fails as the handler would.
        {CursorThrowing, "press", false, "press", "cursor failed"},
        {CursorThrowing, "move", false, "move", "cursor failed"},
        {CursorThrowing, "release", false, "release", "cursor failed"},
        {CursorThrowing, "double", false, "double", ""},
    };
    for (const auto& row : rows) {
        // Rows must not influence one another, so each gets a new window and view. The framework
        // has already called SetUp and will call TearDown again after the loop; both tolerate the
        // repetition.
        SetUp();
        boost::shared_ptr<RecordingTool> tool;
        if (row.tool != NoTool) {
            tool = addTool("t");
            tool->acceptMouse = row.tool != Ignoring;
            // False for a throwing tool too, which goes with its wheel row: the scene gets the
            // event despite the error.
            tool->wheelHandled = row.tool == Accepting;
            tool->throwing = row.tool == Throwing;
        }
        makeView();
        // Armed after makeView, so that a cursor update while the view is being shown cannot meet
        // the failure meant for the event.
        if (tool)
            tool->cursorFailures = row.tool == CursorThrowing ? 1 : 0;
        log.clear();
        const QString what = QStringLiteral("%1 %2").arg(int(row.tool)).arg(row.event);
        const QStringList base = send(row.event);
        EXPECT_EQ(base.contains(QString::fromLatin1(row.event)), row.baseRuns) << qPrintable(what);
        const QString call = QString::fromLatin1(row.toolCall);
        if (!call.isEmpty()) {
            EXPECT_TRUE(log.contains("t " + call)) << qPrintable(what);
        }
        const QString failure = QString::fromLatin1(row.failure);
        EXPECT_EQ(log.filter("deactivate").size(), failure.isEmpty() ? 0 : 1) << qPrintable(what);
        EXPECT_EQ(errors, failure.isEmpty() ? QStringList() : QStringList({failure})) << qPrintable(what);
        TearDown();
    }
}

TEST_F(ViewInputTest, ReleaseReevaluatesTheTemporaryTool)
{
    makeView();
    int changes = 0;
    QObject::connect(window->m_tools, &ToolManager::toolChanged, [&changes](const AbstractTool&) { ++changes; });
    send("release");
    EXPECT_EQ(changes, 0) << "no tools: nothing to announce";
    addTool("t");
    // The count is 1 after both addTool and this release, so the release accounts for the single
    // announcement.
    send("release");
    EXPECT_EQ(changes, 1) << "updateActiveTool ran after the release";
}

TEST_F(ViewInputTest, CursorAndInstructionsFollowTheTool)
{
    window->initWidgets({});
    auto tool = addTool("t");
    tool->cursorShape = Qt::CrossCursor;
    tool->lines = QStringList({"Click a point"});
    makeView();
    window->helpLabel()->resize(2000, 20);
    send("press");
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(window->helpLabel()->text(), QStringLiteral("Click a point"));
    // The new shape stays unseen until something updates the cursor. A double click does not,
    // which is also why the CursorThrowing row for "double" expects no failure.
    tool->cursorShape = Qt::SizeAllCursor;
    send("double");
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor) << "a double click keeps the cursor";
    window->m_tools->selectTool(tool);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor) << "the manager's signal updates it";
}

TEST_F(ViewInputTest, NoToolManagerLetsNothingOut)
{
    // Taken away before the view is built, so construction, the five events and updateCursor run
    // without a manager. An error shown on the way would land in errors.
    window->m_tools = nullptr;
    makeView();
    for (const char* kind : {"press", "move", "release", "double", "wheel"})
        send(kind);
    view->updateCursor();
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ViewInputTest, MovesReachTheInfoBoxAndTheRulers)
{
    struct Ruler : DocRuler {
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::MouseMove)
                moves << static_cast<QMouseEvent*>(e)->pos();
            if (e->type() == QEvent::Leave)
                ++leaves;
            return DocRuler::event(e);
        }
        QList<QPoint> moves;
        int leaves = 0;
    };
    makeView();
    // A local of the test, so the ruler is destroyed before TearDown deletes the view. The move
    // gives it an origin of its own, and positions have to be mapped to it.
    Ruler ruler;
    ruler.move(30, 40);
    view->addRuler(&ruler);
    box.calls.clear();
    // The fractional position tests rounding: 50.4, 60.6 must become pixel 50, 61, where
    // truncation would give 50, 60.
    QMouseEvent e(QEvent::MouseMove, QPointF(50.4, 60.6), QPointF(view->viewport()->mapToGlobal(QPoint(0, 0))) + QPointF(50.4, 60.6),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &e);
    const QPointF at = view->mapToScene(QPoint(50, 61));
    ASSERT_EQ(box.calls.size(), 2);
    EXPECT_EQ(box.calls.at(0), QStringLiteral("pos %1 %2").arg(at.x()).arg(at.y()));
    EXPECT_EQ(box.calls.at(1), QStringLiteral("clear 100000"));
    EXPECT_TRUE(ruler.moves.isEmpty()) << "posted, not sent";
    QCoreApplication::processEvents();
    ASSERT_EQ(ruler.moves.size(), 1);
    EXPECT_EQ(ruler.moves.at(0), ruler.mapFromGlobal(view->viewport()->mapToGlobal(QPoint(50, 61))));

    box.calls.clear();
    QEvent leave(QEvent::Leave);
    // Unlike the move, the leave must reach the ruler at once, with no event loop in between.
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(ruler.leaves, 1);
    EXPECT_EQ(box.calls, QStringList({"clear 3"}));
}

TEST_F(ViewInputTest, PickAndRoundAngle)
{
    makeView();
    // Ten pixels per scene unit, with y pointing up. The expected tolerance of 0.3 units is then 3
    // pixels.
    view->setTransform(QTransform(10, 0, 0, -10, 0, 0));
    view->pick(QPoint(20, 30));
    EXPECT_NEAR(scene->lastTolerance, 0.3, 1e-12);
    const QPointF q = view->mapToScene(QPoint(20, 30));
    EXPECT_EQ(scene->lastPick.x(), q.x());

    // Angles go to the nearest multiple of the step. With step 15 the border lies at 22.5, so 22
    // gives 15 and 23 gives 30; negative angles mirror this, -23 giving -30.
    const struct {
        double step, angle, rounded;
    } rows[] = {{15.0, 22.0, 15.0}, {15.0, 23.0, 30.0}, {15.0, -23.0, -30.0}, {1.0, 22.4, 22.0}, {1.0, 22.6, 23.0}};
    for (const auto& row : rows) {
        DocumentView::setRoundAngleStep(row.step);
        EXPECT_EQ(DocumentView::roundAngle(row.angle), row.rounded) << row.angle;
    }
}

TEST_F(ViewInputTest, InstantInformation)
{
    makeView();
    QTimer* timer = view->findChild<QTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 5000);
    const GeoPoint2D pos(1, 2);
    view->showInstantInfo(pos, "point", true);
    EXPECT_TRUE(view->snapMarker()->isVisible());
    EXPECT_TRUE(view->infoText()->isVisible());
    EXPECT_EQ(view->infoText()->text(), QStringLiteral("point"));
    // Compared in viewport pixels, where the text stands 10 to the right of its point.
    // mapFromScene rounds to whole pixels, hence the tolerance of 1.
    const QPointF offset = view->mapFromScene(view->infoText()->pos()) - view->mapFromScene(QPointF(1, 2));
    EXPECT_NEAR(offset.x(), 10, 1);
    EXPECT_NEAR(offset.y(), 0, 1);
    EXPECT_TRUE(timer->isActive());

    view->showInstantInfo(pos, QString(), false);
    EXPECT_FALSE(view->infoText()->isVisible());
    EXPECT_TRUE(view->snapMarker()->isVisible()) << "the marker keeps its state";

    DocumentView::setShowAttribute(false);
    view->showInstantInfo(pos, "point", true);
    EXPECT_FALSE(view->infoText()->isVisible());

    view->showCenterPoint(pos);
    // Calls the slot by name, so the test need not wait five seconds. It spares the centre marker,
    // whereas hideInstantInfo below hides that too and stops the timer.
    QMetaObject::invokeMethod(view.get(), "onTimeout");
    EXPECT_FALSE(view->snapMarker()->isVisible());
    EXPECT_TRUE(view->centerMarker()->isVisible()) << "the timer leaves the centre marker";
    view->hideInstantInfo();
    EXPECT_FALSE(view->centerMarker()->isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(ViewInputTest, SnapTextsInOrderAndReloadedInPlace)
{
    // A reference, not a copy: the later checks read the reloaded texts through it and compare its
    // address.
    const std::vector<QString>& texts = DocumentView::snapInfoTexts();
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[0], "point");
    EXPECT_EQ(texts[3], "1/3 segment");
    EXPECT_EQ(texts[12], "mirror");
    EXPECT_EQ(texts[15], "frame segment");

    ZanTest::UpperTranslator upper({"ZanSystem::DocumentView"});
    makeView();
    QCoreApplication::installTranslator(&upper);
    QEvent change(QEvent::LanguageChange);
    // The translator is already gone when the texts are checked, so the upper-case ones must have
    // been stored during this event. The second event brings the source texts back.
    QCoreApplication::sendEvent(view.get(), &change);
    QCoreApplication::removeTranslator(&upper);
    EXPECT_EQ(&DocumentView::snapInfoTexts(), &texts);
    EXPECT_EQ(texts[0], "POINT");
    EXPECT_EQ(texts[15], "FRAME SEGMENT");
    QCoreApplication::sendEvent(view.get(), &change);
    EXPECT_EQ(texts[0], "point");
}

TEST(InfoTextBoxItemTest, BoxStandsAboveItsPoint)
{
    const QFontMetrics metrics{QFont()};
    const double ls = metrics.lineSpacing();
    // The width is that of the widest line. An empty text still counts as one line, and a trailing
    // newline adds an empty second one.
    const struct {
        QString text;
        double w;
        int lines;
    } rows[] = {
        {QString(), 0, 1},
        {"short\nmuch longer line", double(metrics.horizontalAdvance("much longer line")), 2},
        {"trailing\n", double(metrics.horizontalAdvance("trailing")), 2},
    };
    for (const auto& row : rows) {
        InfoTextBoxItem item(row.text, Qt::AlignCenter);
        EXPECT_EQ(item.rect(), QRectF(0, 0, row.w, ls * row.lines)) << qPrintable(row.text);
        const double h = ls * row.lines;
        // For a text 100 wide and 20 high this gives x -54, y -31, width 107 and height 23, so the
        // bottom is at -8. The offset 5, 8 then shifts the corner to -49, -23 and leaves the size
        // alone.
        EXPECT_EQ(item.boundingRect(), QRectF(-row.w / 2 - 4, -h - 11, row.w + 7, h + 3)) << qPrintable(row.text);
        item.setOffset(QPointF(5, 8));
        EXPECT_EQ(item.boundingRect(), QRectF(5 - row.w / 2 - 4, 8 - h - 11, row.w + 7, h + 3));
    }
    InfoTextBoxItem item("x", Qt::AlignLeft);
    EXPECT_EQ(item.zValue(), 255.0);
    // With transformations ignored, the distances checked below are pixels at any zoom.
    EXPECT_TRUE(item.flags() & QGraphicsItem::ItemIgnoresTransformations);
    // Bottom frame edge 9 px above the point, shadow 8 px above it.
    const QRectF b = item.boundingRect();
    EXPECT_EQ(b.y() + b.height() - 1, -9.0);
    EXPECT_EQ(b.y() + b.height(), -8.0);
}

} // namespace
