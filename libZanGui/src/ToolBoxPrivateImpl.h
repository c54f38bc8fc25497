/*
 * Holds what a tool box knows: a list of sets, each with its own page, grid and map from tool to
 * button, and one list of buttons next to them. The class is itself a tool manager: the base keeps
 * the tool order and the temporary tool, while addTool(), selectTool() and removeTool() are
 * overridden here. A call made inside the base, such as resetSelectedTool() reaching selectTool(),
 * therefore lands in the override.
 */
#pragma once

#include "ToolBox.h"
#include "ToolManager.h"

#include "QListEx.h"

#include <QGridLayout>
#include <QList>
#include <QString>

#include <map>

class QSignalMapper;

namespace ZanSystem {

class AbstractTool;
class ViewFilter;

// The tool box's state: its sets and buttons, kept in step with the tools
// it manages.
class ToolBox::PrivateImpl : public ToolManager
{
public:
    struct ToolInfo
    {
        ToolBoxButton* button = nullptr;
        quint32 mode = 0xFFFFFFFF;
        QString group;
    };
    struct ToolSet
    {
        // The key shares ownership of the tool, and the map orders by that pointer, not by the
        // order in which tools were added.
        std::map<boost::shared_ptr<AbstractTool>, ToolInfo> tools;
        QGridLayout* layout = nullptr;
        QWidget* page = nullptr;
        quint32 mode = 0xFFFFFFFF;
        int columns = 2;
        int nextColumn = 0;
        QString buttonStyle;
    };

    explicit PrivateImpl(ToolBox* toolBox);

    void load(RuntimeConfig& config);
    void addTool(boost::shared_ptr<AbstractTool> tool) override;
    void addTool(boost::shared_ptr<AbstractTool> tool, const QString& group, int setIndex, unsigned int mode);
    void addSeparator(bool horizontal, int setIndex);
    ToolBoxButton* getButton(boost::shared_ptr<AbstractTool> tool, int setIndex) const;
    void selectSet(int index, bool firstTool);
    void selectSet(const ViewFilter& filter, bool graded);
    void selectTool(boost::shared_ptr<AbstractTool> tool) override;
    void removeTool(boost::shared_ptr<AbstractTool> tool) override;
    void retranslateUi();

    QListEx<ToolBoxButton*> m_buttons;
    QSignalMapper* m_signalMapper;
    ToolBox* m_toolBox;
    QList<ToolSet> m_sets;
    int m_currentSet = -1;

private:
    ToolSet* setAt(int index);
    const ToolSet* setAt(int index) const;
    void connectButton(ToolBoxButton* button);
    void place(ToolSet& set, QWidget* button);
    void clickFirstButton(ToolSet& set);
    void forgetButton(ToolBoxButton* button);
};

} // namespace ZanSystem
