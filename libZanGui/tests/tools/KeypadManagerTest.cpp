/*
 * Checks how a keypad manager picks the key in charge after keyboard changes, selection, adding
 * and removal, and what it tells its keys and listeners on the way. The recording keys and the
 * handlers of the manager's two signals write to one log, so comparing take() with a list checks
 * calls, signals and their order together. Key changes go in through the process-wide key record,
 * whose mask the manager widens with the codes of the keys it is given. The last two tests cover
 * which keys are enabled as the selection changes.
 */
#include "support/RecordingTools.h"
#include "support/TestScene.h"
#include "support/ToolWindow.h"
#include "TestSupport.h"

#include "KeyBoardFill.h"
#include "KeypadManager.h"

#include "KeyboardMonitor.h"

#include <QMetaObject>
#include <QSettings>

#include <gtest/gtest.h>

using namespace ZanSystem;
using ZanTest::RecordingKey;

namespace {

typedef boost::shared_ptr<RecordingKey> KeyPtr;

class KeypadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The signal hands over a const key, and the cast lets id() be called on it.
        QObject::connect(&manager, &KeypadManager::keyChanged, [this](const AbstractKey& key) {
            log << QStringLiteral("changed ") + QString::fromStdString(const_cast<AbstractKey&>(key).id());
        });
        QObject::connect(&manager, &KeypadManager::keyStateChanged, [this](const AbstractKey& key) {
            log << QStringLiteral("state ") + QString::fromStdString(const_cast<AbstractKey&>(key).id());
        });
    }
    void TearDown() override
    {
        // Held keys live in the singleton and outlast the manager, so one left down would turn the
        // next test's press into a repeat. The widened mask is left as it is.
        for (unsigned int key : KeyBoardFill::instance()->pressedKeys())
            KeyBoardFill::instance()->setKeyState(key, false);
    }
    KeyPtr add(const std::string& id, std::vector<unsigned int> codes = {})
    {
        KeyPtr key = boost::make_shared<RecordingKey>(&log, id, codes);
        manager.addKey(key);
        return key;
    }
    QStringList take()
    {
        // Emptying the log means that each comparison covers only what happened since the last
        // one.
        QStringList calls = log;
        log.clear();
        return calls;
    }
    static void press(unsigned int code, bool pressed) { KeyBoardFill::instance()->setKeyState(code, pressed); }

    // Declared before the manager and so destroyed after it, which leaves the list valid for
    // whatever is still logged while the manager goes down.
    QStringList log;
    KeypadManager manager;
};

TEST_F(KeypadManagerTest, KeyCodesWidenBothMasksForGood)
{
    KeyPtr a = add("a", {0x41});
    EXPECT_TRUE(KeyBoardFill::instance()->mask().count(0x41));
    EXPECT_TRUE(KeyboardMonitor::instance()->mask().count(0x41));
    manager.removeKey(a);
    EXPECT_TRUE(KeyBoardFill::instance()->mask().count(0x41));
    EXPECT_TRUE(KeyboardMonitor::instance()->mask().count(0x41));
}

TEST_F(KeypadManagerTest, AddingTwiceKeepsOneEntryAtTheEnd)
{
    KeyPtr a = add("a"), b = add("b");
    // Key a is at the front when it is added again. It is deactivated and moved behind b, but b is
    // not activated and no signal goes out, unlike when the front key is removed.
    manager.addKey(a);
    EXPECT_EQ(take(), QStringList({"a deactivate"}));
    ASSERT_EQ(manager.keys().size(), 2u);
    EXPECT_EQ(manager.keys().front(), b);
    EXPECT_EQ(manager.keys().back(), a);
    EXPECT_EQ(manager.getKey("a"), a);
    EXPECT_FALSE(manager.getKey("c"));
    EXPECT_TRUE(manager.selectKey(b));
    EXPECT_FALSE(manager.selectKey(boost::make_shared<RecordingKey>(&log, "x")));
    EXPECT_EQ(take(), QStringList({"b select"}));
}

TEST_F(KeypadManagerTest, KeyboardFiresTheKeyWithMostCodes)
{
    KeyPtr first = add("first");
    add("one", {0x41});
    add("two", {0x41, 0x42});
    take();
    press(0x41, true);
    // With no current key the front key is asked first and does not claim the change. "one" and
    // "two" both list 0x41, and "two" wins with two codes although 0x42 is not down.
    EXPECT_EQ(take(), QStringList({"first key 1 41", "two activate", "changed two"}));
    EXPECT_EQ(manager.currentKey()->id(), "two");

    // The key in charge is now the current key; a change nobody claims ends it.
    press(0x43, false);
    // No key lists 0x43, so it has to be put in the mask by hand for the manager to hear it.
    KeyBoardFill::instance()->setMask({0x41, 0x42, 0x43});
    press(0x43, true);
    EXPECT_EQ(take(), QStringList({"two key 1 43", "two deactivate", "changed first"}));
    EXPECT_FALSE(manager.currentKey());
    press(0x43, false);
    // The front key is announced again even though there was no current key to end.
    EXPECT_EQ(take(), QStringList({"first key 0 43", "changed first"}));
}

