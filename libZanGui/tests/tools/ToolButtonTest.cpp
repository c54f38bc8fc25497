/*
 * Tests the tool buttons as real widgets: a plain one that shows and chooses a single tool, and
 * one that stands for a group and offers the group's other tools in a popup. Icons are checked by
 * writing one-colour images and reading a pixel back, and the popup's content by listing its
 * buttons that are not hidden. Holding and popup placement get a fixture of their own with a frame
 * on screen, because they depend on global positions, elapsed time and a running event loop.
 */
#include "support/RecordingTools.h"
#include "support/ToolWindow.h"
#include "TestSupport.h"

#include "AlternateToolButton.h"
#include "ToolBoxButton.h"

#include <QFrame>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZanSystem;
using ZanTest::RecordingTool;

namespace {

typedef boost::shared_ptr<RecordingTool> ToolPtr;

// ASSERT_TRUE needs a function that returns void. A failed save ends this helper only, and the
// calling test goes on.
void writeImage(const QString& path, const QColor& colour)
{
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG")) << qPrintable(path);
}

QColor shown(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    // Building the colour from a plain pixel value drops its alpha, so it compares equal to the
    // opaque Qt colours.
    return QColor(icon.pixmap(QSize(6, 6), mode, state).toImage().pixel(2, 2));
}

class ToolButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    ToolPtr tool(const std::string& id)
    {
        return boost::make_shared<RecordingTool>(&log, id);
    }
    QStringList offered(AlternateToolButton& button) const
    {
        QStringList ids;
        // isHidden() looks at the button's own flag and so works while the popup is closed, when
        // isVisible() would be false for each button.
        for (ToolBoxButton* b : button.popup()->findChildren<ToolBoxButton*>())
            if (!b->isHidden())
                ids << QString::fromStdString(b->tool()->id());
        return ids;
    }

    QStringList log;
};

TEST_F(ToolButtonTest, IconTakesTheDownAndHoverImagesBesideIt)
{
    QTemporaryDir dir;
    // The suffix goes in before the first dot: "a.b.png" is paired with "a_down.b.png", not with
    // "a.b_down.png".
    const struct {
        const char* icon;
        const char* down;
        const char* hover;
    } rows[] = {{"move.png", "move_down.png", "move_hover.png"}, {"a.b.png", "a_down.b.png", nullptr},
                {"z.png", nullptr, nullptr}};
    for (const auto& row : rows) {
        writeImage(dir.filePath(row.icon), Qt::red);
        if (row.down)
            writeImage(dir.filePath(row.down), Qt::green);
        if (row.hover)
            writeImage(dir.filePath(row.hover), Qt::blue);
        ToolPtr t = tool("move");
        t->icon = dir.filePath(row.icon);
        ToolBoxButton button(nullptr, t);
        EXPECT_EQ(button.iconSize(), QSize(6, 6));
        const QIcon icon = button.icon();
        EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::Off), QColor(Qt::red)) << row.icon;
        // An image that is not there falls back to the normal one, so red is expected for it.
        EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::On), row.down ? QColor(Qt::green) : QColor(Qt::red)) << row.icon;
        EXPECT_EQ(shown(icon, QIcon::Active, QIcon::Off), row.hover ? QColor(Qt::blue) : QColor(Qt::red))
            << row.icon;
    }
    ToolPtr bare = tool("bare");
    ToolBoxButton button(nullptr, bare);
    EXPECT_TRUE(button.iconSize().isEmpty());
}

TEST_F(ToolButtonTest, NameTipCheckabilityAndPress)
{
    ToolPtr t = tool("zoom");
    t->tip = QStringLiteral("Zoom in");
    t->selectable = false;
    ToolBoxButton button(nullptr, t);
    EXPECT_EQ(button.objectName(), QStringLiteral("tool_zoom"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Zoom in"));
    EXPECT_FALSE(button.isCheckable());
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.show();
    // No release follows, so the click counted below comes from the press alone.
    QTest::mousePress(&button, Qt::RightButton);
    ASSERT_EQ(clicks.count(), 1) << "any button chooses the tool at the press";
    // The signal carries true even though this button is not checkable.
    EXPECT_TRUE(clicks.at(0).at(0).toBool());
}

TEST_F(ToolButtonTest, ShortcutSelectsTheToolOnce)
{
    ZanTest::ToolWindow window;
    ToolPtr a = tool("a"), b = tool("b");
    window.m_tools->addTool(a);
    window.m_tools->addTool(b);
    // Declared after the window, so it is destroyed first and leaves the window's list of
    // children. The other way round, the window would delete an object that lives on the stack.
    QWidget panel(&window);
    auto* button = new ToolBoxButton(&panel, b);
    button->setShortcutText(ToolBoxButton::shortcutTextOf({Qt::CTRL, Qt::Key_B}));
    EXPECT_EQ(button->shortcutText(), QKeySequence(Qt::CTRL | Qt::Key_B).toString(QKeySequence::NativeText));
    button->initializeToolBoxButtonShortCut(button);
    QShortcut* shortcut = button->shortcut();
    ASSERT_TRUE(shortcut);
    button->setShortcutText(QStringLiteral("F5"));
    button->initializeToolBoxButtonShortCut(button);
    // Setting up again changes the key of the existing shortcut and does not make a second one.
    EXPECT_EQ(button->shortcut(), shortcut);
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::Key_F5));
    log.clear();
    emit shortcut->activated();
    EXPECT_EQ(window.m_tools->activeTool(true), b);
    // Had the second setup connected the shortcut again, b would be activated twice.
    EXPECT_EQ(log.filter("b activate").size(), 1);
}

