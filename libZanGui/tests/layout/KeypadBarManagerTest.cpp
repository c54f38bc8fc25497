/*
 * Builds keypad bars from layout text and checks which keys get a button, which picture it shows,
 * when a bar is visible and how a trigger ends in a selected key. Each keypad element becomes one
 * tool bar, and a key used in two bars shares one action between them. Pictures are plain squares
 * of known size and colour, so one pixel tells which file was taken. Bars appear once
 * updateVisibility gets a scene, unless the settings remember them as hidden.
 */
#include "LayoutFixture.h"
#include "support/TestScene.h"

#include "KeyBoardFill.h"
#include "KeypadBarManager.h"
#include "KeypadManager.h"

#include "ZanCoreApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

class KeypadBarManagerTest : public ZanTest::LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // rot and A are 22 pixels wide and need no other file. big and odd are 24, and of these
        // two big alone has a 32X32 sibling, blue instead of red so that the two cannot be mixed
        // up.
        image("icons/rot.png", 22, Qt::red);
        image("icons/big.png", 24, Qt::red);
        image("icons/big32X32.png", 32, Qt::blue);
        image("icons/A.png", 22, Qt::green);
        image("icons/odd.png", 24, Qt::red);
    }
    static QByteArray layout(const QString& bars) { return ("<layout>" + bars + "</layout>").toUtf8(); }
    static QString key(const char* id) { return QStringLiteral("<key id='%1' module='fakeKeys'/>").arg(id); }
};

TEST_F(KeypadBarManagerTest, BarsTitlesAndIcons)
{
    QMainWindow window;
    // rot stands in both bars to show the shared action. The title and the mode are there to be
    // ignored.
    KeypadBarManager bars(layout("<keypad id='pad' title='ignored'>" + key("rot") + key("big") + key("odd") +
                                 "</keypad><keypad mode='5'>" + key("rot") + "</keypad>"),
                          &window);
    const QList<QToolBar*> list = bars.toolBars();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->objectName(), QStringLiteral("pad"));
    EXPECT_EQ(list[1]->objectName(), QStringLiteral("toolbar__2"));
    for (QAction* toggle : bars.toggleViewActions())
        EXPECT_EQ(toggle->text(), QStringLiteral("Keypad"));
    // Three keys less odd leave two actions; the assertion also guards the two at() calls below.
    ASSERT_EQ(list[0]->actions().size(), 2) << "odd has no 32X32 image: no button";
    // A key without a button is still listed by the manager.
    EXPECT_TRUE(bars.keypadManager()->getKey("odd"));
    const QAction* rot = list[0]->actions().at(0);
    const QAction* big = list[0]->actions().at(1);
    EXPECT_EQ(QColor(rot->icon().pixmap(22, 22).toImage().pixel(1, 1)), QColor(Qt::red)) << "22 x 22 as it is";
    EXPECT_EQ(QColor(big->icon().pixmap(32, 32).toImage().pixel(1, 1)), QColor(Qt::blue)) << "the 32X32 sibling";
    EXPECT_EQ(list[1]->actions().first(), rot) << "one action per key";
    EXPECT_FALSE(rot->isCheckable());
    EXPECT_EQ(rot->data().toByteArray(), QByteArray("rot"));

    // The key is disabled through the manager and the action follows. As both bars hold this
    // action, rot goes grey in both.
    bars.keypadManager()->setKeyEnable(bars.keypadManager()->getKey("rot"), false);
    EXPECT_FALSE(rot->isEnabled());

    // The view mode plays no part.
    ZanTest::TestScene scene;
    ZanTest::MaskFilter filter;
    // Mode 5 and mask 2 share no bit (101 against 010), so a bar that compared them would stay
    // hidden here.
    filter.mask = 2;
    scene.viewFilter = &filter;
    // A child of a hidden window never counts as visible, so the window has to be shown before
    // isVisible() means anything.
    window.show();
    bars.updateVisibility(&scene);
    EXPECT_TRUE(list[1]->isVisible());
    bars.updateVisibility(nullptr);
    EXPECT_FALSE(list[1]->isVisible());
    // Without a scene the toggle is disabled too, so the bar cannot be switched back on by hand.
    EXPECT_FALSE(list[1]->toggleViewAction()->isEnabled());
}

