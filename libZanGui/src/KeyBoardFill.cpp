/*
 * Keeps two flags per key slot, one for held keys and one for keys to announce, in a static buffer
 * that the whole process shares. Key events through eventFilter() and modifier polls through
 * synchronizeModifiers() both end in setKeyState(), which compares the new state with the recorded
 * one, emits keyChanged for a masked key and only then stores the state. mapIndex() turns a key
 * code into a slot and slotKey() turns a slot into a code, so those two and keyMap must change
 * together.
 */
#include "KeyBoardFill.h"

#include "AbstractTool.h"
#include "ToolManager.h"
#include "ZanGuiApplication.h"

#include "ZanInit.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <boost/scoped_ptr.hpp>

#include <cstring>

namespace ZanSystem {

namespace {

const unsigned int kSpecialBit = 0x01000000;
// The record is dropped when the core runs this stage.
const int kResetStage = 3;

// State flags then mask flags; outlives every KeyBoardFill object.
class KeyBuffer
{
public:
    static KeyBuffer& instance()
    {
        static KeyBuffer buffer;
        return buffer;
    }

    unsigned char state[KeyBoardFill::kSlotCount];
    unsigned char mask[KeyBoardFill::kSlotCount];

private:
    KeyBuffer()
    {
        std::memset(state, 0, sizeof state);
        std::memset(mask, 0, sizeof mask);
    }
};

// Codes come back from the slot, not from what the caller stored: 0x01000120 goes into slot 544
// and is reported as 0x01001120.
std::set<unsigned int> reportedKeys(const unsigned char* flags)
{
    std::set<unsigned int> keys;
    for (int slot = 0; slot < KeyBoardFill::kSlotCount; ++slot)
        if (flags[slot])
            keys.insert(KeyBoardFill::slotKey(slot));
    return keys;
}

boost::scoped_ptr<KeyBoardFill>& holder()
{
    static boost::scoped_ptr<KeyBoardFill> pointer;
    return pointer;
}

// A missing tool manager or tool counts as not busy; nothing it throws
// may leave the event filter.
bool activeToolBusy()
{
    try {
        boost::shared_ptr<AbstractTool> tool = ZanApplication::instance()->toolManager().activeTool(false);
        return tool && tool->isBusy();
    } catch (...) {
        return false;
    }
}

// Gives the code for slot 512 + j: index 32 yields 0x01001120, which mapIndex() sends back to slot
// 544. The test for 127 has to stand before j < 128, which would otherwise take it.
constexpr unsigned int keyMapEntry(int j)
{
    return j == 3 ? 0x01001103u
         : (j >= 32 && j <= 63) ? 0x01001100u + unsigned(j)
         : (j >= 80 && j <= 111) ? 0x01001200u + unsigned(j)
         : (j >= 112 && j <= 126) ? 0x01001100u + unsigned(j)
         : j == 127 ? 0x0100FFFFu
         : j < 128 ? 0x01000000u + unsigned(j)
         : j < 144 ? 0x01010000u + unsigned(j - 128)
         : j < 160 ? 0x01020000u + unsigned(j - 144)
         : j < 175 ? 0x01100000u + unsigned(j - 160)
         : 0x01FFFFFFu;
}

} // namespace

#define ZAN_ROW(b) keyMapEntry(b), keyMapEntry(b + 1), keyMapEntry(b + 2), keyMapEntry(b + 3), \
    keyMapEntry(b + 4), keyMapEntry(b + 5), keyMapEntry(b + 6), keyMapEntry(b + 7)
#define ZAN_BLOCK(b) ZAN_ROW(b), ZAN_ROW(b + 8)
const unsigned int KeyBoardFill::keyMap[kKeyMapSize] = {
    ZAN_BLOCK(0), ZAN_BLOCK(16), ZAN_BLOCK(32), ZAN_BLOCK(48), ZAN_BLOCK(64), ZAN_BLOCK(80),
    ZAN_BLOCK(96), ZAN_BLOCK(112), ZAN_BLOCK(128), ZAN_BLOCK(144), ZAN_BLOCK(160),
};
#undef ZAN_BLOCK
#undef ZAN_ROW

KeyBoardFill::KeyBoardFill() = default;

KeyBoardFill::~KeyBoardFill() = default;

KeyBoardFill* KeyBoardFill::instance()
{
    boost::scoped_ptr<KeyBoardFill>& pointer = holder();
    if (!pointer) {
        pointer.reset(new KeyBoardFill);
        // Dropping the object leaves the flags in KeyBuffer, so the next call builds a new object
        // that finds the old state and mask, and registers its own reset.
        ZanInit::instance()->registerRunOnce([] { holder().reset(); }, kResetStage, 0);
    }
    return pointer.get();
}

// The order of the tests matters, as each relies on the ones before it having failed. Key_Shift,
// 0x01000020, has bits 8 to 23 clear and gets 256 + 32 = 288; AltGr, 0x01001103, gets 512 + 3 =
// 515; 0x01020004 gets 656 + 4 = 660.
int KeyBoardFill::mapIndex(unsigned int key)
{
    if (!(key & kSpecialBit))
        return key < unsigned(kOverflowSlot) ? int(key) : kOverflowSlot;
    if ((key & 0x00FFFF00u) == 0)
        return 256 + int(key & 0xFF);
    if ((key & 0x00FF0000u) == 0)
        return 512 + int(key & 0x7F);
    if (key & 0x00100000u)
        return 672 + int(key & 0x0F);
    if (key & 0x00020000u)
        return 656 + int(key & 0x0F);
    return 640 + int(key & 0x0F);
}

unsigned int KeyBoardFill::slotKey(int slot)
{
    if (slot < 256)
        return unsigned(slot);
    if (slot < 512)
        return kSpecialBit + unsigned(slot & 0xFF);
    return keyMap[(slot - 512) % kKeyMapSize];
}

bool KeyBoardFill::keyPressed(unsigned int key) const
{
    return KeyBuffer::instance().state[mapIndex(key)] != 0;
}

std::set<unsigned int> KeyBoardFill::pressedKeys() const
{
    return reportedKeys(KeyBuffer::instance().state);
}

std::set<unsigned int> KeyBoardFill::mask() const
{
    return reportedKeys(KeyBuffer::instance().mask);
}

void KeyBoardFill::setMask(const std::set<unsigned int>& keys)
{
    KeyBuffer& buffer = KeyBuffer::instance();
    std::memset(buffer.mask, 0, sizeof buffer.mask);
    for (unsigned int key : keys)
        buffer.mask[mapIndex(key)] = 1;
    // Codes without a slot share this flag, so it stays off and none of them is announced.
    buffer.mask[kOverflowSlot] = 0;
}

void KeyBoardFill::setKeyState(unsigned int key, bool pressed)
{
    KeyBuffer& buffer = KeyBuffer::instance();
    const int slot = mapIndex(key);
    // A repeated press finds the flag already set and is not announced again.
    if ((buffer.state[slot] != 0) == pressed)
        return;
    if (buffer.mask[slot]) {
        // A handler may set another key: the nested call queues and drains that change before this
        // one is stored. Setting this key to the same value from a handler would announce it
        // again.
        m_pending.append(qMakePair(pressed, key));
        emitKeyChange();
    }
    // After the handlers, which still see the old state.
    buffer.state[slot] = pressed ? 1 : 0;
}

void KeyBoardFill::synchronizeModifiers(Qt::KeyboardModifiers modifiers)
{
    setKeyState(Qt::Key_Control, modifiers.testFlag(Qt::ControlModifier));
    setKeyState(Qt::Key_Shift, modifiers.testFlag(Qt::ShiftModifier));
    setKeyState(Qt::Key_Alt, modifiers.testFlag(Qt::AltModifier));
}

void KeyBoardFill::synchronizeModifiers()
{
    synchronizeModifiers(QGuiApplication::keyboardModifiers());
}

void KeyBoardFill::emitKeyChange()
{
    while (!m_pending.isEmpty()) {
        const QPair<bool, unsigned int> change = m_pending.takeFirst();
        emit keyChanged(change.first, change.second);
    }
}

bool KeyBoardFill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::KeypadModifier) && !activeToolBusy())
            setKeyState(unsigned(key->key()), true);
    } else if (event->type() == QEvent::KeyRelease) {
        QKeyEvent* key = static_cast<QKeyEvent*>(event);
        // Releases count even while a tool is busy, so a key pressed earlier does not stay
        // recorded as held. An auto-repeat release is ignored because the key is still down.
        if (!key->isAutoRepeat())
            setKeyState(unsigned(key->key()), false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ZanSystem
