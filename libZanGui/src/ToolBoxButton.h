#pragma once

#include <QPointer>
#include <QShortcut>
#include <QToolButton>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace ZanSystem {

class AbstractTool;

// A tool box button: the tool's icon (with "_down." and "_hover." images
// beside it), its text as tool tip, and an optional shortcut.
class ToolBoxButton : public QToolButton
{
    Q_OBJECT
public:
    ToolBoxButton(QWidget* parent, boost::shared_ptr<AbstractTool> tool);
    ~ToolBoxButton() override;

    virtual boost::shared_ptr<AbstractTool> tool() const { return m_tool; }

    // Makes (or re-keys) the shortcut, in the window of `widget`'s parent.
    void initializeToolBoxButtonShortCut(QWidget* widget);
    QString shortcutText() const { return m_shortcutText; }
    void setShortcutText(const QString& text) { m_shortcutText = text; }
    QShortcut* shortcut() const { return m_shortcut; }

    // A tool's icon from `path`, with the "_down." (checked) and "_hover."
    // images beside it; null without a readable image.
    static QIcon toolIcon(const QString& path, QSize* size = nullptr);
    // The one key (modifiers and code) the OR of `codes` makes.
    static int combinedKey(const std::vector<unsigned>& codes);
    // The native text of the one key sequence the OR of `codes` makes.
    static QString shortcutTextOf(const std::vector<unsigned>& codes);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void startTool();

protected:
    QString m_shortcutText;
    // Guarded: its parent window may go first.
    QPointer<QShortcut> m_shortcut;
    boost::shared_ptr<AbstractTool> m_tool;
};

} // namespace ZanSystem
