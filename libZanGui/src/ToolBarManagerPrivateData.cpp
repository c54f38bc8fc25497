/*
 * Turns the layout's "toolbar" elements into tool bars whose checkable actions stand for tools,
 * and acts as the tool manager behind them. load() fills the bar records that the visibility code
 * walks later. An action and its tool are tied by the tool id stored in the action's data, and
 * bars that show the same tool share one action, so its checked state agrees everywhere. The
 * overrides add the action's side to calls that otherwise go to ToolManager.
 */
#include "ToolBarManagerPrivateData.h"

#include "AbstractTool.h"
#include "LayoutModules.h"
#include "ToolBoxButton.h"

#include "DefaultLogger.h"
#include "RuntimeConfig.h"
#include "ViewFilter.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMap>
#include <QToolBar>

namespace ZanSystem {

namespace {
// With all bits set, (mode & mask) == mask holds for whatever mask is tested, so an element with
// this mode fits each view.
const quint32 kAllModes = 0xFFFFFFFF;

void warn(const char* text)
{
    if (TextLineComposer<char>* log = DefaultLogger(LogWarning)) {
        *log << text;
        log->flush();
    }
}
} // namespace

// The tool manager gets no parent and is deleted by ToolBarManager's destructor. The action group
// is a child of the owner, so it outlives this object.
ToolBarManager::PrivateData::PrivateData(ToolBarManager* owner)
    : ToolManager(nullptr), m_actionGroup(new QActionGroup(owner))
{
}

ToolBarManager::PrivateData::~PrivateData() = default;

void ToolBarManager::PrivateData::load(RuntimeConfig& config, QMainWindow* mainWindow)
{
    int counter = 1;
    for (QDomElement bar = config.documentElement().firstChildElement(QStringLiteral("toolbar")); !bar.isNull();
         bar = bar.nextSiblingElement(QStringLiteral("toolbar")), ++counter) {
        QToolBar* toolBar = LayoutModules::createBar(bar, counter, bar.attribute(QStringLiteral("title")), mainWindow);
        // A bar counts as wanted by the user until restoreChoices() runs after loading.
        ToolBarInfo info{toolBar, LayoutModules::mode(bar, kAllModes), true};
        for (QDomElement item = bar.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            if (item.tagName() == QLatin1String("separator")) {
                toolBar->addSeparator();
                continue;
            }
            if (item.tagName() != QLatin1String("tool"))
                continue;
            bool created = false;
            boost::shared_ptr<AbstractTool> tool = LayoutModules::resolveTool(config, item, *this, &created);
            if (!tool)
                continue;
            // A tool may stand in several bars but is registered once. The base call avoids the
            // override, which warns about tools that have an icon.
            if (created)
                ToolManager::addTool(tool);
            // Reusing the action keeps one per id in the group, so the tool looks checked in each
            // bar that shows it.
            if (QAction* shared = findAction(tool->id())) {
                toolBar->addAction(shared);
                continue;
            }
            const QIcon icon = ToolBoxButton::toolIcon(tool->iconPath());
            // A tool without a readable image gets no action, yet stays registered and can still
            // be selected in code.
            if (icon.isNull())
                continue;
            // As a child of the group the action joins it, and the group's exclusivity leaves at
            // most one tool checked.
            auto* action = new QAction(icon, tool->toolTip(), m_actionGroup);
            action->setToolTip(tool->toolTip());
            // onToolSelected() and selectTool() read this id back to find the tool.
            action->setData(QByteArray::fromStdString(tool->id()));
            action->setCheckable(true);
            action->setObjectName(QString::fromStdString(tool->id()));
            const std::vector<unsigned> codes = tool->keyCodes();
            if (!codes.empty())
                action->setShortcut(QKeySequence(ToolBoxButton::combinedKey(codes)));
            toolBar->addAction(action);
        }
        LayoutModules::addBar(bar, toolBar, mainWindow);
        m_toolBarInfos.append(info);
    }
}

QAction* ToolBarManager::PrivateData::findAction(const std::string& id) const
{
    return LayoutModules::findAction(m_actionGroup, id);
}

QString ToolBarManager::PrivateData::translatedTitle(const QString& title) const
{
    // Keys are the titles as the layout writes them, and the source text can differ: "AutoShrink"
    // is shown as "Shrinkage" when no translation is loaded. The table holds untranslated
    // literals, so it can be static while each call translates into the current language.
    static const QMap<QString, const char*> table = {
        {"Selection", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Selection")},
        {"Drawing", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Drawing")},
        {"Point", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Point")},
        {"Segment", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Segment")},
        {"Characteristics", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Characteristics")},
        {"Grading", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Grading")},
        {"Base", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Base")},
        {"Frame", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Frame")},
        {"Cut View", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Cut View")},
        {"Lumora View", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Lumora View")},
        {"Tool View", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Tool View")},
        {"Link Piece", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Link Piece")},
        {"Pattern Refreshment", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Pattern Refreshment")},
        {"Changeset", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Changeset")},
        {"AutoShrink", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Shrinkage")},
        {"Projector Modify", QT_TRANSLATE_NOOP("ZanSystem::ToolBarManager", "Projector Mode")},
    };
    auto found = table.constFind(title);
    // A title outside the table is shown as the layout gives it.
    if (found == table.constEnd())
        return title;
    const QString translated = QCoreApplication::translate("ZanSystem::ToolBarManager", found.value());
    return translated.isEmpty() ? title : translated;
}

void ToolBarManager::PrivateData::updateToolBarVisibility(const ViewFilter* filter, bool graded)
{
    const quint32 mask = filter ? filter->modeMask(graded) : 0;
    for (const ToolBarInfo& info : m_toolBarInfos) {
        // A bar must have all the bits of the mask. Mode 6 fits mask 2, since 6 & 2 is 2, but not
        // mask 3, since 6 & 3 is 2. Without a filter the mask is 0 and each bar fits, leaving the
        // user's choice to decide.
        const bool fits = (info.mode & mask) == mask;
        info.toolBar->setVisible(fits && info.visible);
        // Disabling the toggle keeps the user from showing a bar that does not belong to the
        // current mode.
        info.toolBar->toggleViewAction()->setEnabled(fits);
    }
}

void ToolBarManager::PrivateData::addTool(boost::shared_ptr<AbstractTool> tool)
{
    // Just the registration happens here; actions are made in load(), so a tool with an icon is
    // reported as not appearing on a bar.
    if (tool && !tool->iconPath().isEmpty())
        warn("Add new tool to tool bar is not supported yet");
    ToolManager::addTool(tool);
}

void ToolBarManager::PrivateData::selectTool(boost::shared_ptr<AbstractTool> tool)
{
    if (!tool)
        return;
    if (QAction* action = findAction(tool->id())) {
        // setChecked() does not emit triggered(), so onToolSelected() is not run and the tool has
        // to be selected explicitly.
        action->setChecked(true);
        // Looked up by the stored id, so the registered tool is selected even if the caller passed
        // another object with the same id.
        ToolManager::selectTool(getTool(action->data().toByteArray().toStdString()));
        return;
    }
    ToolManager::selectTool(tool);
}

void ToolBarManager::PrivateData::removeTool(boost::shared_ptr<AbstractTool> tool)
{
    // The action stays on its bars; once getTool() no longer finds the id, onToolSelected()
    // ignores its clicks.
    warn("Remove tool is not supported yet");
    ToolManager::removeTool(tool);
}

} // namespace ZanSystem
