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
#include <QSettings>
#include <QToolBar>

namespace ZanSystem {

ToolBarManager::ToolBarManager(QMainWindow* mainWindow)
    : QObject(mainWindow), d(new PrivateData(this))
{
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
    const QVariantMap stored = QSettings().value(_PANELS_TOOLBARS).toMap();
    for (PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
        connect(info.toolBar->toggleViewAction(), &QAction::triggered, this,
                &ToolBarManager::onToolBarVisibilityChanged);
        info.visible = stored.value(info.toolBar->objectName(), true).toBool();
    }
    connect(d->m_actionGroup, &QActionGroup::triggered, this, &ToolBarManager::onToolSelected);
    if (boost::shared_ptr<AbstractTool> select = d->getTool("select"))
        d->selectTool(select);
}

ToolBarManager::~ToolBarManager()
{
    QVariantMap choices;
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
        choices.insert(info.toolBar->objectName(), info.visible);
        delete info.toolBar;
    }
    QSettings().setValue(_PANELS_TOOLBARS, choices);
    delete d;
}

ToolManager* ToolBarManager::toolManager()
{
    return d;
}

QList<QToolBar*> ToolBarManager::toolBars() const
{
    QList<QToolBar*> bars;
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos)
        bars << info.toolBar;
    return bars;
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
        for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
            info.toolBar->hide();
            info.toolBar->toggleViewAction()->setEnabled(false);
        }
        return;
    }
    bool graded = false;
    scene->getGradingStatus(&graded, nullptr, nullptr, nullptr);
    d->updateToolBarVisibility(scene->filter(), graded);
    QAction* first = nullptr;
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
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
    if (scene)
        return;
    for (const PrivateData::ToolBarInfo& info : d->m_toolBarInfos) {
        info.toolBar->setEnabled(enabled);
        info.toolBar->toggleViewAction()->setEnabled(enabled);
    }
}

QAbstractButton* ToolBarManager::getButton(const std::string& id) const
{
    return LayoutModules::findButton(toolBars(), id);
}

void ToolBarManager::removeAllToolbars()
{
    d->m_toolBarInfos.clear();
}

void ToolBarManager::onToolBarVisibilityChanged(bool visible)
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    for (PrivateData::ToolBarInfo& info : d->m_toolBarInfos)
        if (info.toolBar->toggleViewAction() == action)
            info.visible = visible;
}

void ToolBarManager::onToolSelected(QAction* action)
{
    if (boost::shared_ptr<AbstractTool> tool = d->getTool(action->data().toByteArray().toStdString()))
        d->ToolManager::selectTool(tool);
}

} // namespace ZanSystem
