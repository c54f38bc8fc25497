#pragma once

#include <QObject>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <list>
#include <map>
#include <string>

namespace ZanSystem {

class AbstractTool;

// The tools of a window: the selected tool (first of the list) and the
// temporary tool that its hold keys bring in while they are held.
class ToolManager : public QObject
{
    Q_OBJECT
public:
    explicit ToolManager(QObject* parent = nullptr);
    ~ToolManager() override;

    virtual boost::shared_ptr<AbstractTool> getTool(const std::string& id) const;
    // The temporary tool, unless `selectedOnly`; else the selected tool.
    virtual boost::shared_ptr<AbstractTool> activeTool(bool selectedOnly);
    virtual void addTool(boost::shared_ptr<AbstractTool> tool);
    virtual void selectTool(boost::shared_ptr<AbstractTool> tool);
    virtual void unselectTool(boost::shared_ptr<AbstractTool> tool);
    virtual void removeTool(boost::shared_ptr<AbstractTool> tool);

    void resetSelectedTool();
    // Takes the temporary tool from the keys held now.
    void updateActiveTool();

    // The registered tools, the selected one first.
    const std::list<boost::shared_ptr<AbstractTool>>& tools() const { return m_tools; }

signals:
    void toolChanged(const AbstractTool& tool);
    void toolStateChanged(const AbstractTool& tool);

protected slots:
    virtual void handleKeyChanged(bool pressed, uint key);

private:
    std::list<boost::shared_ptr<AbstractTool>> m_tools;
    std::multimap<unsigned, boost::shared_ptr<AbstractTool>, std::greater<unsigned>> m_holdTools;
    boost::shared_ptr<AbstractTool> m_tempTool;
};

} // namespace ZanSystem
