/*
 * Builds tool boxes from short XML layouts and checks the button grid, the set chosen for a view
 * mode, the active tool, removal and the stored position. Each toolbox element becomes a set with
 * a grid of its own, while a tool named in several sets is one object held by the manager. The
 * tests reach through impl() to read the sets and the current set index. Settings are cleared and
 * the plugins directory is set before each test, since the layouts name a module that must be
 * found while the box is built.
 */
#include "support/RecordingTools.h"
#include "support/TestScene.h"
#include "TestSupport.h"

#include "AbstractTool.h"
#include "AlternateToolButton.h"
#include "ToolBox.h"
#include "ToolBoxButton.h"
#include "ToolBoxPrivateImpl.h"

#include "ViewFilter.h"
#include "ZanCoreApplication.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QSettings>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

using ZanTest::MaskFilter;

class ToolBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A position or state stored by an earlier test would otherwise reach this one.
        QSettings().clear();
        ZanCoreApplication::setPluginsDirectory(QStringLiteral(ZAN_FAKE_PLUGINS));
    }
    // The directory is set through a static call and would outlast the test, so it is put back to
    // an empty path.
    void TearDown() override { ZanCoreApplication::setPluginsDirectory(QString()); }

    static QByteArray layout(const QString& boxes)
    {
        return QStringLiteral("<layout>%1</layout>").arg(boxes).toUtf8();
    }
    // The second argument goes into the tag as further attributes: tool("b", "group='g'") gives a
    // tool element with id, module and group.
    static QString tool(const char* id, const char* extra = "")
    {
        return QStringLiteral("<tool id='%1' module='fakeTools' %2/>").arg(id, extra);
    }
    // (row, column) of each tool's button in set `index`, in grid order.
    static QStringList cells(ToolBox& box, int index)
    {
        QGridLayout* grid = box.impl()->m_sets[index].layout;
        QStringList out;
        for (int i = 0; i < grid->count(); ++i) {
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            QWidget* w = grid->itemAt(i)->widget();
            const QString name = qobject_cast<QFrame*>(w) ? QStringLiteral("line") : w->objectName();
            out << QStringLiteral("%1 %2,%3 %4").arg(name).arg(r).arg(c).arg(cs);
        }
        return out;
    }
};

TEST_F(ToolBoxTest, GridOfColumnsSeparatorsAndGroups)
{
    const QString five = tool("a") + tool("b") + tool("c") + tool("d") + tool("e");
    ToolBox box(layout(QStringLiteral("<toolbox>%1</toolbox><toolbox columns='abc'>%2</toolbox>"
                                      "<toolbox>%3<separator type='hline'/>%4<separator/>%5</toolbox>"
                                      "<toolbox>%6</toolbox>")
                           .arg(five, tool("a") + tool("b") + tool("c"), tool("a"), tool("b"), tool("c"),
                                tool("a") + tool("b", "group='g'") + tool("c", "group='g'") + tool("d", "group='g'")
                                    + tool("e"))));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tool Box"));
    // Without a columns attribute the grid has two columns, so the fifth tool starts row 2.
    EXPECT_EQ(cells(box, 0), QStringList({"tool_a 0,0 1", "tool_b 0,1 1", "tool_c 1,0 1", "tool_d 1,1 1",
                                          "tool_e 2,0 1"}));
    // A columns value that is no number gives a single column.
    EXPECT_EQ(cells(box, 1), QStringList({"tool_a 0,0 1", "tool_b 1,0 1", "tool_c 2,0 1"}));
    // The hline separator takes a full row, so "b" moves on to row 2 although row 1 would have had
    // room beside "a". The separator without a type takes no cell: "c" follows "b" directly.
    EXPECT_EQ(cells(box, 2), QStringList({"tool_a 0,0 1", "line 1,0 2", "tool_b 2,0 1", "tool_c 2,1 1"}));
    const QStringList grouped = cells(box, 3);
    ASSERT_EQ(grouped.size(), 3);
    EXPECT_EQ(grouped[0], "tool_a 0,0 1");
    // The three tools of group "g" share one cell. Only the position is compared, not the name of
    // the shared button.
    EXPECT_TRUE(grouped[1].endsWith(" 0,1 1")) << qPrintable(grouped[1]);
    EXPECT_EQ(grouped[2], "tool_e 1,0 1");
    auto* alternate = qobject_cast<AlternateToolButton*>(box.impl()->m_sets[3].layout->itemAt(1)->widget());
    ASSERT_TRUE(alternate);
    EXPECT_EQ(alternate->popup()->findChildren<ToolBoxButton*>().size(), 3);

    // One tool object across the sets; the first set's button is the one listed.
    EXPECT_EQ(box.getToolBoxButton("a"), box.impl()->getButton(box.toolManager()->getTool("a"), 0));
    // Ids are matched with their case.
    EXPECT_FALSE(box.getToolBoxButton("A"));
}

