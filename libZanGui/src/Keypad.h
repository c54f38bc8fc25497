#pragma once

#include <QWidget>

#include <string>

class QAction;

namespace ZanSystem {

class KeypadButton;
class KeypadManager;
class RuntimeConfig;

// The floating "Keypad" panel: the keys of the first "keypad" element of
// the runtime layout in a grid of buttons. It is a keypad manager of its own.
class Keypad : public QWidget
{
    Q_OBJECT
public:
    class PrivateImpl;

    explicit Keypad(QWidget* parent = nullptr);
    Keypad(const QByteArray& layout, QWidget* parent = nullptr);
    ~Keypad() override;

    KeypadManager* keypadManager() const;
    // The button of the key with that id, or null.
    KeypadButton* getButton(const std::string& id) const;
    void setToggleViewAction(QAction* action);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void keyPressed(QWidget* key);

private:
    void build(RuntimeConfig& config);

    PrivateImpl* m_impl = nullptr;
    QAction* m_toggleViewAction = nullptr;
};

} // namespace ZanSystem
