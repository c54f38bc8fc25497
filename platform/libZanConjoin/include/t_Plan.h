#pragma once

#include <QHash>
#include <QList>

namespace ZanSystem {

class BaseFrame;
class CDbGroupObject;

// A document's pieces (owned) and which grading elements concern locked
// pieces: 0 none, 1 locked pieces, 2 locked piece clones.
class t_Plan
{
public:
    enum LockState { NoLockedPieces = 0, LockedPieces = 1, LockedClones = 2 };

    t_Plan() = default;
    ~t_Plan();
    t_Plan(const t_Plan&) = delete;
    t_Plan& operator=(const t_Plan&) = delete;

    CDbGroupObject* addGroup();
    const QList<CDbGroupObject*>& groups() const { return m_groups; }

    int lockStateOfElement(const BaseFrame* element) const { return m_locks.value(element, NoLockedPieces); }
    void setLockStateOfElement(const BaseFrame* element, int state) { m_locks.insert(element, state); }

private:
    QList<CDbGroupObject*> m_groups;
    QHash<const BaseFrame*, int> m_locks;
};

} // namespace ZanSystem
