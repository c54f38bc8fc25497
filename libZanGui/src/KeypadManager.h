#pragma once

#include "AbstractKey.h"

#include "Document.h"

#include <QObject>

#include <functional>
#include <list>
#include <map>
#include <string>

class QWidget;

namespace ZanSystem {

// The keys of one keypad: the current key (last fired from the keyboard),
// the keys the keyboard fires, and their enabled state.
class KeypadManager : public QObject
{
    Q_OBJECT
public:
    explicit KeypadManager(QObject* parent = nullptr);
    ~KeypadManager() override;

    virtual AbstractKeyPtr getKey(const std::string& id) const;
    virtual void addKey(AbstractKeyPtr key);
    virtual bool selectKey(AbstractKeyPtr key);
    virtual void removeKey(AbstractKeyPtr key);
    virtual void setKeyEnable(AbstractKeyPtr key, bool enable);
    virtual void setKeyVisible(AbstractKeyPtr key, bool visible);
    virtual void setAllKeyEnable(bool enable);
    // Only the mirror and rotate keys stay usable with `enable`.
    virtual void setSomeKeyEnable(bool enable);

    const std::list<AbstractKeyPtr>& keys() const { return m_keys; }
    AbstractKeyPtr currentKey() const { return m_currentKey; }

signals:
    void keyChanged(const AbstractKey& key);
    void keyStateChanged(const AbstractKey& key);

private slots:
    void handleKeyChanged(bool pressed, unsigned int key);
    void handleSelectionChanged(ZanSystem::DocumentStateChange state);
    void handleSelectionChangedTable(bool enbaled);

private:
    // The button that shows `key` on the keypad owning this manager.
    QWidget* buttonOf(const AbstractKeyPtr& key) const;

    std::list<AbstractKeyPtr> m_keys;
    std::multimap<unsigned int, AbstractKeyPtr, std::greater<unsigned int>> m_codeKeys;
    AbstractKeyPtr m_currentKey;
};

} // namespace ZanSystem
