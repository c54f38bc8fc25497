/*
 * Ties the key toolbars of a main window to the keypad manager in d, which owns the list of bars
 * and the action group. Construction loads the bars, restores the stored visibility choices and
 * then connects the signals; destruction stores the choices again. A triggered key action travels
 * by its id to the manager, and keySelected goes out only if the manager accepts the key.
 */
#include "KeypadBarManager.h"

#include "DocumentScene.h"
#include "KeypadBarManagerPrivateData.h"
#include "LayoutModules.h"
#include "SettingsKeys.h"

#include "RuntimeConfig.h"
#include "ZanCoreApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QToolBar>

namespace ZanSystem {

KeypadBarManager::KeypadBarManager(QMainWindow* mainWindow)
    : QObject(mainWindow), d(new PrivateData(this))
{
    RuntimeConfig config = ZanCoreApplication::instance()->runtimeConfig();
    build(config, mainWindow);
}

KeypadBarManager::KeypadBarManager(const QByteArray& layout, QMainWindow* mainWindow)
    : QObject(mainWindow), d(new PrivateData(this))
{
    RuntimeConfig config(layout);
    build(config, mainWindow);
}

void KeypadBarManager::build(RuntimeConfig& config, QMainWindow* mainWindow)
{
    // The keyboard finds the key buttons through this parent.
    d->setParent(this);
    d->load(config, mainWindow);
    LayoutModules::restoreChoices(d->m_toolBarInfos, _PANELS_KEYPAD);
    // Qt emits triggered for a user's click but not when showing or hiding a bar changes the check
    // mark, so updateVisibility() does not overwrite the user's choice.
    for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos)
        connect(info.toolBar->toggleViewAction(), &QAction::triggered, this,
                &KeypadBarManager::onKeypadBarVisibilityChanged);
    connect(d->m_actionGroup, &QActionGroup::triggered, this, &KeypadBarManager::onKeypadSelected);
}

KeypadBarManager::~KeypadBarManager()
{
    // The bar list lives in d, so the choices have to be stored before d goes. Deleting d here
    // also takes it off this object's child list, so QObject does not delete it a second time.
    LayoutModules::storeChoicesAndDelete(d->m_toolBarInfos, _PANELS_KEYPAD);
    delete d;
}

KeypadManager* KeypadBarManager::keypadManager()
{
    return d;
}

QList<QToolBar*> KeypadBarManager::toolBars() const
{
    return LayoutModules::toolBars(d->m_toolBarInfos);
}

QList<QAction*> KeypadBarManager::toggleViewActions() const
{
    QList<QAction*> actions;
    for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos) {
        QAction* toggle = info.toolBar->toggleViewAction();
        // Only a bar with the default title is translated, at the time of the call; a title of its
        // own from the layout is kept.
        if (toggle->text() == QLatin1String("Keypad"))
            toggle->setText(QCoreApplication::translate("ZanSystem::KeypadBarManager", "Keypad"));
        actions << toggle;
    }
    return actions;
}

void KeypadBarManager::updateVisibility(const DocumentScene* scene)
{
    if (!scene) {
        LayoutModules::hideBars(d->m_toolBarInfos);
        return;
    }
    bool graded = false;
    scene->getGradingStatus(&graded, nullptr, nullptr, nullptr);
    d->updateKeypadBarVisibility(scene->filter(), graded);
}

void KeypadBarManager::enabledKeypadBar(const DocumentScene* scene, bool enabled)
{
    if (!scene)
        LayoutModules::enableBars(d->m_toolBarInfos, enabled);
}

QAbstractButton* KeypadBarManager::getButton(const std::string& id) const
{
    return LayoutModules::findButton(toolBars(), id);
}

void KeypadBarManager::removeAllToolbars()
{
    // Afterwards toggleViewActions() returns an empty list and visibility updates have no bar to
    // act on.
    d->m_toolBarInfos.clear();
}

void KeypadBarManager::onKeypadBarVisibilityChanged(bool visible)
{
    if (auto* action = qobject_cast<QAction*>(sender()))
        LayoutModules::recordChoice(d->m_toolBarInfos, action, visible);
}

void KeypadBarManager::onKeypadSelected(QAction* action)
{
    // The id was stored as the action's data when the bar was loaded.
    AbstractKeyPtr key = d->getKey(action->data().toByteArray().toStdString());
    if (key && d->selectKey(key))
        emit keySelected(key);
}

} // namespace ZanSystem
