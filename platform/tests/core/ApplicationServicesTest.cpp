/*
 * Checks the copying list, the choice of a readable text colour and two process-wide singletons,
 * the application and the performance record. The singletons outlive each test, so the last test
 * takes its file name check and its start-up mark away again before it ends.
 */
#include "Performance.h"
#include "QListEx.h"
#include "ZanColor.h"
#include "ZanCoreApplication.h"

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(QListEx, CopiesNeverShareTheirData)
{
    const QListEx<int> original{1, 2, 3};
    const QListEx<int> copy(original);
    EXPECT_FALSE(copy.isSharedWith(original));
    QListEx<int> assigned;
    assigned = original;
    EXPECT_FALSE(assigned.isSharedWith(original));
    const QList<int> plain{4};
    const QListEx<int> fromPlain(plain);
    EXPECT_FALSE(fromPlain.isSharedWith(plain));
    EXPECT_EQ(copy, original);
}

TEST(ZanColor, ForegroundContrastsWithTheBackground)
{
    EXPECT_EQ(ZanColor::chooseForegroundColor(QColor(Qt::black)), QColor(Qt::white));
    // 0x3C is 60 of 255 in each channel, so a dark grey still counts as dark and gets white text.
    EXPECT_EQ(ZanColor::chooseForegroundColor(QColor(0x3C, 0x3C, 0x3C)), QColor(Qt::white));
    EXPECT_EQ(ZanColor::chooseForegroundColor(QColor(Qt::white)), QColor(Qt::black));
    EXPECT_EQ(ZanColor::chooseForegroundColor(QColor()), QColor(Qt::black)) << "absent means the white default";
}

TEST(ZanCoreApplication, CoreServicesOfTheGuiFramework)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    ASSERT_TRUE(app);
    int asked = 0;
    // The lambda holds a reference to the local counter, so it has to be removed before this test
    // returns.
    ZanCoreApplication::setFileNameCheck([&](const QString&) { ++asked; return false; });
    EXPECT_TRUE(app->validateFileName(QString())); // a cancelled dialog always passes
    EXPECT_FALSE(app->validateFileName(QStringLiteral("x")));
    ZanCoreApplication::setFileNameCheck(nullptr);
    // Two names went through while the check was installed, but only "x" reached it; the empty
    // name passed without a call.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(app->validateFileName(QStringLiteral("x")));

    EXPECT_EQ(app->confirmContinue(QStringLiteral("t"), QString(), QStringLiteral("a"), QStringLiteral("b"),
                                   QString(), nullptr),
              -1);
    EXPECT_EQ(app->inlineHelp(3), nullptr);
    EXPECT_EQ(GetInlineHelp(3), nullptr);
    EXPECT_EQ(app->mainWindow(), nullptr);

    Performance* performance = Performance::instance();
    ASSERT_TRUE(performance);
    EXPECT_EQ(Performance::instance(), performance);
    // Holds only if nothing earlier in the process left the mark set, hence the clearing at the
    // end.
    EXPECT_FALSE(performance->startUpMarked());
    performance->markStartUp();
    EXPECT_TRUE(Performance::instance()->startUpMarked());
    performance->clearStartUpMarkForTests();
}