TEST_F(ToolBoxTest, FirstSetShownWithItsFirstToolSelected)
{
    ToolBox box(layout("<toolbox><separator type='hline'/>" + tool("a") + tool("b") + "</toolbox>"
                       "<toolbox>" + tool("b") + "</toolbox>"));
    EXPECT_EQ(box.impl()->m_currentSet, 0);
    ASSERT_TRUE(box.toolManager()->activeTool(true));
    EXPECT_EQ(box.toolManager()->activeTool(true)->id(), "a") << "the separator is no tool";
    EXPECT_TRUE(box.getButton("a")->isChecked());
    EXPECT_FALSE(box.getButton("zzz"));

    // A layout without sets still builds a box; -1 stands for no current set.
    ToolBox empty(layout(QString()));
    EXPECT_EQ(empty.impl()->m_currentSet, -1);
}

TEST_F(ToolBoxTest, ViewModesChooseSetsAndButtons)
{
    ToolBox box(layout("<toolbox mode='12'>" + tool("a") + tool("b", "mode='0x4'") + "</toolbox>"
                       "<toolbox mode='014'>" + tool("c") + "</toolbox><toolbox>" + tool("b") + tool("d") +
                       "</toolbox>"));
    MaskFilter filter;
    const struct {
        quint32 mask;
        // The first set whose mode shares a bit with the mask wins. Masks 4 and 8 fit set 1 as
        // well, but set 0 comes earlier. For 16 and 0x10000 neither mode fits (12 & 16 = 0), which
        // leaves set 2, the one without a mode. Mask 0 takes the first set.
        int set;
    } rows[] = {{12, 0}, {4, 0}, {8, 0}, {16, 2}, {0, 0}, {0x10000, 2}};
    for (const auto& row : rows) {
        filter.mask = row.mask;
        box.impl()->selectSet(filter, false);
        EXPECT_EQ(box.impl()->m_currentSet, row.set) << row.mask;
    }
    // Mask 8 disables b in set 0; with b checked the first button is clicked.
    filter.mask = 4;
    box.impl()->selectSet(filter, false);
    box.toolManager()->selectTool(box.toolManager()->getTool("b"));
    // The set's mode still fits (12 & 8 = 8), so the set stays, but the mode of "b" does not (4 &
    // 8 = 0). The active tool must not sit on a disabled button.
    filter.mask = 8;
    box.impl()->selectSet(filter, false);
    EXPECT_FALSE(box.getButton("b")->isEnabled());
    EXPECT_EQ(box.toolManager()->activeTool(true)->id(), "a");

    // A new set with a button for the active tool checks it.
    box.toolManager()->selectTool(box.toolManager()->getTool("a"));
    filter.mask = 0x10000;
    box.impl()->selectSet(filter, false);
    EXPECT_EQ(box.toolManager()->activeTool(true)->id(), "b") << "set 2 has no a: its first button";
}

TEST_F(ToolBoxTest, RemovingToolsAndNoIcons)
{
    ToolBox box(layout("<toolbox>" + tool("a") + tool("noicon") + tool("b", "group='g'") + tool("c", "group='g'") +
                       "</toolbox><toolbox>" + tool("a") + "</toolbox>"));
    ToolManager* manager = box.toolManager();
    ASSERT_TRUE(manager->getTool("noicon"));
    EXPECT_FALSE(box.getButton("noicon"));
    boost::shared_ptr<AbstractTool> b = manager->getTool("b");
    // "b" and "c" are in one group and so have one button between them. Removing "b" deletes it,
    // and the lookup for "c" must then give null, not a dangling pointer.
    manager->removeTool(b);
    EXPECT_FALSE(box.getButton("b"));
    EXPECT_FALSE(box.getButton("c")) << "the shared button went; nothing points at it";
    EXPECT_FALSE(box.getToolBoxButton("b"));
    // This tool has a button in both sets, and after the removal the lookup finds none.
    manager->removeTool(manager->getTool("a"));
    EXPECT_FALSE(box.getButton("a"));
    // "x" is not in the layout; asking for its button in the second set has to end in null.
    EXPECT_TRUE(box.impl()->getButton(box.impl()->getTool("x"), 1) == nullptr);
}

TEST_F(ToolBoxTest, PositionToggleActionAndTitle)
{
    // Lives outside the inner scope, so it outlasts the box that uses it.
    QAction action(nullptr);
    action.setCheckable(true);
    {
        ToolBox box(layout("<toolbox>" + tool("a") + "</toolbox>"));
        box.setToggleViewAction(&action);
        action.trigger();
        EXPECT_TRUE(box.isVisible());
        // The trigger above has already checked the action; setting it again makes the starting
        // state of the close() check plain.
        action.setChecked(true);
        box.close();
        EXPECT_FALSE(action.isChecked());
        // Moved after close(), and still this is the stored position: what counts is where the box
        // is when it is destroyed at the end of the scope, not where it was closed.
        box.move(33, 44);
    }
    EXPECT_EQ(QSettings().value("panels/toolbars/pos").toPoint(), QPoint(33, 44));
}

} // namespace
