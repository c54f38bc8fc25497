/*
 * Checks a process-wide record of held keys: how a key code is folded into a slot, which slots the
 * mask lets through to keyChanged, and how key events and modifier flags feed the record. The
 * tests share the single instance behind fill(), so the fixture clears it before and after each
 * one. State is mostly driven through setKeyState and watched with a signal spy, while the filter
 * test sends key events and the last test has the instance destroyed and built again.
 */
#include "support/RecordingTools.h"
#include "support/ToolWindow.h"
#include "TestSupport.h"

#include "KeyBoardFill.h"

#include "ZanInit.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

class KeyBoardFillTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        KeyBoardFill* fill = KeyBoardFill::instance();
        // The mask is emptied first, so the releases below run while no code is being watched.
        fill->setMask({});
        // Releasing the reported codes is not enough by itself: a held slot 688 is reported as
        // 0x01000000, that code maps to slot 256, and so 688 would stay held.
        for (unsigned int key : fill->pressedKeys())
            fill->setKeyState(key, false);
        // Codes that share a slot report another code; clear those too.
        for (unsigned int key : {0x0410u, 256u})
            fill->setKeyState(key, false);
    }
    static KeyBoardFill* fill() { return KeyBoardFill::instance(); }
};

TEST_F(KeyBoardFillTest, MapsCodesToSlots)
{
    // Small codes are their own slot up to 687. 0x01000021 gives 256 + 0x21 = 289, 0x01001103
    // gives 512 + 3 = 515, and 0x0410, which is 1040, has no slot of its own and falls into 688.
    const struct {
        unsigned int key;
        int slot;
    } rows[] = {
        {0x41, 65}, {687, 687}, {688, 688}, {0x0410, 688}, {0x01000000, 256}, {0x01000021, 289},
        {0x01001103, 515}, {0x01010000, 640}, {0x01020001, 657}, {0x01100000, 672}, {0x01FFFFFF, 687},
        {0xFF000021, 289}, {0x01000121, 512 + 0x21},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyBoardFill::mapIndex(row.key), row.slot) << std::hex << row.key;
}

TEST_F(KeyBoardFillTest, KeyMapEntries)
{
    // Entry j describes slot 512 + j: entry 3 holds 0x01001103, the code found in slot 515 above.
    // Many rows sit where one run of codes ends and the next begins, such as 63 and 64, so a
    // shifted boundary shows.
    const struct {
        int j;
        unsigned int key;
    } rows[] = {
        {0, 0x01000000}, {2, 0x01000002}, {3, 0x01001103}, {31, 0x0100001F}, {32, 0x01001120},
        {63, 0x0100113F}, {64, 0x01000040}, {79, 0x0100004F}, {80, 0x01001250}, {111, 0x0100126F},
        {112, 0x01001170}, {126, 0x0100117E}, {127, 0x0100FFFF}, {128, 0x01010000}, {143, 0x0101000F},
        {144, 0x01020000}, {159, 0x0102000F}, {160, 0x01100000}, {174, 0x0110000E}, {175, 0x01FFFFFF},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyBoardFill::keyMap[row.j], row.key) << row.j;
    EXPECT_EQ(KeyBoardFill::slotKey(688), 0x01000000u) << "the overflow slot reports Escape";
    // Slot 300 lies 44, or 0x2C, past slot 256.
    EXPECT_EQ(KeyBoardFill::slotKey(300), 0x0100002Cu);
    EXPECT_EQ(KeyBoardFill::slotKey(65), 0x41u);
}

TEST_F(KeyBoardFillTest, MaskRoundTripsAndNeverHoldsTheOverflowSlot)
{
    fill()->setMask({0x41, 0x01000021, 0x01001103});
    EXPECT_EQ(fill()->mask(), std::set<unsigned int>({0x41, 0x01000021, 0x01001103}));
    // The new mask replaces the old one, and its only code belongs to slot 688, which the mask
    // does not take, so nothing is left.
    fill()->setMask({0x0410});
    EXPECT_TRUE(fill()->mask().empty());

    QSignalSpy spy(fill(), &KeyBoardFill::keyChanged);
    fill()->setKeyState(0x0410, true);
    EXPECT_EQ(fill()->pressedKeys(), std::set<unsigned int>({0x01000000}));
    EXPECT_TRUE(fill()->keyPressed(0x0411)) << "codes of one slot are not told apart";
    EXPECT_EQ(spy.count(), 0) << "overflow is never announced";
}

TEST_F(KeyBoardFillTest, SharedSlotsAndRepeats)
{
    fill()->setMask({Qt::Key_Escape, 0x41});
    QSignalSpy spy(fill(), &KeyBoardFill::keyChanged);
    // Codes 256 and 0x01000000 both map to slot 256, so a press made with one is seen through the
    // other.
    fill()->setKeyState(256, true);
    EXPECT_TRUE(fill()->keyPressed(Qt::Key_Escape));
    spy.clear();
    fill()->setKeyState(Qt::Key_Escape, true);
    EXPECT_EQ(spy.count(), 0) << "the slot is already held";

    fill()->setKeyState(0x41, true);
    fill()->setKeyState(0x41, true);
    fill()->setKeyState(0x41, false);
    // Three calls give two signals, because the repeated press changes nothing.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0), QVariantList({true, 0x41u}));
    EXPECT_EQ(spy.at(1), QVariantList({false, 0x41u}));
}

