/*
 * Checks how a tool manager decides between the selected tool and a temporary one called up by
 * held keys, and which calls and signals each change brings. The front of the manager's list is
 * the selected tool, returned by activeTool(true), while activeTool(false) returns the tool in
 * charge, temporary or not. Tools and signal handlers write to one log, so the expected lists fix
 * the order of calls as well. Keys come in through the process-wide keyboard monitor, in one test
 * as real window events. The end of the file covers a tool's instruction line and a factory's
 * table of instructions.
 */
#include "support/RecordingTools.h"
#include "support/ToolWindow.h"
#include "TestSupport.h"

#include "ToolFactory.h"
#include "ToolManager.h"
#include "ZanLabel.h"

#include "KeyboardMonitor.h"

#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZanSystem;
using ZanTest::RecordingTool;

namespace {

typedef boost::shared_ptr<RecordingTool> ToolPtr;

// The log writes key codes in hexadecimal, so Space appears there as 20 and Control as 1000021.
const unsigned kSpace = Qt::Key_Space;
const unsigned kControl = Qt::Key_Control;

class ToolManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&manager, &ToolManager::toolChanged, [this](const AbstractTool& tool) {
            log << QStringLiteral("changed ") + QString::fromStdString(tool.id());
        });
        QObject::connect(&manager, &ToolManager::toolStateChanged, [this](const AbstractTool& tool) {
            log << QStringLiteral("state ") + QString::fromStdString(tool.id());
        });
    }
    void TearDown() override
    {
        // The monitor outlives the test, so each watched code is released whether or not it is
        // down.
        for (unsigned key : KeyboardMonitor::instance()->mask())
            KeyboardMonitor::instance()->setKeyState(key, false);
    }
    // The codes in hold are those that must be down together for the tool to take over for a time.
    // A tool without them is reached by selection.
    ToolPtr add(const std::string& id, std::vector<unsigned> hold = {})
    {
        ToolPtr tool = boost::make_shared<RecordingTool>(&log, id, hold);
        manager.addTool(tool);
        return tool;
    }
    QStringList take()
    {
        QStringList calls = log;
        log.clear();
        return calls;
    }
    QStringList order() const
    {
        QStringList ids;
        for (const auto& tool : manager.tools())
            ids << QString::fromStdString(tool->id());
        return ids;
    }
    static void key(unsigned code, bool pressed) { KeyboardMonitor::instance()->setKeyState(code, pressed); }

    // Must come before the manager, so that it is still there if something is logged while the
    // manager is destroyed.
    QStringList log;
    ToolManager manager;
};

TEST_F(ToolManagerTest, WatchesTheNineKeysBesideWhatTheMonitorHad)
{
    std::set<unsigned> before = KeyboardMonitor::instance()->mask();
    // A code the manager does not ask for is put in first, to show that its constructor adds to
    // the mask and does not replace it.
    before.insert(0x41);
    KeyboardMonitor::instance()->setMask(before);
    ToolManager other;
    const std::set<unsigned> mask = KeyboardMonitor::instance()->mask();
    // Nine codes are the manager's own, and 0x41 is the one that was there before.
    for (unsigned code : {0x01000020u, 0x01000021u, 0x01000022u, 0x01000023u, 0x01001103u, 0x01000004u,
                          0x01000005u, 0x01000000u, 0x20u, 0x41u})
        EXPECT_TRUE(mask.count(code)) << std::hex << code;
}

TEST_F(ToolManagerTest, SelectionMovesToolsAndAnnouncesThem)
{
    ToolPtr a = add("A"), b = add("B"), d = add("D");
    EXPECT_EQ(manager.activeTool(true), a);
    EXPECT_TRUE(take().isEmpty()) << "adding activates and announces nothing";

    manager.selectTool(b);
    EXPECT_EQ(take(), QStringList({"A deactivate", "B activate", "changed B"}));
    // The selected tool moves to the front and the others keep their order.
    EXPECT_EQ(order(), QStringList({"B", "A", "D"}));

    manager.selectTool(b);
    // Selecting the tool in charge restarts it. The signal is then the one for a state change, as
    // the tool is still the same.
    EXPECT_EQ(take(), QStringList({"B deactivate", "B activate", "state B"}));
    EXPECT_EQ(order(), QStringList({"B", "A", "D"}));

    ToolPtr stranger = boost::make_shared<RecordingTool>(&log, "X");
    manager.selectTool(stranger);
    d->selectable = false;
    // Neither a tool that was not added nor one that is not selectable disturbs the tool in charge
    // or the order.
    manager.selectTool(d);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(order(), QStringList({"B", "A", "D"}));

    manager.unselectTool(b);
    EXPECT_EQ(take(), QStringList({"B deactivate", "A activate", "changed A"}));
    // An unselected tool goes to the end, so B, A, D becomes A, D, B and the new front tool takes
    // over.
    EXPECT_EQ(order(), QStringList({"A", "D", "B"}));

    manager.unselectTool(d);
    EXPECT_TRUE(take().isEmpty()) << "a tool not in charge only moves back";
    EXPECT_EQ(order(), QStringList({"A", "B", "D"}));
}

