/*
 * Shows one key as a flat tool button: the key's signals drive clicking, enabling and visibility,
 * while key() lets the panel find the key behind a pressed button.
 */
#include "KeypadButton.h"

#include "ToolBoxButton.h"

namespace ZanSystem {

KeypadButton::KeypadButton(QWidget* parent, AbstractKeyPtr key)
    : QToolButton(parent), m_key(key)
{
    connect(key.get(), &AbstractKey::click, this, &QAbstractButton::click);
    connect(key.get(), &AbstractKey::setEnabled, this, &QWidget::setEnabled);
    connect(key.get(), &AbstractKey::setVisible, this, &QWidget::setVisible);
    setCheckable(false);
    // Usable only once the key is enabled.
    setEnabled(false);
    setAutoRaise(true);
    // Clicking must not take the keyboard focus from the widget being worked in.
    setFocusPolicy(Qt::NoFocus);
    QSize size;
    // toolIcon() reports the size through the pointer, so it has to run before setIconSize().
    setIcon(ToolBoxButton::toolIcon(key->iconPath(), &size));
    setIconSize(size);
    setToolTip(key->toolTip());
}

KeypadButton::~KeypadButton() = default;

AbstractKeyPtr KeypadButton::key() const
{
    return m_key;
}

} // namespace ZanSystem
