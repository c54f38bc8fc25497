// The window's update check: the updater started from the program's folder
// with the build, the user's language and the check flag; a wait that the
// user gives up tells the running updater to cancel.
#include "MainWindowUi.h"
#include "PlotMainWindow.h"
#include "support/FakeEngineLoader.h"
#include "support/ModalAnswer.h"

#include "CheckUpdateDlg.h"
#include "ZanAutoUpdate.h"

#include "TestSupport.h"
#include "ZanCoreApplication.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// Triggers the window's update action against a fake updater and judges the outcome by the log
// that updater writes. SetUp() passes it the log path, the report's place and the cancel key
// through environment variables, which a child process inherits, so they must be set before the
// action is triggered. The tests change some of these first, then poll the log through logLines()
// and startedWith(), since the updater writes it in its own time.
class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZanTest::fakeEngine());
        // The cancel key is the user's: a name of this process keeps parallel runs apart.
        QCoreApplication::setApplicationName(QStringLiteral("VantrelTest%1").arg(QCoreApplication::applicationPid()));
        // The directory is new for each test, so lines from an earlier test's updater cannot be
        // mistaken for this one's.
        m_log = m_dir.filePath(QStringLiteral("updater.log"));
        qputenv("ZAN_FAKE_UPDATER_LOG", m_log.toLocal8Bit());
        qputenv("ZAN_FAKE_UPDATER_INI", QSettings(QSettings::IniFormat, QSettings::UserScope,
                                                  QCoreApplication::organizationName(),
                                                  ZanAutoUpdate::reportApplication())
                                            .fileName()
                                            .toLocal8Bit());
        qputenv("ZAN_FAKE_UPDATER_KEY", ZanAutoUpdate::reportKey().toLocal8Bit());
        qputenv("ZAN_FAKE_UPDATER_CANCEL", ZanAutoUpdate::cancelKey().toLocal8Bit());
        // Set anew for each test, which undoes the shorter life that a test may have chosen.
        qputenv("ZAN_FAKE_UPDATER_LIFE_MS", "8000");
        ZanCoreApplication::setMessageBoxesSuppressed(false);
        // m_window was constructed with the fixture, before SetUp() ran, so it is initialised
        // again with the fake engine and application name in place.
        m_window.reInitialization();
        m_window.show();
    }
    void TearDown() override
    {
        ZanCoreApplication::setMessageBoxesSuppressed(true);
        // A language left behind would break the test that expects the system locale's name.
        QSettings().remove(QStringLiteral("language"));
    }

    QStringList logLines() const
    {
        QFile file(m_log);
        // The updater may not have created the log yet; an empty list lets callers simply poll
        // again.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Polls for the line that holds the arguments: "args a|b" loses its first five characters and
    // splits into "a" and "b". If none appears in time the result is empty, and the caller's
    // comparison fails.
    QStringList startedWith()
    {
        QStringList args;
        ZanTest::waitFor([&] {
            for (const QString& line : logLines())
                if (line.startsWith(QLatin1String("args ")))
                    args = line.mid(5).split(QLatin1Char('|'));
            return !args.isEmpty();
        });
        return args;
    }

    // Declared before m_window, so the directory is removed after the window is destroyed.
    QTemporaryDir m_dir;
    QString m_log;
    PlotMainWindow m_window;
};

} // namespace

TEST_F(UpdateCheck, StartsTheUpdaterAndEndsTheWaitAtItsReport)
{
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("de"));
    qputenv("ZAN_FAKE_UPDATER_DONE_MS", "200");
    qputenv("ZAN_FAKE_UPDATER_LIFE_MS", "1000");
    // This updater holds no cancel key, which a later test's updater then finds free.
    qunsetenv("ZAN_FAKE_UPDATER_CANCEL");
    int waits = 0;
    // Counts the dialog but clicks nothing, so the wait has to end without the user.
    ZanTest::ModalAnswer seen([&](QWidget* widget) {
        if (qobject_cast<CheckUpdateDlg*>(widget))
            ++waits;
    });
    m_window.ui()->actionCheckUpdates->trigger();
    // SetUp() does not touch this variable, so it would otherwise carry over into the next test.
    qunsetenv("ZAN_FAKE_UPDATER_DONE_MS");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(startedWith(), ZanAutoUpdate::arguments(ZanCoreApplication::instance()->buildNumber(),
                                                      QStringLiteral("de"), true));
    // It logs the report once it has written it.
    EXPECT_TRUE(ZanTest::waitFor([this] { return logLines().contains(QStringLiteral("done")); }));
    // Looked at after "done" has been awaited, when a cancel sent during the wait would have had
    // time to show.
    EXPECT_FALSE(logLines().contains(QStringLiteral("message cancel")));
}

TEST_F(UpdateCheck, AWaitGivenUpTellsTheUpdaterToCancel)
{
    ZanTest::ModalAnswer answer(
        [this](QWidget* widget) {
            auto* dialog = qobject_cast<CheckUpdateDlg*>(widget);
            // Holds the click back until the updater has logged that it listens; a cancel sent
            // sooner could find nobody to receive it.
            if (dialog && logLines().contains(QStringLiteral("listening")))
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        },
        true);
    m_window.ui()->actionCheckUpdates->trigger();
    const QStringList args = startedWith();
    // No language is stored in this test, so the system locale's name is expected in its place.
    EXPECT_EQ(args, ZanAutoUpdate::arguments(ZanCoreApplication::instance()->buildNumber(),
                                             QLocale::system().name(), true));
    EXPECT_TRUE(ZanTest::waitFor([this] { return logLines().contains(QStringLiteral("message cancel")); }));
}
