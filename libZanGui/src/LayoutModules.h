#pragma once

#include "AbstractKey.h"

#include "RuntimeConfig.h"

#include <QDomElement>
#include <QList>

class QAbstractButton;
class QAction;
class QActionGroup;
class QMainWindow;
class QToolBar;

#include <boost/shared_ptr.hpp>

#include <string>

namespace ZanSystem {

class AbstractTool;
class KeypadManager;
class ToolManager;

// What the layout loaders share: reading item elements and their
// attributes, and getting their tools and keys from the modules they name.
// Failures leave the element out and are not reported.
class LayoutModules
{
public:
    // The "id" attribute as UTF-8; empty when absent.
    static std::string itemId(const QDomElement& item);
    // An unsigned 32-bit "mode" in any base toUInt reads; `fallback` otherwise.
    static quint32 mode(const QDomElement& element, quint32 fallback);
    // Exactly "true" in "break".
    static bool startsRow(const QDomElement& element);

    // The tool of a "tool" element: the one `manager` has under its id, or
    // a new one from its module (`created` then true). Null for nothing.
    static boost::shared_ptr<AbstractTool> resolveTool(const RuntimeConfig& config, const QDomElement& item,
                                                       const ToolManager& manager, bool* created);
    // The key of a "key" element; without `manager` every element asks its
    // module anew.
    static AbstractKeyPtr resolveKey(const RuntimeConfig& config, const QDomElement& item,
                                     const KeypadManager* manager, const std::string& group, bool* created);

    // Bars of the tool and keypad bar managers.
    // A bar titled `title`, named from "id" or "toolbar__<position>", its
    // toggle action "show_" and that name.
    static QToolBar* createBar(const QDomElement& element, int position, const QString& title,
                               QMainWindow* mainWindow);
    // Puts a loaded bar in the top area, on a new row when it asks for one.
    static void addBar(const QDomElement& element, QToolBar* bar, QMainWindow* mainWindow);
    // The first action of the group whose data is the UTF-8 id.
    static QAction* findAction(const QActionGroup* group, const std::string& id);
    // The button of the first bar holding an action with that data.
    static QAbstractButton* findButton(const QList<QToolBar*>& bars, const std::string& id);

    // A loaded bar: the view modes it fits and whether the user shows it.
    struct BarInfo
    {
        QToolBar* toolBar;
        quint32 mode;
        bool visible;
    };
    static QList<QToolBar*> toolBars(const QList<BarInfo>& bars);
    // The user's choices stored under the settings key; shown when absent.
    static void restoreChoices(QList<BarInfo>& bars, const char* key);
    // Stores the choices under the settings key and deletes the bars.
    static void storeChoicesAndDelete(const QList<BarInfo>& bars, const char* key);
    // Hidden with their toggles disabled: no document.
    static void hideBars(const QList<BarInfo>& bars);
    // Bars and toggles alike.
    static void enableBars(const QList<BarInfo>& bars, bool enabled);
    // The user's choice made through a bar's toggle action.
    static void recordChoice(QList<BarInfo>& bars, const QAction* toggle, bool visible);

private:
    // The factory of the element's module, kept loaded; null when none.
    template <class Factory>
    static Factory* factoryOf(const RuntimeConfig& config, const QDomElement& item);
};

} // namespace ZanSystem