TEST_F(KeypadBarManagerTest, SiblingsMakeAButtonWithoutTheLargeImage)
{
    // Each row names a sibling file and the icon mode and state in which it must appear: _down for
    // a checked button, _hover for one under the mouse. The third row has a sibling but no base
    // picture.
    const struct {
        const char* id;
        const char* sibling; // beside icons/<id>.png, which is 24 x 24 unless "missing"
        bool missing;
        QIcon::Mode mode;
        QIcon::State state;
    } rows[] = {
        {"down", "_down32X32.png", false, QIcon::Normal, QIcon::On},
        {"hover", "_hover32X32.png", false, QIcon::Active, QIcon::Off},
        {"missing", "_down32X32.png", true, QIcon::Normal, QIcon::On},
    };
    QString keys;
    for (const auto& row : rows) {
        if (!row.missing)
            image(QStringLiteral("icons/%1.png").arg(row.id), 24, Qt::red);
        image(QStringLiteral("icons/%1%2").arg(row.id, row.sibling), 32, Qt::yellow);
        keys += key(row.id);
    }
    QMainWindow window;
    // odd comes last as the counter-example: four keys go in and three actions come out, in layout
    // order, so index i matches rows[i].
    KeypadBarManager bars(layout("<keypad>" + keys + key("odd") + "</keypad>"), &window);
    const QList<QAction*> actions = bars.toolBars().at(0)->actions();
    ASSERT_EQ(actions.size(), 3) << "odd has no siblings either: no button";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(actions[i]->data().toByteArray(), QByteArray(rows[i].id));
        // The base pictures are red, so yellow means the sibling was taken.
        const QImage shown = actions[i]->icon().pixmap(32, 32, rows[i].mode, rows[i].state).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(QColor(shown.pixel(1, 1)), QColor(Qt::yellow));
    }
}

TEST_F(KeypadBarManagerTest, TriggeredAndKeyboardFiredKeysAreSelected)
{
    QMainWindow window;
    KeypadBarManager bars(layout("<keypad>" + key("rot") + key("A") + "</keypad>"), &window);
    window.show();
    QSignalSpy selected(&bars, &KeypadBarManager::keySelected);
    KeypadManager* manager = bars.keypadManager();
    AbstractKeyPtr rot = manager->getKey("rot");
    bars.toolBars()[0]->actions().at(0)->trigger();
    ASSERT_EQ(selected.count(), 1);
    // The fake key counts its selections in this property, so 1 means exactly one.
    EXPECT_EQ(rot->property("selected").toInt(), 1);

    // A key fired from the keyboard clicks its button, which selects it.
    AbstractKeyPtr a = manager->getKey("A");
    ASSERT_TRUE(bars.getButton("A"));
    // A press and a release together make one click, which brings the signal count from 1 to 2.
    KeyBoardFill::instance()->setKeyState(0x41, true);
    KeyBoardFill::instance()->setKeyState(0x41, false);
    EXPECT_EQ(a->property("selected").toInt(), 1);
    EXPECT_EQ(selected.count(), 2);

    // A key the manager no longer lists is not selected.
    manager->removeKey(rot);
    bars.toolBars()[0]->actions().at(0)->trigger();
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(KeypadBarManagerTest, HiddenBarsAreRememberedApartFromToolBars)
{
    // Stores the opposite value under the same bar id for the tool bars. If both kinds shared one
    // entry, the checks below would find it overwritten.
    QSettings().setValue("panels/toolbars", QVariantMap{{"pad", true}});
    {
        // The inner scope ends the first manager before the settings are read, and the second one
        // starts from them as in a new run.
        QMainWindow window;
        window.show();
        KeypadBarManager bars(layout("<keypad id='pad'>" + key("rot") + "</keypad>"), &window);
        ZanTest::TestScene scene;
        bars.updateVisibility(&scene);
        // The toggle flips the state, so the bar must be visible first for the trigger to hide it.
        ASSERT_TRUE(bars.toolBars()[0]->isVisible());
        bars.toolBars()[0]->toggleViewAction()->trigger();
    }
    EXPECT_EQ(QSettings().value("panels/keypad").toMap().value("pad"), QVariant(false));
    EXPECT_EQ(QSettings().value("panels/toolbars").toMap().value("pad"), QVariant(true));
    QMainWindow window;
    window.show();
    KeypadBarManager bars(layout("<keypad id='pad'>" + key("rot") + "</keypad>"), &window);
    ZanTest::TestScene scene;
    // The same call showed the bar the first time; now the remembered state wins.
    bars.updateVisibility(&scene);
    EXPECT_FALSE(bars.toolBars()[0]->isVisible());
}

} // namespace
