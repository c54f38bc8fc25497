/*
 * Shows a small floating window with one page of tool buttons at a time and leaves pages, buttons
 * and tool registration to PrivateImpl. setViewMode() passes the scene's filter on to choose the
 * page, while a click returns through the signal mapper to buttonClicked(), which selects the
 * tool. An optional toggle action is kept in step with the window's visibility.
 */
#include "ToolBox.h"

#include "AbstractTool.h"
#include "DocumentScene.h"
#include "GuardedCall.h"
#include "SettingsKeys.h"
#include "ToolBoxButton.h"
#include "ToolBoxPrivateImpl.h"

#include "RuntimeConfig.h"
#include "ZanCoreApplication.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QSettings>

namespace ZanSystem {

ToolBox::ToolBox(QWidget* parent)
    : QWidget(parent)
{
    RuntimeConfig config = ZanCoreApplication::instance()->runtimeConfig();
    build(config);
}

ToolBox::ToolBox(const QByteArray& config, QWidget* parent)
    : QWidget(parent)
{
    RuntimeConfig layout(config);
    build(layout);
}

void ToolBox::build(RuntimeConfig& config)
{
    setWindowTitle(tr("Tool Box"));
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    // load() adds its pages to this layout, so it must exist first.
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes the window follow the size of the page shown when selectSet() swaps pages.
    row->setSizeConstraint(QLayout::SetFixedSize);
    m_impl = new PrivateImpl(this);
    m_impl->load(config);
    // Opens the first page and clicks its first button; a layout without pages leaves no set
    // current.
    m_impl->selectSet(0, true);
}

ToolBox::~ToolBox()
{
    QSettings().setValue(_PANELS_TOOLBARS_POS, pos());
}

ToolManager* ToolBox::toolManager() const
{
    return m_impl;
}

void ToolBox::setViewMode(const DocumentScene& scene)
{
    guardedCall([&] {
        bool graded = false;
        scene.getGradingStatus(&graded, nullptr, nullptr, nullptr);
        // A scene without a filter leaves the current page as it is.
        if (const ViewFilter* filter = scene.filter())
            m_impl->selectSet(*filter, graded);
    });
}

ToolBoxButton* ToolBox::getButton(const std::string& id) const
{
    ToolBoxButton* button = nullptr;
    guardedCall([&] {
        if (boost::shared_ptr<AbstractTool> tool = m_impl->getTool(id))
            button = m_impl->getButton(tool, -1);
    });
    return button;
}

ToolBoxButton* ToolBox::getToolBoxButton(const QString& id) const
{
    const std::string wanted = id.toUtf8().toStdString();
    for (ToolBoxButton* button : m_impl->m_buttons)
        if (button->tool()->id() == wanted)
            return button;
    return nullptr;
}

void ToolBox::setToggleViewAction(QAction* action)
{
    // Detaches the previous action, so that it no longer shows or hides the window. Passing null
    // just detaches.
    if (m_toggleViewAction)
        m_toggleViewAction->disconnect(this);
    m_toggleViewAction = action;
    if (action)
        connect(action, &QAction::triggered, this, &QWidget::setVisible);
}

void ToolBox::buttonClicked(QWidget* button)
{
    guardedCall([&] {
        // The button's own state is already set by the click, so the override that would check it
        // again is bypassed.
        if (auto* toolButton = qobject_cast<ToolBoxButton*>(button))
            m_impl->ToolManager::selectTool(toolButton->tool());
    });
}

void ToolBox::closeEvent(QCloseEvent* event)
{
    // Otherwise the action would stay checked after the window closes, and its next trigger would
    // hide instead of show. setChecked() does not emit triggered().
    if (m_toggleViewAction)
        m_toggleViewAction->setChecked(false);
    QWidget::closeEvent(event);
}

void ToolBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    setWindowTitle(tr("Tool Box"));
    // build() sets title and flags before it makes m_impl, so a change event may find it null.
    if (event->type() == QEvent::LanguageChange && m_impl)
        m_impl->retranslateUi();
}

} // namespace ZanSystem
