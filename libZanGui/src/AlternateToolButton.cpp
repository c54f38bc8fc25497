/*
 * Runs one tool box button that stands for several tools. Each tool gets its own button in a popup
 * row, and a press there goes through the signal mapper to the owner, which takes over that tool,
 * icon and tooltip and then clicks itself. A left press starts a timer that opens the row;
 * releasing or leaving earlier stops it. Whenever m_tool changes, adjustPopupState must follow,
 * since it hides the row's button for the current tool.
 */
#include "AlternateToolButton.h"

#include "AbstractTool.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalMapper>

namespace ZanSystem {

namespace {

const char* const kMarkerImage = ":/images/tool_extension.png";

// The row of alternate tools; closing it releases the owner's down state.
class ExtraToolPopup : public QFrame
{
public:
    explicit ExtraToolPopup(AlternateToolButton* button)
        : QFrame(button, Qt::Popup | Qt::FramelessWindowHint), m_button(button)
    {
        setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The fixed-size constraint makes the popup follow its visible buttons as one is hidden
        // and another shown.
        row->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        // The popup takes the mouse release that follows a hold, so without this the owner would
        // stay drawn as pressed.
        m_button->setDown(false);
        QFrame::hideEvent(event);
    }

private:
    AlternateToolButton* m_button;
};

} // namespace

// The tools list must not be empty: its front becomes the current tool and, in a checkable group,
// the checked one in the row.
AlternateToolButton::AlternateToolButton(QWidget* parent, const std::vector<boost::shared_ptr<AbstractTool>>& tools,
                                         QListEx<ToolBoxButton*>* buttons, bool checkable)
    : ToolBoxButton(parent, tools.front()), m_marker(QString::fromLatin1(kMarkerImage)), m_checkable(checkable)
{
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &AlternateToolButton::pressedAndHold);
    m_mapper = new QSignalMapper(this);
    connect(m_mapper, &QSignalMapper::mappedWidget, this, &AlternateToolButton::buttonPressed);
    m_popup = new ExtraToolPopup(this);
    bool first = true;
    for (const auto& tool : tools) {
        addPopupButton(tool, buttons, first, true);
        first = false;
    }
    adjustPopupState();
    m_popup->adjustSize();
}

void AlternateToolButton::addPopupButton(boost::shared_ptr<AbstractTool> tool, QListEx<ToolBoxButton*>* buttons,
                                         bool first, bool fromGroup)
{
    auto* button = new ToolBoxButton(m_popup, tool);
    // A tool added later takes the owner's checkable state. A group tool loses it under an
    // uncheckable owner and otherwise keeps what ToolBoxButton set, with the first one starting
    // checked.
    if (!fromGroup)
        button->setCheckable(m_checkable);
    else if (!m_checkable)
        button->setCheckable(false);
    else if (first)
        button->setChecked(true);
    if (buttons) {
        buttons->append(button);
        const std::vector<unsigned> codes = tool->keyCodes();
        if (!codes.empty())
            button->setShortcutText(shortcutTextOf(codes));
    }
    button->setAutoExclusive(true);
    connect(button, &QAbstractButton::pressed, m_mapper, static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
    m_mapper->setMapping(button, button);
    m_popup->layout()->addWidget(button);
}

void AlternateToolButton::addButton(boost::shared_ptr<AbstractTool> tool, QListEx<ToolBoxButton*>* buttons)
{
    addPopupButton(tool, buttons, false, false);
    adjustPopupState();
    m_popup->adjustSize();
}

QList<ToolBoxButton*> AlternateToolButton::popupButtons() const
{
    return m_popup->findChildren<ToolBoxButton*>();
}

// Takes over the look of the tool's popup button without a click; a tool that isn't in the row
// changes nothing.
void AlternateToolButton::setActiveTool(boost::shared_ptr<AbstractTool> tool)
{
    for (ToolBoxButton* button : popupButtons()) {
        if (button->tool() != tool)
            continue;
        // Caps the button at its present size so that a different icon can't make it grow.
        setMaximumSize(size());
        setIcon(button->icon());
        setToolTip(button->toolTip());
        m_tool = tool;
        adjustPopupState();
        return;
    }
}

void AlternateToolButton::adjustPopupState()
{
    for (ToolBoxButton* button : popupButtons())
        button->setVisible(button->tool() != m_tool);
}

void AlternateToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ToolBoxButton::mousePressEvent(event);
    m_holdTimer.start(kHoldTime);
}

void AlternateToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_holdTimer.stop();
        QToolButton::mouseReleaseEvent(event);
    } else if (event->button() == Qt::RightButton) {
        m_popup->move(event->screenPos().toPoint());
        m_popup->show();
    }
}

void AlternateToolButton::leaveEvent(QEvent* event)
{
    m_holdTimer.stop();
    ToolBoxButton::leaveEvent(event);
}

void AlternateToolButton::pressedAndHold()
{
    // An x of 10 opens the row at the button's right edge; 9 or less puts the row's right edge at
    // the button's left.
    if (pos().x() > kLeftEdge) {
        m_popup->move(mapToGlobal(QPoint(width(), 0)));
    } else {
        const QPoint corner = mapToGlobal(QPoint(0, 0));
        m_popup->move(corner.x() - m_popup->width(), corner.y());
    }
    m_popup->show();
}

void AlternateToolButton::buttonPressed(QWidget* widget)
{
    m_popup->hide();
    if (auto* picked = qobject_cast<ToolBoxButton*>(widget)) {
        if (m_checkable)
            picked->setChecked(true);
        setMaximumSize(size());
        setIcon(picked->icon());
        setChecked(true);
        m_tool = picked->tool();
        setToolTip(picked->toolTip());
        click();
    }
    adjustPopupState();
}

void AlternateToolButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!event->isAccepted())
        return;
    // The side is settled at the first paint, when the button has its place, and the picture is
    // mirrored just that once; a later move doesn't change it.
    if (m_markerSide == 0) {
        m_markerSide = pos().x() <= kLeftEdge ? -1 : 1;
        if (m_markerSide < 0)
            m_marker = QPixmap::fromImage(m_marker.toImage().mirrored(true, false));
    }
    if (m_marker.isNull())
        return;
    QPainter painter(this);
    const int x = m_markerSide < 0 ? 0 : width() - m_marker.width();
    painter.drawPixmap(x, height() - m_marker.height(), m_marker);
}

} // namespace ZanSystem
