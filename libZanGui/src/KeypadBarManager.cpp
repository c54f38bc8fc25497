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
#include <QSettings>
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
    const QVariantMap stored = QSettings().value(_PANELS_KEYPAD).toMap();
    for (PrivateData::KeypadBarInfo& info : d->m_toolBarInfos) {
        connect(info.toolBar->toggleViewAction(), &QAction::triggered, this,
                &KeypadBarManager::onKeypadBarVisibilityChanged);
        info.visible = stored.value(info.toolBar->objectName(), true).toBool();
    }
    connect(d->m_actionGroup, &QActionGroup::triggered, this, &KeypadBarManager::onKeypadSelected);
}

KeypadBarManager::~KeypadBarManager()
{
    QVariantMap choices;
    for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos) {
        choices.insert(info.toolBar->objectName(), info.visible);
        delete info.toolBar;
    }
    QSettings().setValue(_PANELS_KEYPAD, choices);
    delete d;
}

KeypadManager* KeypadBarManager::keypadManager()
{
    return d;
}

QList<QToolBar*> KeypadBarManager::toolBars() const
{
    QList<QToolBar*> bars;
    for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos)
        bars << info.toolBar;
    return bars;
}

QList<QAction*> KeypadBarManager::toggleViewActions() const
{
    QList<QAction*> actions;
    for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos) {
        QAction* toggle = info.toolBar->toggleViewAction();
        if (toggle->text() == QLatin1String("Keypad"))
            toggle->setText(QCoreApplication::translate("ZanSystem::KeypadBarManager", "Keypad"));
        actions << toggle;
    }
    return actions;
}

void KeypadBarManager::updateVisibility(const DocumentScene* scene)
{
    if (!scene) {
        for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos) {
            info.toolBar->hide();
            info.toolBar->toggleViewAction()->setEnabled(false);
        }
        return;
    }
    bool graded = false;
    scene->getGradingStatus(&graded, nullptr, nullptr, nullptr);
    d->updateKeypadBarVisibility(scene->filter(), graded);
}

void KeypadBarManager::enabledKeypadBar(const DocumentScene* scene, bool enabled)
{
    if (scene)
        return;
    for (const PrivateData::KeypadBarInfo& info : d->m_toolBarInfos) {
        info.toolBar->setEnabled(enabled);
        info.toolBar->toggleViewAction()->setEnabled(enabled);
    }
}

QAbstractButton* KeypadBarManager::getButton(const std::string& id) const
{
    return LayoutModules::findButton(toolBars(), id);
}

void KeypadBarManager::removeAllToolbars()
{
    d->m_toolBarInfos.clear();
}

void KeypadBarManager::onKeypadBarVisibilityChanged(bool visible)
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    for (PrivateData::KeypadBarInfo& info : d->m_toolBarInfos)
        if (info.toolBar->toggleViewAction() == action)
            info.visible = visible;
}

void KeypadBarManager::onKeypadSelected(QAction* action)
{
    AbstractKeyPtr key = d->getKey(action->data().toByteArray().toStdString());
    if (key && d->selectKey(key))
        emit keySelected(key);
}

} // namespace ZanSystem
