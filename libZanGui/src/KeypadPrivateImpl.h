#pragma once

#include "Keypad.h"
#include "KeypadManager.h"

#include <QString>

#include <map>

class QGridLayout;
class QSignalMapper;

namespace ZanSystem {

// The keypad panel's keys and their buttons; keys of one group share a button.
class Keypad::PrivateImpl : public KeypadManager
{
public:
    explicit PrivateImpl(Keypad* owner);
    ~PrivateImpl() override;

    void addKey(AbstractKeyPtr key) override;
    void removeKey(AbstractKeyPtr key) override;
    virtual void load(RuntimeConfig& config);
    KeypadButton* getButton(AbstractKeyPtr key) const;

private:
    QSignalMapper* m_signalMapper;
    QGridLayout* m_layout;
    Keypad* m_owner;
    QString m_buttonStyle;
    std::map<AbstractKeyPtr, KeypadButton*> m_buttons;
};

} // namespace ZanSystem
