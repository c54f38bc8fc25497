/*
 * Builds the tool box's pages from the layout and keeps two indexes over their buttons: a map per
 * set from tool to button, and the flat list m_buttons. load() sends each tool through addTool(),
 * which gives it a button or joins it to its group's shared one, and place() finds the grid cell.
 * Clicks pass through the signal mapper to ToolBox::buttonClicked(). The selectSet() methods swap
 * pages and keep the active tool where the new page has it. m_currentSet is negative while no page
 * is current.
 */
#include "ToolBoxPrivateImpl.h"

#include "AbstractTool.h"
#include "AlternateToolButton.h"
#include "DocumentScene.h"
#include "GuardedCall.h"
#include "LayoutModules.h"
#include "ToolBoxButton.h"

#include "ViewFilter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSignalMapper>

#include <set>

namespace ZanSystem {

namespace {
const quint32 kAllModes = 0xFFFFFFFF;
const int kDefaultColumns = 2;

bool takesPart(quint32 mode, quint32 mask)
{
    // All bits of the mask are needed: mode 5 takes part in mask 4, since 5 & 4 is 4, but not in
    // mask 6, since 5 & 6 is 4. Mask 0 fits any mode.
    return (mode & mask) == mask;
}
} // namespace

ToolBox::PrivateImpl::PrivateImpl(ToolBox* toolBox)
    : ToolManager(toolBox), m_signalMapper(new QSignalMapper(toolBox)), m_toolBox(toolBox)
{
    connect(m_signalMapper, &QSignalMapper::mappedWidget, toolBox, &ToolBox::buttonClicked);
}

ToolBox::PrivateImpl::ToolSet* ToolBox::PrivateImpl::setAt(int index)
{
    // An index out of range, such as the -1 callers pass, means the current set; the result is
    // null when there is none.
    if (index >= 0 && index < m_sets.size())
        return &m_sets[index];
    return m_currentSet >= 0 ? &m_sets[m_currentSet] : nullptr;
}

const ToolBox::PrivateImpl::ToolSet* ToolBox::PrivateImpl::setAt(int index) const
{
    return const_cast<PrivateImpl*>(this)->setAt(index);
}

void ToolBox::PrivateImpl::load(RuntimeConfig& config)
{
    const bool complete = guardedCall([&] {
        for (QDomElement box = config.documentElement().firstChildElement(QStringLiteral("toolbox")); !box.isNull();
             box = box.nextSiblingElement(QStringLiteral("toolbox"))) {
            ToolSet set;
            set.page = new QWidget(m_toolBox);
            // Pages stay hidden until selectSet() shows one.
            set.page->hide();
            set.layout = new QGridLayout(set.page);
            set.layout->setSpacing(0);
            set.layout->setContentsMargins(0, 0, 0, 0);
            m_toolBox->layout()->addWidget(set.page);
            set.columns = box.attribute(QStringLiteral("columns"), QString::number(kDefaultColumns)).toInt();
            set.buttonStyle = box.attribute(QStringLiteral("button-style"));
            // A missing spacing or margin attribute is an empty string, which toInt() reads as 0.
            set.layout->setSpacing(box.attribute(QStringLiteral("spacing")).toInt());
            const int margin = box.attribute(QStringLiteral("margin")).toInt();
            set.layout->setContentsMargins(margin, margin, margin, margin);
            set.mode = LayoutModules::mode(box, kAllModes);
            // Appended before its tools are read, because addTool() and addSeparator() find the
            // set by index.
            m_sets.append(set);
            const int index = m_sets.size() - 1;
            for (QDomElement item = box.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
                if (item.tagName() == QLatin1String("tool")) {
                    bool created = false;
                    boost::shared_ptr<AbstractTool> tool = LayoutModules::resolveTool(config, item, *this, &created);
                    if (tool)
                        addTool(tool, item.attribute(QStringLiteral("group")), index,
                                LayoutModules::mode(item, kAllModes));
                } else if (item.tagName() == QLatin1String("separator")) {
                    addSeparator(item.attribute(QStringLiteral("type")) == QLatin1String("hline"), index);
                }
            }
        }
    });
    if (!complete)
        return;
    // A tool placed in several sets has a button in each. The flat list keeps the first per id, so
    // a, b, a becomes a, b; the dropped button stays on its page and in its set's map.
    std::set<std::string> seen;
    QListEx<ToolBoxButton*> kept;
    for (ToolBoxButton* button : m_buttons)
        if (seen.insert(button->tool()->id()).second)
            kept.append(button);
    m_buttons = kept;
}

void ToolBox::PrivateImpl::addTool(boost::shared_ptr<AbstractTool> tool)
{
    // A tool added in code goes to the current set, without a group and for all modes.
    addTool(tool, QString(), -1, kAllModes);
}

void ToolBox::PrivateImpl::connectButton(ToolBoxButton* button)
{
    // Exclusive among buttons with the same parent, which is the page once the layout has taken
    // them in, so one button per page stays checked.
    button->setAutoExclusive(true);
    connect(button, &QAbstractButton::clicked, m_signalMapper, static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
    // Mapped to itself, so the slot receives the clicked button as its argument.
    m_signalMapper->setMapping(button, button);
}

void ToolBox::PrivateImpl::place(ToolSet& set, QWidget* button)
{
    // With two columns and nextColumn at 0, an empty grid reports one row, so the first two
    // buttons take row 0, columns 0 and 1. The third finds column 2 >= 2 and starts row 1.
    const int rows = set.layout->rowCount();
    int column = set.nextColumn;
    int row = rows - 1;
    set.nextColumn = column + 1;
    // The count check keeps the first button in row 0 even when the columns attribute reads as 0;
    // after that each button gets a row of its own.
    if (set.layout->count() > 0 && column >= set.columns) {
        row = rows;
        column = 0;
        set.nextColumn = 1;
    }
    set.layout->addWidget(button, row, column);
}

void ToolBox::PrivateImpl::addTool(boost::shared_ptr<AbstractTool> tool, const QString& group, int setIndex,
                                   unsigned int mode)
{
    if (!tool)
        return;
    guardedCall([&] {
        ToolSet* set = setAt(setIndex);
        // Leaves just the guarded block: a tool without a set or an icon path, or already in the
        // set, gets no new button but is still registered below.
        if (!set || tool->iconPath().isEmpty() || set->tools.count(tool))
            return;
        ToolBoxButton* button = nullptr;
        if (!group.isEmpty()) {
            // The first tool of a group gets a plain button, the second turns that into an
            // alternate button holding both, and later ones join it.
            for (auto& entry : set->tools) {
                if (entry.second.group != group)
                    continue;
                if (auto* alternate = qobject_cast<AlternateToolButton*>(entry.second.button)) {
                    alternate->addButton(tool, &m_buttons);
                    // The insertion changes the map being walked, so the loop is left at once.
                    set->tools[tool] = ToolInfo{alternate, mode, group};
                    return;
                }
                ToolBoxButton* plain = entry.second.button;
                // Cell and shortcut text are taken while the plain button still exists, so the
                // alternate button can take over both.
                const int cell = set->layout->indexOf(plain);
                const QString shortcut = plain->shortcutText();
                // Taken out of the flat list before the deletion below, which would otherwise
                // leave a dangling pointer there.
                m_buttons.removeAll(plain);
                auto* alternate = new AlternateToolButton(m_toolBox, {entry.first, tool}, &m_buttons, false);
                alternate->setShortcutText(shortcut);
                alternate->setStyleSheet(set->buttonStyle);
                m_buttons.append(alternate);
                connectButton(alternate);
                if (cell >= 0) {
                    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
                    set->layout->getItemPosition(cell, &row, &column, &rowSpan, &columnSpan);
                    set->layout->removeWidget(plain);
                    set->layout->addWidget(alternate, row, column, rowSpan, columnSpan);
                } else {
                    place(*set, alternate);
                }
                delete plain;
                // The group's first tool must point to the shared button now that its own is
                // deleted.
                entry.second.button = alternate;
                button = alternate;
                break;
            }
        }
        if (!button) {
            button = new ToolBoxButton(m_toolBox, tool);
            button->setStyleSheet(set->buttonStyle);
            m_buttons.append(button);
            const std::vector<unsigned> codes = tool->keyCodes();
            // Just the text is stored; the QShortcut comes into being in
            // initializeToolBoxButtonShortCut().
            if (!codes.empty())
                button->setShortcutText(ToolBoxButton::shortcutTextOf(codes));
            connectButton(button);
            place(*set, button);
        }
        set->tools[tool] = ToolInfo{button, mode, group};
    });
    // Outside the guarded block, so that its early returns do not skip the registration.
    ToolManager::addTool(tool);
}

void ToolBox::PrivateImpl::addSeparator(bool horizontal, int setIndex)
{
    ToolSet* set = setAt(setIndex);
    if (!set || !horizontal)
        return;
    auto* line = new QFrame(m_toolBox);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    // Goes into a new row below the existing ones. The span needs at least one column, even when
    // the columns attribute gives 0.
    set->layout->addWidget(line, set->layout->rowCount(), 0, 1, qMax(set->columns, 1));
    // Marks the row as full, so place() puts the next button below the line.
    set->nextColumn = set->columns;
}

ToolBoxButton* ToolBox::PrivateImpl::getButton(boost::shared_ptr<AbstractTool> tool, int setIndex) const
{
    const ToolSet* set = setAt(setIndex);
    if (!set)
        return nullptr;
    auto found = set->tools.find(tool);
    // Tools of one group give the same button.
    return found == set->tools.end() ? nullptr : found->second.button;
}

// click() takes the same way as a user's click, through the mapper to ToolBox::buttonClicked(), so
// the tool is selected as well as its button checked.
void ToolBox::PrivateImpl::clickFirstButton(ToolSet& set)
{
    if (set.tools.empty())
        return;
    // The default tool is a button, never a leading separator.
    if (QAbstractButton* first = set.page->findChild<QAbstractButton*>())
        first->click();
}

void ToolBox::PrivateImpl::selectSet(int index, bool firstTool)
{
    guardedCall([&] {
        // Staying on the same page leaves the active tool alone, even when firstTool is set.
        if (index == m_currentSet)
            return;
        if (m_currentSet >= 0)
            m_sets[m_currentSet].page->hide();
        // An index outside the list leaves no page shown.
        m_currentSet = index >= 0 && index < m_sets.size() ? index : -1;
        if (m_currentSet < 0)
            return;
        ToolSet& set = m_sets[m_currentSet];
        set.page->show();
        if (!firstTool) {
            // The active tool is kept if the new page has a button for it. That button is checked
            // without a click, since the tool needs no new selection. Otherwise the page's first
            // button is clicked.
            boost::shared_ptr<AbstractTool> active = activeTool(true);
            if (ToolBoxButton* button = active ? getButton(active, m_currentSet) : nullptr) {
                // A shared button may be showing another tool of its group, so it is told which
                // one is active.
                if (auto* alternate = qobject_cast<AlternateToolButton*>(button))
                    alternate->setActiveTool(active);
                button->setChecked(true);
                return;
            }
        }
        clickFirstButton(set);
    });
}

void ToolBox::PrivateImpl::selectSet(const ViewFilter& filter, bool graded)
{
    guardedCall([&] {
        const quint32 mask = filter.modeMask(graded);
        int chosen = -1;
        // The first set in layout order that covers the mask wins: for modes 1 and 3 with mask 2,
        // 1 & 2 is 0 and 3 & 2 is 2, so index 1 is chosen. No match passes -1 and hides the page.
        for (int i = 0; i < m_sets.size() && chosen < 0; ++i)
            if (takesPart(m_sets[i].mode, mask))
                chosen = i;
        selectSet(chosen, false);
        if (m_currentSet < 0)
            return;
        ToolSet& set = m_sets[m_currentSet];
        bool checkedDisabled = false;
        for (auto& entry : set.tools) {
            const bool enabled = takesPart(entry.second.mode, mask);
            entry.second.button->setEnabled(enabled);
            // A tool that does not take part in this mode must not stay chosen, so the page's
            // first button is clicked after the loop.
            if (!enabled && entry.second.button->isChecked())
                checkedDisabled = true;
        }
        if (checkedDisabled)
            clickFirstButton(set);
    });
}

void ToolBox::PrivateImpl::selectTool(boost::shared_ptr<AbstractTool> tool)
{
    guardedCall([&] {
        ToolManager::selectTool(tool);
        // Brings the current page in line with a selection made in code. setChecked() does not
        // emit clicked(), so the tool is not selected a second time.
        if (ToolBoxButton* button = getButton(tool, -1)) {
            if (auto* alternate = qobject_cast<AlternateToolButton*>(button))
                alternate->setActiveTool(tool);
            button->setChecked(true);
        }
    });
}

// Must run before the button is deleted. It removes the button and the tool buttons inside it from
// the flat list, drops the map entries that share it, and ends its signal mapping, so that no
// index keeps a dangling pointer.
void ToolBox::PrivateImpl::forgetButton(ToolBoxButton* button)
{
    QList<ToolBoxButton*> going = button->findChildren<ToolBoxButton*>();
    going.append(button);
    for (ToolBoxButton* b : going)
        m_buttons.removeAll(b);
    for (ToolSet& set : m_sets)
        for (auto it = set.tools.begin(); it != set.tools.end();) {
            if (it->second.button == button)
                it = set.tools.erase(it);
            else
                ++it;
        }
    m_signalMapper->removeMappings(button);
    disconnect(button, nullptr, m_signalMapper, nullptr);
}

void ToolBox::PrivateImpl::removeTool(boost::shared_ptr<AbstractTool> tool)
{
    guardedCall([&] {
        if (ToolBoxButton* button = getButton(tool, -1)) {
            // A group's tools lose their shared button together.
            forgetButton(button);
            delete button;
        }
        ToolManager::removeTool(tool);
    });
}

void ToolBox::PrivateImpl::retranslateUi()
{
    if (m_currentSet < 0)
        return;
    // A group's button takes its tip from the tool it currently stands for, not from the others
    // that share it.
    for (auto& entry : m_sets[m_currentSet].tools)
        if (entry.second.button->tool() == entry.first)
            entry.second.button->setToolTip(entry.first->toolTip());
}

} // namespace ZanSystem
