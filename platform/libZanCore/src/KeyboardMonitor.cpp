/*
 * Tracks the held keys and signals changes of those in the mask. Keys outside the mask are
 * recorded too, so that after a change of mask pressedKeys() also reports keys that were already
 * down.
 */
#include "KeyboardMonitor.h"

namespace ZanSystem {

KeyboardMonitor* KeyboardMonitor::instance()
{
    static KeyboardMonitor* monitor = new KeyboardMonitor;
    return monitor;
}

void KeyboardMonitor::setMask(const std::set<unsigned>& keys)
{
    m_mask = keys;
}

std::set<unsigned> KeyboardMonitor::pressedKeys() const
{
    std::set<unsigned> held;
    for (unsigned key : m_held)
        if (m_mask.count(key))
            held.insert(key);
    return held;
}

void KeyboardMonitor::setKeyState(unsigned key, bool pressed)
{
    // A repeated report of the same state, as from key repeat, emits nothing.
    if (pressed == (m_held.count(key) != 0))
        return;
    if (pressed)
        m_held.insert(key);
    else
        m_held.erase(key);
    if (m_mask.count(key))
        emit keyChanged(pressed, key);
}

} // namespace ZanSystem
