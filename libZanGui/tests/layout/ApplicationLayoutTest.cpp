/*
 * Builds each panel without handing it a layout, so that it has to read the one set for the whole
 * application, and then checks that titles follow a language change. The fixture writes the icons
 * and sets the layout first; a test constructs its panels after that, finds their items by id and
 * switches the upper-case translator through speakUpper. Layout and translator both belong to the
 * application and not to the test, so TearDown takes them back.
 */
#include "LayoutFixture.h"
#include "support/UpperTranslator.h"

#include "Keypad.h"
#include "KeypadBarManager.h"
#include "KeypadButton.h"
#include "KeypadManager.h"
#include "ToolBarManager.h"
#include "ToolBox.h"
#include "ToolManager.h"

#include "ZanCoreApplication.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

// The tool box, the tool bars, the keypad bars and the keypad panel as a
// program makes them: from the application's own layout.
class ApplicationLayoutTest : public ZanTest::LayoutTest
{
protected:
    void SetUp() override
    {
        // The base creates icons/ in the temporary folder; before that, image() would have no
        // folder to save into.
        LayoutTest::SetUp();
        for (const char* id : {"a", "b", "rot", "mir"})
            image(QStringLiteral("icons/%1.png").arg(id), 22, Qt::red);
        // The second tool bar has no id on purpose: the ToolBars test expects it under the
        // generated name toolbar__2.
        ZanCoreApplication::setRuntimeLayout(
            "<layout>"
            "<toolbox><tool id='a' module='fakeTools'/><tool id='b' module='fakeTools'/></toolbox>"
            "<toolbar id='main' title='AutoShrink'><tool id='a' module='fakeTools'/></toolbar>"
            "<toolbar title='My Bar'><tool id='b' module='fakeTools'/></toolbar>"
            "<keypad id='pad'><key id='rot' module='fakeKeys'/><key id='mir' module='fakeKeys' row='1'/></keypad>"
            "</layout>",
            QStringLiteral("application layout"));
    }
    void TearDown() override
    {
        // ToolBars and KeypadBars end with the translator still in, and the next test expects
        // English titles at its start. After the other tests this call does nothing.
        speakUpper(false);
        ZanCoreApplication::setRuntimeLayout("<layout/>", QStringLiteral("layout"));
        LayoutTest::TearDown();
    }
    // A language change as a program makes it: the translator goes in or
    // out and the posted change events reach the widgets.
    void speakUpper(bool on)
    {
        // Pairs each installation with one removal, and lets TearDown ask for false whatever state
        // the test left.
        if (on == m_upperInstalled)
            return;
        if (on)
            QCoreApplication::installTranslator(&m_upper);
        else
            QCoreApplication::removeTranslator(&m_upper);
        m_upperInstalled = on;
        // Without this the titles would still be in the old language when the caller compares them
        // on its next line.
        QCoreApplication::processEvents();
    }
    static QStringList texts(const QList<QAction*>& actions)
    {
        QStringList out;
        for (QAction* action : actions)
            out << action->text();
        return out;
    }

    // Upper case for the texts of the four panels' own contexts.
    ZanTest::UpperTranslator m_upper{{"ZanSystem::ToolBox", "ZanSystem::ToolBarManager", "ZanSystem::KeypadBarManager",
                                      "ZanSystem::KeypadManager", "ZanSystem::Keypad"}};
    bool m_upperInstalled = false;
};

TEST_F(ApplicationLayoutTest, ToolBox)
{
    ToolBox box;
    EXPECT_TRUE(box.toolManager()->getTool("a"));
    EXPECT_TRUE(box.toolManager()->getTool("b"));
    EXPECT_TRUE(box.getToolBoxButton("b"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tool Box"));
    speakUpper(true);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("TOOL BOX"));
    speakUpper(false);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tool Box"));
}

TEST_F(ApplicationLayoutTest, ToolBars)
{
    QMainWindow window;
    ToolBarManager bars(&window);
    const QList<QToolBar*> list = bars.toolBars();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->objectName(), QStringLiteral("main"));
    EXPECT_EQ(list[1]->objectName(), QStringLiteral("toolbar__2"));
    EXPECT_TRUE(bars.getButton("a"));
    EXPECT_TRUE(bars.toolManager()->getTool("b"));
    EXPECT_EQ(list[0]->windowTitle(), QStringLiteral("AutoShrink"));
    // The bars exist before the switch, so their actions must be updated in place. AutoShrink
    // changes with the language, while My Bar stays as the layout wrote it.
    speakUpper(true);
    EXPECT_EQ(texts(bars.toggleViewActions()), QStringList({"SHRINKAGE", "My Bar"}));
}

TEST_F(ApplicationLayoutTest, KeypadBars)
{
    QMainWindow window;
    KeypadBarManager bars(&window);
    const QList<QToolBar*> list = bars.toolBars();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->objectName(), QStringLiteral("pad"));
    // mir asks for row 1, yet both keys end up in the same bar.
    EXPECT_EQ(list[0]->actions().size(), 2);
    EXPECT_TRUE(bars.keypadManager()->getKey("mir"));
    EXPECT_EQ(list[0]->windowTitle(), QStringLiteral("Keypad"));
    speakUpper(true);
    EXPECT_EQ(texts(bars.toggleViewActions()), QStringList({"KEYPAD"}));
    // Bars made in the new language carry its title from the start.
    QMainWindow other;
    KeypadBarManager translated(&other);
    EXPECT_EQ(translated.toolBars().at(0)->windowTitle(), QStringLiteral("KEYPAD"));
}

TEST_F(ApplicationLayoutTest, KeypadPanel)
{
    Keypad panel;
    ASSERT_TRUE(panel.getButton("rot"));
    ASSERT_TRUE(panel.getButton("mir"));
    // Compares pointers: the button must hold the very key the manager lists, not a second one
    // with the same id.
    EXPECT_EQ(panel.getButton("rot")->key(), panel.keypadManager()->getKey("rot"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Keypad"));
    speakUpper(true);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("KEYPAD"));
    speakUpper(false);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Keypad"));
}

} // namespace
