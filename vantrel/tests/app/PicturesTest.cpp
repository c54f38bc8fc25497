#include "WindowFixture.h"

#include "Pictures.h"

namespace {

class Pictures : public WindowFixture
{
};

} // namespace

// The program's bundle: its window icon, and what the framework leaves to
// the program (the info box's lock, the alternate tool buttons' marker).
TEST_F(Pictures, EveryPictureOfTheProgramsBundleDrawsSomething)
{
    struct Case
    {
        const char* name;
        QSize size;
    } cases[] = {
        {"appicon.png", {64, 64}},
        {"actions/lock_filled.png", {12, 12}},
        {"tool_extension.png", {6, 6}},
    };
    for (const Case& c : cases) {
        const QString fault = ZanTest::pictureFault(QStringLiteral(":/images/") + QLatin1String(c.name), c.size);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    EXPECT_GT(ZanTest::visiblePixels(m_window->windowIcon().pixmap(24, 24).toImage()), 0);
}
