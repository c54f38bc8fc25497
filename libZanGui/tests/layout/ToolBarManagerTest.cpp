/*
 * Builds tool bars from short XML layouts on a QMainWindow and checks the names, shared actions,
 * view modes, starting tool and stored visibility that come out. The fixture writes the icon
 * pictures first, because a tool without an icon gets no button, and hangs one mask filter on the
 * scene. A test changes the filter's mask and then calls updateVisibility() with the scene;
 * without that call the bars keep their old state. Tools come from the fake tool module, named in
 * every tool element that the helper writes.
 */
#include "LogCapture.h"
#include "support/RecordingTools.h"
#include "LayoutFixture.h"
#include "support/TestScene.h"

#include "AbstractTool.h"
#include "ToolBarManager.h"
#include "ToolManager.h"

#include "ViewFilter.h"
#include "ZanCoreApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

using ZanTest::MaskFilter;

// The fake module's tools find their icons in "icons/" of the working folder.
class ToolBarManagerTest : public ZanTest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // Only ids that should get a button have a picture here. The tool "noicon" returns an
        // empty icon path, so it is left out.
        for (const char* id : {"a", "b", "c", "select"})
            image(QStringLiteral("icons/%1.png").arg(id), 8, Qt::darkGreen);
        // The scene refers to the filter itself, so a test can set filter.mask later without
        // assigning the filter again.
        scene.viewFilter = &filter;
    }
    static QString tool(const char* id)
    {
        return QStringLiteral("<tool id='%1' module='fakeTools'/>").arg(id);
    }

    // Declared before the scene so that it is destroyed after it: the scene holds a pointer to
    // this member.
    MaskFilter filter;
    ZanTest::TestScene scene;
};

TEST_F(ToolBarManagerTest, BarsNamesActionsAndBreaks)
{
    QMainWindow window;
    // The single arg() call fills both %1 places, so tool "a" stands in the first and the second
    // bar. The later checks on the shared action rest on that.
    ToolBarManager bars(QStringLiteral("<layout><toolbar id='main' title='AutoShrink'>%1%2</toolbar>"
                                       "<toolbar title='Projector Modify'>%1<other/></toolbar>"
                                       "<toolbar title='My Bar' break='true'>%3</toolbar>"
                                       "<toolbar break='True'>%4</toolbar></layout>")
                            .arg(tool("a"), tool("b"), tool("noicon"), tool("c"))
                            .toUtf8(),
                        &window);
    const QList<QToolBar*> list = bars.toolBars();
    ASSERT_EQ(list.size(), 4);
    QStringList names, toggles, titles;
    for (QToolBar* bar : list) {
        names << bar->objectName();
        toggles << bar->toggleViewAction()->objectName();
    }
    for (QAction* action : bars.toggleViewActions())
        titles << action->text();
    // A bar without an id is named by its place among all bars, counted from 1: the second bar is
    // toolbar__2 although it is the first one without an id.
    EXPECT_EQ(names, QStringList({"main", "toolbar__2", "toolbar__3", "toolbar__4"}));
    EXPECT_EQ(toggles, QStringList({"show_main", "show_toolbar__2", "show_toolbar__3", "show_toolbar__4"}));
    // Two titles are replaced by other wording, "AutoShrink" by "Shrinkage" and "Projector Modify"
    // by "Projector Mode". Another title passes unchanged, and a missing one gives an empty text.
    EXPECT_EQ(titles, QStringList({"Shrinkage", "Projector Mode", "My Bar", QString()}));
    EXPECT_TRUE(window.toolBarBreak(list[2]));
    EXPECT_FALSE(window.toolBarBreak(list[3])) << "only exactly true breaks";

    // One action for a tool across bars; its data is the UTF-8 id.
    QAction* shared = list[0]->actions().first();
    EXPECT_EQ(list[1]->actions().first(), shared);
    EXPECT_EQ(shared->data().toByteArray(), QByteArray("a"));
    EXPECT_EQ(shared->objectName(), QStringLiteral("a"));
    // The action has a button in each bar that holds it; the lookup by id gives the one in the
    // first bar.
    EXPECT_EQ(bars.getButton("a"), list[0]->widgetForAction(shared));
    EXPECT_TRUE(list[2]->actions().isEmpty()) << "no icon, no button";
    // The tool is still made and known to the manager, so code that looks it up there must not
    // expect a button to go with it.
    EXPECT_TRUE(bars.toolManager()->getTool("noicon"));
    EXPECT_FALSE(bars.getButton("noicon"));
}