TEST_F(ToolManagerTest, UnselectingTheOnlyToolRestartsAndAnnouncesIt)
{
    add("A");
    manager.unselectTool(manager.activeTool(true));
    // Moved to the end of a list of one, the tool is at the front again. It is restarted and
    // announced as a change, though no other tool was there to take over.
    EXPECT_EQ(take(), QStringList({"A deactivate", "A activate", "changed A"}));
}

TEST_F(ToolManagerTest, AddingAgainMovesTheToolToTheEnd)
{
    ToolPtr a = add("A");
    add("B");
    manager.addTool(a);
    // A was in charge and is deactivated, but B, now at the front, is neither activated nor
    // announced.
    EXPECT_EQ(take(), QStringList({"A deactivate"}));
    EXPECT_EQ(order(), QStringList({"B", "A"}));
}

// The hold-key walk: P holds Space, Q holds Space and Control.
TEST_F(ToolManagerTest, HoldKeysChooseTheTemporaryTool)
{
    // S has no hold keys and is the selected tool, to which the manager returns when no hold key
    // is down.
    ToolPtr s = add("S");
    ToolPtr p = add("P", {kSpace});
    ToolPtr q = add("Q", {kSpace, kControl});
    take();

    struct Step {
        const char* what;
        std::function<void()> action;
        QStringList expected;
    };
    // Each step starts from the state the one before left. Space alone completes P, while Q still
    // lacks Control. With both down Q wins by two codes to one. S is never deactivated while
    // others stand in for it, so its return brings "changed S" without an activation. A busy P
    // keeps its place after Space is up, until updateActiveTool() runs with the flag cleared. A
    // temporary tool is announced before it is activated, the reverse of a selection.
    const std::vector<Step> steps = {
        {"Space down", [] { key(kSpace, true); }, {"S key 1 20", "changed P", "P activate"}},
        {"Control down", [] { key(kControl, true); },
         {"P key 1 1000021", "P deactivate", "changed Q", "Q activate"}},
        {"Control up", [] { key(kControl, false); },
         {"Q key 0 1000021", "Q deactivate", "changed P", "P activate"}},
        {"Space up while busy", [&p] { p->busy = true; key(kSpace, false); }, {"P key 0 20"}},
        {"release ends the operation", [&] { p->busy = false; manager.updateActiveTool(); },
         {"P deactivate", "changed S"}},
        {"nothing held", [&] { manager.updateActiveTool(); }, {"changed S"}},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(take(), step.expected) << step.what;
    }
    EXPECT_EQ(manager.activeTool(false), s);
}

TEST_F(ToolManagerTest, SelectionUnderATemporaryToolIsSilent)
{
    ToolPtr s = add("S");
    ToolPtr b = add("B");
    ToolPtr q = add("Q", {kSpace, kControl});
    // Control alone calls up nothing, since Q needs both of its keys.
    key(kControl, true);
    key(kSpace, true);
    EXPECT_EQ(manager.activeTool(false), q);
    EXPECT_EQ(manager.activeTool(true), s);
    take();
    manager.selectTool(b);
    // The change from S to B takes place underneath, and no signal goes out because Q stays in
    // charge.
    EXPECT_EQ(take(), QStringList({"S deactivate", "B activate"}));
    EXPECT_EQ(manager.activeTool(false), q);

    // Escape restarts the temporary tool, not the selected one.
    key(Qt::Key_Escape, true);
    EXPECT_EQ(take(), QStringList({"Q deactivate", "Q activate", "state Q"}));
    key(Qt::Key_Escape, false);
    // Space and Control are still down, so choosing again after the release gives Q once more.
    EXPECT_EQ(take(), QStringList({"Q key 0 1000000"})) << "the temporary tool stays";

    // A consumed change is not re-evaluated.
    q->consumeKeys = true;
    key(kSpace, false);
    // With Space up Q has lost its claim, yet it stays, because a claimed change stops before the
    // choice is made again.
    EXPECT_EQ(take(), QStringList({"Q key 0 20", "state Q"}));
    EXPECT_EQ(manager.activeTool(false), q);

    // Removing the temporary tool hands the views back without deactivating it.
    manager.removeTool(q);
    // B is announced but not activated again, as that happened when it was selected.
    EXPECT_EQ(take(), QStringList({"changed B"}));
    EXPECT_EQ(manager.activeTool(false), b);
}

// Keys typed on a window reach the monitor through the application, with no
// test code in between: the hold-key tool takes over and Escape restarts it.
TEST_F(ToolManagerTest, RealKeysOnAWindowReachTheHoldKeyTools)
{
    ToolPtr s = add("S");
    ToolPtr p = add("P", {kSpace});
    take();
    QWidget window;
    window.show();
    // The window has to be on screen before key events are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_TRUE(KeyboardMonitor::instance()->pressedKeys().count(kSpace));
    EXPECT_EQ(take(), QStringList({"S key 1 20", "changed P", "P activate"}));
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_TRUE(take().isEmpty()) << "a key held stays one press";

    QTest::keyClick(&window, Qt::Key_Escape);
    // keyClick() is a press and a release: the press restarts P, and the release is passed to it
    // like other key changes.
    EXPECT_EQ(take(), QStringList({"P deactivate", "P activate", "state P", "P key 0 1000000"}));

    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_FALSE(KeyboardMonitor::instance()->pressedKeys().count(kSpace));
    EXPECT_EQ(take(), QStringList({"P key 0 20", "P deactivate", "changed S"}));
    EXPECT_EQ(manager.activeTool(false), s);
}

