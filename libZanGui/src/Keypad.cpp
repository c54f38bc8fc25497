/*
 * Builds a small tool window from a runtime layout, either the application's or one passed as
 * bytes, and leaves the keys and their buttons to m_impl. A pressed button comes in through
 * keyPressed() and goes on to the manager as its key. Visibility follows an optional toggle
 * action, and the position is saved on destruction.
 */
#include "Keypad.h"

#include "GuardedCall.h"
#include "KeypadButton.h"
#include "KeypadPrivateImpl.h"
#include "SettingsKeys.h"

#include "RuntimeConfig.h"
#include "ZanCoreApplication.h"

#include <QAction>
#include <QCloseEvent>
#include <QSettings>

namespace ZanSystem {

Keypad::Keypad(QWidget* parent)
    : QWidget(parent)
{
    RuntimeConfig config = ZanCoreApplication::instance()->runtimeConfig();
    build(config);
}

Keypad::Keypad(const QByteArray& layout, QWidget* parent)
    : QWidget(parent)
{
    RuntimeConfig config(layout);
    build(config);
}

void Keypad::build(RuntimeConfig& config)
{
    setWindowTitle(tr("Keypad"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    m_impl = new PrivateImpl(this);
    m_impl->load(config);
}

Keypad::~Keypad()
{
    QSettings().setValue(_PANELS_KEYPAD_POS, pos());
}

KeypadManager* Keypad::keypadManager() const
{
    return m_impl;
}

KeypadButton* Keypad::getButton(const std::string& id) const
{
    AbstractKeyPtr key = m_impl->getKey(id);
    return key ? m_impl->getButton(key) : nullptr;
}

void Keypad::setToggleViewAction(QAction* action)
{
    // Cuts the link to the former action, which could otherwise still show and hide the panel.
    if (m_toggleViewAction)
        m_toggleViewAction->disconnect(this);
    m_toggleViewAction = action;
    if (action) {
        setVisible(action->isChecked());
        connect(action, &QAction::triggered, this, &QWidget::setVisible);
    }
}

void Keypad::keyPressed(QWidget* key)
{
    guardedCall([&] {
        if (auto* button = qobject_cast<KeypadButton*>(key))
            m_impl->selectKey(button->key());
    });
}

void Keypad::closeEvent(QCloseEvent* event)
{
    // setChecked() does not emit triggered, so this only brings the action into line with the
    // closing panel.
    if (m_toggleViewAction)
        m_toggleViewAction->setChecked(false);
    QWidget::closeEvent(event);
}

void Keypad::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Setting a title raises a change event itself; the recursion ends because Qt ignores a title
    // that has not changed.
    setWindowTitle(tr("Keypad"));
}

} // namespace ZanSystem
