/*
 * Tests the help line in the main window's status area: when it exists, how long a text stays and
 * how status tips reach it. Text is streamed into the InlineHelp object and appears in the label
 * only on flush(). GetInlineHelp() hands out the same object each time, so level and duration
 * carry over between calls.
 */
#include "support/FrameworkFixture.h"

#include "InlineHelpImpl.h"
#include "ZanLabel.h"

#include <QElapsedTimer>
#include <QStatusTipEvent>

using namespace ZanSystem;

namespace {

class InlineHelpTest : public ZanTest::FrameworkTest
{
};

// Sets the duration anew on each call, since the shared object keeps the last one. Returns null
// without a main window.
InlineHelp* help(int duration)
{
    InlineHelp* ih = GetInlineHelp(3);
    if (ih)
        ih->m_duration = duration;
    return ih;
}

} // namespace

TEST_F(InlineHelpTest, LinesNeedTheFrameworksMainWindow)
{
    EXPECT_EQ(GetInlineHelp(3), nullptr);
    ZanTest::TestMainWindow window;
    window.initWidgets({});
    InlineHelp* ih = GetInlineHelp(2);
    ASSERT_TRUE(ih);
    EXPECT_EQ(ih->m_infoLevel, 2);
    EXPECT_EQ(app()->inlineHelp(3), ih);
    EXPECT_EQ(ih->m_infoLevel, 3);
}

// Durations 0 to 2 map to 2, 5 and 10 seconds; other values give 0, which means the text stays.
TEST_F(InlineHelpTest, DurationsAndLineBreaks)
{
    EXPECT_EQ(InlineHelpImpl::shownFor(0), 2000);
    EXPECT_EQ(InlineHelpImpl::shownFor(1), 5000);
    EXPECT_EQ(InlineHelpImpl::shownFor(2), 10000);
    EXPECT_EQ(InlineHelpImpl::shownFor(3), 0);
    EXPECT_EQ(InlineHelpImpl::shownFor(-1), 0);

    ZanTest::TestMainWindow window;
    window.initWidgets({});
    ZanLabel* label = window.helpLabel();
    label->resize(2000, 20); // wide enough that nothing is elided
    InlineHelp* ih = help(3);
    *ih << QStringLiteral("Pick<br>a point") << "then" << "press";
    ih->flush();
    EXPECT_EQ(label->toolTip(), QStringLiteral("Pick<br>a point then press"));
    EXPECT_EQ(label->text(), QStringLiteral("Picka point then press"));

    // A timed line clears after its time, also under a later line.
    QElapsedTimer timer;
    timer.start();
    ih = help(0);
    *ih << QStringLiteral("Saved<br>.");
    ih->flush();
    EXPECT_EQ(label->text(), QStringLiteral("Saved."));
    help(3)->flush(); // an empty line empties the label at once
    // This text has no time limit of its own, but the timer started for "Saved." still runs and
    // clears it.
    EXPECT_TRUE(label->text().isEmpty());
    *help(3) << "still here";
    help(3)->flush();
    EXPECT_TRUE(ZanTest::waitFor([&]() { return label->text().isEmpty(); }, 4000));
    EXPECT_GE(timer.elapsed(), 1900);
}

TEST_F(InlineHelpTest, StatusTipsReachTheHelpLabel)
{
    ZanTest::TestMainWindow window;
    window.initWidgets({});
    window.helpLabel()->resize(2000, 20);
    help(3)->m_duration = 3;
    QStatusTipEvent tip(QStringLiteral("Opens a file"));
    QCoreApplication::sendEvent(&window, &tip);
    EXPECT_EQ(window.helpLabel()->text(), QStringLiteral("Opens a file"));
    // Braces keep this from being parsed as a function declaration.
    QStatusTipEvent empty{QString()};
    QCoreApplication::sendEvent(&window, &empty);
    EXPECT_EQ(window.helpLabel()->text(), QStringLiteral("Opens a file"));
    help(3)->setEnabled(false);
    QStatusTipEvent off(QStringLiteral("ignored"));
    QCoreApplication::sendEvent(&window, &off);
    help(3)->setEnabled(true);
    EXPECT_TRUE(window.helpLabel()->text().isEmpty()); // the flush still writes the empty line
    help(1);
}