TEST_F(ToolBarManagerTest, ViewModesAndTheDefaultTool)
{
    QMainWindow window;
    // A child of a hidden window is never visible, so without this the isVisible() checks below
    // could not succeed.
    window.show();
    ToolBarManager bars(QStringLiteral("<layout><toolbar mode='6'><separator/>%1</toolbar>"
                                       "<toolbar mode='2'>%2</toolbar></layout>")
                            .arg(tool("a"), tool("b"))
                            .toUtf8(),
                        &window);
    const QList<QToolBar*> list = bars.toolBars();
    // Mode 6 shares a bit with the mask (6 & 4 = 4), mode 2 does not (2 & 4 = 0), so only the
    // first bar stays and the other one's toggle action is disabled too.
    filter.mask = 4;
    bars.updateVisibility(&scene);
    EXPECT_TRUE(list[0]->isVisible());
    EXPECT_FALSE(list[1]->isVisible());
    EXPECT_FALSE(list[1]->toggleViewAction()->isEnabled());
    ASSERT_TRUE(bars.toolManager()->activeTool(true));
    EXPECT_EQ(bars.toolManager()->activeTool(true)->id(), "a") << "the leading separator is skipped";
    EXPECT_TRUE(list[0]->actions().at(1)->isChecked());

    // Mask 0 does not hide by mode: the bar with mode 2 returns, though 2 & 0 is 0.
    filter.mask = 0;
    bars.updateVisibility(&scene);
    EXPECT_TRUE(list[1]->isVisible());
    bars.updateVisibility(nullptr);
    EXPECT_FALSE(list[0]->isVisible());

    // With a scene the false flag does not disable the bar. Only the call with neither scene nor
    // flag does, and it takes the toggle action along.
    bars.enabledToolBar(&scene, false);
    EXPECT_TRUE(list[0]->isEnabled());
    bars.enabledToolBar(nullptr, false);
    EXPECT_FALSE(list[0]->isEnabled());
    EXPECT_FALSE(list[0]->toggleViewAction()->isEnabled());
}

TEST_F(ToolBarManagerTest, HiddenBarsStayHiddenNextTime)
{
    const QByteArray layout = QStringLiteral("<layout><toolbar id='one'>%1</toolbar><toolbar id='two'>%2</toolbar>"
                                             "</layout>")
                                  .arg(tool("a"), tool("b"))
                                  .toUtf8();
    {
        // The inner scope ends the first manager and its window before the second pair is built,
        // so the hidden state can reach the new bars only through the settings.
        QMainWindow window;
        window.show();
        ToolBarManager bars(layout, &window);
        bars.updateVisibility(&scene);
        // Hides the bar through its checkable action, as a click in a menu would, not by calling
        // hide() on the bar.
        bars.toolBars()[1]->toggleViewAction()->trigger();
        EXPECT_FALSE(bars.toolBars()[1]->isVisible());
    }
    // One map holds the state of the bars, keyed by bar id. The layout gives both bars ids, so the
    // entry can be found again.
    EXPECT_EQ(QSettings().value("panels/toolbars").toMap().value("two"), QVariant(false));
    QMainWindow window;
    window.show();
    ToolBarManager bars(layout, &window);
    bars.updateVisibility(&scene);
    EXPECT_FALSE(bars.toolBars()[1]->isVisible());
    EXPECT_TRUE(bars.toolBars()[0]->isVisible());
    bars.removeAllToolbars();
    EXPECT_TRUE(bars.toolBars().isEmpty());
}

TEST_F(ToolBarManagerTest, ManagerCallsWarnAndSelectThroughTheAction)
{
    QMainWindow window;
    // "select" stands second here and is still the starting tool; in a layout without it the first
    // tool is taken, as the view mode test shows.
    ToolBarManager bars(QStringLiteral("<layout><toolbar>%1%2</toolbar></layout>").arg(tool("a"), tool("select"))
                            .toUtf8(),
                        &window);
    ToolManager* manager = bars.toolManager();
    EXPECT_EQ(manager->activeTool(true)->id(), "select") << "the select tool starts";
    QStringList log;
    // Created after the bars, so that only the two calls below can add to the compared warnings.
    ZanTest::LogCapture capture;
    auto extra = boost::make_shared<ZanTest::RecordingTool>(&log, "extra");
    extra->icon = QStringLiteral("icons/a.png");
    manager->addTool(extra);
    manager->removeTool(extra);
    EXPECT_EQ(capture.lines(LogWarning), QStringList({"Add new tool to tool bar is not supported yet",
                                                      "Remove tool is not supported yet"}));
    // The selection goes through the manager alone; the bar's action has to follow and become
    // checked.
    manager->selectTool(manager->getTool("a"));
    EXPECT_TRUE(bars.toolBars()[0]->actions().first()->isChecked());
    EXPECT_EQ(manager->activeTool(true)->id(), "a");
}

} // namespace
