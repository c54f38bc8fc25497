/*
 * Exercises the keypad panel: the grid cell of each button, the button shared by a group, the way
 * from a click or a keyboard code to a selected key, and what is kept in the settings. Panels are
 * built from layout text, and some tests then add or remove keys through the panel's manager, with
 * the buttons following. The manager's getKey and the panel's getButton take the same ids, so a
 * test can compare both sides. The keyboard state is a single shared instance, which the fixture
 * clears after each test.
 */
#include "LayoutFixture.h"
#include "support/RecordingTools.h"

#include "KeyBoardFill.h"
#include "Keypad.h"
#include "KeypadButton.h"
#include "KeypadManager.h"

#include "ZanCoreApplication.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

using namespace ZanSystem;

namespace {

// Position and size of a button in the panel's grid. Four times -1 means that the button is not in
// the grid.
struct Cell
{
    int row, column, rowSpan, columnSpan;
};

class KeypadTest : public ZanTest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // B has a picture too, so when a test finds no button for it, the layout is the reason and
        // not a missing file.
        for (const char* name : {"rot", "mir", "A", "B", "g1", "g2", "span", "same1", "same2"})
            image(name);
    }
    void TearDown() override
    {
        // A test that stops between press and release would otherwise leave its key down for the
        // next one.
        for (unsigned int key : KeyBoardFill::instance()->pressedKeys())
            KeyBoardFill::instance()->setKeyState(key, false);
        LayoutTest::TearDown();
    }
    // Hides the base's image() with its three parameters, hence the qualified call inside. At 20
    // pixels a picture is used without a 32X32 sibling.
    void image(const char* id) { LayoutTest::image(QStringLiteral("icons/%1.png").arg(QLatin1String(id)), 20, Qt::red); }
    static QByteArray layout(const QString& pads) { return ("<layout>" + pads + "</layout>").toUtf8(); }
    static QString key(const char* id, const QString& attributes = QString())
    {
        return QStringLiteral("<key id='%1' module='fakeKeys' %2/>").arg(QLatin1String(id), attributes);
    }
    // Reads the cell back from the grid itself, so the tests see where the button really is and
    // not what the layout asked for.
    static Cell cellOf(const Keypad& panel, QWidget* button)
    {
        auto* grid = qobject_cast<QGridLayout*>(panel.layout());
        Cell cell{-1, -1, -1, -1};
        const int index = grid ? grid->indexOf(button) : -1;
        if (index >= 0)
            grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
        return cell;
    }
};

