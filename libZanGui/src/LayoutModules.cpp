/*
 * Turns item elements of the layout document into tools, keys and toolbars, and keeps the user's
 * choice of visible bars. The resolve methods look an item up by id in the manager first and
 * otherwise load the module named by the element and ask its factory. The bar helpers work on
 * BarInfo lists: choices are restored by object name, changed through the toggle actions and
 * stored again when the bars are deleted. The object name given in createBar() is therefore also
 * the key of the stored choice.
 */
#include "LayoutModules.h"

#include "AbstractTool.h"
#include "KeyFactory.h"
#include "KeypadManager.h"
#include "ToolFactory.h"
#include "ToolManager.h"

#include "Plugin.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QSettings>
#include <QToolBar>

namespace ZanSystem {

namespace {
const char* const kIdAttribute = "id";
const char* const kModeAttribute = "mode";
const char* const kBreakAttribute = "break";
const char* const kTrue = "true";
} // namespace

std::string LayoutModules::itemId(const QDomElement& item)
{
    return item.attribute(QLatin1String(kIdAttribute), QString()).toUtf8().toStdString();
}

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and "010" gives 8. A
// missing or malformed value, or one beyond 32 bits, gives the fallback.
quint32 LayoutModules::mode(const QDomElement& element, quint32 fallback)
{
    bool ok = false;
    const quint32 value = element.attribute(QLatin1String(kModeAttribute)).toUInt(&ok, 0);
    return ok ? value : fallback;
}

bool LayoutModules::startsRow(const QDomElement& element)
{
    return element.attribute(QLatin1String(kBreakAttribute)) == QLatin1String(kTrue);
}

template <class Factory>
Factory* LayoutModules::factoryOf(const RuntimeConfig& config, const QDomElement& item)
{
    Plugin::Loader loader(config.locateModule(item));
    Factory* factory = qobject_cast<Factory*>(loader.load());
    // The loader is released just when the module's object is the wanted factory, since the
    // returned pointer needs the module to stay loaded. A failed load or a wrong type gives null.
    if (factory)
        loader.release();
    return factory;
}

// `created` is cleared first, so the early returns report false. It tells the caller a new tool
// from a known one, which the returned pointer alone cannot.
boost::shared_ptr<AbstractTool> LayoutModules::resolveTool(const RuntimeConfig& config, const QDomElement& item,
                                                           const ToolManager& manager, bool* created)
{
    *created = false;
    const std::string id = itemId(item);
    if (id.empty())
        return boost::shared_ptr<AbstractTool>();
    if (boost::shared_ptr<AbstractTool> known = manager.getTool(id))
        return known;
    ToolFactory* factory = factoryOf<ToolFactory>(config, item);
    boost::shared_ptr<AbstractTool> tool = factory ? factory->createTool(id) : boost::shared_ptr<AbstractTool>();
    *created = bool(tool);
    return tool;
}

AbstractKeyPtr LayoutModules::resolveKey(const RuntimeConfig& config, const QDomElement& item,
                                         const KeypadManager* manager, const std::string& group, bool* created)
{
    *created = false;
    const std::string id = itemId(item);
    if (id.empty())
        return AbstractKeyPtr();
    // With a manager a repeated id yields the key it already has, and `group` is ignored then; it
    // matters just for a newly created key.
    if (manager)
        if (AbstractKeyPtr known = manager->getKey(id))
            return known;
    KeyFactory* factory = factoryOf<KeyFactory>(config, item);
    AbstractKeyPtr key = factory ? factory->createKey(id, group) : AbstractKeyPtr();
    *created = bool(key);
    return key;
}

QToolBar* LayoutModules::createBar(const QDomElement& element, int position, const QString& title,
                                   QMainWindow* mainWindow)
{
    auto* bar = new QToolBar(title, mainWindow);
    QString name = element.attribute(QLatin1String(kIdAttribute));
    // Without an id, position 2 gives "toolbar__2" and the toggle "show_toolbar__2". Such a bar's
    // stored choice follows its position, so reordering the bars in the document moves the choice
    // to another bar.
    if (name.isEmpty())
        name = QStringLiteral("toolbar__%1").arg(position);
    bar->setObjectName(name);
    bar->toggleViewAction()->setObjectName(QStringLiteral("show_") + name);
    return bar;
}

void LayoutModules::addBar(const QDomElement& element, QToolBar* bar, QMainWindow* mainWindow)
{
    // The break has to be added before the bar, because it applies to the toolbar that comes next.
    if (startsRow(element))
        mainWindow->addToolBarBreak(Qt::TopToolBarArea);
    mainWindow->addToolBar(Qt::TopToolBarArea, bar);
}

QAction* LayoutModules::findAction(const QActionGroup* group, const std::string& id)
{
    const QByteArray wanted = QByteArray::fromStdString(id);
    for (QAction* action : group->actions())
        if (action->data().toByteArray() == wanted)
            return action;
    return nullptr;
}

QAbstractButton* LayoutModules::findButton(const QList<QToolBar*>& bars, const std::string& id)
{
    const QByteArray wanted = QByteArray::fromStdString(id);
    for (QToolBar* bar : bars)
        for (QAction* action : bar->actions())
            if (!action->isSeparator() && action->data().toByteArray() == wanted)
                return qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
    return nullptr;
}

QList<QToolBar*> LayoutModules::toolBars(const QList<BarInfo>& bars)
{
    QList<QToolBar*> result;
    for (const BarInfo& info : bars)
        result << info.toolBar;
    return result;
}

// The bars need their object names before this call, as the lookup goes by name.
void LayoutModules::restoreChoices(QList<BarInfo>& bars, const char* key)
{
    const QVariantMap stored = QSettings().value(QLatin1String(key)).toMap();
    for (BarInfo& info : bars)
        info.visible = stored.value(info.toolBar->objectName(), true).toBool();
}

// The map is built anew and replaces the stored one, so choices for bars not in the list are lost.
// The list holds dangling pointers afterwards and must not be used again.
void LayoutModules::storeChoicesAndDelete(const QList<BarInfo>& bars, const char* key)
{
    QVariantMap choices;
    for (const BarInfo& info : bars) {
        choices.insert(info.toolBar->objectName(), info.visible);
        delete info.toolBar;
    }
    QSettings().setValue(QLatin1String(key), choices);
}

// `visible` is left alone, so hiding the bars here does not count as the user's choice.
void LayoutModules::hideBars(const QList<BarInfo>& bars)
{
    for (const BarInfo& info : bars) {
        info.toolBar->hide();
        info.toolBar->toggleViewAction()->setEnabled(false);
    }
}

void LayoutModules::enableBars(const QList<BarInfo>& bars, bool enabled)
{
    for (const BarInfo& info : bars) {
        info.toolBar->setEnabled(enabled);
        info.toolBar->toggleViewAction()->setEnabled(enabled);
    }
}

// Bars are matched by the address of their toggle action; a toggle of no listed bar changes
// nothing.
void LayoutModules::recordChoice(QList<BarInfo>& bars, const QAction* toggle, bool visible)
{
    for (BarInfo& info : bars)
        if (info.toolBar->toggleViewAction() == toggle)
            info.visible = visible;
}

} // namespace ZanSystem
