#include "UpdaterFixture.h"

#include "CheckUpdateDlg.h"

#include "SingleApplication.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

using namespace ZanSystem;

namespace {

class UpdateCheckTest : public ZanTest::UpdaterTest
{
protected:
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_name);
        QCoreApplication::setApplicationVersion(m_version);
        UpdaterTest::TearDown();
    }
    // Initialised before the test body runs, so both hold the values from before a test changes
    // them. TearDown() puts them back because they are process-wide.
    QString m_name = QCoreApplication::applicationName();
    QString m_version = QCoreApplication::applicationVersion();
};

} // namespace

TEST_F(UpdateCheckTest, ArgumentsNameTheProgramAndItsVersion)
{
    struct Case { const char* name; const char* version; bool check; QStringList tail; };
    // A leading "zan" word is dropped in either case and the next word is taken, yet "zan" alone
    // stays. The version is its number times ten, cut toward zero: 5.29 gives 52, -1.25 gives -12,
    // and "beta" gives 0.
    const Case cases[] = {
        {"zan Design", "5.2", false, {"Design", "52", "b17", "de_DE"}},
        {"ZAN Marker Pro", "5.29", true, {"Marker", "52", "b17", "checkupdates", "de_DE"}},
        {"Vantrel", "2", false, {"Vantrel", "20", "b17", "de_DE"}},
        {"zan", "-1.25", false, {"zan", "-12", "b17", "de_DE"}},
        {"Plotter", "beta", true, {"Plotter", "0", "b17", "checkupdates", "de_DE"}},
    };
    for (const Case& c : cases) {
        QCoreApplication::setApplicationName(QString::fromLatin1(c.name));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
        const QStringList args = ZanAutoUpdate::arguments(QStringLiteral("b17"), QStringLiteral("de_DE"), c.check);
        EXPECT_EQ(args, QStringList{QCoreApplication::applicationFilePath()} + c.tail) << c.name;
    }
    EXPECT_EQ(ZanAutoUpdate::program(), QCoreApplication::applicationDirPath() + QStringLiteral("/ZanUpdater"));
}

TEST_F(UpdateCheckTest, ReportEndsTheWaitAndIsRemoved)
{
    QSettings report(reportFile(), QSettings::IniFormat);
    report.setValue(ZanAutoUpdate::reportKey(), QStringLiteral("done"));
    report.sync();
    QElapsedTimer timer;
    timer.start();
    CheckUpdateDlg already;
    EXPECT_EQ(already.exec(), QDialog::Accepted);
    // Below the five seconds after which the dialog accepts without a report, so a timeout cannot
    // pass for a report.
    EXPECT_LT(timer.elapsed(), 4000);
    report.sync();
    EXPECT_FALSE(report.contains(ZanAutoUpdate::reportKey()));

    // The updater reports a little after the wait began. Started first, so
    // that a slow start on a loaded machine does not eat the wait.
    const QString waitBegan = m_dir.filePath(QStringLiteral("wait began"));
    qputenv("ZAN_FAKE_UPDATER_DONE_MS", "150");
    qputenv("ZAN_FAKE_UPDATER_DONE_ON", waitBegan.toLocal8Bit());
    qputenv("ZAN_FAKE_UPDATER_LIFE_MS", "60000"); // it ends at its report
    ASSERT_TRUE(ZanAutoUpdate::exec(QStringLiteral("1"), QStringLiteral("en"), true));
    ASSERT_FALSE(startedWith(30000).isEmpty());
    timer.restart();
    CheckUpdateDlg later;
    QTimer::singleShot(0, &later, [&waitBegan] { QFile(waitBegan).open(QIODevice::WriteOnly); });
    EXPECT_EQ(later.exec(), QDialog::Accepted);
    EXPECT_LT(timer.elapsed(), 4000);
    // It logs the report once it has written it.
    EXPECT_TRUE(ZanTest::waitFor([this] { return logLines().contains(QStringLiteral("done")); }));
    report.sync();
    EXPECT_FALSE(report.contains(ZanAutoUpdate::reportKey()));
}

TEST_F(UpdateCheckTest, NoReportIsAcceptedAfterFiveSeconds)
{
    QElapsedTimer timer;
    timer.start();
    CheckUpdateDlg dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_GE(timer.elapsed(), 4900);
}

TEST_F(UpdateCheckTest, CancelIsPassedToTheRunningUpdater)
{
    // The key is the user's: a name of this process keeps parallel runs apart.
    QCoreApplication::setApplicationName(QStringLiteral("ZanTest%1").arg(QCoreApplication::applicationPid()));
    qputenv("ZAN_FAKE_UPDATER_CANCEL", ZanAutoUpdate::cancelKey().toLocal8Bit());
    qputenv("ZAN_FAKE_UPDATER_LIFE_MS", "8000");
    ZanTest::TestMainWindow window;
    // Cancel once the updater holds its key.
    ZanTest::ModalAnswer answer([this](QWidget* w) {
        auto* dialog = qobject_cast<CheckUpdateDlg*>(w);
        // A click before "listening" is logged could find no holder of the key, and the message
        // would reach nobody.
        if (dialog && logLines().contains(QStringLiteral("listening")))
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }, true);
    window.onCheckUpdates();
    const QStringList args = startedWith();
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.contains(QStringLiteral("checkupdates")));
    EXPECT_TRUE(ZanTest::waitFor([this]() { return logLines().contains(QStringLiteral("message cancel")); }));

    // Nobody holds the key: nothing is sent.
    SingleApplication nobody(QStringLiteral("no updater here"), false);
    EXPECT_FALSE(nobody.isRunning());
    EXPECT_FALSE(nobody.sendMessage(QStringLiteral("cancel"), 100));
}

TEST(SingleApplication, OneHolderPerKeyReceivesMessages)
{
    SingleApplication first(QStringLiteral("zan test key"), true);
    ASSERT_TRUE(first.isListening());
    SingleApplication second(QStringLiteral("zan test key"), true);
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(second.isRunning());
    QStringList received;
    QObject::connect(&first, &SingleApplication::messageReceived, [&](const QString& m) { received << m; });
    EXPECT_TRUE(second.sendMessage(QStringLiteral("hello"), 500));
    // The receiver may be told after sendMessage() has returned, so the list is awaited before it
    // is compared.
    EXPECT_TRUE(ZanTest::waitFor([&]() { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("hello")});
}