TEST_F(KeypadTest, CellsComeFromTheFirstKeypadOnly)
{
    // Mixes good and bad numbers: column='x' reads as 0, and a missing row is 0 as well, so same2
    // lands on row 0, column 5, where same1 already is. The element named other is no key, and the
    // key without an id makes nothing.
    Keypad panel(layout("<keypad spacing='3' margin='4' button-style='color: red'>" +
                        key("rot", "row='-1' column='2'") + key("mir", "row='1' column='x' rowSpan='0'") +
                        key("span", "row='2' column='1' rowSpan='2' columnSpan='3'") +
                        key("same1", "row='70000' column='5'") + key("same2", "column='5'") + key("none") +
                        "<key module='fakeKeys'/><other id='B' module='fakeKeys'/></keypad>"
                        "<keypad>" + key("B") + "</keypad>"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Keypad"));
    EXPECT_TRUE(panel.windowFlags() & Qt::Tool);
    auto* grid = qobject_cast<QGridLayout*>(panel.layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->spacing(), 3);
    EXPECT_EQ(grid->contentsMargins(), QMargins(4, 4, 4, 4));

    struct Row
    {
        const char* id;
        Cell cell;
    };
    const Row rows[] = {
        {"rot", {0, 2, 1, 1}},  // -1 reads as 0
        {"mir", {1, 0, 1, 1}},  // a span of 0 is one cell
        {"span", {2, 1, 2, 3}},
        {"same1", {0, 5, 1, 1}}, // over 65535 reads as 0
        {"same2", {0, 5, 1, 1}}, // an occupied cell takes a second button
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        KeypadButton* button = panel.getButton(row.id);
        ASSERT_TRUE(button);
        const Cell cell = cellOf(panel, button);
        EXPECT_EQ(cell.row, row.cell.row);
        EXPECT_EQ(cell.column, row.cell.column);
        EXPECT_EQ(cell.rowSpan, row.cell.rowSpan);
        EXPECT_EQ(cell.columnSpan, row.cell.columnSpan);
        EXPECT_FALSE(button->isEnabled()) << "buttons wait for their key to be enabled";
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(row.id));
        EXPECT_EQ(button->styleSheet(), QStringLiteral("color: red"));
        // Button and manager must agree on the key object, not just on its id.
        EXPECT_EQ(button->key(), panel.keypadManager()->getKey(row.id));
    }
    // The five are rot, mir, span, same1 and same2.
    EXPECT_EQ(panel.keypadManager()->keys().size(), 5u) << "no key of the second keypad, of 'none' or of no id";
    EXPECT_FALSE(panel.getButton("B"));
}

TEST_F(KeypadTest, SpacingAndMarginDefaultToNothing)
{
    // 'wide' is no number and the margin is absent; both end as 0 instead of the style's own
    // default.
    Keypad panel(layout("<keypad spacing='wide'>" + key("rot") + key("rot") + "</keypad>"));
    auto* grid = qobject_cast<QGridLayout*>(panel.layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->spacing(), 0);
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(panel.keypadManager()->keys().size(), 2u) << "a repeated id makes a key of its own";

    // A layout with no keypad element still gives a usable panel with an empty manager.
    Keypad empty(layout("<toolbar/>"));
    EXPECT_TRUE(empty.keypadManager()->keys().empty());
}

TEST_F(KeypadTest, GroupKeysShareOneButtonUntilOneIsRemoved)
{
    // g1 comes first and makes the button, so the shared one sits in column 1. The column 4 of g2
    // plays no part until g2 has to make a button itself.
    Keypad panel(layout("<keypad>" + key("g1", "group='turn' column='1'") + key("g2", "group='turn' column='4'") +
                        key("rot", "column='2'") + "</keypad>"));
    KeypadManager* manager = panel.keypadManager();
    AbstractKeyPtr g1 = manager->getKey("g1");
    AbstractKeyPtr g2 = manager->getKey("g2");
    KeypadButton* shared = panel.getButton("g1");
    ASSERT_TRUE(shared);
    EXPECT_EQ(panel.getButton("g2"), shared);
    EXPECT_EQ(shared->toolTip(), QStringLiteral("g1"));
    EXPECT_EQ(cellOf(panel, shared).column, 1);

    // Enabling one key of the group is enough to enable the button they share.
    manager->setKeyEnable(g1, true);
    EXPECT_TRUE(shared->isEnabled());
    shared->click();
    EXPECT_EQ(g1->property("selected").toInt(), 1) << "the key that made the button";
    EXPECT_EQ(g2->property("selected").toInt(), 0);

    // The local pointer keeps g2 alive after the removal, so the same key can be removed again and
    // added back below.
    manager->removeKey(g2);
    EXPECT_FALSE(panel.getButton("g2"));
    EXPECT_FALSE(panel.getButton("g1")) << "the shared button went with the removed key";
    EXPECT_TRUE(manager->getKey("g1"));
    // A second removal of the same key changes nothing: rot keeps its button, and g1 and rot stay
    // listed.
    manager->removeKey(g2);
    EXPECT_TRUE(panel.getButton("rot"));
    EXPECT_EQ(manager->keys().size(), 2u);

    // A key added later gets its button by the same rules, once its group has none.
    manager->addKey(g2);
    ASSERT_TRUE(panel.getButton("g2"));
    EXPECT_EQ(cellOf(panel, panel.getButton("g2")).column, 4);
}

TEST_F(KeypadTest, KeyWithoutIconHasNoButtonButIsKept)
{
    Keypad panel(layout("<keypad/>"));
    auto plain = boost::make_shared<ZanTest::RecordingKey>(nullptr, "plain");
    // Added through the manager and not from a layout; the missing icon costs the key its button,
    // not its place in the list.
    panel.keypadManager()->addKey(plain);
    EXPECT_EQ(panel.keypadManager()->getKey("plain"), plain);
    EXPECT_FALSE(panel.getButton("plain"));
}

TEST_F(KeypadTest, KeyboardFiredKeyClicksItsButton)
{
    Keypad panel(layout("<keypad>" + key("A") + key("B", "column='1'") + "</keypad>"));
    panel.show();
    KeypadManager* manager = panel.keypadManager();
    AbstractKeyPtr a = manager->getKey("A");

    // A disabled button takes no click.
    KeyBoardFill::instance()->setKeyState(0x41, true);
    KeyBoardFill::instance()->setKeyState(0x41, false);
    EXPECT_EQ(a->property("selected").toInt(), 0);

    // From here the same two calls count: 0 after the press, 1 after the release.
    manager->setAllKeyEnable(true);
    KeyBoardFill::instance()->setKeyState(0x41, true);
    EXPECT_EQ(a->property("selected").toInt(), 0) << "a press alone is no click";
    KeyBoardFill::instance()->setKeyState(0x41, false);
    EXPECT_EQ(a->property("selected").toInt(), 1);
    EXPECT_EQ(manager->currentKey(), a);
    // B was enabled as well, so its 0 shows that the code reached one key and no other.
    EXPECT_EQ(manager->getKey("B")->property("selected").toInt(), 0);
}

TEST_F(KeypadTest, ClosingUnchecksItsActionAndThePositionIsSaved)
{
    // Declared outside the inner scope so that it outlives the panel it controls.
    QAction toggle(nullptr);
    toggle.setCheckable(true);
    {
        Keypad panel(layout("<keypad>" + key("rot") + "</keypad>"));
        toggle.setChecked(true);
        // The action is already checked, and handing it over is enough to show the panel; show()
        // is not called.
        panel.setToggleViewAction(&toggle);
        EXPECT_TRUE(panel.isVisible());
        panel.move(37, 41);
        panel.close();
        EXPECT_FALSE(toggle.isChecked());
        EXPECT_FALSE(panel.isVisible());
        // Closing left the action unchecked, so a trigger checks it and brings the panel back.
        toggle.trigger();
        EXPECT_TRUE(panel.isVisible());
        panel.move(53, 59);
    }
    // Read once the panel is gone. The saved point is the last one, (53, 59), and not (37, 41),
    // where the panel was closed.
    EXPECT_EQ(QSettings().value("panels/keypad/pos").toPoint(), QPoint(53, 59));
}

} // namespace
