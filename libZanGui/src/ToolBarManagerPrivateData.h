/*
 * Joins the bar records, the action group and the tool registry in one object that ToolBarManager
 * works on directly.
 */
#pragma once

#include "ToolBarManager.h"
#include "LayoutModules.h"
#include "ToolManager.h"

#include <QList>

class QActionGroup;

namespace ZanSystem {

class RuntimeConfig;
class ViewFilter;

// The tool bar manager's bars and the tool manager of their tools.
class ToolBarManager::PrivateData : public ToolManager
{
public:
    using ToolBarInfo = LayoutModules::BarInfo;

    explicit PrivateData(ToolBarManager* owner);
    ~PrivateData() override;

    void load(RuntimeConfig& config, QMainWindow* mainWindow);
    QAction* findAction(const std::string& id) const;
    QString translatedTitle(const QString& title) const;
    void updateToolBarVisibility(const ViewFilter* filter, bool graded);

    void addTool(boost::shared_ptr<AbstractTool> tool) override;
    void selectTool(boost::shared_ptr<AbstractTool> tool) override;
    void removeTool(boost::shared_ptr<AbstractTool> tool) override;

    // In layout order, which decides where updateVisibility() looks first for a default tool.
    QList<ToolBarInfo> m_toolBarInfos;
    // Owned by the ToolBarManager; parent of the actions load() makes.
    QActionGroup* m_actionGroup;
};

} // namespace ZanSystem