TEST_F(ToolButtonTest, AlternatesCheckability)
{
    ToolPtr a = tool("a"), b = tool("b"), d = tool("d");
    d->selectable = false;
    QListEx<ToolBoxButton*> buttons;
    // With false as the last argument no button is checkable, not even those of selectable tools.
    AlternateToolButton plain(nullptr, {a, b, d}, &buttons, false);
    ASSERT_EQ(buttons.size(), 3);
    for (ToolBoxButton* button : buttons)
        EXPECT_FALSE(button->isCheckable());
    // Only the pointers are dropped, and the first group keeps its buttons. The list is emptied so
    // that the indexes below count the second group alone.
    buttons.clear();
    AlternateToolButton checking(nullptr, {a, b, d}, &buttons, true);
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[1]->isCheckable());
    // A button built with the group follows its tool, and d is not selectable. One added later, as
    // for e below, is checkable all the same.
    EXPECT_FALSE(buttons[2]->isCheckable());
    ToolPtr e = tool("e");
    e->selectable = false;
    checking.addButton(e, &buttons);
    EXPECT_TRUE(buttons[3]->isCheckable()) << "added buttons follow the group";
    // The list is optional, and without it the new button is reachable only through the popup.
    plain.addButton(tool("f"), nullptr);
    EXPECT_EQ(plain.popup()->findChildren<ToolBoxButton*>().size(), 4);
    EXPECT_EQ(offered(plain), QStringList({"b", "d", "f"}));
}

TEST_F(ToolButtonTest, PickingAndSettingTheActiveTool)
{
    ToolPtr a = tool("a"), b = tool("b"), d = tool("d");
    AlternateToolButton button(nullptr, {a, b, d}, nullptr, true);
    EXPECT_EQ(offered(button), QStringList({"b", "d"}));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // Buttons are named "tool_" followed by the tool's id.
    ToolBoxButton* bButton = button.popup()->findChild<ToolBoxButton*>("tool_b");
    emit bButton->pressed();
    EXPECT_EQ(button.tool(), b);
    EXPECT_EQ(clicks.count(), 1);
    // The tool in charge is left out of the offer, so picking b hides it and brings a back.
    EXPECT_EQ(offered(button), QStringList({"a", "d"}));
    button.setActiveTool(d);
    EXPECT_EQ(offered(button), QStringList({"a", "b"}));
    EXPECT_EQ(clicks.count(), 1) << "setting the tool clicks nothing";
    // A tool from outside the group is ignored, and d stays.
    button.setActiveTool(tool("x"));
    EXPECT_EQ(button.tool(), d);
}

// Holding, leaving and right clicks, with the button at x 5 and at 40.
class AlternateHoldTest : public ToolButtonTest
{
protected:
    void build(int x)
    {
        // Replacing the frame deletes the old one with its button, so the pointer must be set anew
        // at once.
        frame.reset(new QWidget);
        frame->resize(200, 100);
        button = new AlternateToolButton(frame.get(), {tool("a"), tool("b"), tool("d")}, nullptr, true);
        button->setGeometry(x, 30, 32, 32);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override { frame.reset(); }

    std::unique_ptr<QWidget> frame;
    // Owned by the frame, and valid only until the next build() or TearDown().
    AlternateToolButton* button = nullptr;
};

TEST_F(AlternateHoldTest, HoldOpensThePopupBesideTheButton)
{
    for (int x : {40, 5}) {
        build(x);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The popup opens only after the button has been held for a while, so the test has to keep
        // events running until it shows.
        ASSERT_TRUE(ZanTest::waitFor([this] { return button->popup()->isVisible(); })) << x;
        const QRect shownAt = button->popup()->geometry();
        const QPoint corner = button->mapToGlobal(QPoint(0, 0));
        if (x == 40) {
            EXPECT_EQ(shownAt.topLeft(), button->mapToGlobal(QPoint(button->width(), 0)));
        } else {
            // The popup's right edge meets the button's left edge. The sum is used because
            // QRect::right() is one pixel less than x + width.
            EXPECT_EQ(shownAt.x() + shownAt.width(), corner.x()) << "opens leftwards";
            EXPECT_EQ(shownAt.y(), corner.y());
        }
        button->popup()->hide();
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        button->repaint();
        EXPECT_EQ(button->markerSide(), x == 40 ? 1 : -1);
        const QImage face = button->grab().toImage();
        // The marker's opaque half lies at the outer side of its corner.
        const int redX = x == 40 ? button->width() - 8 : 7;
        // In a button 32 pixels wide the sampled column is 24 or 7. They mirror each other, since
        // 24 + 7 = 31, the last column.
        EXPECT_EQ(QColor(face.pixel(redX, button->height() - 2)), QColor(Qt::red)) << x;
    }
}

TEST_F(AlternateHoldTest, ClicksAndLeavingOpenNothing)
{
    build(40);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_GE(clicks.count(), 1);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    // The wait runs 100 ms past the hold time, so a hold that was still counting would have opened
    // the popup by then.
    QTest::qWait(AlternateToolButton::kHoldTime + 100);
    EXPECT_FALSE(button->popup()->isVisible()) << "leaving ends the hold";
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    QTest::mousePress(button, Qt::RightButton, Qt::NoModifier, QPoint(6, 7));
    EXPECT_FALSE(button->popup()->isVisible()) << "a right press alone";
    QTest::mouseRelease(button, Qt::RightButton, Qt::NoModifier, QPoint(6, 7));
    EXPECT_TRUE(button->popup()->isVisible());
    // After a right click the popup opens at the point of the click and not beside the button.
    EXPECT_EQ(button->popup()->pos(), button->mapToGlobal(QPoint(6, 7)));
}

} // namespace