TEST_F(KeyBoardFillTest, HandlersSeeTheOldStateAndNestedChangesInOrder)
{
    fill()->setMask({0x41, 0x42, 0x43});
    QStringList seen;
    // The signal goes out before the flag is stored, hence "held 0" in each entry. The handler for
    // A presses B and the handler for B presses C.
    QObject::connect(fill(), &KeyBoardFill::keyChanged, [&seen](bool pressed, unsigned int key) {
        seen << QStringLiteral("%1 %2 held %3").arg(pressed).arg(QChar(key)).arg(fill()->keyPressed(key));
        if (key == 0x41 && pressed)
            fill()->setKeyState(0x42, true);
        if (key == 0x42 && pressed)
            fill()->setKeyState(0x43, true);
    });
    fill()->setKeyState(0x41, true);
    // The connection has no receiver object that would end it, and the handler refers to the local
    // list, so it must be cut before the list goes away.
    QObject::disconnect(fill(), &KeyBoardFill::keyChanged, nullptr, nullptr);
    EXPECT_EQ(seen, QStringList({"1 A held 0", "1 B held 0", "1 C held 0"}));
    // No flag is lost when one change starts another inside its handler.
    EXPECT_TRUE(fill()->keyPressed(0x41) && fill()->keyPressed(0x42) && fill()->keyPressed(0x43));
}

TEST_F(KeyBoardFillTest, ModifiersInControlShiftAltOrder)
{
    fill()->setMask({Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt});
    QSignalSpy spy(fill(), &KeyBoardFill::keyChanged);
    fill()->synchronizeModifiers(Qt::ControlModifier | Qt::AltModifier);
    // Only differences are announced: Control and Alt were down and are released, while Shift was
    // up and stays silent.
    fill()->synchronizeModifiers(Qt::NoModifier);
    fill()->synchronizeModifiers(Qt::ShiftModifier | Qt::MetaModifier);
    const QList<QVariantList> expected = {
        {true, unsigned(Qt::Key_Control)}, {true, unsigned(Qt::Key_Alt)},
        {false, unsigned(Qt::Key_Control)}, {false, unsigned(Qt::Key_Alt)},
        {true, unsigned(Qt::Key_Shift)},
    };
    EXPECT_EQ(QList<QVariantList>(spy), expected);
    EXPECT_FALSE(fill()->keyPressed(Qt::Key_Meta));
}

TEST_F(KeyBoardFillTest, EventFilterRecordsKeypadPressesAndReleases)
{
    // The tool is registered with the window's manager because its busy flag decides below whether
    // a keypad press counts.
    ZanTest::ToolWindow window;
    auto tool = boost::make_shared<ZanTest::RecordingTool>(nullptr, "t");
    window.m_tools->addTool(tool);
    QObject target;
    auto send = [&target](QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool repeat = false) {
        QKeyEvent event(type, key, mods, QString(), repeat);
        EXPECT_FALSE(fill()->eventFilter(&target, &event)) << "events always go on";
    };
    const int k8 = Qt::Key_8;
    send(QEvent::KeyPress, k8, Qt::NoModifier);
    EXPECT_FALSE(fill()->keyPressed(k8)) << "only numeric-keypad presses";
    send(QEvent::KeyPress, k8, Qt::KeypadModifier);
    EXPECT_TRUE(fill()->keyPressed(k8));
    send(QEvent::KeyRelease, k8, Qt::NoModifier, true);
    EXPECT_TRUE(fill()->keyPressed(k8)) << "an auto-repeat release is no release";
    // A release counts without the keypad modifier, unlike a press.
    send(QEvent::KeyRelease, k8, Qt::NoModifier);
    EXPECT_FALSE(fill()->keyPressed(k8));

    tool->busy = true;
    send(QEvent::KeyPress, k8, Qt::KeypadModifier);
    EXPECT_FALSE(fill()->keyPressed(k8)) << "a busy tool keeps the keypad";

    // Without a tool manager the press counts and nothing escapes.
    window.m_tools = nullptr;
    send(QEvent::KeyPress, k8, Qt::KeypadModifier);
    EXPECT_TRUE(fill()->keyPressed(k8));
}

TEST_F(KeyBoardFillTest, RecreatedAfterStageThreeWithItsFlags)
{
    fill()->setMask({0x41});
    fill()->setKeyState(0x41, true);
    // A QPointer turns null when its object is deleted, which is how the test sees the
    // destruction.
    QPointer<KeyBoardFill> old = fill();
    ZanInit::instance()->runStage(3);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(fill()->keyPressed(0x41)) << "the flags outlive the object";
    EXPECT_EQ(fill()->mask(), std::set<unsigned int>({0x41}));
    // By now fill() has built a new instance, and running the stage again shows that this one is
    // cleaned up as well.
    QPointer<KeyBoardFill> fresh = fill();
    ZanInit::instance()->runStage(3);
    EXPECT_TRUE(fresh.isNull()) << "the fresh object registered again";
}

} // namespace
