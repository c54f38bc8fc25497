#pragma once

#include "KeypadBarManager.h"
#include "KeypadManager.h"
#include "LayoutModules.h"

#include <QList>

class QActionGroup;

namespace ZanSystem {

class ViewFilter;

// The keypad bar manager's bars and the keypad manager of their keys; a
// child of the bar manager, which the keyboard finds the buttons through.
class KeypadBarManager::PrivateData : public KeypadManager
{
public:
    using KeypadBarInfo = LayoutModules::BarInfo;

    explicit PrivateData(KeypadBarManager* owner);
    ~PrivateData() override;

    void load(RuntimeConfig& config, QMainWindow* mainWindow);
    QAction* findAction(const std::string& id) const;
    void updateKeypadBarVisibility(const ViewFilter* filter, bool graded);
    // A key's icon: a 22 x 22 image as it is, any other size from its "32X32." siblings.
    static QIcon keyIcon(const QString& path);

    QList<KeypadBarInfo> m_toolBarInfos;
    QActionGroup* m_actionGroup;
};

} // namespace ZanSystem
