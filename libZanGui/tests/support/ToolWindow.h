/*
 * These classes stand in for the windows and the info box around a view, so that tools can run
 * without the full program. ToolWindow makes itself reachable through the application object and
 * hands out its managers and, if a test sets one, its own info box. A RecordingInfoBox put there
 * turns each call it overrides into a line of text, in call order, for a test to compare.
 */
#pragma once

#include "DocumentView.h"
#include "KeypadManager.h"
#include "MainWindow.h"
#include "MdiChild.h"
#include "ToolManager.h"

#include "InfoBox.h"
#include "ZanCoreApplication.h"

#include <QStringList>

namespace ZanTest {

// A document window that shows the view the test gives it.
class ViewChild : public ZanSystem::MdiChild
{
    Q_OBJECT
public:
    explicit ViewChild(ZanSystem::DocumentView* view = nullptr, QWidget* parent = nullptr)
        : MdiChild(parent), m_view(view) {}

    ZanSystem::DocumentPtr document() override { return m_doc; }
    void setDocument(ZanSystem::DocumentPtr doc) override { m_doc = doc; }
    ZanSystem::DocumentView* documentView() override { return m_view; }
    bool stateBit20() override { return false; }
    bool stateBit17() override { return false; }
    bool stateBit18() override { return false; }
    void reservedOperation() override {}
    QString docTitle() override { return QString(); }

    ZanSystem::DocumentView* m_view;

private:
    ZanSystem::DocumentPtr m_doc;
};

// An info box that writes what it is told to a list.
class RecordingInfoBox : public ZanSystem::InfoBox
{
public:
    void setMousePos(const ZanSystem::GeoPoint2D& pos) override
    {
        // Numbers take QString's default form of six significant digits: 1.5 and 2 give "pos 1.5
        // 2", while 1234567 appears as 1.23457e+06.
        calls << QStringLiteral("pos %1 %2").arg(pos.x()).arg(pos.y());
    }
    void showItem(ItemFlag item, double value, bool) override
    {
        // The flag is written in hexadecimal without a prefix, so flag 16 with 2.5 gives "item 10
        // 2.5". The bool is not recorded.
        calls << QStringLiteral("item %1 %2").arg(item, 0, 16).arg(value);
    }
    void showItem(ItemFlag item, int value) override
    {
        // A whole double looks the same as an int here: 2.0 and 2 both end as "item 10 2", so the
        // list does not tell the overloads apart.
        calls << QStringLiteral("item %1 %2").arg(item, 0, 16).arg(value);
    }
    void showItem(ItemFlag item, const QString& text) override
    {
        calls << QStringLiteral("item %1 ").arg(item, 0, 16) + text;
    }
    void clearItems(QFlags<ItemFlag> items) override
    {
        // Combined flags appear as one number: 0x10 and 0x2 together give "clear 12".
        calls << QStringLiteral("clear %1").arg(int(items), 0, 16);
    }

    QStringList calls;
};

// A program's main window with a tool manager and a keypad manager; it
// registers itself as the application's main window while it lives.
class ToolWindow : public ZanSystem::MainWindow
{
    Q_OBJECT
public:
    ToolWindow() : m_tools(new ZanSystem::ToolManager(this)), m_keys(new ZanSystem::KeypadManager(this))
    {
        // Both managers exist by now, so code that finds the window through the application gets
        // valid pointers from it.
        ZanSystem::ZanCoreApplication::instance()->setMainWindow(this);
    }
    ~ToolWindow() override
    {
        // If another window has registered since, it stays the main window; only this window's own
        // entry is cleared.
        if (ZanSystem::ZanCoreApplication::instance()->mainWindow() == this)
            ZanSystem::ZanCoreApplication::instance()->setMainWindow(nullptr);
    }

    ZanSystem::Console* console() const override { return nullptr; }
    ZanSystem::ToolManager* toolManager() const override { return m_tools; }
    ZanSystem::KeypadManager* keypadManager() const override { return m_keys; }
    ZanSystem::MdiChild* createMdiChild(ZanSystem::DocumentPtr) override { return nullptr; }
    ZanSystem::InfoBox* infobox() const override { return box ? box : MainWindow::infobox(); }

    // Set by the test and not deleted here, so it must outlive its use through infobox(); while
    // null, the base class's box is returned.
    ZanSystem::InfoBox* box = nullptr;
    ZanSystem::ToolManager* m_tools;
    ZanSystem::KeypadManager* m_keys;
};

} // namespace ZanTest
