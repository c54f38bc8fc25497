#include "Pictures.h"

#include <QImage>

#include <gtest/gtest.h>

// Every picture the framework's own code opens from its bundle, at the size
// it is drawn for; icons stand on a clear background.
TEST(Pictures, EveryPictureTheFrameworkOpensIsInItsBundle)
{
    struct Case
    {
        const char* name;
        QSize size;
        bool clearBackground;
    } cases[] = {
        {"splashscreen.png", {504, 360}, false},
        {"app_window_minimize.png", {16, 16}, true},
        {"app_window_maximize.png", {16, 16}, true},
        {"app_window_restore.png", {16, 16}, true},
        {"close_2_pressed.png", {16, 16}, true},
        {"online.png", {16, 16}, true},
        {"delete.png", {16, 12}, true},
        {"actions/expand.png", {12, 12}, true},
        {"actions/collapse.png", {12, 12}, true},
        {"appicon.png", {64, 64}, true},
        {"user.png", {120, 70}, true},
        {"owner_icon.png", {32, 32}, true},
        {"store.png", {100, 70}, true},
        {"doc_sty.png", {32, 32}, true},
        {"doc_mar.png", {32, 32}, true},
        {"new.png", {32, 32}, true},
        {"locked.png", {32, 32}, true},
    };
    for (const Case& c : cases) {
        const QString fault = ZanTest::pictureFault(QStringLiteral(":/images/") + QLatin1String(c.name), c.size,
                                                    c.clearBackground);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    // The markers tell an open row from a closed one.
    EXPECT_NE(QImage(QStringLiteral(":/images/actions/expand.png")),
              QImage(QStringLiteral(":/images/actions/collapse.png")));
}
