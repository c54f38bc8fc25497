/*
 * Decides which tool gets the keys: the front of m_tools is the selected one, and m_tempTool goes
 * before it while it is set. Key changes come from the shared KeyboardMonitor into
 * handleKeyChanged(), which offers them to the current tool first and calls updateActiveTool()
 * only for keys that tool leaves alone. selectTool(), unselectTool() and removeTool() reorder
 * m_tools and deactivate the old front before they activate the new one. Listeners learn of a
 * switch by toolChanged() and of a change within a tool by toolStateChanged().
 */
#include "ToolManager.h"

#include "AbstractTool.h"

#include "KeyboardMonitor.h"

#include <algorithm>

namespace ZanSystem {

namespace {
// Keys every tool may react to, whatever its hold keys.
const unsigned kWatchedKeys[] = {
    Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_Alt, Qt::Key_AltGr,
    Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space,
};
}

ToolManager::ToolManager(QObject* parent)
    : QObject(parent)
{
    KeyboardMonitor* monitor = KeyboardMonitor::instance();
    // The monitor is shared, so the keys are added to its present mask; setting only these would
    // drop keys that others asked for.
    std::set<unsigned> mask = monitor->mask();
    mask.insert(std::begin(kWatchedKeys), std::end(kWatchedKeys));
    monitor->setMask(mask);
    connect(monitor, &KeyboardMonitor::keyChanged, this, &ToolManager::handleKeyChanged);
}

ToolManager::~ToolManager() = default;

boost::shared_ptr<AbstractTool> ToolManager::getTool(const std::string& id) const
{
    for (const auto& tool : m_tools)
        if (tool->id() == id)
            return tool;
    for (const auto& entry : m_holdTools)
        if (entry.second->id() == id)
            return entry.second;
    return boost::shared_ptr<AbstractTool>();
}

boost::shared_ptr<AbstractTool> ToolManager::activeTool(bool selectedOnly)
{
    if (!selectedOnly && m_tempTool)
        return m_tempTool;
    return m_tools.empty() ? boost::shared_ptr<AbstractTool>() : m_tools.front();
}

void ToolManager::addTool(boost::shared_ptr<AbstractTool> tool)
{
    if (!tool)
        return;
    auto found = std::find(m_tools.begin(), m_tools.end(), tool);
    if (found != m_tools.end()) {
        if (found == m_tools.begin())
            tool->deactivate();
        m_tools.erase(found);
    }
    m_tools.push_back(tool);
    const std::vector<unsigned> keys = tool->holdKeys();
    if (!keys.empty())
        m_holdTools.emplace(unsigned(keys.size()), tool); // after equal counts
}

void ToolManager::selectTool(boost::shared_ptr<AbstractTool> tool)
{
    if (m_tools.empty() || !tool || !tool->isSelectable())
        return;
    // Selecting the selected tool again restarts it and reports a state change, not a switch.
    if (m_tools.front() == tool) {
        tool->deactivate();
        tool->activate();
        emit toolStateChanged(*tool);
        return;
    }
    auto found = std::find(std::next(m_tools.begin()), m_tools.end(), tool);
    if (found == m_tools.end())
        return;
    m_tools.front()->deactivate();
    m_tools.erase(found);
    m_tools.push_front(tool);
    tool->activate();
    // A temporary tool hides the switch; updateActiveTool() reports the selected tool once that
    // one ends.
    if (!m_tempTool)
        emit toolChanged(*tool);
}

void ToolManager::unselectTool(boost::shared_ptr<AbstractTool> tool)
{
    auto found = std::find(m_tools.begin(), m_tools.end(), tool);
    if (found == m_tools.end())
        return;
    const bool wasFirst = found == m_tools.begin();
    if (wasFirst)
        tool->deactivate();
    // A, B, C becomes B, C, A. A tool that is alone comes back to the front and is activated
    // again.
    m_tools.erase(found);
    m_tools.push_back(tool);
    if (wasFirst) {
        m_tools.front()->activate();
        emit toolChanged(*m_tools.front());
    }
}

void ToolManager::removeTool(boost::shared_ptr<AbstractTool> tool)
{
    if (!tool)
        return;
    if (!m_tools.empty() && m_tools.front() == tool) {
        // The parameter is a copy of the pointer, so the tool outlives its list entries until this
        // method ends.
        m_tools.pop_front();
        tool->deactivate();
        if (!m_tools.empty()) {
            m_tools.front()->activate();
            if (!m_tempTool)
                emit toolChanged(*m_tools.front());
        }
    }
    m_tools.remove(tool);
    for (auto it = m_holdTools.begin(); it != m_holdTools.end();) {
        if (it->second == tool)
            it = m_holdTools.erase(it);
        else
            ++it;
    }
    if (m_tempTool == tool) {
        m_tempTool.reset();
        if (!m_tools.empty())
            emit toolChanged(*m_tools.front());
    }
}

void ToolManager::resetSelectedTool()
{
    if (boost::shared_ptr<AbstractTool> tool = getTool("select"))
        selectTool(tool);
}

void ToolManager::updateActiveTool()
{
    const std::set<unsigned> held = KeyboardMonitor::instance()->pressedKeys();
    if (!held.empty()) {
        // A copy: a tool's activate() may change the registrations.
        const auto entries = m_holdTools;
        // Entries run from the most hold keys to the fewest: with Shift and Control held, a tool
        // that wants both is found before one that wants Shift alone.
        for (const auto& entry : entries) {
            const std::vector<unsigned> keys = entry.second->holdKeys();
            const bool allHeld = std::all_of(keys.begin(), keys.end(),
                                             [&held](unsigned key) { return held.count(key) != 0; });
            if (!allHeld)
                continue;
            boost::shared_ptr<AbstractTool> tool = entry.second;
            if (tool == m_tempTool)
                return;
            if (m_tempTool)
                m_tempTool->deactivate();
            m_tempTool = tool;
            emit toolChanged(*tool);
            tool->activate();
            return;
        }
    }
    if (m_tempTool) {
        // A busy tool stays in after its keys are released, until a later call finds it idle.
        if (m_tempTool->isBusy())
            return;
        // Cleared before deactivate(), so activeTool() already gives the selected tool during that
        // call; the local pointer keeps the ending one alive.
        boost::shared_ptr<AbstractTool> ending = m_tempTool;
        m_tempTool.reset();
        ending->deactivate();
    }
    if (!m_tools.empty())
        emit toolChanged(*m_tools.front());
}

void ToolManager::handleKeyChanged(bool pressed, uint key)
{
    boost::shared_ptr<AbstractTool> tool = m_tempTool ? m_tempTool : activeTool(true);
    if (!tool)
        return;
    // Only the press restarts the tool; the release of Escape goes on to handleKey().
    if (pressed && key == unsigned(Qt::Key_Escape)) {
        tool->deactivate();
        tool->activate();
        emit toolStateChanged(*tool);
        return;
    }
    if (tool->handleKey(pressed, key)) {
        emit toolStateChanged(*tool);
        return;
    }
    updateActiveTool();
}

} // namespace ZanSystem
