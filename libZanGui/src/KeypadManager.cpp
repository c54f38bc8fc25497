/*
 * Decides which key reacts to keyboard changes announced by KeyBoardFill. The front of m_keys is
 * the default key in charge, m_currentKey overrides it once a key code has fired a key, and
 * m_codeKeys holds the keys that have codes. addKey() also widens the keyboard masks, without
 * which the codes would not be announced. Selection changes in a document enable or disable the
 * keys, and the parent object tells where a key's button is found.
 */
#include "KeypadManager.h"

#include "DocumentView.h"
#include "KeyBoardFill.h"
#include "Keypad.h"
#include "KeypadBarManager.h"
#include "KeypadButton.h"
#include "MainWindow.h"
#include "MdiChild.h"

#include "KeyboardMonitor.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace ZanSystem {

namespace {
// The keys a selection in a table still lets through.
const char* const kTableKeys[] = {"Symmety hor", "Symmety ver", "RotateCCW", "RotateCW", "Rotate"};

// setMask() replaces the whole mask, so the old one is read first and merged; otherwise adding a
// key would silence the codes of those before it.
template <class Monitor>
void widenMask(Monitor* monitor, const std::vector<unsigned int>& codes)
{
    std::set<unsigned int> mask = monitor->mask();
    mask.insert(codes.begin(), codes.end());
    monitor->setMask(mask);
}
} // namespace

KeypadManager::KeypadManager(QObject* parent)
    : QObject(parent)
{
    connect(KeyBoardFill::instance(), &KeyBoardFill::keyChanged, this, &KeypadManager::handleKeyChanged);
}

KeypadManager::~KeypadManager() = default;

// The first match wins, with m_keys searched before m_codeKeys; an unknown id gives null.
AbstractKeyPtr KeypadManager::getKey(const std::string& id) const
{
    for (const AbstractKeyPtr& key : m_keys)
        if (key->id() == id)
            return key;
    for (const auto& entry : m_codeKeys)
        if (entry.second->id() == id)
            return entry.second;
    return AbstractKeyPtr();
}

void KeypadManager::addKey(AbstractKeyPtr key)
{
    if (!key)
        return;
    auto found = std::find(m_keys.begin(), m_keys.end(), key);
    if (found != m_keys.end()) {
        // Adding a key again moves it to the end, so a key that was in front loses its place and
        // is deactivated first.
        if (found == m_keys.begin())
            key->deactivate();
        m_keys.erase(found);
    }
    m_keys.push_back(key);
    const std::vector<unsigned int> codes = key->keyCodes();
    if (!codes.empty()) {
        // A key added again is still listed here, and this check keeps it from getting a second
        // entry.
        const bool listed = std::any_of(m_codeKeys.begin(), m_codeKeys.end(),
                                        [&key](const auto& entry) { return entry.second == key; });
        if (!listed)
            m_codeKeys.emplace(unsigned(codes.size()), key);
    }
    widenMask(KeyBoardFill::instance(), codes);
    widenMask(KeyboardMonitor::instance(), codes);
}

bool KeypadManager::selectKey(AbstractKeyPtr key)
{
    if (!key || std::find(m_keys.begin(), m_keys.end(), key) == m_keys.end())
        return false;
    // Selecting changes neither the order of m_keys nor m_currentKey.
    key->select();
    return true;
}

// Taking out the front key hands its place to the next one. With keys A and B and A as
// m_currentKey, removing A activates B, skips the first signal because m_currentKey is still set,
// and announces B once at the end. If another key is current, nothing is announced.
void KeypadManager::removeKey(AbstractKeyPtr key)
{
    if (!key)
        return;
    if (!m_keys.empty() && m_keys.front() == key) {
        m_keys.pop_front();
        key->deactivate();
        if (!m_keys.empty()) {
            m_keys.front()->activate();
            if (!m_currentKey)
                emit keyChanged(*m_keys.front());
        }
    }
    m_keys.remove(key);
    for (auto it = m_codeKeys.begin(); it != m_codeKeys.end();) {
        if (it->second == key)
            it = m_codeKeys.erase(it);
        else
            ++it;
    }
    if (m_currentKey == key) {
        m_currentKey.reset();
        if (!m_keys.empty())
            emit keyChanged(*m_keys.front());
    }
}

