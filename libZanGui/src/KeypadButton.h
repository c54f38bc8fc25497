#pragma once

#include "AbstractKey.h"

#include <QToolButton>

namespace ZanSystem {

// A keypad panel button: shows its key and follows the key's enabled and
// visible state.
class KeypadButton : public QToolButton
{
    Q_OBJECT
public:
    KeypadButton(QWidget* parent, AbstractKeyPtr key);
    ~KeypadButton() override;

    virtual AbstractKeyPtr key() const;

private:
    AbstractKeyPtr m_key;
};

} // namespace ZanSystem
