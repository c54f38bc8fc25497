#pragma once

#include <QObject>

#include <set>

namespace ZanSystem {

// The process-wide record of the watched keys the user holds down.
class KeyboardMonitor : public QObject
{
    Q_OBJECT
public:
    static KeyboardMonitor* instance();

    std::set<unsigned> mask() const { return m_mask; }
    void setMask(const std::set<unsigned>& keys);
    // The watched keys held at this moment.
    std::set<unsigned> pressedKeys() const;

    // The core's key hooks report every key change here; a watched key's
    // change is announced, any other only recorded.
    void setKeyState(unsigned key, bool pressed);

signals:
    void keyChanged(bool pressed, unsigned key);

private:
    KeyboardMonitor() = default;

    std::set<unsigned> m_mask;
    std::set<unsigned> m_held;
};

} // namespace ZanSystem
