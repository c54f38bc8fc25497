/*
 * Builds a main window's tool bars from the application's runtime layout or a given one, and keeps
 * the visible bars in step with the scene's view mode and the user's toggles. The bar records, the
 * action group and the tool registry live in PrivateData, which is itself the tool manager handed
 * out. A user's click goes from the action group to onToolSelected() and on to the tool manager; a
 * selection made in code enters through PrivateData::selectTool(), which also checks the action.
 * The user's show and hide choices are restored while building and stored on destruction.
 */
#include "ToolBarManager.h"

#include "AbstractTool.h"
#include "DocumentScene.h"
#include "LayoutModules.h"
#include "SettingsKeys.h"
#include "ToolBarManagerPrivateData.h"

#include "RuntimeConfig.h"
#include "ZanCoreApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QToolBar>

namespace ZanSystem {

ToolBarManager::ToolBarManager(QMainWindow* mainWindow)
    : QObject(mainWindow), d(new PrivateData(this))
{
    // Kept in a local because build() takes the configuration by non-const reference.
    RuntimeConfig config = ZanCoreApplication::instance()->runtimeConfig();
    build(config, mainWindow);
}

ToolBarManager::ToolBarManager(const QByteArray& layout, QMainWindow* mainWindow)
    : QObject(mainWindow), d(new PrivateData(this))
{
    RuntimeConfig config(layout);
    build(config, mainWindow);
}

void ToolBarManager::build(RuntimeConfig& config, QMainWindow* mainWindow)
{
    d->load(config, mainWindow);
    // Has to follow load(), which fills the list that the choices are restored into.
    LayoutModules::restoreChoices(d->m_toolBarInfos, _PANELS_TOOLBARS);
    // triggered() comes from the user's toggling, not from setVisible(), so a bar hidden by a
    // change of view mode is not recorded as the user's choice.
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos)
        connect(info.toolBar->toggleViewAction(), &QAction::triggered, this,
                &ToolBarManager::onToolBarVisibilityChanged);
    connect(d->m_actionGroup, &QActionGroup::triggered, this, &ToolBarManager::onToolSelected);
    // A layout without a "select" tool starts with no tool chosen here.
    if (boost::shared_ptr<AbstractTool> select = d->getTool("select"))
        d->selectTool(select);
}

ToolBarManager::~ToolBarManager()
{
    // The records belong to d, so they are used before d goes. A pointer obtained from
    // toolManager() ends with it.
    LayoutModules::storeChoicesAndDelete(d->m_toolBarInfos, _PANELS_TOOLBARS);
    delete d;
}

ToolManager* ToolBarManager::toolManager()
{
    return d;
}

QList<QToolBar*> ToolBarManager::toolBars() const
{
    return LayoutModules::toolBars(d->m_toolBarInfos);
}

QList<QAction*> ToolBarManager::toggleViewActions() const
{
    QList<QAction*> actions;
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
        QAction* toggle = info.toolBar->toggleViewAction();
        toggle->setText(d->translatedTitle(toggle->text()));
        actions << toggle;
    }
    return actions;
}

void ToolBarManager::updateVisibility(const DocumentScene* scene)
{
    if (!scene) {
        LayoutModules::hideBars(d->m_toolBarInfos);
        return;
    }
    bool graded = false;
    scene->getGradingStatus(&graded, nullptr, nullptr, nullptr);
    d->updateToolBarVisibility(scene->filter(), graded);
    // When none of the visible bars has a checked action, the first real one is triggered. With a
    // separator, X and Y on the first visible bar and nothing checked, X is chosen; with Y
    // checked, nothing changes.
    QAction* first = nullptr;
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
        // isVisibleTo() ignores whether the window itself is shown yet, so this also works before
        // the main window appears.
        if (!info.toolBar->isVisibleTo(info.toolBar->parentWidget()))
            continue;
        for (QAction* action : info.toolBar->actions()) {
            if (action->isChecked())
                return;
            // The default tool is a tool, never a leading separator.
            if (!first && !action->isSeparator())
                first = action;
        }
    }
    if (first)
        first->activate(QAction::Trigger);
}

void ToolBarManager::enabledToolBar(const DocumentScene* scene, bool enabled)
{
    if (!scene)
        LayoutModules::enableBars(d->m_toolBarInfos, enabled);
}

QAbstractButton* ToolBarManager::getButton(const std::string& id) const
{
    return LayoutModules::findButton(toolBars(), id);
}

void ToolBarManager::removeAllToolbars()
{
    // Later visibility updates and the destructor then find no bars to work on.
    d->m_toolBarInfos.clear();
}

void ToolBarManager::onToolBarVisibilityChanged(bool visible)
{
    // One slot serves all the bars; the sending action tells which one was toggled.
    if (auto* action = qobject_cast<QAction*>(sender()))
        LayoutModules::recordChoice(d->m_toolBarInfos, action, visible);
}

void ToolBarManager::onToolSelected(QAction* action)
{
    // The click has already checked the action, so the base class is called directly instead of
    // the override that would check it again.
    if (boost::shared_ptr<AbstractTool> tool = d->getTool(action->data().toByteArray().toStdString()))
        d->ToolManager::selectTool(tool);
}

} // namespace ZanSystem