TEST_F(KeypadManagerTest, EscapeAndConsumedChanges)
{
    KeyPtr first = add("first");
    KeyPtr a = add("a", {0x41, unsigned(Qt::Key_Escape)});
    take();
    press(Qt::Key_Escape, true);
    press(Qt::Key_Escape, false);
    // Escape goes to the front key on press and release alike. Key a lists Escape among its codes
    // and is still not activated by it.
    EXPECT_EQ(take(), QStringList({"first deactivate", "state first", "first deactivate", "state first"}));
    press(0x41, true);
    take();
    a->consumeKeys = true;
    press(0x41, false);
    // A claimed change gives the state signal and leaves the choice of key alone.
    EXPECT_EQ(take(), QStringList({"a key 0 41", "state a"}));
    press(Qt::Key_Escape, true);
    EXPECT_EQ(take(), QStringList({"a deactivate", "state a"}));
    EXPECT_EQ(manager.currentKey(), a) << "Escape leaves the current key";

    KeypadManager empty;
    // A manager without keys hears this release too, and has no front key to turn to.
    press(Qt::Key_Escape, false);
}

TEST_F(KeypadManagerTest, RemovingKeys)
{
    KeyPtr a = add("a"), b = add("b"), c = add("c", {0x44});
    take();
    manager.removeKey(boost::make_shared<RecordingKey>(&log, "x"));
    EXPECT_TRUE(take().isEmpty());
    manager.removeKey(a);
    // The front key was in charge, so the next in line is activated and announced.
    EXPECT_EQ(take(), QStringList({"a deactivate", "b activate", "changed b"}));

    press(0x44, true);
    take();
    manager.removeKey(c);
    // Key c became current through 0x44. Its removal announces the front key and does not
    // deactivate c.
    EXPECT_EQ(take(), QStringList({"changed b"})) << "the current key went";
    // The mask still holds 0x44 after the removal, so the release is heard and goes to b.
    press(0x44, false);
    EXPECT_EQ(take(), QStringList({"b key 0 44", "changed b"})) << "nothing points at the removed key";

    manager.removeKey(b);
    EXPECT_EQ(take(), QStringList({"b deactivate"}));
}

TEST_F(KeypadManagerTest, SomeKeysStayUsableInTables)
{
    // Ids are compared exactly: "Rotate" stays usable and "rotate" does not, and "Symmety hor"
    // does where "Symmetry hor" does not.
    const char* ids[] = {"Symmety hor", "Symmety ver", "RotateCCW", "RotateCW", "Rotate", "rotate", "Mirror",
                         "Symmetry hor"};
    std::vector<KeyPtr> keys;
    for (const char* id : ids)
        keys.push_back(add(id));
    for (bool enable : {true, false}) {
        // The slot is called by name, so the name and argument type must match its declaration, or
        // the call fails at run time and not when compiling.
        QMetaObject::invokeMethod(&manager, "handleSelectionChangedTable", Q_ARG(bool, enable));
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i]->enabled, enable && i < 5) << ids[i] << " " << enable;
    }
    manager.setAllKeyEnable(true);
    for (const KeyPtr& key : keys)
        EXPECT_TRUE(key->enabled);
}

TEST_F(KeypadManagerTest, SelectionChangesFollowTheActiveView)
{
    QSettings().clear();
    KeyPtr a = add("a");
    auto selection = [this](DocumentStateChange state) {
        QMetaObject::invokeMethod(&manager, "handleSelectionChanged", Q_ARG(ZanSystem::DocumentStateChange, state));
    };
    selection(DocumentSelectionChanged);
    EXPECT_TRUE(a->enabled) << "no main window leaves the keys alone";

    ZanTest::ToolWindow window;
    selection(DocumentSelectionChanged);
    EXPECT_TRUE(a->enabled) << "no document window";
    auto* child = new ZanTest::ViewChild;
    window.setCentralWidget(child);
    selection(DocumentSelectionChanged);
    EXPECT_TRUE(a->enabled) << "a window without a view";

    // The order matters: the scene type is registered, the view is built, and then lastScene()
    // fetches the scene whose selected flag drives the checks below.
    ZanTest::registerTestScene();
    DocumentView view;
    ZanTest::TestScene* scene = ZanTest::lastScene();
    child->m_view = &view;
    selection(DocumentContentChanged);
    EXPECT_TRUE(a->enabled) << "only selection changes count";
    selection(DocumentSelectionChanged);
    EXPECT_FALSE(a->enabled);
    scene->selected = true;
    selection(DocumentSelectionChanged);
    EXPECT_TRUE(a->enabled);
}

} // namespace
