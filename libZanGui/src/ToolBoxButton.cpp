/*
 * Draws one tool as a button, and also supplies the icon and key helpers that the tool bars use. A
 * mouse press announces the click at once, which the tool box turns into a selection; the keyboard
 * shortcut goes to the application's tool manager instead.
 */
#include "ToolBoxButton.h"

#include "AbstractTool.h"
#include "GuardedCall.h"
#include "ToolManager.h"
#include "ZanGuiApplication.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>

namespace ZanSystem {

namespace {
const char* const kButtonNamePrefix = "tool_";

// The image beside `path` with `tag` ("_down.") between base name and suffix.
QString siblingImage(const QString& path, const char* tag)
{
    // "icons/pen.png" with "_down." gives "icons/pen_down.png". The tag carries the dot because
    // completeSuffix() leaves it out.
    const QFileInfo info(path);
    return info.dir().path() + QLatin1Char('/') + info.baseName() + QLatin1String(tag) + info.completeSuffix();
}
} // namespace

ToolBoxButton::ToolBoxButton(QWidget* parent, boost::shared_ptr<AbstractTool> tool)
    : QToolButton(parent), m_tool(tool)
{
    // The tool must not be null. A tool that is not selectable gets a button that cannot stay
    // down.
    setCheckable(tool->isSelectable());
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QSize size;
    setIcon(toolIcon(tool->iconPath(), &size));
    setIconSize(size);
    setToolTip(tool->toolTip());
    setObjectName(QLatin1String(kButtonNamePrefix) + QString::fromUtf8(tool->id().c_str()));
}

QIcon ToolBoxButton::toolIcon(const QString& path, QSize* size)
{
    const QPixmap image(path);
    // Written before the image is checked, so an unreadable image reports an empty size.
    if (size)
        *size = image.size();
    QIcon icon(image);
    if (path.isEmpty() || image.isNull())
        return icon;
    const QString down = siblingImage(path, "_down.");
    if (QFileInfo::exists(down))
        icon.addFile(down, image.size(), QIcon::Normal, QIcon::On);
    const QString hover = siblingImage(path, "_hover.");
    if (QFileInfo::exists(hover))
        icon.addFile(hover, image.size(), QIcon::Active, QIcon::Off);
    return icon;
}

ToolBoxButton::~ToolBoxButton()
{
    // The shortcut is a child of another widget, so it does not go with the button by itself.
    delete m_shortcut;
}

int ToolBoxButton::combinedKey(const std::vector<unsigned>& codes)
{
    // Modifiers and key codes use separate bits: 0x04000000 (Ctrl) | 0x53 (S) is 0x04000053,
    // Ctrl+S. Two key codes would blend into a third: 0x41 | 0x42 is 0x43. An empty list gives 0.
    unsigned combined = 0;
    for (unsigned code : codes)
        combined |= code;
    return int(combined);
}

QString ToolBoxButton::shortcutTextOf(const std::vector<unsigned>& codes)
{
    return QKeySequence(combinedKey(codes)).toString(QKeySequence::NativeText);
}

void ToolBoxButton::initializeToolBoxButtonShortCut(QWidget* widget)
{
    const QKeySequence key(m_shortcutText, QKeySequence::NativeText);
    // Re-keyed in place, since a second shortcut on the same window could make the key ambiguous.
    if (m_shortcut) {
        m_shortcut->setKey(key);
        return;
    }
    m_shortcut = new QShortcut(key, widget->parentWidget(), nullptr, nullptr, Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &ToolBoxButton::startTool);
}

void ToolBoxButton::startTool()
{
    guardedCall([this] { ZanApplication::instance()->toolManager().selectTool(m_tool); });
}

void ToolBoxButton::mousePressEvent(QMouseEvent* event)
{
    // Checked before the signal, so receivers already see the new state when the press selects the
    // tool.
    setChecked(true);
    emit clicked(true);
    QToolButton::mousePressEvent(event);
}

} // namespace ZanSystem
