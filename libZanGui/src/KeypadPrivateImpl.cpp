/*
 * Builds the keypad panel from the layout document and keeps the map from keys to the buttons that
 * show them. load() reads the keypad element, gets its keys through LayoutModules and hands them
 * to addKey(), which finds or creates a button before passing the key on to KeypadManager. A click
 * travels from the button through the signal mapper to the owner's keyPressed. Because several
 * keys can map to one button, removing a key may also clear the map entries of others.
 */
#include "KeypadPrivateImpl.h"

#include "KeypadButton.h"
#include "LayoutModules.h"

#include "RuntimeConfig.h"

#include <QDomElement>
#include <QGridLayout>
#include <QSignalMapper>

namespace ZanSystem {

namespace {
const char* const kKeypadElement = "keypad";
const char* const kKeyElement = "key";
const char* const kGroupAttribute = "group";

// A cell number: 0 for anything toUShort does not read.
quint16 cellNumber(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toUShort(nullptr, 10);
}

// A span of 0 still covers one cell.
quint16 spanNumber(const QDomElement& element, const char* name)
{
    // For example, rowSpan="2" gives 2, while a missing rowSpan reads as 0 and becomes 1.
    const quint16 span = cellNumber(element, name);
    return span == 0 ? 1 : span;
}

// A missing or unreadable attribute gives 0, so a keypad without "spacing" or "margin" is packed
// tight.
int pixels(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt(nullptr, 10);
}
} // namespace

Keypad::PrivateImpl::PrivateImpl(Keypad* owner)
    : KeypadManager(owner), m_signalMapper(nullptr), m_layout(new QGridLayout(owner)), m_owner(owner)
{
    // The panel is always exactly as large as its buttons.
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_signalMapper = new QSignalMapper(owner);
    connect(m_signalMapper, &QSignalMapper::mappedWidget, owner, &Keypad::keyPressed);
}

// The layout, the signal mapper and the buttons are children of the owner widget, which deletes
// them, so there is nothing to free here.
Keypad::PrivateImpl::~PrivateImpl() = default;

void Keypad::PrivateImpl::load(RuntimeConfig& config)
{
    const QDomElement keypad = config.content().documentElement().firstChildElement(QLatin1String(kKeypadElement));
    if (keypad.isNull())
        return;
    // The style has to be read before the loop, because addKey() applies it to the buttons it
    // creates.
    m_buttonStyle = keypad.attribute(QStringLiteral("button-style"));
    m_layout->setSpacing(pixels(keypad, "spacing"));
    const int margin = pixels(keypad, "margin");
    m_layout->setContentsMargins(margin, margin, margin, margin);
    for (QDomElement item = keypad.firstChildElement(QLatin1String(kKeyElement)); !item.isNull();
         item = item.nextSiblingElement(QLatin1String(kKeyElement))) {
        const std::string group = item.attribute(QLatin1String(kGroupAttribute)).toUtf8().toStdString();
        bool created = false;
        // The panel asks the module for every element, even a repeated id.
        AbstractKeyPtr key = LayoutModules::resolveKey(config, item, nullptr, group, &created);
        if (!key)
            continue;
        // The cell must be set before addKey(), which reads it once when placing a new button.
        key->setRow(cellNumber(item, "row"));
        key->setColumn(cellNumber(item, "column"));
        key->setRowSpan(spanNumber(item, "rowSpan"));
        key->setColumnSpan(spanNumber(item, "columnSpan"));
        addKey(key);
    }
}

void Keypad::PrivateImpl::addKey(AbstractKeyPtr key)
{
    if (!key)
        return;
    // A key without an icon gets no button but is still registered below; a key that already has a
    // button keeps it.
    if (!key->iconPath().isEmpty() && m_buttons.find(key) == m_buttons.end()) {
        KeypadButton* button = nullptr;
        const std::string group = key->group();
        if (!group.empty())
            for (const auto& entry : m_buttons)
                if (entry.first->group() == group) {
                    button = entry.second;
                    break;
                }
        if (!button) {
            button = new KeypadButton(m_owner, key);
            button->setStyleSheet(m_buttonStyle);
            button->setAutoExclusive(true);
            connect(button, &QAbstractButton::clicked, m_signalMapper,
                    static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
            m_signalMapper->setMapping(button, button);
            // The first key of a group decides the shared button's cell; the cells of later keys
            // in that group are not used.
            m_layout->addWidget(button, key->row(), key->column(), key->rowSpan(), key->columnSpan());
        }
        m_buttons[key] = button;
    }
    KeypadManager::addKey(key);
}

void Keypad::PrivateImpl::removeKey(AbstractKeyPtr key)
{
    const auto found = m_buttons.find(key);
    if (found != m_buttons.end()) {
        KeypadButton* button = found->second;
        // The button's mapping and connection are dropped while it still exists, and its pointer
        // serves below just for comparison.
        m_signalMapper->removeMappings(button);
        disconnect(button, nullptr, m_signalMapper, nullptr);
        delete button;
        // The other keys of its group lose the shared button with it.
        for (auto it = m_buttons.begin(); it != m_buttons.end();) {
            if (it->second == button)
                it = m_buttons.erase(it);
            else
                ++it;
        }
    }
    KeypadManager::removeKey(key);
}

// Null for a key without a button, such as one added with no icon.
KeypadButton* Keypad::PrivateImpl::getButton(AbstractKeyPtr key) const
{
    const auto found = m_buttons.find(key);
    return found == m_buttons.end() ? nullptr : found->second;
}

} // namespace ZanSystem