void KeypadManager::setKeyEnable(AbstractKeyPtr key, bool enable)
{
    if (key)
        key->setKeyEnable(enable);
}

void KeypadManager::setKeyVisible(AbstractKeyPtr key, bool visible)
{
    if (key)
        key->setKeyVisible(visible);
}

void KeypadManager::setAllKeyEnable(bool enable)
{
    // The loop runs over a copy, so a key's reaction may add or remove keys without breaking the
    // iteration.
    const std::list<AbstractKeyPtr> keys = m_keys;
    for (const AbstractKeyPtr& key : keys)
        key->setKeyEnable(enable);
}

void KeypadManager::setSomeKeyEnable(bool enable)
{
    const std::list<AbstractKeyPtr> keys = m_keys;
    for (const AbstractKeyPtr& key : keys) {
        const std::string id = key->id();
        const bool tableKey = std::any_of(std::begin(kTableKeys), std::end(kTableKeys),
                                          [&id](const char* name) { return id == name; });
        // Keys outside the table list are disabled whatever the argument: true enables "Rotate"
        // but still turns the rest off.
        key->setKeyEnable(tableKey ? enable : false);
    }
}

// The key in charge comes first: Escape deactivates it, on press and release alike, and any other
// code it handles goes no further. Next comes the first key that lists the code. A code that
// nobody claims ends m_currentKey and gives the charge back to the front of m_keys.
void KeypadManager::handleKeyChanged(bool pressed, unsigned int key)
{
    AbstractKeyPtr inCharge = m_currentKey ? m_currentKey : (m_keys.empty() ? AbstractKeyPtr() : m_keys.front());
    if (!inCharge)
        return;
    if (key == unsigned(Qt::Key_Escape)) {
        inCharge->deactivate();
        emit keyStateChanged(*inCharge);
        return;
    }
    if (inCharge->handleKey(pressed, key)) {
        emit keyStateChanged(*inCharge);
        return;
    }
    AbstractKeyPtr fired;
    for (const auto& entry : m_codeKeys) {
        const std::vector<unsigned int> codes = entry.second->keyCodes();
        if (std::find(codes.begin(), codes.end(), key) != codes.end()) {
            fired = entry.second;
            break;
        }
    }
    if (fired) {
        m_currentKey = fired;
        if (QWidget* button = buttonOf(fired)) {
            // The press and the later release both land in the middle of the button, so Qt sees a
            // normal click: a button 40 wide is hit at (40 - 1) / 2 = 19.
            const QPoint centre((button->width() - 1) / 2, (button->height() - 1) / 2);
            QMouseEvent click(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, centre,
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &click);
        } else {
            fired->activate();
        }
        emit keyChanged(*fired);
        return;
    }
    if (m_currentKey) {
        AbstractKeyPtr ending = m_currentKey;
        // Reset before deactivate(), so that whatever the key sets off already finds no current
        // key.
        m_currentKey.reset();
        ending->deactivate();
    }
    if (!m_keys.empty())
        emit keyChanged(*m_keys.front());
}

void KeypadManager::handleSelectionChanged(DocumentStateChange state)
{
    if (state != DocumentSelectionChanged)
        return;
    ZanCoreApplication* app = ZanCoreApplication::instance();
    MainWindow* window = app ? qobject_cast<MainWindow*>(app->mainWindow()) : nullptr;
    MdiChild* child = window ? window->activeMdiChild() : nullptr;
    DocumentView* view = child ? child->documentView() : nullptr;
    // Without an active document view the keys stay as they are.
    if (view)
        setAllKeyEnable(view->hasSelection());
}

void KeypadManager::handleSelectionChangedTable(bool enbaled)
{
    setSomeKeyEnable(enbaled);
}

// Works only if the parent is a Keypad or a KeypadBarManager; with any other parent, or a key
// without a button, the result is null and handleKeyChanged() activates the key directly.
QWidget* KeypadManager::buttonOf(const AbstractKeyPtr& key) const
{
    if (auto* panel = qobject_cast<Keypad*>(parent()))
        return panel->getButton(key->id());
    if (auto* bars = qobject_cast<KeypadBarManager*>(parent()))
        return bars->getButton(key->id());
    return nullptr;
}

} // namespace ZanSystem
