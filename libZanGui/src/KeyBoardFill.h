#pragma once

#include <QList>
#include <QObject>
#include <QPair>

#include <set>

class QEvent;

namespace ZanSystem {

// The process-wide record of held keyboard keys; announces the changes of
// the keys in its mask. As an event filter on the application it records
// numeric-keypad presses and every release.
class KeyBoardFill : public QObject
{
    Q_OBJECT
public:
    // Slots of the record: 688 key slots and the overflow slot.
    static constexpr int kSlotCount = 689;
    static constexpr int kOverflowSlot = 688;
    static constexpr int kKeyMapSize = 176;

    ~KeyBoardFill() override;

    static KeyBoardFill* instance();

    // The slot of a Qt key code; codes without one share the overflow slot.
    static int mapIndex(unsigned int key);
    // The key code a slot reports.
    static unsigned int slotKey(int slot);
    static const unsigned int keyMap[kKeyMapSize];

    bool keyPressed(unsigned int key) const;
    std::set<unsigned int> pressedKeys() const;
    std::set<unsigned int> mask() const;
    void setMask(const std::set<unsigned int>& keys);
    void setKeyState(unsigned int key, bool pressed);
    void synchronizeModifiers(Qt::KeyboardModifiers modifiers);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void synchronizeModifiers();

signals:
    void keyChanged(bool pressed, unsigned int key);

private slots:
    void emitKeyChange();

private:
    KeyBoardFill();

    QList<QPair<bool, unsigned int>> m_pending;
};

} // namespace ZanSystem