TEST_F(ToolManagerTest, EqualHoldCountsKeepTheOrderOfRegistration)
{
    add("S");
    add("first", {kSpace});
    add("second", {kControl});
    key(kControl, true);
    EXPECT_EQ(manager.activeTool(false)->id(), "second");
    key(kSpace, true);
    // Both tools have one code and both are complete, so the list order decides, even though
    // "second" was already in charge.
    EXPECT_EQ(manager.activeTool(false)->id(), "first") << "both held: the one added first";
}

TEST_F(ToolManagerTest, RemovingTools)
{
    ToolPtr a = add("A"), b = add("B"), d = add("D");
    manager.removeTool(b);
    // B was not in charge, so it leaves without a call or a signal.
    EXPECT_TRUE(take().isEmpty());
    manager.removeTool(a);
    // With B gone, D is next in line after A.
    EXPECT_EQ(take(), QStringList({"A deactivate", "D activate", "changed D"}));
    manager.removeTool(d);
    // No tool is left to take over, so nothing is announced.
    EXPECT_EQ(take(), QStringList({"D deactivate"}));
    EXPECT_FALSE(manager.activeTool(false));
    // Removing a tool twice, updating and pressing a key must all get by without a front tool.
    manager.removeTool(d);
    manager.updateActiveTool();
    key(kSpace, true);
    EXPECT_TRUE(take().isEmpty()) << "an empty manager says nothing";
}

TEST_F(ToolManagerTest, FindsToolsById)
{
    ToolPtr first = add("same");
    ToolPtr second = add("same");
    // Ids need not be unique, and the tool that comes first in the list is found.
    EXPECT_EQ(manager.getTool("same"), first);
    EXPECT_FALSE(manager.getTool("none"));
    // The reset looks for a tool with the id "select" and does nothing while there is none.
    manager.resetSelectedTool();
    EXPECT_TRUE(take().isEmpty());
    ToolPtr select = add("select");
    manager.resetSelectedTool();
    EXPECT_EQ(take(), QStringList({"same deactivate", "select activate", "changed select"}));
    EXPECT_EQ(manager.getTool("same"), first);
}

class ToolInstructionTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
};

TEST_F(ToolInstructionTest, ShowsTheLineOfTheCurrentStep)
{
    ZanTest::ToolWindow window;
    // The label is fetched only after the window has set up its widgets.
    window.initWidgets({});
    ZanLabel* label = window.helpLabel();
    label->resize(2000, 20);
    RecordingTool tool(nullptr, "t");
    tool.lines = QStringList({"Pick the first point", "Pick the second point", "Confirm"});
    // Steps count from 0, so 2 shows the third line. With three lines, 3 and -1 lie outside and
    // give an empty text.
    const struct {
        int step;
        QString shown;
    } rows[] = {{0, "Pick the first point"}, {2, "Confirm"}, {3, QString()}, {-1, QString()}};
    for (const auto& row : rows) {
        // Cleared for each row, so that text left by the row before cannot pass for a result.
        label->setText(QString());
        tool.m_step = row.step;
        tool.showInstructions(nullptr);
        EXPECT_EQ(label->text(), row.shown) << row.step;
    }
    RecordingTool silent(nullptr, "s");
    // Naming the base class skips any override in the recording tool and runs the default, which
    // has no lines. The mouse press below is tested the same way and is not claimed.
    EXPECT_TRUE(silent.AbstractTool::instructions().isEmpty());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(silent.AbstractTool::mousePressEvent(short(1), short(2), &press));
}

class Factory : public ToolFactory
{
public:
    Factory()
    {
        m_instructions["line"] = [] { return QStringList({"one", "two"}); };
        // Calling an empty boost::function throws, so the lookup has to test the entry before it
        // calls it.
        m_instructions["empty"] = boost::function<QStringList()>();
    }
    void reservedOperation() override {}
    boost::shared_ptr<AbstractTool> createTool(const std::string&) override
    {
        return boost::shared_ptr<AbstractTool>();
    }
    // The count shows whether asking for an unknown id left an entry behind, as a lookup with
    // operator[] on the table would.
    int entries() const { return m_instructions.size(); }
};

TEST(ToolFactoryTest, InstructionsComeFromTheTable)
{
    Factory factory;
    EXPECT_EQ(factory.instructions("line"), QStringList({"one", "two"}));
    EXPECT_TRUE(factory.instructions("empty").isEmpty());
    EXPECT_TRUE(factory.instructions("unknown").isEmpty());
    EXPECT_EQ(factory.entries(), 2) << "a lookup adds nothing";
}

} // namespace
